// GlBackend: creation, frames, cameras, targets, draws and blits.

#include "engine/render/gl_backend.hpp"

#include "engine/core/log.hpp"
#include "engine/render/gl_backend_impl.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

// the render model's blend factor numbers as GL factors
GLenum BlendFactor(int factor)
{
    // ApplyState comes here only when both factors are 0 or more, a negative one meaning that none
    // is given. A number past the table, such as 11, gives GL_ONE.
    switch (factor) {
    case 0:
        return GL_ZERO;
    case 1:
        return GL_ONE;
    case 2:
        return GL_DST_COLOR;
    case 3:
        return GL_SRC_COLOR;
    case 4:
        return GL_ONE_MINUS_DST_COLOR;
    case 5:
        return GL_SRC_ALPHA;
    case 6:
        return GL_ONE_MINUS_SRC_COLOR;
    case 7:
        return GL_DST_ALPHA;
    case 8:
        return GL_ONE_MINUS_DST_ALPHA;
    case 9:
        return GL_SRC_ALPHA_SATURATE;
    case 10:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

// The scissor box follows the viewport because glClear ignores the viewport but obeys the scissor;
// Create turns the scissor test on, so a clear stays inside the target's viewport. Negative sizes
// become 0, since OpenGL rejects them with an error.
void SetViewport(const Rect& viewport)
{
    const auto x = static_cast<GLint>(viewport.x);
    const auto y = static_cast<GLint>(viewport.y);
    const auto w = static_cast<GLsizei>(std::max(viewport.width, 0.0f));
    const auto h = static_cast<GLsizei>(std::max(viewport.height, 0.0f));
    gl::Viewport(x, y, w, h);
    gl::Scissor(x, y, w, h);
}

bool InMask(int mask, int layer)
{
    // The & 31 keeps the shift within the 32 bits of the mask, so layer 33 tests bit 1; the
    // unsigned types keep the use of bit 31 well defined.
    return (static_cast<unsigned>(mask) & (1u << static_cast<unsigned>(layer & 31))) != 0;
}

// A blit neither tests nor writes depth and culls nothing; the factors of -1 leave blending to the
// blend mode.
const GlRenderState kBlitState{GlBlend::Off, GlCull::Off, false, false, -1, -1};

} // namespace

GlBackend::GlBackend() : impl_(std::make_unique<Impl>())
{
}

// Defaulted here, where Impl is a complete type, because unique_ptr cannot destroy an incomplete
// one.
GlBackend::~GlBackend() = default;

GlBackend::Impl::~Impl()
{
    ReleaseAll();
}

// Needs a current OpenGL context, since it queries and creates objects at once. The functions are
// loaded first, as even the version query goes through them. Missing functions, an old version or
// failed static resources give null with error filled in, while a catalog that does not load is
// only logged.
std::unique_ptr<GlBackend> GlBackend::Create(void* (*loader)(const char*), const std::filesystem::path& shader_folder,
                                             std::string& error)
{
    std::string missing;
    if (!gl::Load(loader, missing)) {
        error = "the OpenGL 3.3 functions " + missing + " are missing";
        return nullptr;
    }
    GLint major = 0;
    GLint minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    // The minor version counts only when the major one is 3: 3.2 is refused, 3.3 and 4.0 pass.
    if (major < 3 || (major == 3 && minor < 3)) {
        error = "the context is OpenGL " + std::to_string(major) + "." + std::to_string(minor) + ", not 3.3 or later";
        return nullptr;
    }
    std::unique_ptr<GlBackend> backend(new GlBackend());
    Impl& s = *backend->impl_;
    s.shader_folder = shader_folder;
    const auto text = [](GLenum name) {
        // glGetString can return null, from which a std::string must not be built.
        const auto* value = reinterpret_cast<const char*>(gl::GetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    s.driver = text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);

    std::string catalog_error;
    if (!s.catalog.LoadFile(shader_folder / GlShaderCatalog::kFileName, catalog_error)) {
        // the game still runs: the shaders the catalog lacks draw in the error colour
        Log::Error("OpenGL: " + catalog_error);
    }
    if (!s.CreateStaticResources(error)) {
        return nullptr;
    }
    // what a draw reads where its mesh has no such stream
    gl::VertexAttrib4f(kAttribNormal, 0, 0, 1, 0);
    gl::VertexAttrib4f(kAttribTangent, 1, 0, 0, 1);
    gl::VertexAttrib4f(kAttribUV0, 0, 0, 0, 1);
    gl::VertexAttrib4f(kAttribUV1, 0, 0, 0, 1);
    gl::VertexAttrib4f(kAttribColor, 1, 1, 1, 1);
    gl::VertexAttribI4i(kAttribBoneIndices, 0, 0, 0, 0);
    gl::VertexAttrib4f(kAttribBoneWeights, 0, 0, 0, 0);

    // Turns a failed build into null, so the members below can be tested as pointers. Only the
    // error program gets a replacement; the copy, overlay and shadow programs may stay null.
    const auto engine_program = [&s](const char* file, std::vector<std::string> defines) -> GlProgram* {
        GlProgram* p = s.BuildEngineProgram(file, defines);
        return p->failed ? nullptr : p;
    };
    s.error_program = engine_program("error.glsl", {});
    if (s.error_program == nullptr) {
        s.error_program = s.BuildFallbackError();
    }
    s.copy_program = engine_program("blit.glsl", {});
    s.overlay_program = engine_program("ui.glsl", {"OVERLAY"});
    s.shadow_program = engine_program("shadow.glsl", {});
    gl::Enable(GL_SCISSOR_TEST);
    // Makes the first ApplyState send every setting, as nothing is known yet about what the
    // context holds.
    s.state_known = false;
    return backend;
}

std::string GlBackend::DriverDescription() const
{
    return impl_->driver;
}

const GlFrameStats& GlBackend::LastFrameStats() const
{
    return impl_->last_stats;
}

void GlBackend::Impl::ReportOnce(const std::string& key, const std::string& message, bool error)
{
    // insert reports false when the key is already in the set, so a second message under the same
    // key is dropped even if its text differs.
    if (!reported.insert(key).second) {
        return;
    }
    if (error) {
        Log::Error(message);
    } else {
        Log::Warning(message);
    }
}

// frame

void GlBackend::SetWindowSize(int drawable_width, int drawable_height, int screen_width, int screen_height)
{
    Impl& s = *impl_;
    // Sizes are held at 1 or more, so a window reported as 0 by 0 does not ask for an empty image.
    s.drawable_width = std::max(drawable_width, 1);
    s.drawable_height = std::max(drawable_height, 1);
    s.screen_width = std::max(screen_width, 1);
    s.screen_height = std::max(screen_height, 1);
    s.EnsureScreenImage();
}

void GlBackend::BeginFrame(int frame, int screen_width, int screen_height)
{
    Impl& s = *impl_;
    s.frame = frame;
    // Sizes of 0 or less are ignored and the last ones stay; an unchanged size skips the work on
    // the screen image.
    if (screen_width > 0 && screen_height > 0 && (screen_width != s.screen_width || screen_height != s.screen_height)) {
        s.screen_width = screen_width;
        s.screen_height = screen_height;
        // SetWindowSize stores at least 1, so 0 means that it has not been called yet, and the
        // screen size stands in for the drawable size.
        if (s.drawable_width == 0) {
            s.drawable_width = screen_width;
            s.drawable_height = screen_height;
        }
        s.EnsureScreenImage();
    }
    s.overlay_stencil_cleared = false;
    s.in_camera = false;
    // Draws still waiting from before are dropped here, not drawn; EndCamera and EndFrame are what
    // send them out.
    s.pending_count = 0;
    s.BindScreen();
}

void GlBackend::EndFrame()
{
    Impl& s = *impl_;
    s.Flush();
    s.in_camera = false;
}

// cameras

void GlBackend::BeginCamera(const CameraState& camera, const EnvironmentState& environment,
                            std::span<const LightState> lights)
{
    Impl& s = *impl_;
    // Waiting draws belong to the camera before, so they must go out before its matrices, lights
    // and environment are overwritten below.
    s.Flush();
    s.in_camera = true;
    s.camera = camera;
    s.environment = environment;
    s.lights.assign(lights.begin(), lights.end());
    ++s.camera_serial;
    s.view = camera.world_to_camera;
    s.projection = camera.projection;
    // The view is applied first and the projection second, as matrices here act on column vectors
    // from the left.
    s.view_projection = camera.projection * camera.world_to_camera;
    s.PrepareShadows();
    s.PackLights();
}

void GlBackend::EndCamera()
{
    Impl& s = *impl_;
    // Has to come before the resets, because the waiting draws still need this camera's lights,
    // matrices and shadows.
    s.Flush();
    s.in_camera = false;
    s.shadows_wanted = false;
    s.shadows_ready = false;
    s.shadow_light = -1;
    s.lights.clear();
    s.light_block.count = 0;
    s.environment = EnvironmentState();
    // Fog is switched off whatever the default environment says, so draws outside a camera have
    // none. With the identity matrices set below, their world positions also pass through view and
    // projection unchanged.
    s.environment.fog = false;
    s.view = Matrix4x4::identity;
    s.projection = Matrix4x4::identity;
    s.view_projection = Matrix4x4::identity;
    ++s.camera_serial;
}

// targets

void GlBackend::Impl::BindScreen()
{
    // The texture stays null, which BindTarget takes to mean the screen's framebuffer.
    RenderTarget screen;
    screen.width = screen_width;
    screen.height = screen_height;
    screen.viewport = Rect(0, 0, static_cast<float>(screen_width), static_cast<float>(screen_height));
    BindTarget(screen);
}

// Does not flush, so waiting draws must be sent or dropped first, as SetRenderTarget, Blit and
// BeginFrame do; otherwise they would land in the new target. If TargetFor gives null for a
// texture, the screen's framebuffer is bound instead.
void GlBackend::Impl::BindTarget(const RenderTarget& render_target)
{
    target = render_target;
    GLuint fbo = screen_fbo;
    target_color = 0;
    if (render_target.texture != nullptr) {
        if (GlTarget* t = TargetFor(*render_target.texture)) {
            fbo = t->fbo;
            // For a target whose depth is itself a texture, that depth texture is remembered in
            // place of the colour one.
            target_color = t->depth_is_texture ? t->depth : t->color;
        }
    }
    target_fbo = fbo;
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    SetViewport(render_target.viewport);
    ++camera_serial;
}

void GlBackend::SetRenderTarget(const RenderTarget& target)
{
    // The waiting draws were issued for the old target and have to reach it before the switch.
    impl_->Flush();
    impl_->BindTarget(target);
}

void GlBackend::Clear(bool clear_depth, bool clear_color, const Color& color)
{
    Impl& s = *impl_;
    s.Flush();
    GLbitfield mask = 0;
    if (clear_color) {
        // glClear obeys the write masks, so a mask left closed by an earlier draw would keep the
        // old contents. The same goes for the depth and stencil masks below.
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::ClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clear_depth) {
        gl::DepthMask(GL_TRUE);
        gl::StencilMask(0xFF);
        gl::ClearDepth(1.0);
        gl::ClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    // The masks were changed without ApplyState, so what it remembers no longer holds and the next
    // draw must set everything again.
    s.state_known = false;
    if (mask != 0) {
        gl::Clear(mask);
    }
}

// draws

void GlBackend::Draw(const DrawItem& item)
{
    Impl& s = *impl_;
    if (item.variant == nullptr || item.variant->shader == nullptr) {
        return;
    }
    // Without shadows to wait for, the item is drawn at once from the caller's own arrays.
    if (!(s.in_camera && s.shadows_wanted)) {
        s.DrawNow(item, item.skin_matrices, item.billboards, false);
        return;
    }
    // kept until the camera's shadow map is drawn from every caster
    if (s.pending.size() <= s.pending_count) {
        s.pending.emplace_back();
    }
    // Slots are reused: pending_count tells how many are in use, and the vector keeps its size
    // between flushes, so later draws can reuse the memory of the skin and billboard copies.
    GlPendingDraw& p = s.pending[s.pending_count++];
    p.item = item;
    p.skin.assign(item.skin_matrices.begin(), item.skin_matrices.end());
    p.billboards.assign(item.billboards.begin(), item.billboards.end());
}

void GlBackend::Impl::Flush()
{
    if (pending_count == 0) {
        return;
    }
    // The map comes before the first of the waiting draws, since they read it. DrawNow is given
    // shadows_ready and not shadows_wanted, so without a finished map the draws still go out, only
    // unshadowed.
    if (shadows_wanted && !shadows_ready) {
        DrawShadowMap();
    }
    for (std::size_t i = 0; i < pending_count; ++i) {
        GlPendingDraw& p = pending[i];
        // The spans copied with the item still point at the caller's arrays, which may be gone by
        // now, so they are turned to the slot's own copies.
        p.item.skin_matrices = p.skin;
        p.item.billboards = p.billboards;
        DrawNow(p.item, p.skin, p.billboards, shadows_ready);
    }
    pending_count = 0;
}

void GlBackend::Impl::DrawNow(const DrawItem& item, std::span<const Matrix4x4> skin,
                              std::span<const Billboard> billboards, bool shadows)
{
    const ShaderVariant& variant = *item.variant;
    const Shader& shader = *variant.shader;
    // Such an item counts only for the shadow map and has nothing to show in the camera's image.
    if (item.shadow_casting == ShadowCastingMode::ShadowsOnly) {
        return;
    }
    GlMesh* mesh = nullptr;
    const GlMesh::Part* part = nullptr;
    if (item.mesh != nullptr) {
        mesh = MeshFor(*item.mesh);
        // A sub-mesh number outside the mesh's parts draws nothing and is not reported here.
        if (mesh == nullptr || item.sub_mesh < 0 || item.sub_mesh >= static_cast<int>(mesh->parts.size())) {
            return;
        }
        part = &mesh->parts[static_cast<std::size_t>(item.sub_mesh)];
        if (part->count == 0) {
            return;
        }
    } else {
        if (billboards.empty()) {
            return;
        }
        GlExpandBillboards(billboards, item.billboard_mode, in_camera ? camera.world_to_camera : Matrix4x4::identity,
                           billboard_vertices, billboard_indices);
        // The vertex array has to be bound first: the index buffer binding is part of it, so the
        // GL_ELEMENT_ARRAY_BUFFER upload below goes to the buffer this array holds.
        gl::BindVertexArray(billboard_vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, billboard_vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboard_vertices.size() * sizeof(GlBillboardVertex)),
                       billboard_vertices.data(), GL_STREAM_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(billboard_indices.size() * sizeof(std::uint32_t)),
                       billboard_indices.data(), GL_STREAM_DRAW);
    }

    Matrix4x4 object_to_world = item.local_to_world;
    // May replace object_to_world, so the normal matrix has to be worked out after it.
    const bool skinned = UploadSkin(item, skin, mesh, object_to_world);
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale
    // of (2, 1, 1) multiplies normals by (0.5, 1, 1).
    const Matrix4x4 normal_matrix = object_to_world.Inverse().Transpose();

    std::uint32_t light_mask = 0;
    for (int i = 0; i < light_block.count; ++i) {
        if (InMask(light_block.mask[i], item.layer)) {
            // Bit i stands for light i of the packed block: if lights 0 and 2 cover the item's
            // layer, the mask is binary 101.
            light_mask |= 1u << static_cast<unsigned>(i);
        }
    }
    const GlEnvironmentKeywords env{in_camera && environment.fog, shadows && item.receive_shadows};
    const bool invert = in_camera ? camera.invert_culling : GL::invert_culling;
    const PropertySheet* material_values = item.material != nullptr ? &item.material->Properties() : nullptr;
    const auto& passes = shader.Description().passes;
    // A negative pass means all of them: with 3 passes the loop runs 0 to 2 and leaves out
    // ShadowCaster. A pass asked for by number is drawn even if it has that name, and a number
    // past the end draws nothing.
    const int first = item.pass >= 0 ? item.pass : 0;
    const int last = item.pass >= 0 ? item.pass : static_cast<int>(passes.size()) - 1;
    for (int pass = first; pass <= last && pass < static_cast<int>(passes.size()); ++pass) {
        if (item.pass < 0 && passes[static_cast<std::size_t>(pass)] == "ShadowCaster") {
            continue;
        }
        GlProgram* program = ProgramFor(variant, pass, env, false);
        if (program == nullptr) {
            continue;
        }
        Use(*program);
        SetCameraValues(*program, light_mask);
        // Bone matrices already lead to world space, so a skinned draw gets the identity here;
        // applying the object's matrix as well would move it twice. The matrix goes to
        // skin_fallback instead, for vertices without weights.
        GlUploadMatrix(program->object_to_world, skinned ? Matrix4x4::identity : object_to_world);
        GlUploadMatrix(program->normal_matrix, skinned ? Matrix4x4::identity : normal_matrix);
        // Set in both cases, because a uniform keeps its value in the program and an unskinned
        // draw would otherwise inherit 1 from a skinned one.
        if (program->skinned >= 0) {
            gl::Uniform1i(program->skinned, skinned ? 1 : 0);
        }
        if (skinned) {
            gl::ActiveTexture(GL_TEXTURE0 + kBoneBufferUnit);
            gl::BindTexture(GL_TEXTURE_BUFFER, bone_texture);
            if (program->bone_count >= 0) {
                gl::Uniform1i(program->bone_count, static_cast<GLint>(skin.size()));
            }
            GlUploadMatrix(program->skin_fallback, object_to_world);
        }
        if (shadows && program->shadow_map >= 0) {
            gl::ActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
            gl::BindTexture(GL_TEXTURE_2D, shadow_texture);
        }
        SetMaterialValues(*program, item.material, &shader, item.property_block, 0, 0);
        // A program without a catalog entry has no state of its own to resolve and draws with the
        // defaults of GlRenderState.
        const GlRenderState state = program->entry != nullptr ? GlResolveRenderState(*program->entry, variant.keywords,
                                                                                     item.render_queue, material_values)
                                                              : GlRenderState();
        ApplyState(state, invert);
        if (mesh != nullptr) {
            gl::BindVertexArray(mesh->vao);
            // With an index buffer bound, the last argument is a byte offset into it, passed in
            // the form of a pointer.
            gl::DrawElements(part->mode, part->count, mesh->index_type, reinterpret_cast<const void*>(part->offset));
            // Only triangle lists are counted: 36 indices add 12, lines and other modes add 0.
            stats.triangles += part->mode == GL_TRIANGLES ? part->count / 3 : 0;
        } else {
            gl::BindVertexArray(billboard_vao);
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(billboard_indices.size()), GL_UNSIGNED_INT, nullptr);
            stats.triangles += static_cast<int>(billboard_indices.size() / 3);
        }
        ++stats.draw_calls;
    }
    // Unbound so that a later index buffer binding does not change this mesh's vertex array.
    gl::BindVertexArray(0);
}

// Returns true only when the mesh has weights and there are matrices to upload. object_to_world
// can change even when the result is false, so the caller must use the new value in both cases.
bool GlBackend::Impl::UploadSkin(const DrawItem& item, std::span<const Matrix4x4> skin, const GlMesh* mesh,
                                 Matrix4x4& object_to_world)
{
    if (!skin.empty() && item.renderer != nullptr) {
        // skinning matrices lead to world space; a mesh without weights, and the weightless vertices of a skinned
        // one, follow the renderer instead
        object_to_world = item.renderer->GetTransform().LocalToWorldMatrix();
    }
    if (mesh == nullptr || !mesh->skinned || skin.empty()) {
        return false;
    }
    GlPackSkinMatrices(skin, bone_scratch);
    gl::BindBuffer(GL_TEXTURE_BUFFER, bone_buffer);
    gl::BufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(bone_scratch.size() * sizeof(float)), bone_scratch.data(),
                   GL_STREAM_DRAW);
    gl::BindBuffer(GL_TEXTURE_BUFFER, 0);
    return true;
}

// Sends only what differs from the last state, or everything while state_known is false. This
// holds only as long as other code that touches these settings clears state_known, as Clear does.
void GlBackend::Impl::ApplyState(const GlRenderState& wanted, bool invert_culling)
{
    if (!state_known || wanted.blend != state.blend || wanted.src_factor != state.src_factor ||
        wanted.dst_factor != state.dst_factor) {
        // Explicit factors win over the blend mode, but only when both are given.
        if (wanted.src_factor >= 0 && wanted.dst_factor >= 0) {
            gl::Enable(GL_BLEND);
            gl::BlendFuncSeparate(BlendFactor(wanted.src_factor), BlendFactor(wanted.dst_factor), GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA);
        } else {
            switch (wanted.blend) {
            case GlBlend::Off:
                gl::Disable(GL_BLEND);
                break;
            case GlBlend::Alpha:
                gl::Enable(GL_BLEND);
                // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5
                // + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case GlBlend::Premultiplied:
                gl::Enable(GL_BLEND);
                gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case GlBlend::Additive:
                gl::Enable(GL_BLEND);
                // GL_ZERO and GL_ONE leave the target's alpha as it was; only colour is added.
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            }
        }
    }
    if (!state_known || wanted.depth_test != state.depth_test) {
        if (wanted.depth_test) {
            gl::Enable(GL_DEPTH_TEST);
            // Equal depth passes, so a later pass over the same geometry is not rejected by the
            // depth the first one wrote.
            gl::DepthFunc(GL_LEQUAL);
        } else {
            // With the test off OpenGL writes no depth either, whatever depth_write asks for.
            gl::Disable(GL_DEPTH_TEST);
        }
    }
    if (!state_known || wanted.depth_write != state.depth_write) {
        gl::DepthMask(wanted.depth_write ? GL_TRUE : GL_FALSE);
    }
    if (!state_known || wanted.cull != state.cull) {
        if (wanted.cull == GlCull::Off) {
            gl::Disable(GL_CULL_FACE);
        } else {
            gl::Enable(GL_CULL_FACE);
            gl::CullFace(wanted.cull == GlCull::Back ? GL_BACK : GL_FRONT);
        }
    }
    // the content's front faces turn clockwise on the screen; mirrored views turn them the other way
    const bool clockwise = !invert_culling;
    // Compared on its own, since the winding comes from the view and is not part of GlRenderState.
    if (!state_known || clockwise != front_face_cw) {
        gl::FrontFace(clockwise ? GL_CW : GL_CCW);
        front_face_cw = clockwise;
    }
    // Colour mask and stencil test are not compared on each call, so code that changes them has to
    // clear state_known for the next draw to put them back.
    if (!state_known) {
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::Disable(GL_STENCIL_TEST);
    }
    state = wanted;
    state_known = true;
}

// blits

void GlBackend::Blit(const BlitItem& item)
{
    Impl& s = *impl_;
    s.Flush();
    if (item.variant == nullptr || item.variant->shader == nullptr) {
        return;
    }
    // the screen's image as it is now, when the source is the screen
    const GLuint screen_source = item.source == nullptr ? s.GrabScreen() : 0;
    // Comes after the grab, because the destination may be the screen too, and reading an image
    // while drawing into it is undefined in OpenGL.
    s.BindTarget(item.destination);
    const Shader& shader = *item.variant->shader;
    const int passes = shader.PassCount();
    const int first = item.pass >= 0 ? item.pass : 0;
    const int last = item.pass >= 0 ? item.pass : passes - 1;
    static const int kMainTex = PropertyToId("_MainTex");
    for (int pass = first; pass <= last && pass < passes; ++pass) {
        GlProgram* program = s.ProgramFor(*item.variant, pass, {}, true);
        if (program == nullptr) {
            continue;
        }
        s.Use(*program);
        // A blit has no layer to test, so all light bits are set.
        s.SetCameraValues(*program, ~0u);
        GlUploadMatrix(program->object_to_world, Matrix4x4::identity);
        s.SetMaterialValues(*program, item.material, &shader, nullptr, kMainTex, screen_source);
        GlRenderState state = kBlitState;
        if (program->entry != nullptr) {
            const GlRenderState resolved =
                GlResolveRenderState(*program->entry, item.variant->keywords, kQueueGeometry,
                                     item.material != nullptr ? &item.material->Properties() : nullptr);
            // Only the blending is taken from the shader; depth and culling stay off as in
            // kBlitState, so neither can remove the quad.
            state.blend = resolved.blend;
            state.src_factor = resolved.src_factor;
            state.dst_factor = resolved.dst_factor;
        }
        s.ApplyState(state, false);
        gl::BindVertexArray(s.quad_vao);
        // Six vertices make the quad's two triangles without an index buffer; they count as a draw
        // call but are not added to the triangle count.
        gl::DrawArrays(GL_TRIANGLES, 0, 6);
        ++s.stats.draw_calls;
    }
    gl::BindVertexArray(0);
}

} // namespace engine
