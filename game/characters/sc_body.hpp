#pragma once
// SC_Body: the component on a man's body object (the first child of the man's object): the animator, the ragdoll,
// the spine collider, the attachment sockets, the template's renderers, the skeleton every skinned piece is bound
// to, the foot triggers and the aim point. Editor data of the man's template; per scene.

#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace TQ {

class SC_Ragdoll;

class SC_Body : public engine::Component
{
    KV_COMPONENT(SC_Body, engine::Component)

public:
    // attachment points
    class ClassSockets
    {
    public:
        // hair without a hat
        engine::Ref<engine::Object> hairs;
        // hair under a worn hat
        engine::Ref<engine::Object> hairs_hat;
        engine::Ref<engine::Object> beards;
        // where a harness joins the reins while the man drives
        engine::Ref<engine::Object> reins_L;
        engine::Ref<engine::Object> reins_R;
        // the parent of the man's weapon objects
        engine::Ref<engine::Object> weapon;
        // weapon points by weapon socket (SC_Weapon::EnumSocket), at rest and while aiming
        std::vector<engine::Ref<engine::Object>> weapon_idle;
        std::vector<engine::Ref<engine::Object>> weapon_aim;

        KV_FIELDS(ClassSockets, hairs, hairs_hat, beards, reins_L, reins_R, weapon, weapon_idle, weapon_aim)
    };

    // the body is dressed from the appearance record (clothes, parts, combine)
    bool custom_body = true;
    // hair, beard and hair colour are built from the record
    bool custom_face = true;
    engine::Ref<engine::Animator> animator;
    engine::Ref<SC_Ragdoll> ragdoll;
    // used while seated or acting
    engine::Ref<engine::Collider> collider_spine;
    ClassSockets sockets;
    // the template's own renderers; the first is the main renderer
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> renderers;
    // the skeleton every skinned piece is bound to, in the humanoid bone order
    std::vector<engine::Ref<engine::Object>> bones;
    // foot-step triggers (trigger colliders on the feet)
    std::vector<engine::Ref<engine::Collider>> foot_triggers;
    // the root bone of every skinned piece
    engine::Ref<engine::Object> root_bone;
    // aim reference of the body
    engine::Ref<engine::Object> aim_point;

    KV_FIELDS(SC_Body, custom_body, custom_face, animator, ragdoll, collider_spine, sockets, renderers, bones,
              foot_triggers, root_bone, aim_point)

    // switches every foot trigger (off while seated or in ragdoll)
    void ActivateFootTriggets(bool on);
    // renderers[0], or null
    engine::SkinnedMeshRenderer* GetMainRenderer() const;
    // bones from the main renderer's bones (an authoring operation)
    void SetBones();
    // the skeleton as transforms, in order (a destroyed bone reads as null)
    std::vector<engine::Transform*> BoneTransforms() const;
    // the bones a skinned piece binds to: the skeleton's bones of the names its mesh's skin gives, in the order
    // of its bind poses (a name the skeleton lacks reads as null, with one warning naming the piece and the
    // names); the whole skeleton in order for a mesh that names none
    std::vector<engine::Transform*> BonesFor(const engine::SkinnedMeshRenderer& piece) const;
};

} // namespace TQ
