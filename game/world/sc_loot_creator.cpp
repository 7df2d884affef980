/*
 * Rolls for each child of an entry's loot points whether something appears there, then draws an
 * item and has the hub create it. Start settles the create flag before it runs any entry, and
 * later Create calls obey the same flag.
 */
#include "world/sc_loot_creator.hpp"

#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/core/random.hpp"
#include "world/sc_object_pickup.hpp"

namespace TQ {

namespace {

constexpr int kPercent = 100;

} // namespace

int SC_Loot_Creator::ClassLoot::Create(const SO_Loot_Variation& variation) const
{
    engine::Object* holder = points.Get();
    Game* hub = Game::Instance.Get();
    if (holder == nullptr || hub == nullptr) {
        return 0;
    }
    int created = 0;
    for (engine::Transform* point : Functions::GetChilds(holder->transform)) {
        // With a probability of 30, rolls 0 to 29 go on and higher ones leave the point empty; 0
        // leaves each point empty.
        if (engine::Random::Range(0, kPercent) >= variation.probability) {
            continue;
        }
        const ClassInventory::ClassItem* item = variation.GetProbabilityLoot();
        if (item == nullptr) {
            continue;
        }
        // an item without a template creates nothing here; the other points are still served
        engine::Object* object = hub->CreateObject(*item, point, garbage);
        if (object == nullptr) {
            continue;
        }
        // An object without a pickup component still counts, though it gets no crime mark.
        ++created;
        if (auto* pickup = object->GetComponent<SC_Object_Pickup>()) {
            pickup->pickup_crime = true;
        }
    }
    return created;
}

void SC_Loot_Creator::Start()
{
    // A flag already set skips the hub's check; with use_loot_delay off, the flag's stored value
    // alone decides.
    if (!create && use_loot_delay) {
        create = Game::CanCreateLoot(GetTransform().Position());
    }
    if (!create) {
        return;
    }
    for (const ClassLoot& entry : loots) {
        if (entry.create_on_loaded) {
            entry.Create(loot_variation);
        }
    }
}

void SC_Loot_Creator::Create(int index)
{
    if (!create || index < 0 || index >= static_cast<int>(loots.size())) {
        return;
    }
    loots[static_cast<std::size_t>(index)].Create(loot_variation);
}

} // namespace TQ
