#include "world/sc_world_points.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "world/population_texts.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

template <class Kinds, class Point> void Register(Kinds& types, Point* point, int type)
{
    if (type < 0 || type >= static_cast<int>(types.size())) {
        engine::Log::Warning(std::string(PopulationTexts::kLogPointType) + point->GetObject().Name() + " type " +
                             std::to_string(type));
        return;
    }
    types[static_cast<std::size_t>(type)].points.push_back(point);
}

} // namespace

void SC_Animal_Point::Start()
{
    if (World* world = World::Instance.Get()) {
        Register(world->animals.types, this, type);
    }
}

void SC_Object_Point::Start()
{
    if (World* world = World::Instance.Get()) {
        Register(world->objects.types, this, type);
    }
}

} // namespace TQ
