#pragma once
// The base of everything drawn: materials (shared, or per-renderer copies), a property block, shadow flags and
// the visibility the last draw pass found. Culling uses the object's layer against each camera's culling mask,
// the renderer's world bounds against the camera's view, and the LOD group the renderer belongs to.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/backend.hpp"
#include "engine/render/material.hpp"

namespace engine {

class Renderer : public Component
{
    KV_COMPONENT(Renderer, Component)
public:
    ~Renderer() override;

    // the draw pass sees a renderer from its OnEnable to its OnDisable
    void OnEnable() final;
    void OnDisable() final;

    // materials, one per sub-mesh (extra materials draw the last sub-mesh again)
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // the first material, or null
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copies: the first call replaces every shared material by a copy named
    // "<name> (Instance)", so that changes do not reach other renderers.
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    std::shared_ptr<Material> GetMaterial();

    // per-renderer values over the materials' (an empty block removes them)
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    bool HasPropertyBlock() const { return !property_block_.IsEmpty(); }

    ShadowCastingMode shadow_casting_mode = ShadowCastingMode::On;
    bool receive_shadows = true;
    // order among renderers of the same queue and distance
    int sorting_order = 0;

    // drawn by at least one camera in the last draw pass
    bool IsVisible() const;

    // world-space bounds (for culling and LOD groups)
    virtual Bounds GetBounds() const = 0;
    // The draw pass asks for this frame's draws as seen by a camera; items borrow data the renderer keeps until it
    // is asked again.
    virtual void BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera) = 0;

protected:
    // Items for each sub-mesh of a mesh with the matching material.
    void AppendMeshItems(std::vector<DrawItem>& out, const Mesh& mesh, const Matrix4x4& local_to_world,
                         std::span<const Matrix4x4> skin_matrices, const CameraState& camera) const;
    // a DrawItem with this renderer's shared fields filled in
    DrawItem MakeItem(const Material& material, const CameraState& camera, const Vector3& position) const;

private:
    friend struct RendererAccess;

    std::vector<std::shared_ptr<Material>> materials_;
    bool materials_instanced_ = false;
    MaterialPropertyBlock property_block_;
    bool registered_ = false;
    // the draw pass's marks, compared with its own counters so that no per-frame set is kept: the last frame in
    // which a camera drew this renderer and the one before it (the renderer is visible when either is the last
    // finished frame), and the camera pass in which a LOD group hid it
    std::uint64_t drawn_frame_ = 0;
    std::uint64_t previous_drawn_frame_ = 0;
    std::uint64_t lod_hidden_pass_ = 0;
};

namespace detail {
// the number of the last frame the draw pass finished (0 before any)
std::uint64_t FinishedFrame();
} // namespace detail

// Box of a local box under a matrix (the box around its eight transformed corners).
Bounds TransformBounds(const Bounds& local, const Matrix4x4& matrix);

// World bounds kept with what they were computed from: a local box under a transform's world pose, optionally
// followed by a further matrix (a bind pose). Recomputed only when the pose, the box or the matrix changed.
class WorldBoundsCache
{
public:
    const Bounds& Get(const Bounds& local, const Transform& transform, const Matrix4x4* offset = nullptr);

private:
    std::uint64_t pose_ = 0;
    Bounds local_;
    bool has_offset_ = false;
    Matrix4x4 offset_;
    Bounds world_;
};

} // namespace engine
