#pragma once
// The headless backend: draws nothing and records every frame, so that tests (and headless runs) can see what a
// frame shows: each camera with its target, matrices, lights and fog; each draw with its object, mesh, material,
// shader variant, matrices, skinning matrices or billboards and the property values it was given; each blit; the
// debug lines; the global values at the end of the frame; the warmed-up variants and the released resources.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/backend.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/property_sheet.hpp"

namespace engine {

struct CameraRecord
{
    std::string name;
    // render texture name; "" for the screen
    std::string target;
    Rect viewport;
    Matrix4x4 world_to_camera;
    Matrix4x4 projection;
    CameraClearFlags clear_flags = CameraClearFlags::Skybox;
    Color background;
    bool invert_culling = false;
    EnvironmentState environment;
    std::vector<LightState> lights;
    // global values as this camera began
    PropertySheet globals;
    int draw_count = 0;
};

struct DrawRecord
{
    // "" outside a camera
    std::string camera;
    // render texture name; "" for the screen
    std::string target;
    // the renderer's object; "" for draws without a renderer
    std::string object;
    std::string mesh;
    std::uint64_t mesh_id = 0;
    int sub_mesh = 0;
    int vertex_count = 0;
    int index_count = 0;
    IndexFormat index_format = IndexFormat::UInt16;
    std::string material;
    std::string shader;
    // the variant's keywords
    std::vector<std::string> keywords;
    int pass = -1;
    int render_queue = 0;
    int layer = 0;
    bool invert_culling = false;
    ShadowCastingMode shadow_casting = ShadowCastingMode::On;
    Matrix4x4 local_to_world;
    std::vector<Matrix4x4> skin_matrices;
    std::vector<Billboard> billboards;
    BillboardMode billboard_mode = BillboardMode::Billboard;
    // the material's values with the property block's over them
    PropertySheet properties;
};

struct BlitRecord
{
    std::string camera;
    // texture names; "" for the screen
    std::string source;
    std::string destination;
    std::string material;
    std::string shader;
    std::vector<std::string> keywords;
    int pass = -1;
    PropertySheet properties;
};

// A debug line as a camera drew it.
struct LineRecord
{
    std::string camera;
    DebugLine line;
};

struct ClearRecord
{
    std::string target;
    bool depth = false;
    bool color = false;
    Color color_value;
};

struct FrameRecord
{
    int frame = 0;
    int screen_width = 0;
    int screen_height = 0;
    std::vector<CameraRecord> cameras;
    std::vector<DrawRecord> draws;
    std::vector<BlitRecord> blits;
    std::vector<ClearRecord> clears;
    // debug lines, per camera that drew them
    std::vector<LineRecord> lines;
    // global values and keywords at the end of the frame
    PropertySheet globals;
    std::vector<std::string> global_keywords;
    int draw_count = 0;
    int blit_count = 0;

    // draws of one object's renderers, in draw order
    std::vector<const DrawRecord*> DrawsOf(std::string_view object) const;
    // the first draw of the object, or null
    const DrawRecord* FindDraw(std::string_view object) const;
    const CameraRecord* FindCamera(std::string_view name) const;
    // blits into a texture by name ("" the screen)
    std::vector<const BlitRecord*> BlitsInto(std::string_view destination) const;
    // the debug lines one camera drew
    std::vector<DebugLine> LinesOf(std::string_view camera) const;
};

class RecordingBackend final : public RenderBackend
{
public:
    // Off: only counts, no per-draw records (long headless runs, benchmarks).
    bool record_details = true;

    std::string_view Name() const override { return "recording"; }
    GraphicsDeviceType DeviceType() const override { return GraphicsDeviceType::Null; }

    void BeginFrame(int frame, int screen_width, int screen_height) override;
    void EndFrame() override;
    void BeginCamera(const CameraState& camera, const EnvironmentState& environment,
                     std::span<const LightState> lights) override;
    void EndCamera() override;
    void SetRenderTarget(const RenderTarget& target) override;
    void Clear(bool clear_depth, bool clear_color, const Color& color) override;
    void Draw(const DrawItem& item) override;
    void Blit(const BlitItem& item) override;
    void DrawLines(std::span<const DebugLine> lines) override;
    void WarmUp(const ShaderVariant& variant) override;
    void ReleaseResource(std::uint64_t id) override;

    // the last finished frame
    const FrameRecord& LastFrame() const { return last_; }
    // the frame being recorded (drawing before the draw pass lands here)
    const FrameRecord& CurrentFrame() const { return current_; }
    bool InFrame() const { return in_frame_; }
    int FramesRecorded() const { return frames_; }
    std::int64_t TotalDraws() const { return total_draws_; }
    std::int64_t TotalBlits() const { return total_blits_; }
    // variant keys in the order they were warmed up (each once)
    const std::vector<std::string>& WarmedUp() const { return warmed_up_; }
    bool IsWarmedUp(const ShaderVariant& variant) const;
    const std::vector<std::uint64_t>& ReleasedResources() const { return released_; }
    // Forgets everything recorded.
    void Clear();

private:
    FrameRecord current_;
    FrameRecord last_;
    bool in_frame_ = false;
    bool in_camera_ = false;
    std::string camera_;
    RenderTarget target_;
    int frames_ = 0;
    std::int64_t total_draws_ = 0;
    std::int64_t total_blits_ = 0;
    std::vector<std::string> warmed_up_;
    std::vector<std::uint64_t> released_;
};

} // namespace engine
