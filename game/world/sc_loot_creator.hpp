#pragma once
// SC_Loot_Creator: scatters random pickups of its loot table on the children of its loot points (a table, a
// drawer, a shelf): the entries marked so at its first frame, the others when an editor event asks (a drawer's
// first opening). A looted spot stays empty for the hub's loot reset time. What it creates counts as theft when
// the player takes it. Per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/so_loot_variation.hpp"

namespace TQ {

class SC_Loot_Creator : public engine::Component
{
    KV_COMPONENT(SC_Loot_Creator, engine::Component)
    KV_METHODS(KV_METHOD_AS(Create, void(int)))

public:
    class ClassLoot
    {
    public:
        // run at the creator's first frame
        bool create_on_loaded = false;
        // what it creates is swept by the hub when far from the camera
        bool garbage = true;
        // the transform whose children are the loot points
        engine::Ref<engine::Object> points;

        KV_FIELDS(ClassLoot, create_on_loaded, garbage, points)

        // an object of the table at each point that draws one; the number of objects created
        int Create(const SO_Loot_Variation& variation) const;
    };

    SO_Loot_Variation loot_variation;
    std::vector<ClassLoot> loots;
    // the hub's loot cooldown of the creator's spot decides whether it creates anything
    bool use_loot_delay = true;
    // whether this creator may create loot now
    bool create = false;

    KV_FIELDS(SC_Loot_Creator, loot_variation, loots, use_loot_delay, create)

    void Start() override;
    // runs loot entry `index` when the creator may create loot; an index outside the entries does nothing
    void Create(int index);
};

} // namespace TQ
