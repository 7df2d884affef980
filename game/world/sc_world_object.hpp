#pragma once
// The world-population objects that the population manager places at object points: the base SC_World_Object, the
// bandit camp SC_Bandit_Camp (bandits standing at its points, leaving with it) and SC_World_Object_LOD (a simple
// visual from afar, the detailed object near by). Templates of the catalogue collection World_Objects; per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Man;
class SC_Object_Point;

class SC_World_Object : public engine::Component
{
    KV_COMPONENT(SC_World_Object, engine::Component)

public:
    // the point it was placed at, if any
    engine::Ref<SC_Object_Point> point;

    // makes what the object holds; nothing in the base
    virtual void Create() {}
    // the population manager's removal; nothing in the base
    virtual void Destroy() {}
};

class SC_Bandit_Camp : public SC_World_Object
{
    KV_COMPONENT(SC_Bandit_Camp, SC_World_Object)

public:
    // indices into the hub's character templates
    std::vector<int> bandits;
    // one bandit stands at each
    std::vector<engine::Ref<engine::Object>> points;
    // the bandits it created
    std::vector<engine::Ref<SC_Man>> mans;

    KV_FIELDS(SC_Bandit_Camp, bandits, points)

    void Start() override { Create(); }
    void Create() override;
    // the living bandits go with the camp; the camp's point stays drawn
    void Destroy() override;
};

class SC_World_Object_LOD : public SC_World_Object
{
    KV_COMPONENT(SC_World_Object_LOD, SC_World_Object)

public:
    // the detailed object's index in the catalogue collection World_Objects
    int object_index = 0;
    int near_distance = 50;
    int far_distance = 100;
    int destroy_distance = 200;
    // shown while the detailed object is absent
    engine::Ref<engine::Object> visual;
    // the detailed object while it exists
    engine::Ref<SC_World_Object> HP_object;

    KV_FIELDS(SC_World_Object_LOD, object_index, near_distance, far_distance, destroy_distance, visual)

    void Update() override;
    void CreateDistance();
    void DestroyDistance();
    void CreateHP();
    void DestroyHP();
    // frees the point for a new draw, drops the detailed object and removes itself
    void Destroy() override;
};

} // namespace TQ
