// Degenerate shapes, non-finite poses and forces: refused with a warning, and the world goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::PhysicsTest;

namespace {
// Ordering comparisons with NaN are false, so a check such as "radius <= 0" does not catch it;
// refusing it takes a test for finiteness.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST_F(PhysicsTest, Degenerate_shapes_are_refused_with_a_warning_and_stay_out_of_the_world)
{
    struct Case
    {
        const char* name;
        std::function<Collider*(Object&)> make;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"zero scale",
         [](Object& o) {
             o.transform.SetLocalScale({1.0f, 0.0f, 1.0f});
             return o.AddComponent<BoxCollider>();
         },
         "scale"},
        {"mesh without triangles",
         [](Object& o) {
             auto* m = o.AddComponent<MeshCollider>();
             auto mesh = std::make_shared<PhysicsMesh>();
             mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             // The only triangle has an index past the three vertices (0 to 2), so no usable
             // triangle is left.
             mesh->indices = {0, 1, 7};
             m->SetMesh(mesh);
             return m;
         },
         "index 7"},
        {"mesh missing", [](Object& o) { return o.AddComponent<MeshCollider>(); }, "no mesh"},
        {"height field of one row",
         [](Object& o) {
             auto* h = o.AddComponent<HeightFieldCollider>();
             auto field = std::make_shared<HeightField>();
             field->width = 4;
             field->depth = 1;
             // Four heights do match 4 by 1, which leaves the single row as the only thing wrong.
             field->heights = {0, 0, 0, 0};
             h->SetField(field);
             return h;
         },
         "2 by 2"},
        {"non-finite position",
         [](Object& o) {
             o.transform.SetPosition({kNaN, 0.0f, 0.0f});
             return o.AddComponent<SphereCollider>();
         },
         "not finite"},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the counts at zero.
        LogCapture log;
        Object* o = Object::Create(c.name);
        Collider* collider = c.make(*o);
        Steps(1);
        EXPECT_FALSE(collider->IsInWorld()) << c.name;
        EXPECT_EQ(1, log.Count(LogLevel::Warning, c.warning)) << c.name << ": one warning naming the problem";
        EXPECT_EQ(1, log.Count(LogLevel::Warning, std::string("'") + c.name + "'")) << "and the object";
        Steps(3);
        // Counting without a text takes in every warning. A total of 1 shows that the two checks
        // above found the same message, and that three more steps added none.
        EXPECT_EQ(1, log.Count(LogLevel::Warning)) << c.name << ": not repeated every step";
        DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, Refused_values_keep_the_last_good_ones)
{
    LogCapture log;
    BoxCollider* box = StaticBox("Box", Vector3::zero, {2.0f, 2.0f, 2.0f});
    box->SetSize({0.0f, 1.0f, 1.0f});
    box->SetSize({-1.0f, 1.0f, 1.0f});
    auto* sphere = box->GetObject().AddComponent<SphereCollider>();
    sphere->SetRadius(kNaN);
    auto* capsule = box->GetObject().AddComponent<CapsuleCollider>();
    capsule->SetHeight(-1.0f);
    capsule->SetDirection(3);
    Rigidbody* body = Ball("Ball", {0.0f, 5.0f, 0.0f});
    body->SetMass(0.0f);
    body->AddForce({kNaN, 0.0f, 0.0f});
    body->SetVelocity({0.0f, std::numeric_limits<float>::infinity(), 0.0f});
    body->AddExplosionForce(10.0f, Vector3::zero, -1.0f);
    Physics::SetGravity({0.0f, kNaN, 0.0f});
    // One warning for each refused call: two box sizes, radius, height, direction, mass, force,
    // velocity, explosion radius and gravity make 10. The valid calls must log none, or the total
    // is off.
    EXPECT_EQ(10, log.Count(LogLevel::Warning));
    EXPECT_EQ(Vector3(2.0f, 2.0f, 2.0f), box->Size());
    // The sphere and the capsule were never given a good value, so what they keep are their
    // defaults: radius 0.5, height 2 and direction 1.
    EXPECT_FLOAT_EQ(0.5f, sphere->Radius());
    EXPECT_FLOAT_EQ(2.0f, capsule->Height());
    EXPECT_EQ(1, capsule->Direction());
    EXPECT_FLOAT_EQ(1.0f, body->Mass());
    EXPECT_EQ(Vector3(0.0f, -9.81f, 0.0f), Physics::Gravity());
    Steps(30);
    EXPECT_LT(body->GetTransform().Position().y, 5.0f) << "the world goes on";
    // x is the axis the NaN force was aimed along.
    EXPECT_TRUE(std::isfinite(body->Velocity().x));
}

TEST_F(PhysicsTest, A_body_moved_to_a_non_finite_place_stays_where_it_was_and_others_go_on)
{
    LogCapture log;
    Rigidbody* lost = Ball("Lost", {0.0f, 5.0f, 0.0f});
    Rigidbody* other = Ball("Other", {5.0f, 5.0f, 0.0f});
    Steps(5);
    const Vector3 before = lost->Position();
    lost->GetTransform().SetPosition({kNaN, kNaN, kNaN});
    Steps(5);
    EXPECT_EQ(1, log.Count(LogLevel::Warning, "'Lost'"));
    EXPECT_TRUE(IsFinite(lost->Position()));
    // Free fall over all ten steps (0.2 seconds) is only about 0.2, so a limit of 1 lets the body
    // hang still or go on falling, but not jump.
    EXPECT_LT(Vector3::Distance(lost->Position(), before), 1.0f);
    EXPECT_LT(other->GetTransform().Position().y, 4.9f);
    EXPECT_FALSE(Physics::Raycast({kNaN, 0.0f, 0.0f}, Vector3::down));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero, -1.0f).empty());
    // The bad ray and the negative radius add one warning each to the one for Lost, which five
    // steps did not repeat.
    EXPECT_EQ(3, log.Count(LogLevel::Warning));
}

TEST_F(PhysicsTest, Unusable_values_from_scene_data_are_refused_or_mended_with_a_warning)
{
    Json json = Json::parse(R"({"objects": [{"id": 1, "name": "Flat", "components": [
        {"type": "BoxCollider", "id": 2, "fields": {"size": {"x": 0, "y": 1, "z": 1}, "is_trigger": false}}]},
        {"id": 3, "name": "Good", "position": {"x": 5, "y": 0, "z": 0}, "components": [
        {"type": "BoxCollider", "id": 4, "fields": {"size": {"x": 1, "y": 1, "z": 1}}}]},
        {"id": 5, "name": "Weightless", "position": {"x": 10, "y": 5, "z": 0}, "components": [
        {"type": "SphereCollider", "id": 6}, {"type": "Rigidbody", "id": 7, "fields": {"mass": 0, "drag": -1}}]}]})");
    std::string error;
    auto original = Template::Parse(json, "test_scene", &error);
    ASSERT_NE(nullptr, original) << error;
    // The capture begins after parsing, so the warnings counted below come from building and
    // stepping.
    LogCapture log;
    original->Build();
    Steps(1);
    EXPECT_EQ(1, log.Count(LogLevel::Warning, "BoxCollider on 'Flat'"));
    // The Good box spans 4.5 to 5.5 in x and Weightless is at 10, so a ray down x = 0 could only
    // hit Flat.
    EXPECT_FALSE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down));
    EXPECT_TRUE(Physics::Raycast({5.0f, 5.0f, 0.0f}, Vector3::down));
    EXPECT_EQ(1, log.Count(LogLevel::Warning, "Rigidbody on 'Weightless': mass 0"));
    EXPECT_EQ(1, log.Count(LogLevel::Warning, "Rigidbody on 'Weightless': drag -1"));
    auto* body = Object::Find("Weightless")->GetComponent<Rigidbody>();
    // A size of zero keeps Flat's collider out of the world, but a mass of zero is replaced by 1
    // and the body stays in use.
    EXPECT_FLOAT_EQ(1.0f, body->Mass());
    Steps(10);
    EXPECT_LT(body->GetTransform().Position().y, 5.0f) << "it falls like any body";
}
