// GlBackend: the shadow map of a camera's first shadowing directional light, drawn from the casters of its pass
// before the pass's draws that receive it.

#include <algorithm>

#include "engine/render/frustum.hpp"
#include "engine/render/gl_backend_impl.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

// map sizes by the quality level's shadow resolution
int MapSize(ShadowResolution resolution)
{
    switch (resolution) {
    case ShadowResolution::Low:
        return 512;
    case ShadowResolution::Medium:
        return 1024;
    case ShadowResolution::High:
        return 2048;
    case ShadowResolution::VeryHigh:
        return 4096;
    }
    // A value outside the named levels gets the Medium size.
    return 1024;
}

} // namespace

// Decides whether the pass gets a shadow map and readies the texture and the light's view, without
// drawing. shadows_wanted is raised only on the last line, so every early return leaves both flags
// false and shadow_light at -1. DrawShadowMap relies on the size, framebuffer and view set here.
void GlBackend::Impl::PrepareShadows()
{
    shadows_wanted = false;
    shadows_ready = false;
    shadow_light = -1;
    if (environment.shadows == ShadowQuality::Disable || environment.shadow_distance <= 0.0f ||
        shadow_program == nullptr) {
        return;
    }
    // The first match in list order wins, with hard or soft shadows alike; later directional
    // lights get no map.
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (lights[i].type == LightType::Directional && lights[i].shadows != LightShadows::None) {
            shadow_light = static_cast<int>(i);
            break;
        }
    }
    if (shadow_light < 0) {
        return;
    }
    const LightState& light = lights[static_cast<std::size_t>(shadow_light)];
    // Soft filtering needs both the light and the quality level to ask for it; a Soft light under
    // any other enabled quality gets hard shadows.
    shadow_soft = light.shadows == LightShadows::Soft && environment.shadows == ShadowQuality::All;
    shadow_strength = std::clamp(light.shadow_strength, 0.0f, 1.0f);
    GLint max_size = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // The driver's limit caps the size: VeryHigh asks for 4096, but a limit of 2048 gives 2048. A
    // query that leaves max_size at 0 still yields 512.
    const int size = std::min(MapSize(QualitySettings::shadow_resolution), std::max(max_size, 512));
    // Storage is made again only when the size changes; the texture and framebuffer names are
    // generated once and reused.
    if (size != shadow_size || shadow_fbo == 0) {
        if (shadow_texture == 0) {
            gl::GenTextures(1, &shadow_texture);
            gl::GenFramebuffers(1, &shadow_fbo);
        }
        shadow_size = size;
        gl::BindTexture(GL_TEXTURE_2D, shadow_texture);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                       nullptr);
        // compared in the sampler: linear filtering gives four-tap smoothing for free
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling now returns the result of the comparison instead of a depth: 1 where the
        // reference is at or nearer than the stored depth, so lit.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture, 0);
        // The framebuffer has no colour attachment, so both colour buffers must be none for it to
        // count as complete in OpenGL 3.3.
        gl::DrawBuffer(GL_NONE);
        gl::ReadBuffer(GL_NONE);
        gl::BindFramebuffer(GL_FRAMEBUFFER, target_fbo);
    }
    // Fitted with the capped size rather than the one the quality level asked for.
    shadow_view = GlFitShadowView(camera, light.direction, environment.shadow_distance, shadow_size);
    shadows_wanted = true;
}

// Draws the depth of the queued casters as the light sees them, all with the one shadow_program,
// then binds the pass's target again so its own draws can follow.
void GlBackend::Impl::DrawShadowMap()
{
    // Holds even when no caster qualifies: the map is then cleared to 1.0, which compares as lit
    // everywhere.
    shadows_ready = true;
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    gl::Viewport(0, 0, shadow_size, shadow_size);
    // glClear obeys the scissor box, so it has to cover the whole map or old depths would stay at
    // the edges.
    gl::Scissor(0, 0, shadow_size, shadow_size);
    // Depth writes have to be on before the clear, since the depth mask applies to glClear too.
    // Culling is off so that both faces of a surface cast.
    ApplyState(GlRenderState{GlBlend::Off, GlCull::Off, true, true, -1, -1}, false);
    gl::ClearDepth(1.0);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // pushes the stored depth back a little so that lit surfaces do not shadow themselves
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // The 2 scales with the polygon's depth slope; the 8 counts smallest resolvable depth steps.
    gl::PolygonOffset(2.0f, 8.0f);
    GlProgram& program = *shadow_program;
    Use(program);
    const Matrix4x4 view_projection = shadow_view.projection * shadow_view.view;
    GlUploadMatrix(program.matrix_vp, view_projection);
    // a draw outside the map's view would be clipped away anyway
    const Frustum view(view_projection);
    program.camera_serial = 0;
    for (std::size_t i = 0; i < pending_count; ++i) {
        const GlPendingDraw& p = pending[i];
        const DrawItem& item = p.item;
        // The ShadowCaster pass serves only as a sign that the shader casts; its program is not
        // used here. Draws queued after the geometry queues cast nothing.
        if (item.mesh == nullptr || item.shadow_casting == ShadowCastingMode::Off ||
            item.render_queue > kQueueGeometryLast || item.variant->shader->FindPass("ShadowCaster") < 0) {
            continue;
        }
        // rigid casters outside the map's view are skipped (skinned ones have no box here)
        if (p.skin.empty() && !view.Intersects(TransformBounds(item.mesh->GetBounds(), item.local_to_world))) {
            continue;
        }
        GlMesh* mesh = MeshFor(*item.mesh);
        // The index is checked against the uploaded parts, so the lookup below stays in range.
        if (mesh == nullptr || item.sub_mesh < 0 || item.sub_mesh >= static_cast<int>(mesh->parts.size())) {
            continue;
        }
        const GlMesh::Part& part = mesh->parts[static_cast<std::size_t>(item.sub_mesh)];
        Matrix4x4 object_to_world = item.local_to_world;
        const bool skinned = UploadSkin(item, p.skin, mesh, object_to_world);
        // A skinned draw gets the identity here, and its matrix goes to skin_fallback below
        // instead.
        GlUploadMatrix(program.object_to_world, skinned ? Matrix4x4::identity : object_to_world);
        // A negative location means the program lacks the uniform. Otherwise it is set for each
        // draw, because uniforms persist and a rigid mesh would inherit the 1 of a skinned one
        // before it.
        if (program.skinned >= 0) {
            gl::Uniform1i(program.skinned, skinned ? 1 : 0);
        }
        if (skinned) {
            gl::ActiveTexture(GL_TEXTURE0 + kBoneBufferUnit);
            gl::BindTexture(GL_TEXTURE_BUFFER, bone_texture);
            if (program.bone_count >= 0) {
                gl::Uniform1i(program.bone_count, static_cast<GLint>(p.skin.size()));
            }
            GlUploadMatrix(program.skin_fallback, object_to_world);
        }
        gl::BindVertexArray(mesh->vao);
        // With an index buffer bound through the vertex array, the pointer argument is a byte
        // offset into that buffer.
        gl::DrawElements(part.mode, part.count, mesh->index_type, reinterpret_cast<const void*>(part.offset));
        ++stats.shadow_draw_calls;
    }
    gl::BindVertexArray(0);
    // Left on, the offset would shift the depths of the pass's own draws.
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    BindTarget(target);
}

} // namespace engine
