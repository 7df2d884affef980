/*
 * Lists the enabled renderers in the shared scene and turns their meshes and materials into
 * DrawItems for one camera at a time. OnEnable() and OnDisable() edit the list behind
 * detail::Scene(), and IsVisible() compares the renderer's frame marks with the last finished
 * frame. AppendMeshItems() lets MakeItem() fill the fields common to all draws and then adds the
 * mesh data. World boxes come from TransformBounds(), which WorldBoundsCache repeats only when one
 * of its inputs changed.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/render/mesh.hpp"
#include "engine/render/render_scene.hpp"

namespace engine {

namespace detail {
RenderScene& Scene()
{
    static RenderScene scene;
    return scene;
}
} // namespace detail

Renderer::~Renderer()
{
    // The scene holds raw pointers, so a renderer destroyed while still enabled must take itself
    // out or the next walk would follow a dangling one.
    if (registered_) {
        detail::RemoveItem(detail::Scene().renderers, this);
    }
}

void Renderer::OnEnable()
{
    detail::AddUnique(detail::Scene().renderers, this);
    registered_ = true;
}

void Renderer::OnDisable()
{
    detail::RemoveItem(detail::Scene().renderers, this);
    registered_ = false;
    // not visible now; a draw in the frame still being drawn counts at its end if the renderer is back by then
    const std::uint64_t finished = detail::FinishedFrame();
    // With frame 7 finished and frame 8 being drawn, marks of 8 and 7 lose only the 7. The 8
    // begins to count when frame 8 finishes.
    if (drawn_frame_ == finished) {
        drawn_frame_ = 0;
    }
    if (previous_drawn_frame_ == finished) {
        previous_drawn_frame_ = 0;
    }
}

bool Renderer::IsVisible() const
{
    const std::uint64_t finished = detail::FinishedFrame();
    // The test for 0 keeps a renderer that was never drawn, whose marks are 0, from matching
    // before any frame has finished. The previous mark keeps the answer steady during a draw:
    // marks 8 and 7 still match finished frame 7.
    return registered_ && finished != 0 && (drawn_frame_ == finished || previous_drawn_frame_ == finished);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    materials_ = std::move(materials);
    // Makes the next GetMaterials() copy again; otherwise changes would go straight into the
    // shared materials just set.
    materials_instanced_ = false;
}

std::shared_ptr<Material> Renderer::SharedMaterial() const
{
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    // The flag covers the whole list, so the next GetMaterials() copies every non-null slot, not
    // just the first.
    materials_instanced_ = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials()
{
    if (!materials_instanced_) {
        for (auto& material : materials_) {
            // Null slots stay in place so that indices keep matching the sub-meshes. One material
            // used in two slots becomes two separate copies.
            if (material != nullptr) {
                auto copy = std::make_shared<Material>(*material);
                copy->name = material->name + " (Instance)";
                material = std::move(copy);
            }
        }
        materials_instanced_ = true;
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::GetMaterial()
{
    const auto& materials = GetMaterials();
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    property_block_ = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const
{
    block = property_block_;
}

DrawItem Renderer::MakeItem(const Material& material, const CameraState& camera, const Vector3& position) const
{
    DrawItem item;
    item.renderer = this;
    item.material = &material;
    item.variant = &material.ActiveVariant();
    item.render_queue = material.RenderQueue();
    item.layer = GetObject().Layer();
    item.shadow_casting = shadow_casting_mode;
    item.receive_shadows = receive_shadows;
    // Borrowed from this renderer, so the item is good only while the block is left unchanged.
    item.property_block = property_block_.IsEmpty() ? nullptr : &property_block_.Sheet();
    // The squared distance sorts in the same order and saves the root: an offset of (3, 4, 0)
    // gives 25.
    item.sort_distance = (position - camera.position).SqrMagnitude();
    return item;
}

void Renderer::AppendMeshItems(std::vector<DrawItem>& out, const Mesh& mesh, const Matrix4x4& local_to_world,
                               std::span<const Matrix4x4> skin_matrices, const CameraState& camera) const
{
    const int sub_meshes = mesh.SubMeshCount();
    if (sub_meshes == 0) {
        return;
    }
    const Vector3 center = GetBounds().center;
    // With 2 sub-meshes and 3 materials the items are (0, m0), (1, m1) and (1, m2). With 3
    // sub-meshes and 1 material only sub-mesh 0 is drawn, as the other indices have no material.
    const int count = std::max(sub_meshes, static_cast<int>(materials_.size()));
    for (int i = 0; i < count; ++i) {
        const std::size_t material_index = static_cast<std::size_t>(i);
        if (material_index >= materials_.size() || materials_[material_index] == nullptr) {
            continue;
        }
        const Material& material = *materials_[material_index];
        DrawItem item = MakeItem(material, camera, center);
        if (item.variant->shader == nullptr) {
            continue; // no shader of the LOD chain fits the caps: nothing to draw
        }
        item.mesh = &mesh;
        item.sub_mesh = std::min(i, sub_meshes - 1);
        item.local_to_world = local_to_world;
        // The span does not own the matrices; the caller keeps them alive until the items have
        // been drawn.
        item.skin_matrices = skin_matrices;
        out.push_back(item);
    }
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& matrix)
{
    const Vector3 center = matrix.MultiplyPoint3x4(local.center);
    // extents of the rotated box: |M| applied to the extents
    const Vector3 e = local.extents;
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // Absolute values keep negative matrix entries from shrinking the box. A quarter turn
        // about z takes extents (1, 2, 3) to (2, 1, 3).
        extents[row] =
            Mathf::Abs(matrix(row, 0)) * e.x + Mathf::Abs(matrix(row, 1)) * e.y + Mathf::Abs(matrix(row, 2)) * e.z;
    }
    Bounds out;
    out.center = center;
    out.extents = extents;
    return out;
}

namespace {

// exact, value by value (a changed box must never pass for the cached one)
bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const Bounds& a, const Bounds& b)
{
    return Same(a.center, b.center) && Same(a.extents, b.extents);
}

} // namespace

// The returned reference is to the cached box, so the next call with other inputs overwrites it.
// The offset is compared and copied by value; the pointer is not kept.
const Bounds& WorldBoundsCache::Get(const Bounds& local, const Transform& transform, const Matrix4x4* offset)
{
    const std::uint64_t pose = transform.WorldVersion();
    const bool same_offset = offset == nullptr ? !has_offset_ : has_offset_ && *offset == offset_;
    if (pose == pose_ && same_offset && Same(local, local_)) {
        return world_;
    }
    pose_ = pose;
    local_ = local;
    has_offset_ = offset != nullptr;
    if (offset != nullptr) {
        offset_ = *offset;
        // The offset is applied to the box first and the world pose second; swapping the factors
        // would give another box.
        world_ = TransformBounds(local, transform.LocalToWorldMatrix() * *offset);
    } else {
        world_ = TransformBounds(local, transform.LocalToWorldMatrix());
    }
    return world_;
}

} // namespace engine
