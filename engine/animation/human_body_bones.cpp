/*
 * Maps humanoid bones to their text names and back through one table indexed by the enum value, so
 * both directions agree.
 */
#include "engine/animation/human_body_bones.hpp"

#include <array>

namespace engine {

namespace {

// The position is the bone, so the order must match the enum: LeftUpperArm is 7 in both. Leaving
// out an entry still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, kHumanBoneCount> kBoneNames = {
    "Hips",         "Spine",        "Chest",    "UpperChest",    "Neck",          "Head",          "LeftShoulder",
    "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

} // namespace

std::string_view HumanBoneName(HumanBodyBones bone)
{
    const int index = static_cast<int>(bone);
    return index >= 0 && index < kHumanBoneCount ? kBoneNames[index] : std::string_view();
}

std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name)
{
    // The match is exact and case-sensitive, so "hips" finds nothing.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        if (kBoneNames[i] == name) {
            return static_cast<HumanBodyBones>(i);
        }
    }
    return std::nullopt;
}

} // namespace engine
