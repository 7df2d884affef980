/*
 * Moves objects between a man's hands and the cargo, in the direction named by the chosen option
 * of the use record. Awake ties the cargo to this component and makes its own object the root when
 * none is set.
 */
#include "world/sc_cargo.hpp"

#include "world/sc_object_pickup.hpp"

namespace TQ {

void SC_Cargo::Awake()
{
    cargo.Instance = this;
    if (cargo.root.Get() == nullptr) {
        cargo.root = &GetObject();
    }
}

void SC_Cargo::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)state;
    if (record == nullptr || man == nullptr || !record->HasOption(index)) {
        return;
    }
    const std::string& option = record->options[static_cast<std::size_t>(index)].name;
    if (option == kPickupToInventory) {
        SC_Object_Pickup* carried = man->GetPickUp();
        // The man lets go only after every test has passed, so a refused object stays with him.
        if (carried != nullptr && carried->inventory_item.collection != LibraryCollection::None &&
            carried->load_type == SC_Object_Pickup::EnumLoadType::Cargo && cargo.CanAdd()) {
            man->ResetPickupObject(carried);
            man->UseFinished();
            cargo.Add(carried);
        }
    } else if (option == kTakeFromInventory) {
        if (SC_Object_Pickup* taken = cargo.TakeItemObject()) {
            man->PickupObject(taken);
        }
    }
}

} // namespace TQ
