#pragma once
// GameManager: the registry of the places of a world scene: the player's spawns, the town areas in which crimes are
// noticed, the work sites of buildings and the jails, with the queries on them. One per world scene, published in
// GameManager::Instance when it is created. Static scene data (editor data of the scene).

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_area.hpp"
#include "world/sc_build.hpp"
#include "world/sc_jail_controller.hpp"
#include "world/sc_spawn.hpp"

namespace engine {
class Object;
}

namespace TQ {

class GameManager : public engine::Component
{
    KV_COMPONENT(GameManager, engine::Component)

public:
    // a plain list of places (editor data, not read)
    class TransformArray
    {
    public:
        std::vector<engine::Ref<engine::Object>> transforms;

        KV_FIELDS(TransformArray, transforms)
    };

    static constexpr const char* kContainerExplosions = "Container_Explosions";
    // the nearest-jail search starts from this distance
    static constexpr float kJailSearchDistance = 10000.0f;

    // the one of the current scene, published when it is created
    static inline engine::Ref<GameManager> Instance;

    // where the hub parents its explosion effects (made when the registry is created)
    engine::Ref<engine::Object> container_explosions;
    // the spawns in editor order; the player record's spawn index points into it
    std::vector<engine::Ref<SC_Spawn>> spawns;
    std::vector<engine::Ref<SC_Area>> town_areas;
    // addressed from 1 (entry 0 is never addressed)
    std::vector<engine::Ref<SC_Build_Controller>> build_controllers;
    std::vector<engine::Ref<SC_Jail_Controller>> jails;
    std::vector<TransformArray> points;
    // removed when the scene runs online
    std::vector<engine::Ref<engine::Object>> destroy_objects_in_online;

    KV_FIELDS(GameManager, spawns, town_areas, build_controllers, jails, points, destroy_objects_in_online)

    void Awake() override;
    void Start() override;

    // an empty object of that name under the registry's object
    engine::Object* CreateContainer(const std::string& name);
    void DestroyObjectsInOnline();
    // the jail whose spawn lies nearest (ties: the earlier); the first jail when none is nearer than 10000; null
    // when the scene lists no jail
    SC_Jail_Controller* GetNearestJail(const engine::Vector3& position) const;

    // the gaps of the registry's editor data that the game indexes (a spawn, a jail with its spawn and leave area):
    // one text per gap naming the source and the field; logged as errors when it is created
    std::vector<std::string> CheckConfiguration(const std::string& source) const;
};

} // namespace TQ
