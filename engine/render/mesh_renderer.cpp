/*
 * Holds an object's mesh and turns it into world bounds and draw items. The filter keeps one
 * pointer and a flag for an own copy. The renderer reads that pointer at every call, so a swapped
 * or copied mesh needs no notice.
 */
#include "engine/render/mesh_renderer.hpp"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
    mesh_ = std::move(mesh);
    own_copy_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::GetMesh()
{
    // The flag keeps later calls from copying again; SetSharedMesh clears it, so the next call
    // copies the new mesh.
    if (!own_copy_) {
        if (mesh_ != nullptr) {
            auto copy = std::make_shared<Mesh>(*mesh_);
            copy->name = mesh_->name + " Instance";
            mesh_ = std::move(copy);
        } else {
            mesh_ = std::make_shared<Mesh>();
        }
        own_copy_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh)
{
    mesh_ = std::move(mesh);
    own_copy_ = true;
}

MeshFilter* MeshRenderer::Filter() const
{
    MeshFilter* filter = filter_.Get();
    if (filter == nullptr) {
        // Repeated while nothing is found, so a filter added later is picked up.
        filter = GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter;
}

Bounds MeshRenderer::GetBounds() const
{
    const MeshFilter* filter = Filter();
    if (filter == nullptr || filter->SharedMesh() == nullptr) {
        return Bounds(GetTransform().LocalToWorldMatrix().GetPosition(), Vector3::zero);
    }
    return bounds_.Get(filter->SharedMesh()->GetBounds(), GetTransform());
}

void MeshRenderer::BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera)
{
    const MeshFilter* filter = Filter();
    if (filter == nullptr || filter->SharedMesh() == nullptr) {
        return;
    }
    AppendMeshItems(out, *filter->SharedMesh(), GetTransform().LocalToWorldMatrix(), {}, camera);
}

} // namespace engine
