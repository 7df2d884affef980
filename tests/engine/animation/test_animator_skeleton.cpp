/*
 * Checks how an Animator finds the bones of a rig and poses them from clip curves, layer weights
 * and inverse kinematics. MakeRig builds a humanoid with an animator and a driver component. A
 * test fills in the driver's optional goals, runs frames, and the driver passes those goals on
 * from OnAnimatorIK. The resulting transforms are then compared with angles and positions worked
 * out by hand. Goals have to go through that callback, because the animator refuses them outside
 * it.
 */
#include <optional>

#include "engine/core/log.hpp"
#include "tests/engine/animation/animation_test_support.hpp"

using namespace engine;

namespace {

// Sets the goals it is given in every IK pass.
class IKDriver : public Component
{
public:
    // An empty optional means the goal is not sent at all, which differs from sending it with
    // weight 0. Tests can change these fields between frames, and the next pass picks the change
    // up.
    std::optional<Vector3> hand_target;
    float hand_weight = 1.0f;
    std::optional<Quaternion> hand_rotation;
    std::optional<Vector3> look_target;
    // 0 leaves the turn toward the target unrestricted in these tests, and larger values narrow
    // it.
    float look_clamp = 0.0f;
    std::optional<Quaternion> spine_rotation;
    // Grows by one entry per callback, so it records both how often the pass ran and for which
    // layer.
    std::vector<int> layers;

    // Sends the goals afresh on each call, since a rotation set here lasts for one pass only. Each
    // position or rotation is paired with its weight.
    void OnAnimatorIK(int layer) override
    {
        layers.push_back(layer);
        auto* animator = GetComponent<Animator>();
        if (hand_target) {
            animator->SetIKPosition(AvatarIKGoal::RightHand, *hand_target);
            animator->SetIKPositionWeight(AvatarIKGoal::RightHand, hand_weight);
        }
        if (hand_rotation) {
            animator->SetIKRotation(AvatarIKGoal::RightHand, *hand_rotation);
            animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
        }
        if (look_target) {
            animator->SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, look_clamp);
            animator->SetLookAtPosition(*look_target);
        }
        if (spine_rotation) {
            animator->SetBoneLocalRotation(HumanBodyBones::Spine, *spine_rotation);
        }
    }
};

// Only the second layer asks for an IK pass, so the callback receives layer 1. Neither state has a
// clip, so no curve moves a bone and whatever a test sees comes from the rig's own pose or the
// driver.
constexpr std::string_view kIKController = R"({
  "layers": [{"name": "Base", "states": [{"name": "Idle"}]},
             {"name": "Hands", "ik_pass": true, "states": [{"name": "Empty"}]}]
})";

class SkeletonTest : public kvtest::AnimationTest
{
protected:
    // A humanoid with an animator and an IK driver on its root.
    Animator* MakeRig(std::string_view json, IKDriver** driver = nullptr)
    {
        Object* root = Object::Create("Man");
        kvtest::BuildHumanoid(*root);
        auto* animator = root->AddComponent<Animator>();
        animator->runtime_animator_controller = Controller(json);
        IKDriver* d = root->AddComponent<IKDriver>();
        if (driver) {
            *driver = d;
        }
        return animator;
    }
    // Dereferences the lookup without a check, so use it only for bones the rig has. The rig from
    // BuildHumanoid has all of them, as the first test below asserts.
    static Transform& Bone(Animator* animator, HumanBodyBones bone) { return *animator->GetBoneTransform(bone); }
};

TEST_F(SkeletonTest, The_twenty_humanoid_bones_are_found_by_name_under_the_animator)
{
    Animator* animator = MakeRig(kIKController);
    // Walks the enum by its integer values, which relies on the bones being numbered from 0
    // without gaps. The fatal assert on the pointer stops the test before the name is read through
    // a null.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBodyBones>(i);
        const Transform* t = animator->GetBoneTransform(bone);
        ASSERT_NE(t, nullptr) << HumanBoneName(bone);
        EXPECT_EQ(t->GetObject().Name(), HumanBoneName(bone));
    }
    EXPECT_TRUE(animator->IsHuman());

    // a rig whose bones have other names, mapped by the controller; a bone it lacks reads null
    Object* other = Object::Create("Horse");
    Object* pelvis = Object::Create("pelvis", other->transform);
    Object* head = Object::Create("Head", pelvis->transform);
    auto* mapped = other->AddComponent<Animator>();
    // Only Hips is mapped. Head is absent from the map and still found under its own name, so a
    // mapping adds to the default names instead of replacing them.
    mapped->runtime_animator_controller = Controller(R"({"bone_names": {"Hips": "pelvis"},
                                                         "layers": [{"name": "Base"}]})");
    ASSERT_NE(mapped->GetBoneTransform(HumanBodyBones::Hips), nullptr);
    EXPECT_EQ(mapped->GetBoneTransform(HumanBodyBones::Hips)->GetObject().Name(), "pelvis");
    EXPECT_EQ(mapped->GetBoneTransform(HumanBodyBones::Head), &head->transform);
    EXPECT_EQ(mapped->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);

    // an animator without a controller still knows its skeleton
    Object* bare = Object::Create("Pose");
    kvtest::BuildHumanoid(*bare);
    // The lookup is made before any frame has run, so it cannot depend on a first pass.
    EXPECT_NE(bare->AddComponent<Animator>()->GetBoneTransform(HumanBodyBones::RightFoot), nullptr);
}

TEST_F(SkeletonTest, Bone_curves_move_bones_by_layer_weight_mask_and_blending)
{
    // Three layers share the rig. Base drives Spine, Head and a parameter; Upper overrides at half
    // weight but is masked to Spine; Nod adds to what lies below it. Hold's value of 50 for Head
    // is there to expose a mask that fails to keep it out.
    Animator* animator = MakeRig(R"({
      "parameters": [{"name": "lean_amount", "type": "float"}],
      "clips": [
        {"name": "Lean", "length": 1, "curves": [
          {"target": "Spine", "channel": "rotation.x", "keys": [[0, 0], [1, 90]]},
          {"target": "Head", "channel": "rotation.x", "keys": [[0, 10]]},
          {"parameter": "lean_amount", "keys": [[0, 0], [1, 1]]}]},
        {"name": "Hold", "length": 1, "curves": [
          {"target": "Spine", "channel": "rotation.x", "keys": [[0, 30]]},
          {"target": "Head", "channel": "rotation.x", "keys": [[0, 50]]}]},
        {"name": "Nod", "length": 1, "curves": [
          {"target": "Head", "channel": "rotation.x", "keys": [[0, 0], [1, 20]]}]}],
      "layers": [
        {"name": "Base", "states": [{"name": "Lean", "clip": "Lean"}]},
        {"name": "Upper", "weight": 0.5, "mask": ["Spine"], "states": [{"name": "Hold", "clip": "Hold"}]},
        {"name": "Nod", "blending": "additive", "states": [{"name": "Nod", "clip": "Nod"}]}]
    })");
    const Vector3 neck_position = Bone(animator, HumanBodyBones::Neck).LocalPosition();
    Frames(25); // 0.5 s
    // spine: the base's 45 degrees, half way to the upper layer's 30
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Bone(animator, HumanBodyBones::Spine).LocalEulerAngles().x), 37.5f, 0.05f);
    // head: the upper layer's mask leaves it to the base (10), and the additive layer adds its change so far (10)
    EXPECT_NEAR(Bone(animator, HumanBodyBones::Head).LocalEulerAngles().x, 20.0f, 0.05f);
    // The curve also writes a parameter: halfway through the clip it goes from 0 to 0.5, without
    // any call to SetFloat.
    EXPECT_NEAR(animator->GetFloat("lean_amount"), 0.5f, 1e-3f);
    EXPECT_EQ(Bone(animator, HumanBodyBones::Neck).LocalPosition(), neck_position) << "bones no curve names stay";

    animator->SetLayerWeight(animator->GetLayerIndex("Upper"), 0.0f);
    Frames(1);
    // Frame 26 is at 0.52 s, and with Upper at weight 0 the spine shows the base alone: 0.52 × 90
    // = 46.8 degrees.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Bone(animator, HumanBodyBones::Spine).LocalEulerAngles().x), 0.52f * 90.0f,
                0.05f);
}

TEST_F(SkeletonTest, An_IK_goal_pulls_the_hand_toward_its_target_by_its_weight)
{
    struct Case
    {
        const char* name;
        Vector3 target;
        float weight;
        // the animated pose's elbow turn about the vertical, degrees
        float elbow = 0.0f;
    };
    // The arm is two bones of 0.3, so it reaches 0.6 from the shoulder. The bent elbow cases start
    // with the hand closer in, which means the solver has to open the arm as well as turn it.
    const std::vector<Case> cases = {
        {"within reach", {0.45f, 1.2f, 0.3f}, 1.0f},
        {"within reach from a bent elbow", {0.45f, 1.2f, 0.3f}, 1.0f, -60.0f},
        {"half weight", {0.45f, 1.2f, 0.3f}, 0.5f, 30.0f},
        {"no weight", {0.45f, 1.2f, 0.3f}, 0.0f},
        {"out of reach", {2.0f, 1.4f, 0.5f}, 1.0f},
    };
    for (const Case& c : cases) {
        // Each case builds a new rig on a reset loop, so the pose and the recorded layers come
        // from its own three frames.
        Loop::Reset();
        IKDriver* driver = nullptr;
        Animator* animator = MakeRig(kIKController, &driver);
        // No clip moves the elbow, so the rotation set here serves as the animated pose that each
        // pass starts from.
        Bone(animator, HumanBodyBones::RightLowerArm).SetLocalRotation(Quaternion::Euler(0, c.elbow, 0));
        const Vector3 shoulder = Bone(animator, HumanBodyBones::RightUpperArm).Position();
        // Measured after the elbow is bent and before any pass, because the weighted result is a
        // blend from this position.
        const Vector3 rest = Bone(animator, HumanBodyBones::RightHand).Position();
        driver->hand_target = c.target;
        driver->hand_weight = c.weight;
        // several passes: each one starts again from the animated pose, so the result does not drift
        Frames(3);
        const Vector3 hand = Bone(animator, HumanBodyBones::RightHand).Position();
        // Wrapping one side in std::string compares the text. Two const char pointers would
        // compare addresses.
        if (c.name == std::string("out of reach")) {
            EXPECT_NEAR((hand - shoulder).Magnitude(), 0.6f, 1e-3f) << c.name << ": the arm at full stretch";
            // A target beyond reach cannot be met, so the length and the direction are checked
            // separately: the arm is straight and points at the target.
            EXPECT_NEAR(Vector3::Angle(hand - shoulder, c.target - shoulder), 0.0f, 0.1f) << c.name;
        } else {
            // Weight 0 leaves the hand at rest, 1 puts it on the target, and 0.5 puts it at the
            // midpoint of the straight line between them.
            const Vector3 expected = Vector3::Lerp(rest, c.target, c.weight);
            EXPECT_NEAR((hand - expected).Magnitude(), 0.0f, 1e-3f) << c.name;
        }
        EXPECT_NEAR((Bone(animator, HumanBodyBones::RightLowerArm).Position() - shoulder).Magnitude(), 0.3f, 1e-4f)
            << c.name << ": bones keep their lengths";
        // The parentheses build three elements of value 1, one per frame. Braces would build the
        // two elements 3 and 1.
        EXPECT_EQ(driver->layers, std::vector<int>(3, 1)) << c.name << ": once per pass, for the IK layer";
    }

    IKDriver* driver = nullptr;
    Animator* animator = MakeRig(kIKController, &driver);
    // Only the rotation goal is set, which shows that it works without a position goal. The result
    // is compared as a world rotation.
    driver->hand_rotation = Quaternion::Euler(0, 90, 0);
    Frames(1);
    EXPECT_EQ(Bone(animator, HumanBodyBones::RightHand).Rotation(), Quaternion::Euler(0, 90, 0));

    const LogCapture log;
    // Called from the test body, outside the callback, so it is expected to be reported.
    animator->SetIKPosition(AvatarIKGoal::LeftHand, Vector3::zero);
    EXPECT_EQ(log.Count(LogLevel::Warning, "SetIKPosition works only inside OnAnimatorIK"), 1);
}

TEST_F(SkeletonTest, Look_at_turns_the_head_toward_the_target_within_the_clamp)
{
    struct Case
    {
        float clamp;
        float turned_degrees;
    };
    // The target lies 45 degrees off straight ahead. Both rows fit a limit of 180 × (1 - clamp):
    // with 0 the limit is 180 and the full 45 is turned, with 0.9 it is 18 and the head stops
    // there.
    for (const Case& c : std::vector<Case>{{0.0f, 45.0f}, {0.9f, 18.0f}}) {
        Loop::Reset();
        IKDriver* driver = nullptr;
        Animator* animator = MakeRig(kIKController, &driver);
        const Vector3 head = Bone(animator, HumanBodyBones::Head).Position();
        driver->look_target = head + Vector3(1, 0, 1);
        driver->look_clamp = c.clamp;
        Frames(2);
        const Vector3 facing = Bone(animator, HumanBodyBones::Head).Forward();
        EXPECT_NEAR(Vector3::Angle(Vector3::forward, facing), c.turned_degrees, 0.05f) << "clamp " << c.clamp;
        // The two angles add up to 45, so the head has turned along the direct arc to the target
        // and not tilted off it. At clamp 0.9 the remainder is 27 degrees.
        EXPECT_NEAR(Vector3::Angle(facing, Vector3(1, 0, 1)), 45.0f - c.turned_degrees, 0.05f) << "clamp " << c.clamp;
    }
}

TEST_F(SkeletonTest, A_bone_local_rotation_holds_for_its_pass_only)
{
    IKDriver* driver = nullptr;
    Animator* animator = MakeRig(kIKController, &driver);
    driver->spine_rotation = Quaternion::Euler(20, 0, 0);
    Frames(2);
    EXPECT_EQ(Bone(animator, HumanBodyBones::Spine).LocalRotation(), Quaternion::Euler(20, 0, 0));
    // Emptying the optional stops the driver from setting the spine. No curve drives it either, so
    // the identity seen after one frame means the animator itself put the bone back.
    driver->spine_rotation.reset();
    Frames(1);
    EXPECT_EQ(Bone(animator, HumanBodyBones::Spine).LocalRotation(), Quaternion::identity);
}

TEST_F(SkeletonTest, A_bone_held_still_by_its_curves_is_not_marked_changed_yet_is_put_back_when_moved)
{
    // Neck and Chest have curves with two equal keys, so they are evaluated on each pass but give
    // the same value. The leg's curve does move, which serves as the contrast.
    Animator* animator = MakeRig(R"({
      "clips": [{"name": "Stand", "length": 1, "loop": true, "curves": [
        {"target": "Neck", "channel": "rotation.x", "keys": [[0, 10], [1, 10]]},
        {"target": "Neck", "channel": "position.y", "keys": [[0, 0.2], [1, 0.2]]},
        {"target": "Chest", "channel": "scale.y", "keys": [[0, 1.1], [1, 1.1]]},
        {"target": "LeftUpperLeg", "channel": "rotation.x", "keys": [[0, 0], [1, 90]]}]}],
      "layers": [{"name": "Base", "states": [{"name": "Stand", "clip": "Stand"}]}]
    })");
    Transform& neck = Bone(animator, HumanBodyBones::Neck);
    Transform& head = Bone(animator, HumanBodyBones::Head);
    Transform& chest = Bone(animator, HumanBodyBones::Chest);
    Transform& leg = Bone(animator, HumanBodyBones::LeftUpperLeg);
    // The first passes bring the bones to the clip's values, which counts as a change. The flags
    // are cleared only afterwards, so the next frame shows the steady state.
    Frames(2);
    const Vector3 head_position = head.Position();
    const float leg_angle = leg.LocalEulerAngles().x;
    for (Transform* t : {&neck, &head, &chest, &leg}) {
        t->has_changed = false;
    }
    Frames(1);
    EXPECT_FALSE(neck.has_changed);
    EXPECT_FALSE(head.has_changed) << "the held bone's children are left alone too";
    EXPECT_FALSE(chest.has_changed);
    // Proves that the pass ran at all. One frame moves the leg by 0.02 × 90 = 1.8 degrees,
    // comfortably above the 1 degree asked for below.
    EXPECT_TRUE(leg.has_changed);
    EXPECT_GT(leg.LocalEulerAngles().x, leg_angle + 1.0f);
    EXPECT_EQ(head.Position(), head_position);

    // whatever else moved a held bone, the next pass puts the clip's pose back
    neck.SetLocalRotation(Quaternion::Euler(0, 45, 0));
    neck.SetLocalPosition(Vector3::zero);
    chest.SetLocalScale(Vector3::one);
    Frames(1);
    // Only rotation.x has a curve, yet the 45 degrees about y are gone too: the whole local
    // rotation is put back.
    EXPECT_EQ(neck.LocalRotation(), Quaternion::Euler(10, 0, 0));
    EXPECT_FLOAT_EQ(neck.LocalPosition().y, 0.2f);
    EXPECT_FLOAT_EQ(chest.LocalScale().y, 1.1f);
    EXPECT_EQ(head.Position(), head_position);
}

} // namespace
