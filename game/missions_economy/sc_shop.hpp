#pragma once
// SC_Shop: an establishment that sells the goods of its own SC_Inventory (a component on the same object) at their
// catalogue prices: its Load opens the inventory window in Shop mode over that list. Per scene.

#include "missions_economy/sc_establishment.hpp"

namespace TQ {

class SC_Shop : public SC_Establishment
{
    KV_COMPONENT(SC_Shop, SC_Establishment)

public:
    KV_FIELDS_DERIVED(SC_Shop, SC_Establishment)

    void Load() override;
    // the list on sale: the SC_Inventory of the shop's object; null without one
    ClassInventory* GetInventory() const;
};

} // namespace TQ
