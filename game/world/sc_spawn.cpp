#include "world/sc_spawn.hpp"

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"

namespace TQ {

engine::Vector3 SC_Spawn_Area::GetRandomPosition() const
{
    const float x = engine::Random::Range(-size.x * 0.5f, size.x * 0.5f);
    const float z = engine::Random::Range(-size.z * 0.5f, size.z * 0.5f);
    return GetTransform().TransformPoint(engine::Vector3(x, 0.0f, z));
}

SC_Spawn_Area* SC_Spawn::GetRandomArea() const
{
    // an area removed from the scene is skipped rather than read
    std::vector<SC_Spawn_Area*> alive;
    alive.reserve(areas.size());
    for (const auto& area : areas) {
        if (SC_Spawn_Area* found = area.Get()) {
            alive.push_back(found);
        }
    }
    if (alive.empty()) {
        return nullptr;
    }
    return alive[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(alive.size())))];
}

} // namespace TQ
