#pragma once
// A mesh deformed by bones. The skinning matrices (bone local-to-world x bind pose, one per bone) are computed on
// the CPU each time the renderer is drawn, so that a backend only uploads them; BakeMesh applies them on the CPU
// for code that needs the deformed vertices.

#include <memory>
#include <vector>

#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

enum class SkinQuality
{
    Auto,
    Bone1,
    Bone2,
    Bone4
};

class SkinnedMeshRenderer final : public Renderer
{
    KV_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // bones in the order of the mesh's bind poses; a destroyed bone reads as null
    std::vector<Transform*> Bones() const;
    void SetBones(const std::vector<Transform*>& bones);
    int BoneCount() const { return static_cast<int>(bones_.size()); }
    Transform* RootBone() const;
    void SetRootBone(Transform* bone);

    // bounds relative to the root bone; zero extents: the mesh's bounds moved with the root bone's skinning
    Bounds local_bounds;
    bool update_when_offscreen = false;
    SkinQuality quality = SkinQuality::Auto;

    // Per bone: bone local-to-world x bind pose. A missing bone (or bind pose) counts as the renderer's own
    // transform, so its vertices stay with the object. Empty when there are no bones.
    const std::vector<Matrix4x4>& ComputeSkinningMatrices();
    // The deformed mesh in this renderer's local space: positions, normals and tangents skinned, other streams and
    // the sub-meshes copied. Without bones the shared mesh as it is.
    void BakeMesh(Mesh& out);

    Bounds GetBounds() const override;
    void BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera) override;

private:
    Matrix4x4 SkinMatrix(int bone) const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<Ref<Object>> bones_;
    Ref<Object> root_bone_;
    std::vector<Matrix4x4> skin_matrices_;
    mutable WorldBoundsCache bounds_;
    bool warned_mismatch_ = false;
};

} // namespace engine
