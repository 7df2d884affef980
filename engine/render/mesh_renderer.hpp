#pragma once
// A static mesh on an object: the filter holds the mesh, the renderer draws it with the object's matrix.

#include <memory>

#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class MeshFilter final : public Component
{
    KV_COMPONENT(MeshFilter, Component)
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This object's own copy of the mesh, made on the first call (so that edits do not reach other objects).
    const std::shared_ptr<Mesh>& GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> mesh_;
    bool own_copy_ = false;
};

class MeshRenderer final : public Renderer
{
    KV_COMPONENT(MeshRenderer, Renderer)
public:
    Bounds GetBounds() const override;
    void BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera) override;

private:
    MeshFilter* Filter() const;

    mutable Ref<MeshFilter> filter_;
    mutable WorldBoundsCache bounds_;
};

} // namespace engine
