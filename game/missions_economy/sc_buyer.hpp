#pragma once
// SC_Buyer: an establishment that buys the player's goods that pass its filter, paying the catalogue price times
// price_factor, truncated: its Load opens the inventory window in Sell mode over the player's own list. Per scene.

#include "missions_economy/class_product_filter.hpp"
#include "missions_economy/sc_establishment.hpp"

namespace TQ {

class SC_Buyer : public SC_Establishment
{
    KV_COMPONENT(SC_Buyer, SC_Establishment)

public:
    float price_factor = 1.0f;
    ClassProductFilter filter;

    KV_FIELDS_DERIVED(SC_Buyer, SC_Establishment, price_factor, filter)

    void Load() override;
};

} // namespace TQ
