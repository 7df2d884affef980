#pragma once
// The interface between the render model and whatever draws it. The draw pass walks the cameras, culls, picks
// LODs, skins on the CPU (matrices only) and hands a backend plain records: where to draw (targets, viewports,
// camera matrices, lights, fog), what to draw (mesh, sub-mesh, material, variant, matrices, skinning matrices or
// billboards) and blits through material passes. A backend keeps its GPU copies by resource id and version
// (Mesh::Id/Version, Texture::Id/Version) and drops them when told a resource is released.
//
// Call order within a frame:
//   BeginFrame
//     (per camera)  BeginCamera  SetRenderTarget  Clear  Draw...  DrawLines  Blit...  EndCamera
//     (outside cameras: blits, immediate draws and warm-ups may come at any time)
//   EndFrame
// All pointers in the records borrow for the call; spans stay valid until the call returns.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/shader.hpp"

namespace engine {

class Camera;
class Material;
class Mesh;
class PropertySheet;
class Renderer;
class RenderTexture;
class Texture;

// A drawing target: a render texture or the screen (null), and the pixel rectangle drawn into.
struct RenderTarget
{
    RenderTexture* texture = nullptr;
    Rect viewport;
    // size of the whole target in pixels
    int width = 0;
    int height = 0;
};

// One camera's view. Matrices follow the OpenGL conventions: the view looks down -Z, clip depth is -1..1.
struct CameraState
{
    const Camera* camera = nullptr;
    std::string name;
    Matrix4x4 world_to_camera = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    Vector3 position;
    Vector3 forward = Vector3::forward;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    bool orthographic = false;
    CameraClearFlags clear_flags = CameraClearFlags::Skybox;
    Color background;
    int culling_mask = -1;
    std::uint32_t depth_texture_mode = kDepthTextureNone;
    // faces wound the other way are front faces (mirror cameras)
    bool invert_culling = false;
    RenderTarget target;
};

struct LightState
{
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    float spot_angle = 30.0f;
    Vector3 position;
    Vector3 direction = Vector3::forward;
    // the shadows this light casts after the quality level's limits
    LightShadows shadows = LightShadows::None;
    float shadow_strength = 1.0f;
    int culling_mask = -1;
};

// Ambient light, fog and shadow limits for a camera.
struct EnvironmentState
{
    AmbientMode ambient_mode = AmbientMode::Skybox;
    Color ambient_light;
    Color ambient_sky;
    Color ambient_equator;
    Color ambient_ground;
    float ambient_intensity = 1.0f;
    bool fog = false;
    FogMode fog_mode = FogMode::ExponentialSquared;
    Color fog_color;
    float fog_density = 0.01f;
    float fog_start = 0.0f;
    float fog_end = 300.0f;
    ShadowQuality shadows = ShadowQuality::All;
    float shadow_distance = 150.0f;
    int pixel_light_count = 4;
};

// One particle drawn as a camera-facing quad.
struct Billboard
{
    Vector3 position;
    // width, height (and depth for mesh particles)
    Vector3 size = Vector3::one;
    // Euler angles in degrees; a billboard turns about the view axis by z
    Vector3 rotation;
    Color color = Color::white;
    // for stretched billboards
    Vector3 velocity;
};

// One draw: a sub-mesh with a material, or a set of billboards with a material.
struct DrawItem
{
    // the renderer that asked for the draw; null for draws from command lists and Graphics calls
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    int sub_mesh = 0;
    const Material* material = nullptr;
    // the variant of the material to draw with (shader after LOD fallback and the selected keywords)
    const ShaderVariant* variant = nullptr;
    // -1: every pass of the shader
    int pass = -1;
    // object to world; the identity for skinned draws, whose skinning matrices already lead to world space
    Matrix4x4 local_to_world = Matrix4x4::identity;
    // per-renderer values over the material's; null when there are none
    const PropertySheet* property_block = nullptr;
    // per bone: bone local-to-world x bind pose; empty for rigid meshes
    std::span<const Matrix4x4> skin_matrices;
    // for particle draws (mesh is null): the particles, in world space
    std::span<const Billboard> billboards;
    BillboardMode billboard_mode = BillboardMode::Billboard;
    int render_queue = kQueueGeometry;
    int layer = 0;
    ShadowCastingMode shadow_casting = ShadowCastingMode::On;
    bool receive_shadows = true;
    // squared distance from the camera, used for sorting
    float sort_distance = 0.0f;
};

// A line of the debug drawing (engine/render/debug_draw.hpp), in world space.
struct DebugLine
{
    Vector3 from;
    Vector3 to;
    Color color = Color::white;
    // hidden behind what the camera drew; false: drawn over everything
    bool depth_test = true;
};

// A full-screen pass: the source drawn into the destination through a material pass.
struct BlitItem
{
    // null: the screen's current image
    const Texture* source = nullptr;
    RenderTarget destination;
    const Material* material = nullptr;
    const ShaderVariant* variant = nullptr;
    int pass = -1;
};

class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    virtual std::string_view Name() const = 0;
    virtual GraphicsDeviceType DeviceType() const = 0;

    // frame
    virtual void BeginFrame(int frame, int screen_width, int screen_height) = 0;
    virtual void EndFrame() = 0;

    // a camera's pass; the lights are those enabled, in creation order
    virtual void BeginCamera(const CameraState& camera, const EnvironmentState& environment,
                             std::span<const LightState> lights) = 0;
    virtual void EndCamera() = 0;

    // drawing
    virtual void SetRenderTarget(const RenderTarget& target) = 0;
    virtual void Clear(bool clear_depth, bool clear_color, const Color& color) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    virtual void Blit(const BlitItem& item) = 0;
    // The debug lines over the current camera's image, after its scene and before its image effects.
    virtual void DrawLines(std::span<const DebugLine> lines) { (void)lines; }

    // Compiles a variant ahead of its first draw.
    virtual void WarmUp(const ShaderVariant& variant) = 0;
    // The model resource with this id is gone or released its GPU storage.
    virtual void ReleaseResource(std::uint64_t id) = 0;
};

} // namespace engine
