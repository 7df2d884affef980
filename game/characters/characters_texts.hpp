#pragma once
// The exact texts of the characters: animator parameter, layer and state names of the men's animation contract,
// the named messages of a man, object names, shader names and log lines, kept in one place.

#include <string_view>

namespace TQ::CharactersTexts {

// animator parameters (the controller declares each with this name and type)
inline constexpr std::string_view kDirectionX = "direction_x";
inline constexpr std::string_view kDirectionY = "direction_y";
inline constexpr std::string_view kAimV = "aim_v";
inline constexpr std::string_view kJumpDirectionY = "jump_direction_y";
inline constexpr std::string_view kGrounded = "grounded";
inline constexpr std::string_view kFirePos = "fire_pos";
inline constexpr std::string_view kJump = "jump";
inline constexpr std::string_view kAnyState = "any_state";
inline constexpr std::string_view kFire = "fire";
inline constexpr std::string_view kAnim = "anim";
inline constexpr std::string_view kAnimLocal = "anim_local";
inline constexpr std::string_view kAnimCondition = "anim_condition";
inline constexpr std::string_view kWeapon = "weapon";
inline constexpr std::string_view kWeaponSelect = "weapon_select";
inline constexpr std::string_view kFireIndex = "fire_index";
inline constexpr std::string_view kReload = "reload";
inline constexpr std::string_view kSrWeight = "sr_weight";
inline constexpr std::string_view kSpineRot = "spine_rot";

// layers and states addressed by name
inline constexpr std::string_view kTorsoAlwaysLayer = "TorsoAlways";
inline constexpr std::string_view kTorsoAlwaysEmpty = "TorsoAlways.Empty";
inline constexpr std::string_view kGetUpFromFace = "Base.Actions.GetUpFromFace";
inline constexpr std::string_view kGetUpFromBack = "Base.Actions.GetUpFromBack";

// named messages of a man
inline constexpr std::string_view kJumpNet = "Jump_NET";
inline constexpr std::string_view kDamageNet = "Damage_NET";
inline constexpr std::string_view kKillerNet = "Killer_NET";
inline constexpr std::string_view kStandUpNet = "StandUp_NET";
inline constexpr std::string_view kSetHairsNet = "SetHairs_NET";
inline constexpr std::string_view kSetBeardNet = "SetBeard_NET";
inline constexpr std::string_view kSetColorHairsNet = "SetColorHairs_NET";
inline constexpr std::string_view kSetClothesNet = "SetClothes_NET";
inline constexpr std::string_view kNetSetStates = "NET_SetStates";
inline constexpr std::string_view kStartFire = "StartFire";
inline constexpr std::string_view kReloadNet = "Reload";

// objects the man creates
inline constexpr std::string_view kWeaponPoint = "WeaponPoint";
inline constexpr std::string_view kCacheObject = "Cache Obj";
inline constexpr std::string_view kCombineMeshObject = "Combine Mesh";
inline constexpr std::string_view kCombinedMeshes = "Combined Meshes";

// the combined body's shaders and their properties
inline constexpr std::string_view kMultipleSkinnedShader = "QD/Standard/Multiple/SH_Multiple_Skinned_";
inline constexpr std::string_view kTexturesSuffix = "_Textures";
inline constexpr std::string_view kTexturesLodSuffix = "_Textures_LOD";
inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kMainTexProperty = "_MainTex";
inline constexpr std::string_view kNormalMapProperty = "_NormalMap";

// the looting option of a dead man's body
inline constexpr std::string_view kLootingOption = "Looting";

// log lines
inline constexpr std::string_view kRecBonesPose = "REC_Bones_Pose";
// {0} the method, {1} the argument type, {2} the animated object
inline constexpr std::string_view kSetEventNotFound =
    "SetEvent: метод '{0}' не найден для аргумента '{1}' на объекте {2}.";
// a saved boost out of range: its fields follow
inline constexpr std::string_view kSavedBoostRefused = "SC_Man.SetPlayerStats: a saved boost is refused: ";
// a skinned piece names bones the body's skeleton lacks: the piece, its mesh and the names follow
inline constexpr std::string_view kBonesNotInSkeleton = "SC_Body: bones not in the skeleton for ";
// dropped online messages: the handler's name follows, then what failed
inline constexpr std::string_view kDroppedMessage = "SC_Man: dropped message ";

} // namespace TQ::CharactersTexts
