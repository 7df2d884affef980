#pragma once
// SC_Area: a town area of the world scene, in which crimes are noticed without witnesses (the base contains nothing);
// SC_Area_Circle: the circular town area, measured on the ground (x and z). Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Area : public engine::Component
{
    KV_COMPONENT(SC_Area, engine::Component)

public:
    // drawn in the editor
    engine::Color color = engine::Color(1, 0, 0, 1);

    KV_FIELDS(SC_Area, color)

    // whether the world position lies in the area
    virtual bool InArea(const engine::Vector3& position) const;
};

class SC_Area_Circle : public SC_Area
{
    KV_COMPONENT(SC_Area_Circle, SC_Area)

public:
    int radius = 100;

    KV_FIELDS_DERIVED(SC_Area_Circle, SC_Area, radius)

    // at most radius from the area's position horizontally; the height plays no part
    bool InArea(const engine::Vector3& position) const override;
    // the editor display: the circle as 12 segments in its colour, while the editor displays are switched on
    void Update() override;

    static constexpr int kDrawSegments = 12;
};

} // namespace TQ
