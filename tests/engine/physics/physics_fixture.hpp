/*
 * Wraps each physics test in a fresh start of the physics module and gives it objects to act on.
 * The builders return the component a test goes on to steer, with its owner reachable through
 * GetObject, and Steps then drives the simulation. ContactLog sits on an object and collects the
 * callbacks that arrive meanwhile, for the test to read afterwards.
 */
#pragma once
// A clean physics world per test, and small builders for the objects the tests need.

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

class PhysicsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Physics::Install();
        engine::Physics::Reset();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        engine::Physics::Reset();
    }

public:
    // a static box (a floor by default)
    static engine::BoxCollider* StaticBox(const std::string& name, const engine::Vector3& position,
                                          const engine::Vector3& size = {20.0f, 1.0f, 20.0f})
    {
        // No Rigidbody is added, which is what makes the box static. The size is centred on the
        // position, so the default floor placed at y = 0 has its top at 0.5.
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(position);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    static engine::Rigidbody* Ball(const std::string& name, const engine::Vector3& position, float radius = 0.5f,
                                   float mass = 1.0f)
    {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(position);
        o->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    static engine::Rigidbody* BoxBody(const std::string& name, const engine::Vector3& position,
                                      const engine::Vector3& size = engine::Vector3::one, float mass = 1.0f)
    {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    // frames of the fixed step: one physics step each
    static void Steps(int count) { Frames(count, engine::Time::fixed_delta_time); }
};

// Writes down every physics callback its object gets, as "Enter:Other" and the like.
class ContactLog : public engine::Component
{
    KV_COMPONENT(ContactLog, engine::Component)

public:
    std::vector<std::string> lines;
    // Only enters are kept whole, for tests that look into the collision itself; the other
    // callbacks leave just a line.
    std::vector<engine::Collision> enters;

    int Count(const std::string& line) const
    {
        int n = 0;
        for (const auto& l : lines) {
            // Whole lines are compared and repeats count: two stay callbacks from an object named
            // Zone make Count("TriggerStay:Zone") 2, while "TriggerStay" alone matches nothing.
            n += l == line ? 1 : 0;
        }
        return n;
    }

    void OnTriggerEnter(engine::Collider& other) override
    {
        // The name is copied into the line during the callback, so the log stays readable after
        // the other object is destroyed.
        lines.push_back("TriggerEnter:" + other.GetObject().Name());
    }
    void OnTriggerStay(engine::Collider& other) override { lines.push_back("TriggerStay:" + other.GetObject().Name()); }
    void OnTriggerExit(engine::Collider& other) override { lines.push_back("TriggerExit:" + other.GetObject().Name()); }
    void OnCollisionEnter(const engine::Collision& c) override
    {
        lines.push_back("CollisionEnter:" + c.GetObject()->Name());
        enters.push_back(c);
    }
    void OnCollisionStay(const engine::Collision& c) override
    {
        lines.push_back("CollisionStay:" + c.GetObject()->Name());
    }
    void OnCollisionExit(const engine::Collision& c) override
    {
        lines.push_back("CollisionExit:" + c.GetObject()->Name());
    }
};

} // namespace kvtest
