#pragma once
// A scene for the brains: the characters' physics scene with a navigation mesh baked from its static colliders, the
// hub's sight mask on the ground and the men, and a pedestrian graph when a test asks for one. Brains are driven by
// calling their frame with a chosen frame time, so a test of 30 seconds takes 30 calls.

#include <memory>
#include <type_traits>
#include <vector>

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"
#include "world/world.hpp"

namespace kvtest {

class BrainTest : public UseTest
{
protected:
    void SetUp() override
    {
        UseTest::SetUp();
        engine::NavMesh::Install();
        engine::NavMesh::Reset();
        TQ::RegisterTrafficComponents();
        // the man's chest sensor, which the brains read to swerve
        engine::ComponentTypes::Register<TQ::SC_Trigger>();
        hub->physics.layer_mask.AI_view = kGroundMask | (1 << kManLayer);
        // levels 0 to 2, each closed after 60 s away from the crimes
        hub->wanted.levels.resize(3);
        for (auto& level : hub->wanted.levels) {
            level.close_time = 60;
        }
    }

    void TearDown() override
    {
        engine::NavMesh::Reset();
        CharacterTest::TearDown();
    }

    // bakes the static colliders made so far (the ground and the walls) into the scene's mesh
    static void Bake()
    {
        engine::NavMeshBuildSettings settings;
        engine::NavMesh::AddNavMeshData(
            engine::NavMesh::BakeScene(*engine::SceneManager::GetActiveScene(), settings, kGroundMask));
    }

    // a wall of static boxes on the ground layer
    static void Wall(const engine::Vector3& centre, const engine::Vector3& size) { Box("Wall", centre, size); }

    // a man with a brain of that kind, standing still (his own frame has run)
    template <class Brain> Brain* BrainMan(const engine::Vector3& position, TQ::SC_Man** out = nullptr)
    {
        TQ::SC_Man* man = SpawnMan(position);
        Brain* brain = man->GetObject().AddComponent<Brain>();
        if constexpr (std::is_base_of_v<TQ::SC_Man_AI, Brain>) {
            man->script_AI = brain;
        }
        if (out != nullptr) {
            *out = man;
        }
        return brain;
    }

    // a pedestrian graph and the World that loads it
    static TQ::SC_Traffic_Points* ManGraph(const std::vector<std::pair<engine::Vector3, std::vector<int>>>& nodes)
    {
        auto* holder = engine::Object::Create("Man_Traffic_Points")->AddComponent<TQ::SC_Traffic_Points>();
        for (const auto& [position, links] : nodes) {
            auto node = std::make_shared<TQ::ClassTrafficPoint>();
            node->position = position;
            node->points = links;
            holder->points.push_back(node);
        }
        engine::Object::Create("Population")->AddComponent<TQ::World>();
        Frames(1);
        return holder;
    }

    // one brain frame of `seconds`
    template <class Brain> static void Think(Brain& brain, float seconds = 1.0f, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            engine::Time::delta_time = seconds;
            brain.Update();
        }
    }

    static float Yaw(const TQ::SC_Man& man) { return man.rotate.y; }

    // a wagon with one seat, the driver's, and its entry: the entry's option gets in (step 0), waits seated (step 1)
    // and gets out (step 2, out as it starts)
    // (a ridden animal's saddle alike, with Vehicle SC_Rider)
    template <class Vehicle = TQ::SC_Vehicle> static Vehicle* Wagon(const engine::Vector3& position)
    {
        engine::Object* object = engine::Object::Create("Wagon");
        object->transform.SetPosition(position);
        auto* wagon = object->AddComponent<Vehicle>();
        TQ::SC_Vehicle::ClassPlace place;
        place.driveable = true;
        place.point = engine::Object::Create("Seat", object->transform);
        place.anim = Anim::sitting_wagon_01;
        wagon->places.push_back(place);
        engine::Object* entry = engine::Object::Create("Entry", object->transform);
        auto* trigger = entry->AddComponent<TQ::SC_Use_Trigger>();
        auto* usable = entry->AddComponent<TQ::SC_Use_Object>();
        trigger->SetUse(usable);
        Action wait = Step(Anim::sitting_wagon_01);
        wait.can_use_condition = Condition::animation_start;
        usable->use.options = {
            Option("Get", {Step(Anim::get_wagon_01_left, Condition::animation_end), wait,
                           Step(Anim::leave_wagon_01_left, Condition::animation_start, Condition::animation_end)})};
        engine::PersistentCall call;
        call.target = object;
        call.component = "SC_Vehicle";
        call.method = "Use";
        call.dynamic = true;
        usable->use.options[0].Event.Event.persistent_calls.push_back(call);
        TQ::SC_Vehicle::ClassDoorPlace door;
        door.trigger = trigger;
        wagon->door_places.push_back(door);
        wagon->OnAwakeVehicle();
        return wagon;
    }
};

} // namespace kvtest
