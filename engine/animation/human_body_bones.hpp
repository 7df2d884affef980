#pragma once
// The humanoid skeleton an animator maps: twenty bones, and the four limb ends that inverse kinematics can pull.
// The bone order is the order poses are recorded in: up the spine from the hips to the head, then the left and
// the right arm from the shoulder to the hand, then the left and the right leg from the hip to the foot.

#include <optional>
#include <string_view>

namespace engine {

enum class HumanBodyBones
{
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    // the number of bones; not a bone
    LastBone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// The bone's name as written in controllers and searched for under the animator ("LeftUpperArm"); empty for
// LastBone and values out of range.
std::string_view HumanBoneName(HumanBodyBones bone);
std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name);

// The limb ends that an IK pass can pull toward a goal.
enum class AvatarIKGoal
{
    LeftFoot,
    RightFoot,
    LeftHand,
    RightHand
};

inline constexpr int kIKGoalCount = 4;

} // namespace engine
