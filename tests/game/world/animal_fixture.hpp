#pragma once
// A small world for the animals' tests: a hub with its relation matrix and animal table, a floor on layer 0 and
// animals built in code (a plain unit, a four-legged body with its two ground rays, a bird).

#include <memory>

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_animal_4l.hpp"
#include "world/sc_animal_ai.hpp"

namespace kvtest {

class AnimalTest : public EngineTest
{
protected:
    static constexpr int kGround = 1;

    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Physics::Install();
        engine::Physics::Reset();
        const engine::CreationBatch batch;
        hub = engine::Object::Create("Hub")->AddComponent<TQ::Game>();
        hub->physics.layer_mask.move = kGround;
        hub->physics.layer_mask.step = kGround;
        hub->physics.material_mask_animal_step.assign(TQ::Game::kPhysicMaterials, 0);
        hub->animal.type.resize(TQ::Game::kAnimalTypes);
        hub->game_mods.resize(1);
        hub->wanted.levels.resize(1);
        hub->wanted.crime_info.resize(TQ::ClassWanted::kCrimeTypeCount);
        for (int i = 0; i < TQ::ClassWanted::kCrimeTypeCount; ++i) {
            hub->wanted.crime_info[static_cast<std::size_t>(i)].type = static_cast<TQ::ClassWanted::EnumCrimeType>(i);
        }
        // every relation neutral until a test makes one hostile
        hub->unit.relations.resize(TQ::kUnitRelationTypeCount);
        for (auto& row : hub->unit.relations) {
            row.units.resize(TQ::kUnitRelationTypeCount);
        }
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        engine::Physics::Reset();
    }

    // how units of relation `from` treat units of relation `to`
    void Hostile(TQ::EnumUnitRelationType from, TQ::EnumUnitRelationType to, int attack_probability)
    {
        auto& cell = hub->unit.relations[static_cast<std::size_t>(from)].units[static_cast<std::size_t>(to)];
        cell.action = TQ::ClassUnitRelation::EnumAction::Attack_Defence;
        cell.attack_defence_probability = attack_probability;
    }

    // a static floor 40 x 40 whose top is at height 0, centred on (x, z)
    engine::Object* Floor(float x = 0.0f, float z = 0.0f, float size = 40.0f)
    {
        engine::Object* floor = engine::Object::Create("Floor");
        floor->SetLayer(0);
        floor->transform.SetPosition(engine::Vector3(x, -0.5f, z));
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(size, 1.0f, size));
        return floor;
    }

    template <class T = TQ::SC_Animal> T* Animal(const engine::Vector3& position, float yaw = 0.0f)
    {
        const engine::CreationBatch batch;
        engine::Object* object = engine::Object::Create("Animal");
        object->SetLayer(8);
        object->transform.SetPosition(position);
        object->transform.SetEulerAngles(engine::Vector3(0, yaw, 0));
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetMass(100.0f);
        body->SetConstraints(engine::kFreezeRotationX | engine::kFreezeRotationZ);
        return object->AddComponent<T>();
    }

    // a four-legged body whose two ray points stand 1 ahead of and behind its centre, 1 up
    TQ::SC_Animal_4L* FourLegged(const engine::Vector3& position)
    {
        TQ::SC_Animal_4L* animal = Animal<TQ::SC_Animal_4L>(position);
        animal->ray_forward_point = RayPoint(*animal, engine::Vector3(0, 1, 1));
        animal->ray_back_point = RayPoint(*animal, engine::Vector3(0, 1, -1));
        animal->move.speed = 2.0f;
        animal->move.speed_level_max = 5;
        animal->stamina.speed_factor = 0;
        return animal;
    }

    static engine::Object* RayPoint(TQ::SC_Animal& animal, const engine::Vector3& local)
    {
        engine::Object* point = engine::Object::Create("RayPoint");
        point->transform.SetParent(&animal.GetTransform(), false);
        point->transform.SetLocalPosition(local);
        return point;
    }

    TQ::SC_Animal_AI* Brain(TQ::SC_Animal& animal)
    {
        const engine::CreationBatch batch;
        TQ::SC_Animal_AI* brain = animal.GetObject().AddComponent<TQ::SC_Animal_AI>();
        animal.AI = brain;
        TQ::SC_Animal_AI::ClassCondition idle;
        brain->conditions.push_back(idle);
        return brain;
    }

    TQ::Game* hub = nullptr;
};

} // namespace kvtest
