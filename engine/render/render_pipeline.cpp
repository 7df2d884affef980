/*
 * Draws the scene camera by camera. RenderFrame opens a frame, passes the live cameras to
 * RenderCameraNow by rising depth and closes the frame. A camera pass collects draw items from
 * renderers and queued meshes, sorts them by small keys, then draws the opaque part, the sky and
 * the rest, running command lists at fixed points between them and image effects near the end.
 * Blits and command lists also work outside a camera, because they open the frame themselves. The
 * passes share one static state whose item and key lists hold just the latest collection, so calls
 * must come from one thread.
 */
#include "engine/render/render_pipeline.hpp"

#include <algorithm>
#include <bit>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/debug_draw.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_scene.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sky.hpp"

namespace engine {

struct RendererAccess
{
    // Moves the old mark to the previous one just once per frame number. A renderer marked 5 and
    // then drawn by two cameras in frame 7 ends with previous 5 and drawn 7; without the test the
    // second camera would make both 7.
    static void MarkDrawn(Renderer& r, std::uint64_t frame)
    {
        if (r.drawn_frame_ != frame) {
            r.previous_drawn_frame_ = r.drawn_frame_;
            r.drawn_frame_ = frame;
        }
    }
    // Holds the number of the collection that hid the renderer, or 0 when its group chose to show
    // it. It comes as a reference because CollectItems both writes and tests it.
    static std::uint64_t& LodHiddenPass(Renderer& r) { return r.lod_hidden_pass_; }
};

struct LODGroupAccess
{
    static void SetCurrent(LODGroup& g, int level) { g.current_ = level; }
};

struct CameraAccess
{
    // A reference to the camera's own pointer, so that the pipeline can replace the texture after
    // a size change or reset it.
    static std::shared_ptr<RenderTexture>& DepthTexture(Camera& c) { return c.depth_texture_; }
};

namespace detail {

namespace {

// Shares ownership of its mesh and material until EndFrame clears the queue. The draw items built
// from it carry raw pointers to both, so the entry must outlive the drawing.
struct QueuedMesh
{
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 matrix;
    std::shared_ptr<Material> material;
    int layer = 0;
    Ref<Camera> camera;
    // Kept apart from the reference, so that a reference that yields null is not mistaken for a
    // request to draw in every camera.
    bool any_camera = true;
    int sub_mesh = 0;
};

// An item's place in the camera's draw order: by queue, then front to back (back to front above the geometry
// queues), then the order the items were collected in. Sorting these small keys leaves the items where they are.
struct SortKey
{
    int queue;
    // The squared distance as ordered bits, inverted for queues above kQueueGeometryLast, so one
    // ascending comparison serves both directions.
    std::uint32_t distance;
    std::uint32_t index;

    bool operator<(const SortKey& other) const
    {
        if (queue != other.queue) {
            return queue < other.queue;
        }
        if (distance != other.distance) {
            return distance < other.distance;
        }
        // std::sort is not stable, so the index settles ties and keeps items of equal queue and
        // distance from swapping places between frames.
        return index < other.index;
    }
};

struct PipelineState
{
    bool frame_open = false;
    Camera* current = nullptr;
    // Not owned: whoever sets the pass must keep the material alive until it is replaced or the
    // pipeline is reset.
    const Material* pass_material = nullptr;
    int pass = 0;
    std::vector<QueuedMesh> queued;
    // the frame being drawn: a renderer drawn by a camera in it carries this number (its drawn_frame_)
    std::uint64_t drawn_frame = 0;
    // the last frame that was finished
    std::uint64_t finished_frame = 0;
    // scratch reused between cameras: the camera's items as collected, and their draw order
    std::vector<DrawItem> items;
    std::vector<SortKey> order;
    std::vector<LightState> lights;
    // the camera pass being collected: a renderer its LOD group hides for this camera carries this number
    std::uint64_t lod_pass = 0;
    // the scene's renderers, copied for a pass (a renderer may add or remove renderers while it builds its items)
    std::vector<Renderer*> renderers;
};

PipelineState& State()
{
    static PipelineState state;
    return state;
}

const int kMainTexId = PropertyToId("_MainTex");

bool InMask(int mask, int layer)
{
    // The & 31 keeps the shift within the 32 bits of the mask, so layer 33 tests the same bit as
    // layer 1. With mask 4, layer 2 passes and layer 3 does not.
    return (static_cast<unsigned>(mask) & (1u << static_cast<unsigned>(layer & 31))) != 0;
}

// A float as an unsigned number in the same order (both zeros alike; NaN after everything).
std::uint32_t OrderedBits(float value)
{
    // Negative zero compares equal to zero but has its sign bit set. Storing plain zero gives both
    // the same bits, so that the tie falls to the index.
    if (value == 0.0f) {
        value = 0.0f;
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Positive values get the top bit set and negative ones are inverted, which puts negatives
    // below positives and reverses their order among themselves. For example, -1.0 (0xBF800000)
    // becomes 0x407FFFFF, 0.0 becomes 0x80000000 and 1.0 (0x3F800000) becomes 0xBF800000.
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

void SortItems(const std::vector<DrawItem>& items, std::vector<SortKey>& order)
{
    order.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const std::uint32_t distance = OrderedBits(item.sort_distance);
        const bool transparent = item.render_queue > kQueueGeometryLast;
        // Inverting the bits turns near-to-far into far-to-near for blending. Distances 1 and 4
        // give 0xBF800000 and 0xC0800000; inverted they are 0x407FFFFF and 0x3F7FFFFF, so the item
        // at 4 is drawn first.
        order[i] = SortKey{item.render_queue, transparent ? ~distance : distance, static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end());
}

constexpr std::size_t kPrefetchAhead = 8;

void PrefetchLines(const void* start, int lines)
{
    const char* p = static_cast<const char*>(start);
    for (int i = 0; i < lines; ++i) {
        // Steps by 64 bytes, taken as the size of a cache line. A prefetch is just a hint and does
        // not fault on a bad address, so running past the end of a small object does no harm.
        __builtin_prefetch(p + 64 * i);
    }
}

// Fills the shared items and their draw order for one camera, replacing those of the collection
// before. LOD groups go first, because their marks decide which renderers the second loop skips.
void CollectItems(Camera& camera, const CameraState& state)
{
    PipelineState& s = State();
    s.items.clear();
    // A fresh number makes the marks of earlier collections stale at once, with no need to clear
    // them on the renderers. It is raised before use, so it starts at 1 and the 0 written for
    // shown renderers does not match it.
    const std::uint64_t pass = ++s.lod_pass;
    const std::vector<LODGroup*>& groups = Scene().lod_groups;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        if (index + 2 * kPrefetchAhead < groups.size()) {
            PrefetchLines(groups[index + 2 * kPrefetchAhead], 3);
        }
        // Reading the transform's address goes through the group itself, so this waits until the
        // group's own memory, asked for eight steps earlier, has had time to arrive. At index 0
        // the loop asks for group 16 and the transform of group 8.
        if (index + kPrefetchAhead < groups.size()) {
            PrefetchLines(&groups[index + kPrefetchAhead]->GetTransform(), 2);
        }
        LODGroup* group = groups[index];
        if (!group->IsActiveAndEnabled()) {
            continue;
        }
        const int level = group->SelectLOD(camera);
        LODGroupAccess::SetCurrent(*group, level);
        const auto& lods = group->GetLODs();
        for (std::size_t i = 0; i < lods.size(); ++i) {
            // A negative level matches no index, so the renderers of all the group's levels are
            // hidden.
            if (static_cast<int>(i) != level) {
                for (const auto& r : lods[i].renderers) {
                    if (Renderer* renderer = r.Get()) {
                        RendererAccess::LodHiddenPass(*renderer) = pass;
                    }
                }
            }
        }
        // Runs after the hiding loop because a renderer may be listed in several levels. If it is
        // in levels 0 and 1 and level 1 is chosen, the loop above hides it for level 0 and this
        // one shows it again.
        if (level >= 0) {
            for (const auto& r : lods[static_cast<std::size_t>(level)].renderers) {
                if (Renderer* renderer = r.Get()) {
                    RendererAccess::LodHiddenPass(*renderer) = 0;
                }
            }
        }
    }

    // The product takes world space straight to clip space, so the world bounds of renderers and
    // queued meshes can be tested without transforming them into camera space.
    const Frustum frustum(state.projection * state.world_to_camera);
    s.renderers.assign(Scene().renderers.begin(), Scene().renderers.end());
    const std::size_t count = s.renderers.size();
    for (std::size_t index = 0; index < count; ++index) {
        // The loop waits on memory, not on work: renderers and their objects lie all over the heap. Ask for the
        // renderers a few steps ahead, and for the objects of those already asked for.
        if (index + 2 * kPrefetchAhead < count) {
            PrefetchLines(s.renderers[index + 2 * kPrefetchAhead], 4);
        }
        if (index + kPrefetchAhead < count) {
            const Object& object = s.renderers[index + kPrefetchAhead]->GetObject();
            PrefetchLines(&object.transform, 1);
            PrefetchLines(&object.Tag(), 1); // the line of the layer
        }
        Renderer* r = s.renderers[index];
        // the LOD mark first: the loop over the groups just wrote it, so it is at hand
        if (RendererAccess::LodHiddenPass(*r) == pass || !r->IsActiveAndEnabled() ||
            !InMask(state.culling_mask, r->GetObject().Layer())) {
            continue;
        }
        if (!frustum.Intersects(r->GetBounds())) {
            continue;
        }
        const std::size_t before = s.items.size();
        r->BuildDrawItems(s.items, state);
        // A renderer inside the frustum may still add nothing, and then it does not count as drawn
        // in this frame.
        if (s.items.size() > before) {
            RendererAccess::MarkDrawn(*r, s.drawn_frame);
        }
    }

    // Queued meshes stay in the list until EndFrame, so each camera of the frame goes through them
    // again and applies its own mask, camera and frustum tests.
    for (const QueuedMesh& q : s.queued) {
        if (q.mesh == nullptr || q.material == nullptr || !InMask(state.culling_mask, q.layer)) {
            continue;
        }
        if (!q.any_camera && q.camera.Get() != &camera) {
            continue;
        }
        if (q.sub_mesh < 0 || q.sub_mesh >= q.mesh->SubMeshCount()) {
            continue;
        }
        if (!frustum.Intersects(TransformBounds(q.mesh->GetBounds(), q.matrix))) {
            continue;
        }
        DrawItem item;
        item.mesh = q.mesh.get();
        item.sub_mesh = q.sub_mesh;
        item.material = q.material.get();
        item.variant = &q.material->ActiveVariant();
        // A variant without a shader cannot be drawn, so the item is dropped here and the draw
        // loops need no test of their own.
        if (item.variant->shader == nullptr) {
            continue;
        }
        item.local_to_world = q.matrix;
        item.render_queue = q.material->RenderQueue();
        item.layer = q.layer;
        // The squared length sorts in the same order as the length and saves a square root:
        // distances 2 and 3 compare as 4 and 9.
        item.sort_distance = (q.matrix.GetPosition() - state.position).SqrMagnitude();
        s.items.push_back(item);
    }
    SortItems(s.items, s.order);
}

void RunEvent(Camera& camera, CameraEvent event, const CameraState& state, const RenderTarget& camera_target)
{
    // a copy: a list may detach itself (or others) while it runs
    const auto buffers = camera.GetCommandBuffers(event);
    for (const auto& buffer : buffers) {
        ExecuteCommands(*buffer, &camera, &state, camera_target);
    }
    // The lists may have left another target bound, so the camera's is set again for the draws
    // that follow. With no lists nothing has changed and the call is saved.
    if (!buffers.empty()) {
        Graphics::Backend().SetRenderTarget(camera_target);
    }
}

// The depth of the camera's opaque draws (the items already collected), drawn into the camera's own depth texture
// before its colour pass and published as the global "_CameraDepthTexture" for the draws that follow.
void DrawDepthTexture(Camera& camera, const CameraState& state)
{
    std::shared_ptr<RenderTexture>& texture = CameraAccess::DepthTexture(camera);
    // The fraction of the viewport is cut off and at least one pixel kept, so a viewport 0.5 wide
    // still gives a valid texture.
    const int width = std::max(1, static_cast<int>(state.target.viewport.width));
    const int height = std::max(1, static_cast<int>(state.target.viewport.height));
    // The texture is kept from frame to frame and made anew just when the viewport's size in whole
    // pixels changes.
    if (texture == nullptr || texture->Width() != width || texture->Height() != height) {
        if (texture != nullptr) {
            texture->Release();
        }
        texture = std::make_shared<RenderTexture>(width, height, 24, RenderTextureFormat::Depth);
        texture->name = Camera::kDepthTextureName;
        texture->filter_mode = FilterMode::Point;
        texture->wrap_mode = TextureWrapMode::Clamp;
        texture->Create();
    }
    RenderBackend& backend = Graphics::Backend();
    backend.SetRenderTarget(TargetOf(texture.get()));
    backend.Clear(true, false, Color::clear);
    const PipelineState& s = State();
    for (const SortKey& key : s.order) {
        const DrawItem& item = s.items[key.index];
        // The order is sorted by queue first, so the first item above the geometry queues ends the
        // opaque part.
        if (item.render_queue > kQueueGeometryLast) {
            break;
        }
        backend.Draw(item);
    }
    backend.SetRenderTarget(state.target);
    Shader::SetGlobalTexture(Camera::kDepthTextureName, texture);
}

// A camera that no longer asks for its depth gives its texture up.
void DropDepthTexture(Camera& camera)
{
    std::shared_ptr<RenderTexture>& texture = CameraAccess::DepthTexture(camera);
    if (texture == nullptr) {
        return;
    }
    // Cameras share this global name. It is cleared just when it still points to this camera's
    // texture, so that one published by another camera stays, and before the release, so that no
    // shader is left with a released texture.
    if (Shader::GetGlobalTexture(Camera::kDepthTextureName) == texture) {
        Shader::SetGlobalTexture(Camera::kDepthTextureName, nullptr);
    }
    texture->Release();
    texture.reset();
}

std::shared_ptr<Material>& BlitCopyMaterial()
{
    // Made on the first blit without a material rather than at program start, so the shader is
    // looked up once the engine is running. Later blits share it and overwrite its main texture.
    static std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find("Hidden/BlitCopy"));
    return material;
}

void Create(RenderTexture* texture)
{
    if (texture != nullptr && !texture->IsCreated()) {
        texture->Create();
    }
}

} // namespace

std::uint64_t FinishedFrame()
{
    return State().finished_frame;
}

RenderTarget ScreenTarget()
{
    RenderTarget target;
    target.width = Screen::width;
    target.height = Screen::height;
    target.viewport = Rect(0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    return target;
}

RenderTarget TargetOf(RenderTexture* texture)
{
    // A null texture stands for the screen throughout the pipeline, so callers can pass a camera's
    // or an effect's target on without a test.
    if (texture == nullptr) {
        return ScreenTarget();
    }
    RenderTarget target;
    target.texture = texture;
    target.width = texture->Width();
    target.height = texture->Height();
    target.viewport = Rect(0, 0, static_cast<float>(target.width), static_cast<float>(target.height));
    return target;
}

// Safe to call repeatedly: the first call opens the frame and later ones do nothing until EndFrame
// or ResetPipeline. Camera rendering, blits and command lists call it, so drawing before
// RenderFrame joins the same frame.
void EnsureFrame()
{
    PipelineState& s = State();
    if (!s.frame_open) {
        s.frame_open = true;
        ++s.drawn_frame;
        Graphics::Backend().BeginFrame(Time::frame_count, Screen::width, Screen::height);
    }
}

void EndFrame()
{
    PipelineState& s = State();
    if (!s.frame_open) {
        return;
    }
    // (a renderer is visible from now on when it carries this frame's number)
    s.finished_frame = s.drawn_frame;
    // Moves past the finished number, so that marks made later cannot be confused with it.
    // Starting at 0, the first frame draws as 1 and finishes as 1, the counter goes to 2, and the
    // next EnsureFrame draws as 3.
    ++s.drawn_frame;
    s.queued.clear();
    s.frame_open = false;
    Graphics::Backend().EndFrame();
    RenderTexture::CollectTemporaries(Time::frame_count);
}

void RenderFrame()
{
    EnsureFrame();
    BeginDebugFrame();
    // A copy, because rendering a camera may add or remove cameras. The stable sort keeps cameras
    // of equal depth in scene order.
    std::vector<Camera*> cameras = Scene().cameras;
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras) {
        // a camera destroyed or disabled by an earlier camera's work is skipped
        const auto& live = Scene().cameras;
        // The pointer is first looked up by address in the live list and used just when found,
        // since a destroyed camera must not be dereferenced.
        if (std::find(live.begin(), live.end(), camera) != live.end() && camera->IsActiveAndEnabled()) {
            RenderCameraNow(*camera);
        }
    }
    EndDebugFrame();
    EndFrame();
}

void RenderCameraNow(Camera& camera)
{
    PipelineState& s = State();
    EnsureFrame();
    CameraState state = camera.BuildState();
    if (state.target.viewport.width <= 0 || state.target.viewport.height <= 0) {
        return;
    }
    state.invert_culling = GL::invert_culling;
    Create(state.target.texture);

    // Saved and put back at the end, so that a camera rendered from within another one's pass
    // leaves the outer camera current again.
    Camera* previous = s.current;
    s.current = &camera;

    // image effects on the camera's object, in the order they were added
    std::vector<ImageEffect*> effects;
    for (ImageEffect* effect : camera.GetComponents<ImageEffect>()) {
        if (effect->IsActiveAndEnabled()) {
            effects.push_back(effect);
        }
    }
    // Kept because image effects divert the camera into a temporary image of the viewport's size.
    // The last effect writes to this target's texture.
    const RenderTarget final_target = state.target;
    std::shared_ptr<RenderTexture> image;
    if (!effects.empty()) {
        const int w = static_cast<int>(state.target.viewport.width);
        const int h = static_cast<int>(state.target.viewport.height);
        image = RenderTexture::GetTemporary(
            w, h, 24, camera.allow_hdr ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default);
        image->Create();
        state.target = TargetOf(image.get());
    }

    RenderBackend& backend = Graphics::Backend();
    s.lights.clear();
    for (const Light* light : Scene().lights) {
        if (light->IsActiveAndEnabled()) {
            s.lights.push_back(light->BuildState());
        }
    }
    backend.BeginCamera(state, RenderSettings::BuildState(), s.lights);
    backend.SetRenderTarget(state.target);
    switch (state.clear_flags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        backend.Clear(true, true, state.background);
        break;
    case CameraClearFlags::Depth:
        backend.Clear(true, false, state.background);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    // the depth texture is drawn from the items the colour pass then draws, collected once before it
    const bool wants_depth = (state.depth_texture_mode & kDepthTexture) != 0;
    // A mode other than none runs both depth events even when it lacks the depth flag; just the
    // flag leads to the collection and the depth draw.
    if (state.depth_texture_mode != kDepthTextureNone) {
        RunEvent(camera, CameraEvent::BeforeDepthTexture, state, state.target);
        if (wants_depth) {
            CollectItems(camera, state);
            DrawDepthTexture(camera, state);
        }
        RunEvent(camera, CameraEvent::AfterDepthTexture, state, state.target);
    }
    if (!wants_depth) {
        DropDepthTexture(camera);
    }
    RunEvent(camera, CameraEvent::BeforeForwardOpaque, state, state.target);
    if (!wants_depth) {
        CollectItems(camera, state);
    }
    // One index serves both draw loops: it stops at the first item above the geometry queues, and
    // the loop after the sky goes on from there.
    std::size_t i = 0;
    for (; i < s.order.size() && s.order[i].queue <= kQueueGeometryLast; ++i) {
        backend.Draw(s.items[s.order[i].index]);
    }
    RunEvent(camera, CameraEvent::AfterForwardOpaque, state, state.target);
    RunEvent(camera, CameraEvent::BeforeSkybox, state, state.target);
    if (state.clear_flags == CameraClearFlags::Skybox) {
        DrawSky(state, backend);
    }
    RunEvent(camera, CameraEvent::AfterSkybox, state, state.target);
    RunEvent(camera, CameraEvent::BeforeForwardAlpha, state, state.target);
    for (; i < s.order.size(); ++i) {
        backend.Draw(s.items[s.order[i].index]);
    }
    RunEvent(camera, CameraEvent::AfterForwardAlpha, state, state.target);
    // Tests the final target and not the current one, because with image effects a screen camera
    // is drawing into a temporary texture at this point. Cameras that render into a texture get no
    // debug lines.
    if (final_target.texture == nullptr && !Debug::Lines().empty()) {
        backend.DrawLines(Debug::Lines());
    }
    RunEvent(camera, CameraEvent::BeforeImageEffects, state, state.target);

    if (!effects.empty()) {
        std::shared_ptr<RenderTexture> source = image;
        // Chains the effects through temporaries. With three effects the image goes to A, A to B
        // and B to the final target; A is released after the second effect and B after the third.
        // The image itself stays until the end of the pass, because its descriptor is the pattern
        // for the others.
        for (std::size_t e = 0; e < effects.size(); ++e) {
            const bool last = e + 1 == effects.size();
            std::shared_ptr<RenderTexture> next;
            if (!last) {
                next = RenderTexture::GetTemporary(image->Descriptor());
            }
            RenderTexture* destination = last ? final_target.texture : next.get();
            effects[e]->OnRenderImage(*source, destination);
            if (source != image) {
                RenderTexture::ReleaseTemporary(source);
            }
            source = next;
        }
        state.target = final_target;
        backend.SetRenderTarget(final_target);
    }

    RunEvent(camera, CameraEvent::AfterImageEffects, state, state.target);
    RunEvent(camera, CameraEvent::AfterEverything, state, state.target);
    backend.EndCamera();
    if (image != nullptr) {
        RenderTexture::ReleaseTemporary(image);
    }
    s.current = previous;
}

Camera* CurrentCamera()
{
    return State().current;
}

void SetActivePass(const Material* material, int pass)
{
    State().pass_material = material;
    State().pass = pass;
}

void GetActivePass(const Material*& material, int& pass)
{
    material = State().pass_material;
    pass = State().pass;
}

// Draws source through the material, or through the shared copy material when none is given. The
// source is also stored as the material's main texture, and it stays there after the blit. A null
// source leaves that texture as it was.
void BlitTo(const Texture* source, const RenderTarget& destination, Material* material, int pass)
{
    EnsureFrame();
    Material* used = material != nullptr ? material : BlitCopyMaterial().get();
    if (source != nullptr) {
        // The material needs shared ownership, so a texture not held by a shared_ptr is skipped
        // here and reaches the backend just through the item.
        if (auto shared = source->weak_from_this().lock()) {
            used->SetTexture(kMainTexId, std::const_pointer_cast<Texture>(shared));
        }
    }
    Create(destination.texture);
    BlitItem item;
    item.source = source;
    item.destination = destination;
    item.material = used;
    item.variant = &used->ActiveVariant();
    item.pass = pass;
    if (item.variant->shader == nullptr) {
        return;
    }
    // A pass beyond the last gives a warning and no draw. A negative pass goes through to the
    // backend as it is.
    if (pass >= used->PassCount()) {
        Log::Warning("Blit: material '" + used->name + "' has no pass " + std::to_string(pass));
        return;
    }
    Graphics::Backend().Blit(item);
}

void QueueMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int layer,
               Camera* camera, int sub_mesh)
{
    QueuedMesh q;
    q.mesh = std::move(mesh);
    q.matrix = matrix;
    q.material = std::move(material);
    q.layer = layer;
    q.camera = camera;
    // Decided from the argument now: null means the mesh is drawn by each camera that passes the
    // other tests.
    q.any_camera = camera == nullptr;
    q.sub_mesh = sub_mesh;
    State().queued.push_back(std::move(q));
}

namespace {

// What one run of a command list carries from command to command: the camera's target, the target
// now in use and the temporaries by name id.
struct CommandRun
{
    Camera* camera;
    const CameraState* state;
    RenderTarget camera_target;
    RenderTarget current;
    std::map<int, std::shared_ptr<RenderTexture>> temporaries;

    // a target for a command; false (with a warning) when it names nothing
    bool ResolveTarget(const RenderTargetIdentifier& id, RenderTarget& out) const
    {
        switch (id.Builtin()) {
        case BuiltinRenderTextureType::CameraTarget:
            out = camera_target;
            return true;
        case BuiltinRenderTextureType::CurrentActive:
            out = current;
            return true;
        case BuiltinRenderTextureType::None:
            break;
        }
        if (const auto& texture = id.GetTexture()) {
            auto* rt = dynamic_cast<RenderTexture*>(texture.get());
            if (rt == nullptr) {
                Log::Warning("Command list: texture '" + texture->name + "' is not a render texture to draw into");
                return false;
            }
            out = TargetOf(rt);
            return true;
        }
        // Temporaries of this list are searched before the globals, so a temporary hides a global
        // texture of the same name.
        if (const auto it = temporaries.find(id.NameId()); it != temporaries.end()) {
            out = TargetOf(it->second.get());
            return true;
        }
        if (auto global = Shader::Globals().GetTexture(id.NameId())) {
            if (auto* rt = dynamic_cast<RenderTexture*>(global.get())) {
                out = TargetOf(rt);
                return true;
            }
        }
        Log::Warning("Command list: no target named '" + PropertyName(id.NameId()) + "'");
        return false;
    }

    // a texture to read; the screen reads as null
    std::shared_ptr<Texture> ResolveSource(const RenderTargetIdentifier& id, bool& found) const
    {
        // Success is told apart from the result, since null is a valid answer that means the
        // screen.
        found = true;
        RenderTexture* builtin = nullptr;
        switch (id.Builtin()) {
        case BuiltinRenderTextureType::CameraTarget:
            builtin = camera_target.texture;
            break;
        case BuiltinRenderTextureType::CurrentActive:
            builtin = current.texture;
            break;
        case BuiltinRenderTextureType::None:
            if (const auto& texture = id.GetTexture()) {
                return texture;
            }
            if (const auto it = temporaries.find(id.NameId()); it != temporaries.end()) {
                return it->second;
            }
            if (auto global = Shader::Globals().GetTexture(id.NameId())) {
                return global;
            }
            found = false;
            Log::Warning("Command list: no texture named '" + PropertyName(id.NameId()) + "'");
            return nullptr;
        }
        if (builtin == nullptr) {
            return nullptr;
        }
        return builtin->weak_from_this().lock();
    }
};

void SetGlobal(int id, const ShaderValue& value)
{
    std::visit(
        [id](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, float>) {
                Shader::SetGlobalFloat(id, v);
            } else if constexpr (std::is_same_v<V, int>) {
                Shader::SetGlobalInt(id, v);
            } else if constexpr (std::is_same_v<V, Color>) {
                Shader::SetGlobalColor(id, v);
            } else if constexpr (std::is_same_v<V, Vector4>) {
                Shader::SetGlobalVector(id, v);
            } else if constexpr (std::is_same_v<V, std::shared_ptr<Texture>>) {
                Shader::SetGlobalTexture(id, v);
            } else {
                Shader::SetGlobalMatrix(id, v);
            }
        },
        value);
}

// Zero or more is a size in pixels, and a negative number divides the camera's size. For a width
// of 1920, -1 gives 1920 and -2 gives 960. Both ways end at one pixel or more: 0 gives 1, and -4
// on a width of 2 also gives 1.
int TemporarySize(int requested, int camera_size)
{
    if (requested >= 0) {
        return std::max(1, requested);
    }
    return std::max(1, camera_size / -requested);
}

} // namespace

void ExecuteCommands(const CommandBuffer& buffer, Camera* camera, const CameraState* state,
                     const RenderTarget& camera_target)
{
    EnsureFrame();
    RenderBackend& backend = Graphics::Backend();
    // The list starts out drawing into the camera's target, which is both the fixed and the
    // current target until a command changes the latter.
    CommandRun run{camera, state, camera_target, camera_target, {}};
    const int camera_width = camera != nullptr ? camera->PixelWidth() : Screen::width;
    const int camera_height = camera != nullptr ? camera->PixelHeight() : Screen::height;
    CameraState fallback_state;
    const CameraState& view = state != nullptr ? *state : fallback_state;

    for (const CommandBuffer::Command& command : buffer.Commands()) {
        if (const auto* c = std::get_if<CommandBuffer::BlitCommand>(&command)) {
            bool found = false;
            const std::shared_ptr<Texture> source = run.ResolveSource(c->source, found);
            RenderTarget destination;
            if (found && run.ResolveTarget(c->destination, destination)) {
                BlitTo(source.get(), destination, c->material.get(), c->pass);
                // A blit moves the current target without binding it on the backend, which is why
                // clear and draw commands bind it again before their work.
                run.current = destination;
            }
        } else if (const auto* t = std::get_if<CommandBuffer::SetTargetCommand>(&command)) {
            RenderTarget target;
            if (run.ResolveTarget(t->target, target)) {
                Create(target.texture);
                run.current = target;
                backend.SetRenderTarget(target);
            }
        } else if (const auto* clear = std::get_if<CommandBuffer::ClearCommand>(&command)) {
            backend.SetRenderTarget(run.current);
            backend.Clear(clear->depth, clear->color, clear->color_value);
        } else if (const auto* dr = std::get_if<CommandBuffer::DrawRendererCommand>(&command)) {
            Renderer* renderer = dr->renderer.Get();
            if (renderer == nullptr || dr->material == nullptr) {
                continue;
            }
            std::vector<DrawItem> items;
            renderer->BuildDrawItems(items, view);
            backend.SetRenderTarget(run.current);
            for (DrawItem& item : items) {
                // Picks the first item with the wanted sub-mesh and draws just that one. An item
                // without a mesh has no sub-meshes to compare, so it is accepted for any number.
                if (item.sub_mesh != dr->sub_mesh && item.mesh != nullptr) {
                    continue;
                }
                item.material = dr->material.get();
                item.variant = &dr->material->ActiveVariant();
                item.pass = dr->pass;
                item.render_queue = dr->material->RenderQueue();
                if (item.variant->shader != nullptr) {
                    backend.Draw(item);
                }
                break;
            }
        } else if (const auto* dm = std::get_if<CommandBuffer::DrawMeshCommand>(&command)) {
            if (dm->mesh == nullptr || dm->material == nullptr || dm->sub_mesh < 0 ||
                dm->sub_mesh >= dm->mesh->SubMeshCount()) {
                continue;
            }
            DrawItem item;
            item.mesh = dm->mesh.get();
            item.sub_mesh = dm->sub_mesh;
            item.material = dm->material.get();
            item.variant = &dm->material->ActiveVariant();
            item.pass = dm->pass;
            item.local_to_world = dm->matrix;
            item.render_queue = dm->material->RenderQueue();
            if (item.variant->shader != nullptr) {
                backend.SetRenderTarget(run.current);
                backend.Draw(item);
            }
        } else if (const auto* g = std::get_if<CommandBuffer::SetGlobalCommand>(&command)) {
            SetGlobal(g->id, g->value);
        } else if (const auto* gt = std::get_if<CommandBuffer::SetGlobalTextureCommand>(&command)) {
            bool found = false;
            std::shared_ptr<Texture> texture = run.ResolveSource(gt->texture, found);
            // A source that resolves to the screen is found but null, and the global is then set
            // to null. One that was not found leaves the global alone.
            if (found) {
                Shader::SetGlobalTexture(gt->id, std::move(texture));
            }
        } else if (const auto* get = std::get_if<CommandBuffer::GetTemporaryCommand>(&command)) {
            // Asking again for an id in use gives the earlier texture back first; overwriting the
            // entry would lose it without a release.
            if (const auto it = run.temporaries.find(get->id); it != run.temporaries.end()) {
                RenderTexture::ReleaseTemporary(it->second);
            }
            auto texture =
                RenderTexture::GetTemporary(TemporarySize(get->width, camera_width),
                                            TemporarySize(get->height, camera_height), get->depth_bits, get->format);
            texture->filter_mode = get->filter;
            texture->Create();
            run.temporaries[get->id] = texture;
            Shader::SetGlobalTexture(get->id, texture);
        } else if (const auto* rel = std::get_if<CommandBuffer::ReleaseTemporaryCommand>(&command)) {
            if (const auto it = run.temporaries.find(rel->id); it != run.temporaries.end()) {
                RenderTexture::ReleaseTemporary(it->second);
                run.temporaries.erase(it);
            }
        }
    }
    // Temporaries that the list did not release itself are returned here, so they do not outlive
    // the run.
    for (auto& [id, texture] : run.temporaries) {
        RenderTexture::ReleaseTemporary(texture);
    }
}

void ResetPipeline()
{
    PipelineState& s = State();
    s.queued.clear();
    // Moves the number on, so that renderers marked in the frame being dropped do not count as
    // drawn in the next one. The LOD counter is left alone, because renderers may still carry
    // marks from before and a restarted count could match them.
    ++s.drawn_frame;
    // Items hold raw pointers to meshes and materials, which may go away with the queue and the
    // scene.
    s.items.clear();
    s.order.clear();
    s.pass_material = nullptr;
    s.pass = 0;
    s.current = nullptr;
    s.frame_open = false;
}

} // namespace detail
} // namespace engine
