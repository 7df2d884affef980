#pragma once
// SC_Ragdoll: the ragdoll description of a body (a man's or an animal's): a table of bones with the collider, mass
// and joint settings of each. The physical parts exist only while the ragdoll is active: activation builds a
// collider, a rigid body, a joint and a collision relay on every bone and links each joint to its parent bone's
// body (the root bone to the unit's own body); deactivation destroys colliders, joints and bodies again (the relays
// stay). Editor data of the body template; the built parts live while it is active.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/rigidbody.hpp"

namespace TQ {

class SC_Ragdoll_Bone;

class SC_Ragdoll : public engine::Component
{
    KV_COMPONENT(SC_Ragdoll, engine::Component)

public:
    // an editor test switched on when the component starts
    enum class EnumMode : int
    {
        None = 0,
        Default = 1,
        Kinematic = 2,
    };

    class ClassBone
    {
    public:
        enum class EnumType : int
        {
            All = 0,
            Head = 1,
            Torso = 2,
            Limb = 3,
        };
        // the group pushed together by a spread push
        enum class EnumMask : int
        {
            All = 0,
            Upper_Body = 1,
            Lower_Body = 2,
        };
        enum class EnumCollider : int
        {
            Capsule = 0,
            Sphere = 1,
            Box = 2,
        };
        enum class EnumAxis : int
        {
            X = 0,
            Y = 1,
            Z = 2,
        };

        class ClassSettings
        {
        public:
            class ClassCollider
            {
            public:
                EnumCollider type = EnumCollider::Capsule;
                EnumAxis axis = EnumAxis::Y;
                float radius = 0.1f;
                float height = 0.5f;
                engine::Vector3 center;

                KV_FIELDS(ClassCollider, type, axis, radius, height, center)
            };
            class ClassJoint
            {
            public:
                engine::Vector3 axis = engine::Vector3(0, 0, 1);
                engine::Vector3 swing_axis = engine::Vector3(0, 0, 1);
                // the root bone's anchor on the unit's body; zero lets the joint find it
                engine::Vector3 connected_anchor;
                // low, high, degrees
                engine::Vector2 twist_limit = engine::Vector2(-60, 60);
                // swing 1, swing 2, degrees
                engine::Vector2 swing_limit = engine::Vector2(60, 0);

                KV_FIELDS(ClassJoint, axis, swing_axis, connected_anchor, twist_limit, swing_limit)
            };

            int mass = 10;
            // the bone's authored rest rotation (local Euler angles in ±180); zero when not recorded
            engine::Vector3 start_rotation;
            ClassCollider collider;
            ClassJoint joint;

            KV_FIELDS(ClassSettings, mass, start_rotation, collider, joint)
        };

        // the bone object's name, for the authoring look-up
        std::string name;
        // the bone; bones without one are skipped everywhere
        engine::Ref<engine::Object> transform;
        // table index of the parent bone; -1 for the root bone
        int parent = -1;
        EnumType type = EnumType::All;
        EnumMask mask = EnumMask::All;
        // the built parts; missing while inactive
        engine::Ref<engine::Collider> collider;
        engine::Ref<engine::Joint> joint;
        engine::Ref<engine::Rigidbody> rigid_body;
        // the collision relay on the bone object
        engine::Ref<SC_Ragdoll_Bone> script;
        ClassSettings settings;

        KV_FIELDS(ClassBone, name, transform, parent, type, mask, settings)
    };

    // raised with the collision and the bone for every collision that enters a bone's collider
    using HitEvent = engine::Event<const engine::Collision&, const ClassBone&>;

    EnumMode test_mode = EnumMode::None;
    // resource path of the physic material every built collider gets; empty for none
    std::string physic_material;
    HitEvent hit_bone_event;
    // the bone table; its order defines the bone indices
    std::vector<ClassBone> bones;
    bool activate = false;
    // the unit body's mass before activation, restored at deactivation
    float root_mass = 1.0f;
    // the unit body's constraints, recorded at activation
    int root_constraints = engine::kConstraintsNone;

    KV_FIELDS(SC_Ragdoll, test_mode, physic_material, bones)

    void Start() override;

    // builds (activate) or removes the physical parts; root is the unit's own body (or null), continuous asks for
    // continuous collision detection on the bones
    void Activate(bool on, engine::Rigidbody* root, bool continuous);
    // an impulse on one bone while active
    void PushBone(const engine::Vector3& force, int index);
    // an impulse spread over a bone group while active
    void PushBones(const engine::Vector3& force, ClassBone::EnumMask mask);
    // editor test pose: animator off, unit body and root bone kinematic
    void TestMode(engine::Rigidbody* root);
    void KinematicBone(int index);
    void OnCollisionBone(const engine::Collision& collision, const ClassBone& bone);
    int BoneCount() const { return static_cast<int>(bones.size()); }

    // authoring operations
    void ActivateRagdoll();
    void FindBones();
    void FindSettings();
    void DefaultSettings();
    void LoadRotation();
    // the table index of a transform (-1 when absent)
    bool IsBone(const engine::Transform* transform, int& index) const;

private:
    void Build(ClassBone& bone, bool continuous);
    void Remove(ClassBone& bone);
    float TwistLimitOffset(const ClassBone& bone) const;

    // root_mass holds a mass not yet restored: a second activation keeps the first (the body then weighs 10)
    bool root_mass_saved_ = false;
};

} // namespace TQ
