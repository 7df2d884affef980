/*
 * Connects rendering to the frame loop and to component loading, and puts the state shared by the
 * render classes back to its start. Both functions work only on static state, so they act on the
 * whole process and not on one scene.
 */
#include "engine/render/render.hpp"

#include "engine/assets/component_types.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/debug_draw.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/render_pipeline.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/sky.hpp"
#include "engine/render/text_mesh.hpp"

namespace engine {

void Render::Install()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    Loop::AddHook(
        FramePhase::Draw, [] { detail::RenderFrame(); }, kDrawHookOrder);
    ComponentTypes::Register<Camera>();
    ComponentTypes::Register<Light>();
    // the mesh, renderer and LOD components carry asset and object references (render_assets.hpp)
    detail::RegisterRenderComponents();
    ComponentTypes::Register<TextMesh>();
    ComponentTypes::Register<Sky>();
    ComponentTypes::Register<SceneLighting>();
}

// The hook and the component types stay registered, as the flag in Install is not touched; a test
// can reset without installing again.
void Render::Reset()
{
    detail::ResetPipeline();
    Debug::Clear();
    TextMesh::SetGlyphSource(nullptr);
    // Ownership passes to Graphics, so code that held the old backend or its frames has to fetch
    // them again.
    Graphics::SetBackend(std::make_unique<RecordingBackend>());
    Shader::ResetGlobals();
    RenderSettings::Reset();
    QualitySettings::Reset();
    Screen::Reset();
    RenderTexture::SetActive(nullptr);
    RenderTexture::ClearTemporaryPool();
    GL::invert_culling = false;
}

} // namespace engine
