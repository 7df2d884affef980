/*
 * Sets the hide flag of options on the usable object beside it. Each entry guards one option by
 * index, and a single failed condition hides it. Options that no entry names are left alone.
 */
#include "world/sc_use_conditions.hpp"

#include "characters/sc_man.hpp"
#include "player_ui/player.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"

namespace TQ {

namespace {

// the object the man carries answers to the name (any carried object for an empty name)
bool CarriesNamed(const SC_Man& man, const std::string& name)
{
    const SC_Object_Pickup* carried = man.GetPickUp();
    return carried != nullptr && (name.empty() || carried->name == name);
}

} // namespace

void SC_Use_Conditions::Awake()
{
    use_object = GetComponent<SC_Use_Object>();
}

void SC_Use_Conditions::Update()
{
    SC_Use_Object* object = use_object.Get();
    if (object == nullptr) {
        return;
    }
    const Player* controller = Player::Instance.Get();
    // Without a player the man is null, and conditions that need a living man then fail.
    const SC_Man* man = controller != nullptr ? controller->GetPlayer() : nullptr;
    std::vector<ClassUse::ClassOption>& use_options = object->use.options;
    for (const ClassOption& entry : options) {
        if (entry.option < 0 || entry.option >= static_cast<int>(use_options.size())) {
            continue;
        }
        // An entry without conditions shows its option.
        bool shown = true;
        for (const ClassCondition& condition : entry.conditions) {
            if (!Passes(condition, man)) {
                shown = false;
                break;
            }
        }
        // Written in both directions each frame, so a hide value set elsewhere on a guarded option
        // is replaced. If two entries name the same option, the later one wins.
        use_options[static_cast<std::size_t>(entry.option)].hide = !shown;
    }
}

bool SC_Use_Conditions::Passes(const ClassCondition& condition, const SC_Man* man) const
{
    const bool living = man != nullptr && man->IsAlive();
    bool fact = false;
    switch (condition.condition) {
    case EnumCondition::Have_Cargo_Item: {
        const SC_Cargo* holder = GetComponent<SC_Cargo>();
        // Returning here skips the comparison, so a missing cargo fails even a NotEqualsFalse
        // condition; the checks for a living man work the same way.
        if (holder == nullptr) {
            return false;
        }
        fact = holder->cargo.GetFullCount() > 0;
        break;
    }
    case EnumCondition::Equip_Object:
        // carried or worn; worn objects are looked up with the worn equipment
        if (!living) {
            return false;
        }
        // Unlike Pickup_Object, an empty name matches nothing here.
        fact = !condition.value_string.empty() && CarriesNamed(*man, condition.value_string);
        break;
    case EnumCondition::Pickup_Object:
        if (!living) {
            return false;
        }
        fact = CarriesNamed(*man, condition.value_string);
        break;
    default:
        // None and unknown conditions fail whatever the comparison, which hides the option.
        return false;
    }
    return condition.compare == EnumConditionCompare::EqualsTrue ? fact : !fact;
}

} // namespace TQ
