/*
 * Takes a snapshot of an animator's humanoid bones once, through a delayed call that Start
 * schedules by method name.
 */
#include "characters/sc_bones_pose.hpp"

#include "characters/characters_texts.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"

namespace TQ {

void SC_Bones_Pose::Start()
{
    Invoke("REC_Bones_Pose", kRecordDelay);
}

void SC_Bones_Pose::REC_Bones_Pose()
{
    const auto* animator = GetComponent<engine::Animator>();
    if (animator == nullptr) {
        return;
    }
    // Filled aside at full length and moved in at the end: a bone the animator lacks keeps a
    // default entry, so later indices still match the bone order.
    std::vector<ClassBone> recorded(engine::kHumanBoneCount);
    for (int i = 0; i < engine::kHumanBoneCount; ++i) {
        if (const engine::Transform* bone = animator->GetBoneTransform(static_cast<engine::HumanBodyBones>(i))) {
            recorded[static_cast<std::size_t>(i)].position = bone->LocalPosition();
            recorded[static_cast<std::size_t>(i)].rotation = bone->LocalEulerAngles();
        }
    }
    bones = std::move(recorded);
    engine::Log::Info(CharactersTexts::kRecBonesPose);
}

} // namespace TQ
