#pragma once
// SC_Bones_Pose: a recorded pose of the twenty humanoid bones (local positions and Euler angles), in the humanoid
// bone order (hips, spine, chest, upper chest, neck, head, left arm shoulder to hand, right arm, left leg upper leg
// to foot, right leg). A man blends into one before he gets up from the ragdoll. The pose is editor data; on an
// object with an animator the component records it itself 0.01 s after it starts.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Bones_Pose : public engine::Component
{
    KV_COMPONENT(SC_Bones_Pose, engine::Component)
    KV_METHODS(KV_METHOD(REC_Bones_Pose))

public:
    // seconds after the start at which the pose is recorded
    static constexpr float kRecordDelay = 0.01f;

    class ClassBone
    {
    public:
        // the bone's local position
        engine::Vector3 position;
        // its local Euler angles, degrees
        engine::Vector3 rotation;

        KV_FIELDS(ClassBone, position, rotation)
    };

    std::vector<ClassBone> bones;

    KV_FIELDS(SC_Bones_Pose, bones)

    void Start() override;
    // records the animator's twenty bones; nothing without an animator on the object
    void REC_Bones_Pose();
};

} // namespace TQ
