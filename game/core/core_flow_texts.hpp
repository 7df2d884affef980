#pragma once
// The exact texts of the scene flow, the options, the save slots and the profile: scene names, preference keys,
// event names and log lines. Kept in one place so that a key or a line is spelt once.

#include <string_view>

namespace TQ::CoreFlowTexts {

// scenes
inline constexpr std::string_view kLoadingScene = "SC_Loading";
inline constexpr std::string_view kMainMenuScene = "SC_Main_Menu";
inline constexpr std::string_view kOnlineWorldScene = "SC_World_Map_01";
// a world tile's scene is named after its high-detail root with this prefix
inline constexpr std::string_view kTileScenePrefix = "SC_";

// save slots: "Save_Data_" + slot, and + "_Corrupted" (then "_Corrupted_1" ...) for the copies of a slot that
// failed to load
inline constexpr std::string_view kSaveDataIndexKey = "Save_Data_Index";
inline constexpr std::string_view kSaveDataKeyPrefix = "Save_Data_";
inline constexpr std::string_view kCorruptedSuffix = "_Corrupted";
inline constexpr int kSinglePlayerSlot = 0;
inline constexpr int kOnlineSlot = 10;

// play-time profile
inline constexpr std::string_view kProfileKey = "Profile_Data";
inline constexpr std::string_view kProfileCorruptedKey = "Profile_Data_Corrupted";

// options
inline constexpr std::string_view kKeyLanguage = "S_Language";
inline constexpr std::string_view kKeyFpsCounter = "S_Fps_Counter";
inline constexpr std::string_view kKeyFpsLimit = "S_Fps_Limit";
inline constexpr std::string_view kKeyGraphics = "S_Graphics";
inline constexpr std::string_view kKeySensitivity = "S_Sensitivity";
inline constexpr std::string_view kKeyVolume = "S_Volume";
inline constexpr std::string_view kKeyVolumeMusic = "S_Volume_Music";
inline constexpr std::string_view kKeyAPC = "S_APC";
inline constexpr std::string_view kKeyDPI = "S_DPI";
inline constexpr std::string_view kShaderWaterNormal = "_WATER_NORMAL";

// log lines
inline constexpr std::string_view kLogSaveCorruptedBegin = "Game.LoadData: save ";
inline constexpr std::string_view kLogSaveCorruptedMiddle =
    " is corrupted, the default data is loaded, the original is kept in ";
inline constexpr std::string_view kLogSlotRead = "Game.LoadData: save slot ";
inline constexpr std::string_view kLogSlotSaved = "Game.SaveData: save slot ";
inline constexpr std::string_view kLogSavedPlayerAt = ": player at ";
inline constexpr std::string_view kLogSpawnWithoutArea =
    "Game.SpawnPlayer: the current spawn has no area; the player is not spawned";
inline constexpr std::string_view kLogSpawnWithoutTemplate = "Game.SpawnPlayer: no man template ";
// creation with an index outside its list: "<operation>: <what> <index> is not in the list; nothing is created"
inline constexpr std::string_view kLogCreateOutside = " is not in the list; nothing is created";
inline constexpr std::string_view kLogCreateMan = "Game.CreateMan: man template ";
inline constexpr std::string_view kLogCreateVehicle = "Game.CreateVehicle: vehicle ";
inline constexpr std::string_view kLogCreateAnimal = "Game.CreateAnimal: animal template ";
inline constexpr std::string_view kLogCreateObject = "Game.CreateObject: catalogue item ";
inline constexpr std::string_view kLogDropObject = "Game.DropObject: catalogue item ";
inline constexpr std::string_view kLogBaggageDropped = "PlayerData: vehicle ";
inline constexpr std::string_view kLogBaggageDroppedItems =
    ": baggage items that name nothing in the catalogue are dropped: ";
// followed by the key of the copy ("Profile_Data_Corrupted", then "Profile_Data_Corrupted_1" ...), a line feed and
// the failure
inline constexpr std::string_view kLogProfileCorrupted =
    "Profile.LoadData: profile data is corrupted, the default data is used, the original is kept in ";
inline constexpr std::string_view kLogUnloadBegin = "SceneCleanup.UnloadUnusedAssets: ";
inline constexpr std::string_view kLogUnloadMemory = " ms, memory ";
inline constexpr std::string_view kLogUnloadArrow = " MB -> ";
inline constexpr std::string_view kLogUnloadOpen = " MB (";
inline constexpr std::string_view kLogUnloadClose = " MB)";
inline constexpr std::string_view kLogPrefabNotFound = "SC_Resources_Prefab: prefab is not found in Resources: ";
inline constexpr std::string_view kLogSceneRequested = "SceneLoader: loading scene ";
inline constexpr std::string_view kLogSceneProgress = "SceneLoader: progress ";
inline constexpr std::string_view kLogSceneActivated = "SceneLoader: activating scene ";
inline constexpr std::string_view kLogNoBuildIndex = "SC_Menu_Load_Scene: no scene with build index ";

// checks of the editor data when it is loaded: "<class>: <scene>: <field>: <problem>"
inline constexpr std::string_view kCheckGame = "Game: ";
inline constexpr std::string_view kCheckSettings = "Settings: ";
inline constexpr std::string_view kCheckSceneLoading = "SC_Scene_Loading: ";
inline constexpr std::string_view kCheckMenu = "SC_Menu: ";
inline constexpr std::string_view kCheckNoScene = "no scene in the content named ";

} // namespace TQ::CoreFlowTexts
