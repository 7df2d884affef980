// A pickup loaded onto a cargo point glides there out of physics and settles on the point: early when it comes
// within 0.2 m, after 5 s at the latest, with the body its load state asks for.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_object_pickup.hpp"

namespace kvtest {
namespace {

class PickupGlideTest : public UseTest
{
};

TEST_F(PickupGlideTest, A_pickup_glides_to_its_cargo_point_and_settles_there)
{
    using State = TQ::SC_Object_Pickup::EnumLoadState;
    struct Case
    {
        const char* name;
        engine::Vector3 point;
        State state;
        // frames of 0.02 s before it settles, at most
        int frames;
    };
    const std::vector<Case> cases = {
        // 2 m away it closes in within the 5 s
        {"near, static", {2, 1, 0}, State::Static, 60},
        {"near, dynamic", {0, 1, 2}, State::Dynamic, 60},
        // 10 km away the 5 s run out first
        {"far", {10000, 1, 0}, State::Static, 251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object* point = engine::Object::Create("Point");
        point->transform.SetPosition(c.point);
        point->transform.SetEulerAngles({0, 90, 0});
        engine::Object* object = engine::Object::Create("Sack");
        object->transform.SetPosition({0, 1, 0});
        auto* body = object->AddComponent<engine::Rigidbody>();
        auto* collider = object->AddComponent<engine::BoxCollider>();
        auto* pickup = object->AddComponent<TQ::SC_Object_Pickup>();
        pickup->colliders.emplace_back(object);
        pickup->load_state = c.state;
        Frames(1);

        pickup->PickUp(true, &point->transform);
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_EQ(pickup->stick_point.Get(), point);
        int frames = 0;
        while (pickup->stick_point.Get() != nullptr && frames < 400) {
            Frames(1);
            ++frames;
        }
        EXPECT_LE(frames, c.frames);
        EXPECT_GT(frames, c.frames == 251 ? 240 : 0);
        EXPECT_EQ(object->transform.Parent(), &point->transform);
        EXPECT_NEAR(object->transform.LocalPosition().Magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR(engine::Quaternion::Angle(object->transform.Rotation(), point->transform.Rotation()), 0.0f, 0.1f);
        EXPECT_EQ(body->IsKinematic(), c.state == State::Static);
        EXPECT_EQ(collider->Enabled(), c.state == State::Dynamic);
    }
}

} // namespace
} // namespace kvtest
