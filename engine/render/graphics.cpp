/*
 * Keeps the one render backend of the process and issues immediate drawing through it. The backend
 * starts as a recording one, made on first use, and can be replaced at run time. Immediate mesh
 * draws and clears first make sure a frame has begun, then point the backend at the active render
 * texture, then issue their work; DrawMesh only queues. Resource ids are handed out here, and
 * their release is passed to the backend while it exists.
 */
#include "engine/render/graphics.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render_pipeline.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/resource.hpp"

namespace engine {

namespace {

// Resources may outlive the backend at shutdown (static textures); this plain flag says whether it is there.
bool backend_alive = false;

// The flag goes up once the backend is built and down in the destructor body, which runs before
// the member is destroyed. Resources released while the backend is being torn down therefore no
// longer reach it.
struct BackendHolder
{
    std::unique_ptr<RenderBackend> backend;
    BackendHolder() : backend(std::make_unique<RecordingBackend>()) { backend_alive = true; }
    ~BackendHolder() { backend_alive = false; }
};

BackendHolder& Holder()
{
    // Built on the first call, so static objects elsewhere can use it whatever their
    // initialisation order.
    static BackendHolder holder;
    return holder;
}

// Starts at 1, so the first resource does not get id 0.
std::uint64_t next_resource_id = 1;

} // namespace

namespace detail {

std::uint64_t NextResourceId()
{
    return next_resource_id++;
}

// Before the first use of the backend the flag is still false, so a release does not create one.
void ResourceReleased(std::uint64_t id)
{
    if (backend_alive) {
        Holder().backend->ReleaseResource(id);
    }
}

} // namespace detail

void Graphics::SetBackend(std::unique_ptr<RenderBackend> backend)
{
    if (backend == nullptr) {
        Log::Warning("Graphics::SetBackend: no backend given; the current one stays");
        return;
    }
    // The frame is ended while the old backend is still installed; the assignment below destroys
    // it.
    detail::EndFrame();
    Holder().backend = std::move(backend);
}

RenderBackend& Graphics::Backend()
{
    return *Holder().backend;
}

// Null when the installed backend is of another kind.
RecordingBackend* Graphics::Recording()
{
    return dynamic_cast<RecordingBackend*>(Holder().backend.get());
}

// Leaves destination active, so later DrawMeshNow and GL::Clear calls go there.
void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int pass)
{
    detail::BlitTo(source, detail::TargetOf(destination), material, pass);
    RenderTexture::SetActive(destination);
}

// Material and pass come from the last Material::SetPass, not from arguments. A negative sub_mesh
// draws the whole mesh.
void Graphics::DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int sub_mesh)
{
    const Material* material = nullptr;
    int pass = 0;
    detail::GetActivePass(material, pass);
    if (material == nullptr) {
        Log::Warning("Graphics::DrawMeshNow: no material pass is active (Material::SetPass first)");
        return;
    }
    const ShaderVariant& variant = material->ActiveVariant();
    if (variant.shader == nullptr) {
        return;
    }
    detail::EnsureFrame();
    RenderBackend& backend = Backend();
    backend.SetRenderTarget(detail::TargetOf(RenderTexture::Active()));
    // With three sub-meshes, -1 gives 0 to 2, and 1 gives 1 to 1. A mesh without any gives 0 to
    // -1, so the loop does not run.
    const int first = sub_mesh < 0 ? 0 : sub_mesh;
    const int last = sub_mesh < 0 ? mesh.SubMeshCount() - 1 : sub_mesh;
    if (sub_mesh >= mesh.SubMeshCount()) {
        Log::Warning("Graphics::DrawMeshNow: mesh '" + mesh.name + "' has no sub-mesh " + std::to_string(sub_mesh));
        return;
    }
    for (int s = first; s <= last; ++s) {
        DrawItem item;
        item.mesh = &mesh;
        item.sub_mesh = s;
        item.material = material;
        item.variant = &variant;
        item.pass = pass;
        item.local_to_world = matrix;
        item.render_queue = material->RenderQueue();
        backend.Draw(item);
    }
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                        int layer, Camera* camera, int sub_mesh)
{
    // Both shared pointers are handed over to the queue.
    detail::QueueMesh(std::move(mesh), matrix, std::move(material), layer, camera, sub_mesh);
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer)
{
    // Starts from the screen target, not the active render texture.
    detail::ExecuteCommands(buffer, nullptr, nullptr, detail::ScreenTarget());
}

bool GL::invert_culling = false;

void GL::Clear(bool clear_depth, bool clear_color, const Color& color)
{
    detail::EnsureFrame();
    // Set again before clearing, since earlier work may have left the backend on another target.
    Graphics::Backend().SetRenderTarget(detail::TargetOf(RenderTexture::Active()));
    Graphics::Backend().Clear(clear_depth, clear_color, color);
}

} // namespace engine
