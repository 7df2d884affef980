// Physic materials: combining, friction and bounce in contacts, shared and per-collider copies.
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::PhysicsTest;

// Covers physic materials from the bare combine rule up to their effect in contacts. The first
// test calls Combine on plain numbers. The next two give a material to colliders, step the world
// and judge friction by the distance slid and bounce by the height regained. The last looks at
// ownership: colliders can share one material, and asking a collider for its own makes a copy for
// it.
TEST(PhysicMaterial, Combine_takes_the_mode_that_ranks_higher)
{
    using C = PhysicMaterialCombine;
    struct Case
    {
        C a;
        C b;
        float expected; // of 0.2 and 0.6
    };
    // The rows together give the ranking Average, Minimum, Multiply, Maximum, lowest first.
    // Multiply with Minimum, for instance, gives 0.2 * 0.6 = 0.12, and Average with Minimum gives
    // 0.2 and not 0.4.
    const std::vector<Case> cases = {
        {C::Average, C::Average, 0.4f},  {C::Average, C::Minimum, 0.2f}, {C::Multiply, C::Minimum, 0.12f},
        {C::Maximum, C::Multiply, 0.6f}, {C::Minimum, C::Minimum, 0.2f}, {C::Average, C::Maximum, 0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expected, PhysicMaterial::Combine(0.2f, c.a, 0.6f, c.b), 1e-6f);
        EXPECT_NEAR(c.expected, PhysicMaterial::Combine(0.6f, c.b, 0.2f, c.a), 1e-6f) << "either order";
    }
}

TEST_F(PhysicsTest, Friction_holds_a_sliding_box_and_its_absence_lets_it_slide)
{
    struct Case
    {
        float friction;
        bool slides_far;
    };
    for (const Case& c : std::vector<Case>{{0.0f, true}, {1.0f, false}}) {
        auto material = std::make_shared<PhysicMaterial>("Test");
        material->dynamic_friction = c.friction;
        material->static_friction = c.friction;
        material->friction_combine = PhysicMaterialCombine::Minimum;
        BoxCollider* floor = StaticBox("Floor", Vector3::zero, {100.0f, 1.0f, 100.0f});
        floor->SetSharedMaterial(material);
        Rigidbody* box = BoxBody("Box", {0.0f, 1.0f, 0.0f});
        box->GetObject().GetComponent<Collider>()->SetSharedMaterial(material);
        // The box starts resting on the floor; these steps let the contact settle before the push.
        Steps(10);
        box->SetVelocity({5.0f, 0.0f, 0.0f});
        Steps(50);
        // With friction 1 the box stops after about v² / 2g = 25 / 19.62, or 1.3 units. Without
        // friction it keeps its 5 units per second and passes 4.
        EXPECT_EQ(c.slides_far, box->GetTransform().Position().x > 4.0f) << "friction " << c.friction;
        DestroyImmediate(&floor->GetObject());
        DestroyImmediate(&box->GetObject());
    }
}

TEST_F(PhysicsTest, A_bouncy_ball_bounces_back_up_and_a_dull_one_stays_down)
{
    struct Case
    {
        float bounciness;
        bool bounces;
    };
    for (const Case& c : std::vector<Case>{{1.0f, true}, {0.0f, false}}) {
        auto rubber = std::make_shared<PhysicMaterial>("Rubber");
        rubber->bounciness = c.bounciness;
        // Only the ball has the material. Maximum lets its bounciness win over a lower one from
        // the floor.
        rubber->bounce_combine = PhysicMaterialCombine::Maximum;
        StaticBox("Floor", Vector3::zero);
        Rigidbody* ball = Ball("Ball", {0.0f, 4.0f, 0.0f});
        ball->GetObject().GetComponent<Collider>()->SetSharedMaterial(rubber);
        float highest_after_landing = 0.0f;
        bool landed = false;
        for (int i = 0; i < 120; ++i) {
            Steps(1);
            // Stays true once set. The drop starts at y = 4, above the limit of 3, so heights
            // before the landing must not count. The upward speed catches a bounce that turned
            // between two steps without being seen below 1.05.
            landed = landed || ball->Velocity().y > 0.5f || ball->GetTransform().Position().y < 1.05f;
            if (landed) {
                highest_after_landing = std::max(highest_after_landing, ball->GetTransform().Position().y);
            }
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(c.bounces, highest_after_landing > 3.0f) << "bounciness " << c.bounciness;
        DestroyImmediate(Object::Find("Floor"));
        DestroyImmediate(&ball->GetObject());
    }
}

TEST_F(PhysicsTest, A_colliders_own_material_is_a_named_copy_that_leaves_the_shared_one_alone)
{
    auto player = std::make_shared<PhysicMaterial>("Player");
    BoxCollider* a = StaticBox("A", Vector3::zero, Vector3::one);
    BoxCollider* b = StaticBox("B", {3.0f, 0.0f, 0.0f}, Vector3::one);
    a->SetSharedMaterial(player);
    b->SetSharedMaterial(player);
    // Asking for the collider's own material swaps in a copy, so this write reaches A alone. B and
    // the original keep the friction of 0.6.
    a->Material().dynamic_friction = 0.0f;
    EXPECT_EQ("Player (Instance)", a->SharedMaterial()->name) << "the copy is its shared material from now on";
    EXPECT_EQ(player, b->SharedMaterial());
    EXPECT_FLOAT_EQ(0.6f, player->dynamic_friction);
    EXPECT_EQ(&a->Material(), a->SharedMaterial().get()) << "one copy, made once";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down, hit));
    EXPECT_EQ("Player (Instance)", hit.physic_material->name);
    // Works for a collider that was never given a material: its copy comes from the default one.
    EXPECT_EQ("Default (Instance)", StaticBox("C", {6.0f, 0.0f, 0.0f}, Vector3::one)->Material().name);
}
