#pragma once
// The scene points of the world's population: SC_Animal_Point (where animals of some kinds may appear, with their
// home range) and SC_Object_Point (where a world object may be placed, once). Each registers itself with the
// population manager when it starts. Placed in the scene; per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Animal_Point : public engine::Component
{
    KV_COMPONENT(SC_Animal_Point, engine::Component)

public:
    // animal catalogue indices of the kinds that may appear here
    std::vector<int> animals;
    // index into World.animals.types
    int type = 0;
    // scatter radius and the home range given to the animals
    int radius = 10;
    // editor colour
    engine::Color color{1, 0, 0, 1};

    KV_FIELDS(SC_Animal_Point, animals, type, radius, color)

    // registers with the population manager (a point outside its kinds is one warning and stays out)
    void Start() override;
};

class SC_Object_Point : public engine::Component
{
    KV_COMPONENT(SC_Object_Point, engine::Component)

public:
    // indices into the catalogue collection World_Objects
    std::vector<int> objects;
    // index into World.objects.types
    int type = 0;
    // editor display only
    int radius = 10;
    engine::Color color{1, 0, 0, 1};
    // the point has had its draw
    bool created = false;

    KV_FIELDS(SC_Object_Point, objects, type, radius, color, created)

    void Start() override;
};

} // namespace TQ
