#pragma once
// The deferred spawners of the population manager: each lives on a fresh, empty scene object, waits 0 to 5 seconds,
// tests that its spot is free (an axis-aligned box against the occupying layers), creates its vehicle with driver,
// pedestrian or animal, reports to the manager and removes itself. Its pending count in the manager is released on
// every outcome, also when its object goes before it has run. Made by the manager only; per scene.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "world/class_traffic_point.hpp"
#include "world/world.hpp"

namespace TQ {

class SC_Animal_Point;

// what the three spawners share: the wait, the run and the release of the pending count
class SC_World_Create_Base : public engine::Component
{
    KV_COMPONENT(SC_World_Create_Base, engine::Component)

public:
    // the wait before the creation: a float drawn from 0 to this
    static constexpr float kMaxWait = 5.0f;

    void Start() override;
    void OnDestroy() override;
    // the creation step, then the release and the removal of the spawner's object
    void Run();

protected:
    // tries to create the unit
    virtual void Create() {}
    // lowers the spawner's pending count in the manager
    virtual void Release(World& world) { (void)world; }

private:
    engine::Routine Wait();
    bool released_ = false;
};

class SC_World_Create_Vehicle : public SC_World_Create_Base
{
    KV_COMPONENT(SC_World_Create_Vehicle, SC_World_Create_Base)

public:
    ClassTraffic::ClassManGroup man_group;
    // a node of the vehicle graph
    std::shared_ptr<ClassTrafficPoint> point;

protected:
    void Create() override;
    void Release(World& world) override { --world.traffic.create_vehicle_points_count; }
};

class SC_World_Create_Man : public SC_World_Create_Base
{
    KV_COMPONENT(SC_World_Create_Man, SC_World_Create_Base)

public:
    ClassTraffic::ClassManGroup man_group;
    // a node of the pedestrian graph
    std::shared_ptr<ClassTrafficPoint> point;

    static constexpr float kBoxHeight = 1.2f;
    static inline const engine::Vector3 kBoxHalf{0.5f, 1.0f, 0.5f};

protected:
    void Create() override;
    void Release(World& world) override { --world.traffic.create_man_points_count; }
};

class SC_World_Create_Animal : public SC_World_Create_Base
{
    KV_COMPONENT(SC_World_Create_Animal, SC_World_Create_Base)

public:
    // index of the animal kind in World.animals.types
    int type = 0;
    engine::Ref<SC_Animal_Point> point;

    static constexpr float kBoxHeight = 1.2f;
    static inline const engine::Vector3 kBoxHalf{0.5f, 1.0f, 1.0f};

protected:
    void Create() override;
    void Release(World& world) override;
};

} // namespace TQ
