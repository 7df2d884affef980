/*
 * Turns a stream of backend calls into a FrameRecord that can be queried afterwards. BeginFrame
 * starts an empty current_, the camera, clear, draw, blit and line calls append to it, and
 * EndFrame moves it into last_. Between calls, camera_ and target_ hold the state that later
 * records are stamped with, so SetRenderTarget has to come before the draws and clears it
 * concerns. With record_details off, the draw and blit counters still run.
 */
#include "engine/render/recording_backend.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"

namespace engine {

namespace {

// An unnamed texture is told apart by its id, so id 7 gives "texture 7"; null gives the empty name
// that stands for the screen.
std::string TextureName(const Texture* texture)
{
    if (texture == nullptr) {
        return "";
    }
    return texture->name.empty() ? "texture " + std::to_string(texture->Id()) : texture->name;
}

// The material's values go in first and the block's are set over them: if both hold the same id,
// with 1 and 2, the sheet ends with 2. Either pointer may be null; with both null the sheet is
// empty.
PropertySheet MergedProperties(const Material* material, const PropertySheet* block)
{
    PropertySheet sheet;
    if (material != nullptr) {
        sheet = material->Properties();
    }
    if (block != nullptr) {
        for (const auto& [id, value] : block->Entries()) {
            sheet.Set(id, value);
        }
    }
    return sheet;
}

} // namespace

// The pointers lead into draws, so they hold only while this record stays unchanged: the next
// EndFrame replaces the last frame, and another Draw may move the current frame's records.
std::vector<const DrawRecord*> FrameRecord::DrawsOf(std::string_view object) const
{
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& d : draws) {
        if (d.object == object) {
            out.push_back(&d);
        }
    }
    return out;
}

const DrawRecord* FrameRecord::FindDraw(std::string_view object) const
{
    for (const DrawRecord& d : draws) {
        if (d.object == object) {
            return &d;
        }
    }
    return nullptr;
}

const CameraRecord* FrameRecord::FindCamera(std::string_view name) const
{
    for (const CameraRecord& c : cameras) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

std::vector<const BlitRecord*> FrameRecord::BlitsInto(std::string_view destination) const
{
    std::vector<const BlitRecord*> out;
    for (const BlitRecord& b : blits) {
        if (b.destination == destination) {
            out.push_back(&b);
        }
    }
    return out;
}

// Returns copies, unlike DrawsOf, so the result outlives the record.
std::vector<DebugLine> FrameRecord::LinesOf(std::string_view camera) const
{
    std::vector<DebugLine> out;
    for (const LineRecord& l : lines) {
        if (l.camera == camera) {
            out.push_back(l.line);
        }
    }
    return out;
}

void RecordingBackend::BeginFrame(int frame, int screen_width, int screen_height)
{
    current_ = FrameRecord();
    current_.frame = frame;
    current_.screen_width = screen_width;
    current_.screen_height = screen_height;
    in_frame_ = true;
    // A target left over from the previous frame would otherwise be named in this frame's first
    // draws.
    target_ = RenderTarget();
}

void RecordingBackend::EndFrame()
{
    if (record_details) {
        current_.globals = Shader::Globals();
        current_.global_keywords = Shader::GlobalKeywords();
    }
    last_ = std::move(current_);
    // Moving a record only copies its plain integers. Without a new one, draws made before the
    // next BeginFrame would count on from this frame: after 12 draws, the next would be number 13.
    current_ = FrameRecord();
    in_frame_ = false;
    ++frames_;
}

void RecordingBackend::BeginCamera(const CameraState& camera, const EnvironmentState& environment,
                                   std::span<const LightState> lights)
{
    in_camera_ = true;
    camera_ = camera.name;
    if (!record_details) {
        // Draw counts into the last camera record, so one is needed even without details. The
        // values follow the field order of CameraRecord, so a field added in its middle needs an
        // entry here.
        current_.cameras.push_back(CameraRecord{camera.name, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0});
        return;
    }
    CameraRecord record;
    record.name = camera.name;
    record.target = TextureName(static_cast<const Texture*>(camera.target.texture));
    record.viewport = camera.target.viewport;
    record.world_to_camera = camera.world_to_camera;
    record.projection = camera.projection;
    record.clear_flags = camera.clear_flags;
    record.background = camera.background;
    record.invert_culling = camera.invert_culling;
    record.environment = environment;
    record.lights.assign(lights.begin(), lights.end());
    record.globals = Shader::Globals();
    current_.cameras.push_back(std::move(record));
}

void RecordingBackend::EndCamera()
{
    in_camera_ = false;
    // Draws and blits after this carry an empty camera name.
    camera_.clear();
}

void RecordingBackend::SetRenderTarget(const RenderTarget& target)
{
    // The texture's name is looked up at each later draw or clear, so the texture has to live as
    // long as it is the target.
    target_ = target;
}

void RecordingBackend::Clear(bool clear_depth, bool clear_color, const Color& color)
{
    if (record_details) {
        current_.clears.push_back(
            {TextureName(static_cast<const Texture*>(target_.texture)), clear_depth, clear_color, color});
    }
}

void RecordingBackend::Draw(const DrawItem& item)
{
    // Counting comes before the early return, so the counts agree whether or not details are kept.
    ++current_.draw_count;
    ++total_draws_;
    // The list can be empty inside a camera if the record was replaced since BeginCamera, and
    // back() needs an element.
    if (in_camera_ && !current_.cameras.empty()) {
        ++current_.cameras.back().draw_count;
    }
    if (!record_details) {
        return;
    }
    DrawRecord r;
    r.camera = camera_;
    r.target = TextureName(static_cast<const Texture*>(target_.texture));
    r.object = item.renderer != nullptr ? item.renderer->GetObject().Name() : std::string();
    if (item.mesh != nullptr) {
        r.mesh = item.mesh->name;
        r.mesh_id = item.mesh->Id();
        r.sub_mesh = item.sub_mesh;
        r.vertex_count = item.mesh->VertexCount();
        // A sub-mesh index past the end is recorded with 0 indices instead of being asked of the
        // mesh.
        r.index_count = item.sub_mesh < item.mesh->SubMeshCount() ? item.mesh->GetIndexCount(item.sub_mesh) : 0;
        r.index_format = item.mesh->GetIndexFormat();
    }
    if (item.material != nullptr) {
        r.material = item.material->name;
    }
    if (item.variant != nullptr && item.variant->shader != nullptr) {
        r.shader = item.variant->shader->Name();
        r.keywords = item.variant->keywords;
    }
    r.pass = item.pass;
    r.render_queue = item.render_queue;
    r.layer = item.layer;
    r.invert_culling = in_camera_ && !current_.cameras.empty() && current_.cameras.back().invert_culling;
    r.shadow_casting = item.shadow_casting;
    r.local_to_world = item.local_to_world;
    r.skin_matrices.assign(item.skin_matrices.begin(), item.skin_matrices.end());
    r.billboards.assign(item.billboards.begin(), item.billboards.end());
    r.billboard_mode = item.billboard_mode;
    r.properties = MergedProperties(item.material, item.property_block);
    current_.draws.push_back(std::move(r));
}

void RecordingBackend::Blit(const BlitItem& item)
{
    ++current_.blit_count;
    ++total_blits_;
    if (!record_details) {
        return;
    }
    BlitRecord r;
    r.camera = camera_;
    r.source = TextureName(item.source);
    r.destination = TextureName(static_cast<const Texture*>(item.destination.texture));
    if (item.material != nullptr) {
        r.material = item.material->name;
    }
    if (item.variant != nullptr && item.variant->shader != nullptr) {
        r.shader = item.variant->shader->Name();
        r.keywords = item.variant->keywords;
    }
    r.pass = item.pass;
    r.properties = MergedProperties(item.material, nullptr);
    current_.blits.push_back(std::move(r));
}

void RecordingBackend::DrawLines(std::span<const DebugLine> lines)
{
    if (!record_details) {
        return;
    }
    for (const DebugLine& line : lines) {
        current_.lines.push_back({camera_, line});
    }
}

void RecordingBackend::WarmUp(const ShaderVariant& variant)
{
    std::string key = variant.Key();
    // Searching a list, rather than keeping a set, preserves the warm-up order while dropping
    // repeats.
    if (std::find(warmed_up_.begin(), warmed_up_.end(), key) == warmed_up_.end()) {
        warmed_up_.push_back(std::move(key));
    }
}

bool RecordingBackend::IsWarmedUp(const ShaderVariant& variant) const
{
    // The query is rebuilt from its shader and keywords, so fields a caller changed by hand pass
    // through the constructor before the key is taken.
    const ShaderVariant normalised(variant.shader, variant.keywords);
    return std::find(warmed_up_.begin(), warmed_up_.end(), normalised.Key()) != warmed_up_.end();
}

void RecordingBackend::ReleaseResource(std::uint64_t id)
{
    if (record_details) {
        released_.push_back(id);
    }
}

void RecordingBackend::Clear()
{
    current_ = FrameRecord();
    last_ = FrameRecord();
    in_frame_ = false;
    in_camera_ = false;
    frames_ = 0;
    total_draws_ = 0;
    total_blits_ = 0;
    warmed_up_.clear();
    released_.clear();
}

} // namespace engine
