// The animals' templates as bodies in a small physics scene: a killed animal's ragdoll bones take over from its
// living colliders and come to rest on the ground; a foot that touches the ground is a step of its leg.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/register_characters.hpp"
#include "characters/sc_ragdoll.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/template.hpp"
#include "engine/physics/collider.hpp"
#include "tests/game/world/animal_fixture.hpp"
#include "missions_economy/register_shop.hpp"
#include "world/register_animals.hpp"
#include "world/register_use.hpp"

namespace {

class AnimalBodyTest : public kvtest::AnimalTest
{
protected:
    void SetUp() override
    {
        AnimalTest::SetUp();
        engine::App::InstallEngine(true);
        TQ::RegisterCharacterComponents();
        TQ::RegisterAnimalComponents();
        TQ::RegisterUseComponents();
        TQ::RegisterShopComponents();
    }

    // the catalogue's template of `kind`, standing on the floor
    template <class T> T* Spawn(const std::string& kind)
    {
        engine::Object* object = engine::InstantiateByPath("Prefabs/Animals/" + kind, engine::Vector3(0, 0, 0));
        EXPECT_NE(object, nullptr) << kind;
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
};

TEST_F(AnimalBodyTest, A_killed_deers_ragdoll_bones_take_over_and_come_to_rest_on_the_ground)
{
    Floor();
    auto* deer = Spawn<TQ::SC_Animal_4L>("Deer");
    ASSERT_NE(deer, nullptr);
    TQ::SC_Ragdoll* ragdoll = deer->controller.ragdoll.Get();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->BoneCount(), 6) << "the torso, the head and four legs";
    Frames(25);
    ASSERT_TRUE(deer->grounded);
    const engine::Transform& torso = ragdoll->bones[0].transform->transform;
    const float standing = torso.Position().y;
    for (const auto& bone : ragdoll->bones) {
        EXPECT_EQ(bone.rigid_body.Get(), nullptr) << bone.name << ": no physical bones while alive";
    }

    deer->Damage(deer->health, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    ASSERT_TRUE(deer->ragdoll);
    for (const auto& bone : ragdoll->bones) {
        EXPECT_NE(bone.rigid_body.Get(), nullptr) << bone.name;
        EXPECT_NE(bone.collider.Get(), nullptr) << bone.name;
        EXPECT_NE(bone.joint.Get(), nullptr) << bone.name;
    }
    EXPECT_FALSE(deer->animator->Enabled());
    for (const auto& collider : deer->controller.colliders) {
        EXPECT_FALSE(collider->Enabled()) << "the living hit box is off";
    }
    for (const auto& leg : deer->legs) {
        EXPECT_FALSE(leg.scr_foot->GetObject().ActiveSelf()) << "the feet step no more";
    }

    Frames(250);
    EXPECT_LT(torso.Position().y, standing - 0.3f) << "the body sank to the ground";
    for (const auto& bone : ragdoll->bones) {
        EXPECT_GT(bone.transform->transform.Position().y, -0.05f) << bone.name << " stays above the floor";
        EXPECT_LT(bone.rigid_body->Velocity().Magnitude(), 0.3f) << bone.name << " is at rest";
    }
    // the animal's own object (its use point and map icon) lies with the body, on the ground
    const engine::Vector3 apart = deer->GetTransform().Position() - torso.Position();
    EXPECT_LT(std::hypot(apart.x, apart.z), 1.0f);
    EXPECT_NEAR(deer->GetTransform().Position().y, 0.0f, 0.3f);
}

TEST_F(AnimalBodyTest, A_walking_deers_feet_touch_the_ground_once_a_stride_and_a_standing_deers_not_at_all)
{
    struct Counter : TQ::SC_Animal_4L
    {
        std::vector<int> steps;
        void Step(int leg) override { steps.push_back(leg); }
    };
    Floor();
    auto* deer = Spawn<TQ::SC_Animal_4L>("Deer");
    ASSERT_NE(deer, nullptr);
    // walked by the test, not by its brain
    engine::Destroy(deer->AI.Get());
    engine::Object* counter_object = engine::Object::Create("Counter");
    auto* counter = counter_object->AddComponent<Counter>();
    Frames(25);
    // the feet report to a counter from now on
    for (std::size_t i = 0; i < deer->legs.size(); ++i) {
        deer->legs[i].scr_foot->Load(counter, static_cast<int>(i));
    }
    Frames(100);
    EXPECT_TRUE(counter->steps.empty()) << "standing still";
    deer->move.input->speed_level = 0;
    for (int frame = 0; frame < 400; ++frame) {
        deer->move.input->axis = engine::Vector3(0, 0, 1);
        Frames(1);
    }
    // 8 s at a walk of about a stride a second (the walk cycle takes 1 s, the trot 0.7 s): every foot steps once a
    // stride, never twice
    int per_leg[4] = {0, 0, 0, 0};
    for (const int leg : counter->steps) {
        ASSERT_GE(leg, 0);
        ASSERT_LT(leg, 4);
        ++per_leg[leg];
    }
    for (int leg = 0; leg < 4; ++leg) {
        EXPECT_GE(per_leg[leg], 7) << "leg " << leg;
        EXPECT_LE(per_leg[leg], 12) << "leg " << leg;
    }
}

TEST_F(AnimalBodyTest, A_shot_bird_falls_out_of_the_sky)
{
    Floor();
    engine::Object* object = engine::InstantiateByPath("Prefabs/Animals/Bird", engine::Vector3(0, 6, 0));
    ASSERT_NE(object, nullptr);
    auto* bird = object->GetComponent<TQ::SC_Animal>();
    ASSERT_NE(bird, nullptr);
    Frames(5);
    bird->Damage(bird->health, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    Frames(150);
    const TQ::SC_Ragdoll* ragdoll = bird->controller.ragdoll.Get();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_GT(ragdoll->BoneCount(), 0);
    const float y = ragdoll->bones[0].transform->transform.Position().y;
    EXPECT_LT(y, 0.5f) << "on the ground";
    EXPECT_GT(y, -0.05f);
}

} // namespace
