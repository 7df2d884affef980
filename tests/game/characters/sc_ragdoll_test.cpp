// The ragdoll component: its parts exist only while it is active, pushes reach the bones of a group, the unit's body
// carries a light weight meanwhile; and the recorded bone poses.
#include <gtest/gtest.h>

#include "characters/sc_bones_pose.hpp"
#include "characters/sc_ragdoll.hpp"
#include "characters/sc_ragdoll_bone.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Ragdoll;
using Bone = TQ::SC_Ragdoll::ClassBone;

// SetUp builds a small skeleton and registers it by hand in the ragdoll's bones, leaving the
// physics parts to Activate. The tests switch the ragdoll on and off with the unit's own body as
// second argument, because Activate changes that body's mass and ties the first bone to it.
// Pointers such as rigid_body and joint may only be followed between switching on and off. Removed
// components are looked up after a further frame.
class RagdollTest : public kvtest::CharacterTest
{
protected:
    // a unit body at 5 m with three bones under it: a root sphere, an upper capsule and a lower box
    void SetUp() override
    {
        CharacterTest::SetUp();
        engine::Object* unit = engine::Object::Create("Unit");
        unit->transform.SetPosition({0, 5, 0});
        root = unit->AddComponent<engine::Rigidbody>();
        root->SetMass(80.0f);
        engine::Object* body = engine::Object::Create("Body", unit->transform);
        ragdoll = body->AddComponent<SC_Ragdoll>();
        // Parent is a position in this same table, -1 meaning the Body object. A parent has to
        // stand before its children, since its entry is read while they are built.
        const struct
        {
            const char* name;
            int parent;
            Bone::EnumMask mask;
            Bone::EnumCollider collider;
            engine::Vector3 position;
        } bones[] = {{"Root", -1, Bone::EnumMask::All, Bone::EnumCollider::Sphere, {0, 0, 0}},
                     {"Upper", 0, Bone::EnumMask::Upper_Body, Bone::EnumCollider::Capsule, {0, 0.5f, 0}},
                     {"Lower", 0, Bone::EnumMask::Lower_Body, Bone::EnumCollider::Box, {0, -0.5f, 0}}};
        engine::Transform* parent = &body->transform;
        for (const auto& b : bones) {
            engine::Object* bone =
                engine::Object::Create(b.name, b.parent < 0 ? *parent : ragdoll->bones[0].transform.Get()->transform);
            bone->transform.SetLocalPosition(b.position);
            Bone entry;
            entry.name = b.name;
            entry.transform = bone;
            entry.parent = b.parent;
            entry.mask = b.mask;
            entry.settings.collider.type = b.collider;
            entry.settings.collider.radius = 0.15f;
            entry.settings.collider.height = 0.4f;
            ragdoll->bones.push_back(entry);
        }
        Frames(1);
    }

    // Needs an active ragdoll, because the bone's body that it reads exists only then.
    engine::Vector3 BoneVelocity(int index) const { return ragdoll->bones[index].rigid_body.Get()->Velocity(); }

    // The body of the whole unit, not the bone named Root.
    engine::Rigidbody* root = nullptr;
    SC_Ragdoll* ragdoll = nullptr;
};

TEST_F(RagdollTest, Activation_builds_the_parts_and_deactivation_removes_all_but_the_relays)
{
    // A push before activation has no bodies to act on and must not create them either.
    ragdoll->PushBones({0, 0, 100}, Bone::EnumMask::All);
    EXPECT_TRUE(ragdoll->bones[0].transform.Get()->GetComponents<engine::Rigidbody>().empty());
    ragdoll->Activate(true, root, false);
    // The unit's body drops from 80 to 10 while the ragdoll is active; the first mass is kept for
    // the way back.
    EXPECT_FLOAT_EQ(root->Mass(), 10.0f);
    for (const Bone& bone : ragdoll->bones) {
        EXPECT_NE(bone.rigid_body.Get(), nullptr) << bone.name;
        EXPECT_NE(bone.joint.Get(), nullptr) << bone.name;
        EXPECT_NE(bone.script.Get(), nullptr) << bone.name;
    }
    EXPECT_NE(ragdoll->bones[0].collider.Get(), nullptr);
    EXPECT_NE(ragdoll->bones[1].collider.Get(), nullptr);
    // a box setting builds no collider
    EXPECT_EQ(ragdoll->bones[2].collider.Get(), nullptr);
    // The joints follow the parent indices: the first bone has no parent and hangs on the unit's
    // body, and the others hang on the first bone.
    EXPECT_EQ(ragdoll->bones[0].joint.Get()->ConnectedBody(), root);
    EXPECT_EQ(ragdoll->bones[1].joint.Get()->ConnectedBody(), ragdoll->bones[0].rigid_body.Get());
    EXPECT_FLOAT_EQ(ragdoll->bones[0].script.Get()->CalculateForce(300.0f), 500.0f);

    ragdoll->Activate(false, root, false);
    // The second call finds nothing left to remove and must leave the restored mass alone.
    ragdoll->Activate(false, root, false);
    Frames(1);
    EXPECT_FLOAT_EQ(root->Mass(), 80.0f);
    for (const Bone& bone : ragdoll->bones) {
        engine::Object* object = bone.transform.Get();
        EXPECT_EQ(object->GetComponent<engine::Rigidbody>(), nullptr) << bone.name;
        EXPECT_EQ(object->GetComponent<engine::Joint>(), nullptr) << bone.name;
        EXPECT_EQ(object->GetComponent<engine::Collider>(), nullptr) << bone.name;
        EXPECT_NE(object->GetComponent<TQ::SC_Ragdoll_Bone>(), nullptr) << bone.name;
    }
}

// The second activation meets a body that already weighs 10. If it stored that as the first mass,
// switching off would give back 10 instead of 80.
TEST_F(RagdollTest, Activating_twice_then_deactivating_gives_the_body_its_first_mass_again)
{
    ragdoll->Activate(true, root, false);
    ragdoll->Activate(true, root, false);
    EXPECT_FLOAT_EQ(root->Mass(), 10.0f);
    ragdoll->Activate(false, root, false);
    EXPECT_FLOAT_EQ(root->Mass(), 80.0f);
    ragdoll->Activate(false, root, false);
    EXPECT_FLOAT_EQ(root->Mass(), 80.0f);
}

TEST_F(RagdollTest, A_spread_push_reaches_only_the_bones_of_its_group_and_nothing_while_inactive)
{
    struct Case
    {
        Bone::EnumMask mask;
        bool pushed[3];
    };
    const Case cases[] = {{Bone::EnumMask::Upper_Body, {false, true, false}},
                          {Bone::EnumMask::Lower_Body, {false, false, true}},
                          {Bone::EnumMask::All, {true, true, true}}};
    for (const Case& c : cases) {
        ragdoll->Activate(true, root, false);
        for (int i = 0; i < 3; ++i) {
            // A kinematic body ignores impulses, so the bones are released before the push.
            ragdoll->bones[i].rigid_body.Get()->SetKinematic(false);
        }
        // The change in velocity is compared, not the velocity itself, so any motion a bone
        // already has does not count as a push.
        const engine::Vector3 before[3] = {BoneVelocity(0), BoneVelocity(1), BoneVelocity(2)};
        // an impulse changes a body's velocity at once, before the joints share it out in the next step
        ragdoll->PushBones({1000, 0, 0}, c.mask);
        // Only bones 0 to 2 exist, so index 7 must be ignored without touching memory outside the
        // list.
        ragdoll->PushBone({0, 0, 1000}, 7);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(BoneVelocity(i).x - before[i].x > 1.0f, c.pushed[i]) << static_cast<int>(c.mask) << " " << i;
        }
        // Every row builds its bodies anew, so no speed from one group's push carries over to the
        // next.
        ragdoll->Activate(false, root, false);
        Frames(1);
    }
}

// Two components run side by side: one on a bare object, whose hand-set rotation must survive, and
// one on the man's body, which overwrites its data from his bones.
TEST_F(RagdollTest, A_recorded_pose_without_an_animator_keeps_its_data_and_one_with_an_animator_records_it)
{
    auto* still = engine::Object::Create("Still")->AddComponent<TQ::SC_Bones_Pose>();
    still->bones.resize(20);
    still->bones[5].rotation = {10, 20, 30};
    TQ::SC_Man* man = SpawnMan();
    auto* recorder = man->script_body.Get()->GetObject().AddComponent<TQ::SC_Bones_Pose>();
    // Capturing starts before the first frame, because the recording and its message come only
    // once the components run.
    engine::LogCapture log;
    Frames(2);
    EXPECT_EQ(still->bones[5].rotation, engine::Vector3(10, 20, 30));
    // Nobody sized this list; the recorder made its 20 entries itself, with the pelvis at position
    // 0.
    ASSERT_EQ(recorder->bones.size(), 20u);
    EXPECT_EQ(recorder->bones[0].position, man->b_pelvis.Get()->transform.LocalPosition());
    // One message over two frames and two components: the recording happens once, and the object
    // without an animator reports none.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "REC_Bones_Pose"), 1);
}

} // namespace
