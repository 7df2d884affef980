#pragma once
// Internal to the OpenGL backend's sources: the state behind GlBackend, split by topic over gl_backend.cpp (frame,
// cameras, targets, draws, blits), gl_resources.cpp (meshes, textures, render textures), gl_programs.cpp (GLSL
// programs and their uniforms), gl_shadows.cpp (the shadow map) and gl_overlay.cpp (overlays, presenting,
// screenshots).

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl_api.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/gl_geometry.hpp"
#include "engine/render/gl_shader_source.hpp"
#include "engine/render/render_texture.hpp"

namespace engine {

class Material;
class Mesh;

// vertex attribute locations shared by every GLSL file (common.glsl names them)
enum GlAttribute : GLuint
{
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribTangent = 2,
    kAttribUV0 = 3,
    kAttribUV1 = 4,
    kAttribColor = 5,
    kAttribBoneIndices = 6,
    kAttribBoneWeights = 7,
    kAttribCount = 8
};

// texture units the engine keeps for itself; materials use the units below them
inline constexpr int kShadowMapUnit = 14;
inline constexpr int kBoneBufferUnit = 15;
inline constexpr int kMaxMaterialSamplers = 14;
// lights one draw sees (common.glsl's KV_MAX_LIGHTS)
inline constexpr int kMaxLights = 8;

struct GlMesh
{
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    std::uint64_t version = 0;
    GLenum index_type = GL_UNSIGNED_SHORT;
    struct Part
    {
        GLenum mode = GL_TRIANGLES;
        // byte offset into the index buffer
        std::size_t offset = 0;
        GLsizei count = 0;
    };
    std::vector<Part> parts;
    // has bone weights: skinning matrices apply
    bool skinned = false;
};

struct GlTexture
{
    GLuint name = 0;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    bool mips = false;
    // sampling as last applied to the GL texture
    bool sampling_applied = false;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    std::weak_ptr<const Texture> source;
};

// a render texture's framebuffer
struct GlTarget
{
    GLuint fbo = 0;
    GLuint color = 0;
    // a renderbuffer, or a texture for depth-format render textures (sampled as their colour)
    GLuint depth = 0;
    bool depth_is_texture = false;
    int width = 0;
    int height = 0;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    int depth_bits = 0;
    bool sampling_applied = false;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
};

// A uniform whose value comes from the material, the property block or the global values.
struct GlUniform
{
    GLint location = -1;
    GLenum type = GL_FLOAT;
    int property_id = 0;
    enum class Source
    {
        Property,
        // <texture>_TexelSize: (1 / width, 1 / height, width, height) of the texture property
        TexelSize,
        // <texture>_ST: tiling and offset, (1, 1, 0, 0) unless set
        ScaleOffset,
    };
    Source source = Source::Property;
    // samplers: the texture unit
    int unit = -1;
};

struct GlProgram
{
    GLuint name = 0;
    bool failed = false;
    const GlShaderEntry* entry = nullptr;
    std::vector<GlUniform> material;
    // engine values; -1 when the program does not read them
    GLint object_to_world = -1;
    GLint normal_matrix = -1;
    GLint matrix_v = -1;
    GLint matrix_p = -1;
    GLint matrix_vp = -1;
    GLint camera_position = -1;
    GLint time = -1;
    GLint screen_params = -1;
    GLint light_count = -1;
    GLint light_position = -1;
    GLint light_color = -1;
    GLint light_spot = -1;
    GLint light_range = -1;
    GLint ambient_sky = -1;
    GLint ambient_equator = -1;
    GLint ambient_ground = -1;
    GLint fog_color = -1;
    GLint fog_params = -1;
    GLint shadow_map = -1;
    GLint world_to_shadow = -1;
    GLint shadow_params = -1;
    GLint skinned = -1;
    GLint bones = -1;
    GLint bone_count = -1;
    GLint skin_fallback = -1;
    GLint overlay_matrix = -1;
    GLint coverage = -1;
    // the camera values last uploaded belong to this camera pass (0: none yet)
    std::uint64_t camera_serial = 0;
    std::uint32_t light_mask = 0;
};

// A draw kept back until the shadow map of its camera is drawn, with copies of what it borrowed.
struct GlPendingDraw
{
    DrawItem item;
    std::vector<Matrix4x4> skin;
    std::vector<Billboard> billboards;
};

// The light values of a camera pass, packed as common.glsl reads them.
struct GlLightBlock
{
    int count = 0;
    Vector4 position[kMaxLights];
    Vector4 color[kMaxLights];
    Vector4 spot[kMaxLights];
    Vector4 range[kMaxLights];
    // the culling mask of each packed light
    int mask[kMaxLights] = {};
};

struct GlBackend::Impl
{
    std::filesystem::path shader_folder;
    GlShaderCatalog catalog;
    std::string driver;

    // resources by model resource id
    std::unordered_map<std::uint64_t, GlMesh> meshes;
    std::unordered_map<std::uint64_t, GlTexture> textures;
    std::unordered_map<std::uint64_t, GlTarget> targets;
    // overlay images that bring their own pixels, by their id
    std::unordered_map<std::uint64_t, GlTexture> overlay_images;
    std::unordered_map<std::uint64_t, std::weak_ptr<Texture>> tracked;
    GLuint white_texture = 0;

    // programs by shader, keywords, pass and environment
    std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs;
    std::string key_scratch;
    GlProgram* error_program = nullptr;
    GlProgram* copy_program = nullptr;
    GlProgram* overlay_program = nullptr;
    GlProgram* shadow_program = nullptr;
    GlProgram* current_program = nullptr;
    std::set<std::string> reported;

    // frame and screen
    int frame = 0;
    int screen_width = 0;
    int screen_height = 0;
    int drawable_width = 0;
    int drawable_height = 0;
    // the offscreen screen image when the screen is smaller than the window; 0: the window's own image
    GLuint screen_fbo = 0;
    GLuint screen_color = 0;
    GLuint screen_depth = 0;
    int screen_fbo_width = 0;
    int screen_fbo_height = 0;
    bool overlay_stencil_cleared = false;
    GlFrameStats stats;
    GlFrameStats last_stats;

    // target
    RenderTarget target;
    GLuint target_fbo = 0;
    // the colour texture of the bound render texture (never sampled while drawn into)
    GLuint target_color = 0;

    // camera pass
    bool in_camera = false;
    CameraState camera;
    EnvironmentState environment;
    std::vector<LightState> lights;
    GlLightBlock light_block;
    std::uint64_t camera_serial = 1;
    Matrix4x4 view = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    Matrix4x4 view_projection = Matrix4x4::identity;

    // shadows
    bool shadows_wanted = false;
    bool shadows_ready = false;
    int shadow_light = -1;
    bool shadow_soft = false;
    float shadow_strength = 1.0f;
    GlShadowView shadow_view;
    GLuint shadow_fbo = 0;
    GLuint shadow_texture = 0;
    int shadow_size = 0;
    std::vector<GlPendingDraw> pending;
    std::size_t pending_count = 0;

    // streaming geometry
    GLuint billboard_vao = 0;
    GLuint billboard_vbo = 0;
    GLuint billboard_ibo = 0;
    std::vector<GlBillboardVertex> billboard_vertices;
    std::vector<std::uint32_t> billboard_indices;
    GLuint overlay_vao = 0;
    GLuint overlay_vbo = 0;
    GLuint overlay_ibo = 0;
    GLuint quad_vao = 0;
    GLuint quad_vbo = 0;
    GLuint bone_buffer = 0;
    GLuint bone_texture = 0;
    std::vector<float> bone_scratch;
    // the screen image copied for blits whose source is the screen
    GLuint screen_grab = 0;
    int screen_grab_width = 0;
    int screen_grab_height = 0;

    // render state as last set
    bool state_known = false;
    GlRenderState state;
    bool front_face_cw = false;

    ~Impl();

    // gl_backend.cpp
    void BindTarget(const RenderTarget& render_target);
    void BindScreen();
    void DrawNow(const DrawItem& item, std::span<const Matrix4x4> skin, std::span<const Billboard> billboards,
                 bool shadows);
    void Flush();
    // Uploads the skinning matrices of a skinned mesh; true when the draw skins. object_to_world becomes the
    // renderer's matrix for draws that have skinning matrices (the weightless vertices follow it).
    bool UploadSkin(const DrawItem& item, std::span<const Matrix4x4> skin, const GlMesh* mesh,
                    Matrix4x4& object_to_world);
    void ApplyState(const GlRenderState& wanted, bool invert_culling);
    void ReportOnce(const std::string& key, const std::string& message, bool error);

    // gl_resources.cpp
    bool CreateStaticResources(std::string& error);
    GlMesh* MeshFor(const Mesh& mesh);
    // the GL texture to sample for a model texture (white for none)
    GLuint TextureFor(const Texture* texture);
    GlTarget* TargetFor(RenderTexture& texture);
    GLuint OverlayTexture(const OverlayImage& image);
    void ReleaseAll();
    void EnsureScreenImage();
    GLuint GrabScreen();

    // gl_programs.cpp
    // the program of a variant's pass in an environment; the error program when it does not build
    GlProgram* ProgramFor(const ShaderVariant& variant, int pass, const GlEnvironmentKeywords& environment,
                          bool for_blit);
    GlProgram* Build(const std::string& key, const std::string& label, const GlShaderEntry* entry,
                     const std::string& file, const std::vector<std::string>& defines);
    GlProgram* BuildEngineProgram(const std::string& file, const std::vector<std::string>& defines);
    // magenta from source compiled into the program, for when error.glsl itself cannot be built
    GlProgram* BuildFallbackError();
    void Use(GlProgram& program);
    void SetCameraValues(GlProgram& program, std::uint32_t light_mask);
    void SetMaterialValues(GlProgram& program, const Material* material, const Shader* shader,
                           const PropertySheet* block, int main_texture_id, GLuint main_texture_override);
    void PackLights();

    // gl_shadows.cpp
    void PrepareShadows();
    void DrawShadowMap();
};

// GL helpers shared by the sources
void GlUploadMatrix(GLint location, const Matrix4x4& m);
void GlUploadVector(GLint location, const Vector4& v);

} // namespace engine
