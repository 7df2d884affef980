#pragma once
// SC_Spawn: a place of the world scene where the player's man appears, with its localised title, the areas he may
// appear in, the points for his vehicle and an editor-bound event; SC_Spawn_Area: one such area, a rectangle on its
// local x and z. Per scene.

#include <vector>

#include "core/loc_text.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_vehicle.hpp"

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
    // the spawn's name in the map and the spawn window
    LocText title;
    // the building slot the spawn lies in; below 1: outdoors
    int build_index = 0;
    // the areas the player's man may appear in
    std::vector<engine::Ref<SC_Spawn_Area>> areas;
    // where the player's vehicle may appear, for small and for big vehicles
    std::vector<engine::Ref<engine::Object>> vehicle_points_small;
    std::vector<engine::Ref<engine::Object>> vehicle_points_big;
    engine::Event<> spawn_event;

    KV_FIELDS(SC_Spawn, title, build_index, areas, vehicle_points_small, vehicle_points_big, spawn_event)

    // one of the areas that still exist, drawn uniformly; null when none is left
    SC_Spawn_Area* GetRandomArea() const;
    // a point of a random area, or the spawn's own place when it has none
    engine::Vector3 GetRandomPosition() const;
    // the Euler angles a man takes there: the area's, or the spawn's own
    engine::Vector3 GetRandomEuler(const SC_Spawn_Area* area) const;
    void Spawn() { spawn_event.Invoke(); }
    const std::vector<engine::Ref<engine::Object>>& GetVehiclePoints(EnumTrafficUnit type) const;
    // the points for the vehicle of catalogue Vehicle index (its template's traffic unit decides)
    const std::vector<engine::Ref<engine::Object>>& GetVehiclePoints(int index) const;
    // outdoors, or the interior of its building is loaded, or that building cannot open
    bool CanSpawn() const;
};

} // namespace TQ
