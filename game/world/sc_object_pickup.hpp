#pragma once
// SC_Object_Pickup: a loose object of the world a man can carry in his hands, drop again or turn into an item of his
// inventory (a crate, a bottle); its handling is the options of its usable component ("PickUp", "Drop",
// "ToInventory"). Per scene.

#include <string>
#include <vector>

#include "characters/sc_man.hpp"
#include "core/class_audio_clips.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_cargo.hpp"
#include "missions_economy/class_inventory.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Cargo;
class SC_Use_Object;

class SC_Object_Pickup : public engine::Component
{
    KV_COMPONENT(SC_Object_Pickup, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    static constexpr const char* kPickUp = "PickUp";
    static constexpr const char* kDrop = "Drop";
    static constexpr const char* kEquip = "Equip";
    static constexpr const char* kToInventory = "ToInventory";
    static constexpr const char* kUse = "Use";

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
    // how it reaches a cargo point: carried there out of physics, or set on it at once
    enum class EnumLoadMethod : int
    {
        Smooth = 0,
        Set = 1,
    };

    // the name use conditions and equipment look-ups match
    std::string name;
    // the catalogue item the object stands for
    ClassInventory::ClassItem inventory_item;
    // taken objects are carried in the hands; false: taking it puts its item into the man's inventory
    bool pickup = false;
    // dropping it makes the man wear it instead (wearing comes with the equipment)
    bool dont_drop = false;
    // dropped online, it becomes a networked pickup made by the master
    bool sync_drop = true;
    EnumDropType drop_type = EnumDropType::Raycast_Position_Random;
    SC_Man::EnumAnimLocal anim_carry = SC_Man::EnumAnimLocal::none;
    // the transform moved with the object (else its own) and its grip offset in the hand
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Object> pivot;
    // options hidden (hide true) or shown while the object is carried; the reverse while it lies free
    std::vector<ClassUse::ClassHideButton> hide_buttons;
    ClassCargo::EnumSize cargo_size = ClassCargo::EnumSize::Small;
    EnumLoadType load_type = EnumLoadType::Inventory;
    EnumLoadMethod load_method = EnumLoadMethod::Smooth;
    // played when it is parked in a cargo
    ClassAudioClips load_sounds;
    // the cargo holder it lies in
    engine::Ref<SC_Cargo> cargo;
    // the man carrying it in his hands
    engine::Ref<SC_Man> owner;
    engine::Ref<SC_Use_Object> use;

    KV_FIELDS(SC_Object_Pickup, name, inventory_item, pickup, dont_drop, sync_drop, drop_type, anim_carry, root, pivot,
              hide_buttons, cargo_size, load_type, load_method, load_sounds)

    void Awake() override;

    // the use handler: acts by the name of option `index`, then recomputes the option flags
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    // runs the handler for the option of that name; false without a usable component or such an option
    bool Use(std::string_view option_name, SC_Man* man);
    // "PickUp" and "Drop" offered by carry state, then the hide list
    void HideButtons(ClassUse* record, SC_Man* man);
    // takes the object out of physics (held) or gives it back
    void PickUp(bool activate);
    // as PickUp, and when held with a point, the object is placed on it
    void PickUp(bool activate, engine::Transform* point);
    // records the cargo holder it lies in (none when taken out); use detection is off while it lies there
    void ToCargo(SC_Cargo* holder);
    // a random load sound at the object (range 30)
    void PlayLoadSound();
    engine::Transform& MovedTransform();
};

} // namespace TQ
