#pragma once
// SC_Spawn: a place of the world scene where the player's man appears, with the areas he may appear in and the
// points for his vehicle; SC_Spawn_Area: one such area, a rectangle on its local x and z. The spawn's title, its
// event and the vehicle-point choice come with the world's own code. Per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Spawn_Area : public engine::Component
{
    KV_COMPONENT(SC_Spawn_Area, engine::Component)

public:
    // extent on the area's local x and z (y unused)
    engine::Vector3 size = engine::Vector3(5, 0, 5);
    // drawn in the editor
    engine::Color color = engine::Color(1, 0, 0, 1);

    KV_FIELDS(SC_Spawn_Area, size, color)

    // a point drawn uniformly in the rectangle, at the area's height, through the area's transform
    engine::Vector3 GetRandomPosition() const;
};

class SC_Spawn : public engine::Component
{
    KV_COMPONENT(SC_Spawn, engine::Component)

public:
    // the building slot the spawn lies in; below 1: outdoors
    int build_index = 0;
    // the areas the player's man may appear in
    std::vector<engine::Ref<SC_Spawn_Area>> areas;
    // where the player's vehicle may appear, for small and for big vehicles
    std::vector<engine::Ref<engine::Object>> vehicle_points_small;
    std::vector<engine::Ref<engine::Object>> vehicle_points_big;

    KV_FIELDS(SC_Spawn, build_index, areas, vehicle_points_small, vehicle_points_big)

    // one of the areas that still exist, drawn uniformly; null when none is left
    SC_Spawn_Area* GetRandomArea() const;
};

} // namespace TQ
