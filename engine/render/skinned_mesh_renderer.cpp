/*
 * Poses a mesh by its bones, for drawing, for baking into a plain mesh and for bounds. Each bone
 * slot yields one matrix, the bone's local-to-world times the mesh's bind pose, so slot order has
 * to match the bind poses and the indices in the vertex weights. Drawing passes these matrices on,
 * while baking blends them per vertex on the CPU and returns to the renderer's local space. Both
 * refill the same member buffer, so a reference to it shows the latest computation.
 */
#include "engine/render/skinned_mesh_renderer.hpp"

#include "engine/core/log.hpp"

namespace engine {

// Keeps one entry per slot, null where the bone's object is gone, so that indices still match the
// bind poses.
std::vector<Transform*> SkinnedMeshRenderer::Bones() const
{
    std::vector<Transform*> bones;
    bones.reserve(bones_.size());
    for (const auto& bone : bones_) {
        Object* o = bone.Get();
        bones.push_back(o != nullptr ? &o->transform : nullptr);
    }
    return bones;
}

// Stores each bone's Object, from which the transform is looked up on use. Null entries keep their
// slot, since dropping one would shift every later bone against its bind pose.
void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones)
{
    bones_.clear();
    bones_.reserve(bones.size());
    for (Transform* bone : bones) {
        bones_.emplace_back(bone != nullptr ? &bone->GetObject() : nullptr);
    }
    // A new bone list may mismatch in a new way, so the warning is allowed once more.
    warned_mismatch_ = false;
}

Transform* SkinnedMeshRenderer::RootBone() const
{
    Object* o = root_bone_.Get();
    return o != nullptr ? &o->transform : nullptr;
}

void SkinnedMeshRenderer::SetRootBone(Transform* bone)
{
    root_bone_ = bone != nullptr ? &bone->GetObject() : nullptr;
}

// The bind pose on the right applies first, taking a vertex from mesh space to bone space; the
// bone then carries it to the world. A missing bone or bind pose yields the renderer's own matrix.
// A negative index becomes a huge unsigned value and fails the same range checks.
Matrix4x4 SkinnedMeshRenderer::SkinMatrix(int bone) const
{
    const std::size_t i = static_cast<std::size_t>(bone);
    Object* o = i < bones_.size() ? bones_[i].Get() : nullptr;
    const bool has_pose = mesh_ != nullptr && i < mesh_->BindPoses().size();
    if (o == nullptr || !has_pose) {
        return GetTransform().LocalToWorldMatrix();
    }
    return o->transform.LocalToWorldMatrix() * mesh_->BindPoses()[i];
}

// Returns one matrix per bone even when the counts differ: with 10 bones and 8 bind poses, slots 8
// and 9 get the renderer's own matrix. The mismatch is logged once, not on every call.
const std::vector<Matrix4x4>& SkinnedMeshRenderer::ComputeSkinningMatrices()
{
    skin_matrices_.resize(bones_.size());
    if (mesh_ != nullptr && !warned_mismatch_ && !bones_.empty() && mesh_->BindPoses().size() != bones_.size()) {
        warned_mismatch_ = true;
        Log::Warning("SkinnedMeshRenderer on '" + GetObject().Name() + "': " + std::to_string(bones_.size()) +
                     " bones but mesh '" + mesh_->name + "' has " + std::to_string(mesh_->BindPoses().size()) +
                     " bind poses");
    }
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        skin_matrices_[i] = SkinMatrix(static_cast<int>(i));
    }
    return skin_matrices_;
}

// Writes the current pose into out, in the renderer's local space. Without a mesh, out is just
// cleared; without bones or one weight per vertex, the source geometry is copied unposed.
void SkinnedMeshRenderer::BakeMesh(Mesh& out)
{
    if (mesh_ == nullptr) {
        out.Clear();
        return;
    }
    const Mesh& source = *mesh_;
    const std::string name = out.name;
    // When out is the renderer's own mesh, clearing it would destroy the source before it is read.
    if (&out != &source) {
        out.Clear();
    }
    const int count = source.VertexCount();
    const bool skinned = !bones_.empty() && static_cast<int>(source.BoneWeights().size()) == count;
    std::vector<Vector3> vertices = source.Vertices();
    std::vector<Vector3> normals = source.Normals();
    std::vector<Vector4> tangents = source.Tangents();
    if (skinned) {
        const auto& skin = ComputeSkinningMatrices();
        const Matrix4x4 world_to_local = GetTransform().WorldToLocalMatrix();
        // An index outside the bone list gives identity. The fallback is static because the lambda
        // returns a reference.
        const auto bone = [&skin](int index) -> const Matrix4x4& {
            static const Matrix4x4 identity = Matrix4x4::identity;
            return index >= 0 && static_cast<std::size_t>(index) < skin.size() ? skin[static_cast<std::size_t>(index)]
                                                                               : identity;
        };
        const bool has_normals = static_cast<int>(normals.size()) == count;
        const bool has_tangents = static_cast<int>(tangents.size()) == count;
        for (int v = 0; v < count; ++v) {
            const BoneWeight& w = source.BoneWeights()[static_cast<std::size_t>(v)];
            Matrix4x4 blended = Matrix4x4::zero;
            const std::pair<int, float> influences[4] = {{w.bone_index0, w.weight0},
                                                         {w.bone_index1, w.weight1},
                                                         {w.bone_index2, w.weight2},
                                                         {w.bone_index3, w.weight3}};
            float total = 0.0f;
            // Weights are used as they are, not divided by their total, so they are expected to
            // sum to 1: 0.75 and 0.25 give 0.75 * A + 0.25 * B.
            for (const auto& [index, weight] : influences) {
                if (weight == 0.0f) {
                    continue;
                }
                const Matrix4x4& m = bone(index);
                for (int e = 0; e < 16; ++e) {
                    blended.m[e] += m.m[e] * weight;
                }
                total += weight;
            }
            // Without any influence the blend would stay the zero matrix and collapse the vertex
            // to the origin. The renderer's matrix cancels against world_to_local below, leaving
            // the vertex in place.
            if (total == 0.0f) {
                blended = GetTransform().LocalToWorldMatrix();
            }
            const Matrix4x4 to_local = world_to_local * blended;
            const std::size_t i = static_cast<std::size_t>(v);
            vertices[i] = to_local.MultiplyPoint3x4(vertices[i]);
            if (has_normals) {
                // Blending and scale change the length, so the direction is normalized again.
                normals[i] = to_local.MultiplyVector(normals[i]).Normalized();
            }
            if (has_tangents) {
                const Vector3 t = to_local.MultiplyVector(Vector3(tangents[i].x, tangents[i].y, tangents[i].z));
                const Vector3 n = t.Normalized();
                // Only the direction is transformed; w passes through unchanged.
                tangents[i] = Vector4(n.x, n.y, n.z, tangents[i].w);
            }
        }
    }
    // A name already set on out survives the bake; the source's name only fills an empty one.
    out.name = name.empty() ? source.name : name;
    out.SetVertices(std::move(vertices));
    out.SetNormals(std::move(normals));
    out.SetTangents(std::move(tangents));
    out.SetUV(source.UV());
    out.SetUV2(source.UV2());
    out.SetColors(source.Colors());
    out.SetSubMeshCount(source.SubMeshCount());
    for (int s = 0; s < source.SubMeshCount(); ++s) {
        out.SetIndices(source.GetIndices(s), source.GetTopology(s), s, false);
    }
    out.RecalculateBounds();
}

// Uses local_bounds when its extents are not zero, carried by the root bone or else the renderer.
// Otherwise the mesh's own box follows a single bone, without posing any vertex.
Bounds SkinnedMeshRenderer::GetBounds() const
{
    const Transform* root = RootBone();
    if (local_bounds.extents.SqrMagnitude() > 0.0f) {
        return bounds_.Get(local_bounds, root != nullptr ? *root : GetTransform());
    }
    if (mesh_ == nullptr) {
        return Bounds(GetTransform().Position(), Vector3::zero);
    }
    // The bind-posed mesh carried by the root bone's skinning (the first bone when the root is not among them).
    int index = bones_.empty() ? -1 : 0;
    // Without a root, or with one that is not in the list, index stays at 0, the first bone.
    for (std::size_t i = 0; root != nullptr && i < bones_.size(); ++i) {
        if (bones_[i].Get() == &root->GetObject()) {
            index = static_cast<int>(i);
            break;
        }
    }
    // (the skinning matrix of that bone, as SkinMatrix makes it)
    const std::size_t i = static_cast<std::size_t>(index);
    // With no bones index is -1 and i has wrapped to a huge value, so the sign is tested before
    // the list is accessed.
    Object* bone = index >= 0 ? bones_[i].Get() : nullptr;
    if (bone != nullptr && i < mesh_->BindPoses().size()) {
        return bounds_.Get(mesh_->GetBounds(), bone->transform, &mesh_->BindPoses()[i]);
    }
    return bounds_.Get(mesh_->GetBounds(), GetTransform());
}

void SkinnedMeshRenderer::BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera)
{
    if (mesh_ == nullptr) {
        return;
    }
    if (bones_.empty()) {
        AppendMeshItems(out, *mesh_, GetTransform().LocalToWorldMatrix(), {}, camera);
        return;
    }
    const auto& skin = ComputeSkinningMatrices();
    // The skinning matrices already lead to world space, so the object matrix is identity; the
    // renderer's own would apply its transform twice.
    AppendMeshItems(out, *mesh_, Matrix4x4::identity, skin, camera);
}

} // namespace engine
