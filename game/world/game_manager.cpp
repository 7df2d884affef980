/*
 * Publishes the scene's registry, then answers queries from its editor lists. Awake sets the
 * instance, makes the explosions container and logs each gap that CheckConfiguration returns;
 * Start then removes the objects not wanted online. Entries are references that can be empty, so
 * the loops test each one before using it.
 */
#include "world/game_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

void GameManager::Awake()
{
    Instance = this;
    container_explosions = CreateContainer(kContainerExplosions);
    // The scene's name labels the log lines; without a scene the object's own name stands in.
    const engine::Scene* scene = GetObject().GetScene();
    for (const std::string& problem : CheckConfiguration(scene != nullptr ? scene->Name() : GetObject().Name())) {
        engine::Log::Error(problem);
    }
}

void GameManager::Start()
{
    if (Network::Activate) {
        DestroyObjectsInOnline();
    }
}

engine::Object* GameManager::CreateContainer(const std::string& name)
{
    engine::Object* container = engine::Object::Create(name);
    container->transform.SetParent(&GetTransform(), false);
    return container;
}

void GameManager::DestroyObjectsInOnline()
{
    for (const auto& entry : destroy_objects_in_online) {
        if (engine::Object* object = entry.Get()) {
            engine::Destroy(object);
        }
    }
}

SC_Jail_Controller* GameManager::GetNearestJail(const engine::Vector3& position) const
{
    // The first entry that holds a jail becomes the fallback before any distance is measured. It
    // is what comes back when no jail has a spawn or all spawns lie too far off.
    SC_Jail_Controller* best = nullptr;
    for (const auto& entry : jails) {
        if (entry.Get() != nullptr) {
            best = entry.Get();
            break;
        }
    }
    float best_distance = kJailSearchDistance;
    for (const auto& entry : jails) {
        SC_Jail_Controller* jail = entry.Get();
        const SC_Spawn* spawn = jail != nullptr ? jail->spawn.Get() : nullptr;
        // A jail without a spawn has no position to measure, so it can only be returned as the
        // fallback.
        if (spawn == nullptr) {
            continue;
        }
        const float distance = engine::Vector3::Distance(spawn->GetTransform().Position(), position);
        // The comparison is strict: with distances 300, 120 and 120 the second jail wins and the
        // third does not replace it.
        if (distance < best_distance) {
            best_distance = distance;
            best = jail;
        }
    }
    return best;
}

std::vector<std::string> GameManager::CheckConfiguration(const std::string& source) const
{
    std::vector<std::string> problems;
    // Puts one message together, for example "GameManager: Town: jails[2].spawn: names no
    // SC_Spawn" for a source called Town.
    const auto gap = [&problems, &source](const std::string& field, const std::string& problem) {
        problems.push_back("GameManager: " + source + ": " + field + ": " + problem);
    };
    if (spawns.empty()) {
        gap("spawns", "no spawn for the player");
    }
    if (jails.empty()) {
        gap("jails", "no jail for an arrested player");
    }
    for (std::size_t i = 0; i < jails.size(); ++i) {
        const SC_Jail_Controller* jail = jails[i].Get();
        const std::string field = "jails[" + std::to_string(i) + "]";
        if (jail == nullptr) {
            gap(field, "names no SC_Jail_Controller");
            // Without a jail there is no spawn or leave area to look at, so an empty entry gives
            // one message, not three.
            continue;
        }
        if (jail->spawn.Get() == nullptr) {
            gap(field + ".spawn", "names no SC_Spawn");
        }
        if (jail->leave_area.Get() == nullptr) {
            gap(field + ".leave_area", "names no SC_Spawn");
        }
    }
    return problems;
}

} // namespace TQ
