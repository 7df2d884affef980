/*
 * Enters each scene point in the World's list for its kind when the point starts, which is where
 * the population passes find it. Both point classes share Register and differ in the list they
 * pass and the field named in the warning.
 */
#include "world/sc_world_points.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "world/population_texts.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

template <class Kinds, class Point>
void Register(const World& world, Kinds& types, Point* point, int type, bool no_templates, const char* field)
{
    // With three kinds, types 0 to 2 are accepted; -1 or 3 is logged and the point stays out.
    if (type < 0 || type >= static_cast<int>(types.size())) {
        engine::Log::Warning(world.ScenePlace() + std::string(PopulationTexts::kLogPointType) +
                             point->GetObject().Name() + " type " + std::to_string(type));
        return;
    }
    // An empty list is only warned about: the point is still registered below.
    if (no_templates) {
        engine::Log::Warning(world.ScenePlace() + point->GetObject().Name() + field +
                             std::string(PopulationTexts::kLogNoPrefabs));
        // the passes skip it without another warning
        world.warned_template_ = 1;
    }
    types[static_cast<std::size_t>(type)].points.push_back(point);
}

} // namespace

void SC_Animal_Point::Start()
{
    if (World* world = World::Instance.Get()) {
        Register(*world, world->animals.types, this, type, animals.empty(), ": SC_Animal_Point.animals");
    }
}

void SC_Object_Point::Start()
{
    if (World* world = World::Instance.Get()) {
        Register(*world, world->objects.types, this, type, objects.empty(), ": SC_Object_Point.objects");
    }
}

} // namespace TQ
