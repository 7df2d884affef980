#include "world/sc_spawn.hpp"

#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "world/vehicle_template.hpp"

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

engine::Vector3 SC_Spawn::GetRandomPosition() const
{
    const SC_Spawn_Area* area = GetRandomArea();
    return area != nullptr ? area->GetRandomPosition() : GetTransform().Position();
}

engine::Vector3 SC_Spawn::GetRandomEuler(const SC_Spawn_Area* area) const
{
    return area != nullptr ? area->GetTransform().EulerAngles() : GetTransform().EulerAngles();
}

const std::vector<engine::Ref<engine::Object>>& SC_Spawn::GetVehiclePoints(EnumTrafficUnit type) const
{
    return type == EnumTrafficUnit::BigVehicle ? vehicle_points_big : vehicle_points_small;
}

const std::vector<engine::Ref<engine::Object>>& SC_Spawn::GetVehiclePoints(int index) const
{
    return GetVehiclePoints(VehicleTemplate::Read(index).traffic_unit);
}

bool SC_Spawn::CanSpawn() const
{
    if (build_index < 1) {
        return true;
    }
    const Game* game = Game::Instance.Get();
    // a building slot outside the hub's slots has no interior to wait for
    if (game == nullptr || build_index >= static_cast<int>(game->builds_info.size())) {
        return true;
    }
    const Game::ClassBuildInfo& slot = game->builds_info[static_cast<std::size_t>(build_index)];
    if (slot.interior.Get() != nullptr) {
        return true;
    }
    // a building that cannot open (closed, no interior named, its load failed) is not waited for: the player would
    // stay frozen for ever
    const SC_Build* build = slot.build.Get();
    return build != nullptr && !build->WaitsForInterior();
}

} // namespace TQ
