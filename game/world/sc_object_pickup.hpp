#pragma once
// SC_Object_Pickup: a loose object of the world a man can carry in his hands, wear on a bone, turn into an item of
// his inventory or load into a cargo (a crate, a bottle, a box of cartridges, a work basket); its handling is the
// options of its usable component ("PickUp", "Drop", "Equip", "Take", "ToInventory", "ToCargo"). Online, once
// dropped, it lives in one of the hub's networked pickup slots. Per scene.

#include <string>
#include <vector>

#include "characters/sc_man.hpp"
#include "core/class_audio_clips.hpp"
#include "core/class_marker.hpp"
#include "engine/animation/human_body_bones.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/rigidbody.hpp"
#include "missions_economy/class_cargo.hpp"
#include "missions_economy/class_inventory.hpp"
#include "missions_economy/class_map_icon_pair.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Cargo;
class SC_Use_Object;

class SC_Object_Pickup : public engine::Component
{
    KV_COMPONENT(SC_Object_Pickup, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)),
               KV_METHOD_AS(UseObject, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    static constexpr const char* kPickUp = "PickUp";
    static constexpr const char* kDrop = "Drop";
    static constexpr const char* kEquip = "Equip";
    static constexpr const char* kTake = "Take";
    static constexpr const char* kToInventory = "ToInventory";
    static constexpr const char* kToCargo = "ToCargo";
    static constexpr const char* kUse = "Use";
    // the worn object whose cargo "ToCargo" fills
    static constexpr const char* kBasketWork = "Basket_Work";

    enum class EnumDropType : int
    {
        Raycast_Position_Random = 0,
        Raycast_Position = 1,
        Dynamic = 2,
    };
    // what a cargo holder's "Pickup_To_Inventory" does with it
    enum class EnumLoadType : int
    {
        Inventory = 0,
        Cargo = 1,
    };
    // how it reaches a cargo point: gliding there out of physics, or set on it at once
    enum class EnumLoadMethod : int
    {
        Smooth = 0,
        Set = 1,
    };
    // its body once it sits on a cargo point
    enum class EnumLoadState : int
    {
        Static = 0,
        Dynamic = 1,
    };

    // the seconds a glide to a cargo point lasts at most, and the distance at which it settles early
    static constexpr float kStickTime = 5.0f;
    static constexpr float kStickDistance = 0.2f;

    // the name use conditions, equipment look-ups and cargo targets match
    std::string name;
    // the catalogue item the object stands for; collection None means none
    ClassInventory::ClassItem inventory_item;
    // taken objects are carried in the hands; false: taking it puts its item into the man's inventory
    bool pickup = false;
    // dropping it makes the man wear it instead
    bool dont_drop = false;
    // "PickUp" first tries the man's inventory when the use has a "ToInventory" option
    bool add_to_inventory = false;
    // the listed colliders are off while the object is held
    bool deactivate_colliders = false;
    // taking it is theft (loot creators set it)
    bool pickup_crime = false;
    // editor flag; nothing reads it
    bool sync = true;
    // while worn, the object is the man's equipment the other members see
    bool sync_equip = true;
    // dropped online, it becomes a networked pickup made by the master
    bool sync_drop = true;
    EnumDropType drop_type = EnumDropType::Raycast_Position_Random;
    SC_Man::EnumAnimLocal anim_carry = SC_Man::EnumAnimLocal::none;
    // the man's highest speed level while he carries it
    SC_Man::EnumSpeed move_speed_max = SC_Man::EnumSpeed::Run;
    // the transform moved with the object (else its own) and its grip offset in the hand
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Object> pivot;
    // hand goals of the carrying man
    engine::Ref<engine::Object> IK_Right;
    engine::Ref<engine::Object> IK_Left;
    // the transforms whose colliders belong to the object
    std::vector<engine::Ref<engine::Object>> colliders;
    // options hidden (hide true) or shown while the object is carried; the reverse while it is not
    std::vector<ClassUse::ClassHideButton> hide_buttons;
    // the bone it is worn on and its local pose there
    engine::HumanBodyBones equip_bone = engine::HumanBodyBones::Hips;
    engine::Ref<engine::Object> equip_pivot;
    // played when it is worn
    ClassAudioClips eguip_sounds;
    // the name of the worn object whose cargo takes this object when a use ends
    std::string cargo_target;
    ClassCargo::EnumSize cargo_size = ClassCargo::EnumSize::Small;
    EnumLoadType load_type = EnumLoadType::Inventory;
    EnumLoadMethod load_method = EnumLoadMethod::Smooth;
    EnumLoadState load_state = EnumLoadState::Static;
    // played when it settles in a cargo
    ClassAudioClips load_sounds;
    bool create_map_icon = true;
    bool create_marker = true;
    // the icon sprite; 0 or less: no icon
    int map_icon = 0;
    engine::Color map_icon_color = engine::Color(1, 1, 1, 1);
    ClassMarker marker;
    // a point the object follows each frame (editor data)
    engine::Ref<engine::Object> attach_point;

    // run time
    engine::Ref<SC_Use_Object> use;
    // the cargo holder it lies in
    engine::Ref<SC_Cargo> cargo;
    // the man carrying it in his hands
    engine::Ref<SC_Man> owner;
    // a cargo point the object glides to, and the seconds left for the glide
    engine::Ref<engine::Object> stick_point;
    float stick_time = 0.0f;
    ClassMapIconPair map_icon_pair;
    // its networked pickup slot, 1 .. 99; 0 none
    int network_index = 0;
    // the object's own body, else the root's, with the interpolation it had
    engine::Ref<engine::Rigidbody> rigid_body;
    engine::RigidbodyInterpolation interpolation = engine::RigidbodyInterpolation::None;

    KV_FIELDS(SC_Object_Pickup, name, inventory_item, pickup, dont_drop, add_to_inventory, deactivate_colliders,
              pickup_crime, sync, sync_equip, sync_drop, drop_type, anim_carry, move_speed_max, root, pivot, IK_Right,
              IK_Left, colliders, hide_buttons, equip_bone, equip_pivot, eguip_sounds, cargo_target, cargo_size,
              load_type, load_method, load_state, load_sounds, create_map_icon, create_marker, map_icon, map_icon_color,
              marker, attach_point)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // the use handler: acts by the name of option `index`, then recomputes the option flags
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    // runs the handler for the option of that name; false without a usable component or such an option
    bool Use(std::string_view option_name, SC_Man* man);
    // the second use handler: a box of cartridges gives the man its ammunition and is used up
    void UseObject(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    // the options offered by carry state (for that man: worn counts only with a man), then the hide list
    void HideButtons(ClassUse* record, SC_Man* man);
    // takes the object out of physics (held) or gives it back
    void PickUp(bool activate);
    // as PickUp; held with a point, the object glides to the point (a cargo point) and settles there
    void PickUp(bool activate, engine::Transform* point);
    // records the cargo holder it lies in (none when taken out); use detection is off while it lies there
    void ToCargo(SC_Cargo* holder);
    void ActivateColliders(bool value);
    // a random load or equip sound at the object (range 30)
    void PlayLoadSound();
    void PlayEquipSound();
    // no owner, options for nobody
    void Default();
    void SetNetworkIndex(int value) { network_index = value; }
    // releases its networked slot without destroying this object (the other members destroy their copies)
    void ResetNetworkIndex();
    // destroys the object here only (through its carrier when carried)
    void DestroySyncObject();
    // as DestroySyncObject, and its networked slot for every member
    void Destroy();
    void CreateIcon();
    void CreateMarker();
    void ActivateIcon(bool value);
    void ActivateMarker(bool value);
    // fills colliders with the bones of the ragdoll on the object, else on the first child of its child "Body"
    void AddColliders();
    engine::Transform& MovedTransform();

private:
    // the glide to stick_point of one frame
    void UpdateStick(float dt);
    // the transform followed by attach_point of one frame
    void UpdateAttach(float dt);
    engine::Rigidbody* Body();
};

} // namespace TQ
