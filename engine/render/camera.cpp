/*
 * Keeps a camera registered with the scene while it is enabled and turns its transform and lens
 * fields into matrices, a pixel rectangle and coordinate conversions. Matrices are worked out on
 * each request unless a custom one has been set, so changed fields take effect without any refresh
 * call. World points go through view and projection to viewport space, then through the pixel
 * rectangle to screen space; the reverse conversions and the rays undo those steps. BuildState
 * gathers the same results into the record a backend receives. The scene's camera list, filled by
 * OnEnable, is what Main and AllCameras read.
 */
#include "engine/render/camera.hpp"

#include "engine/core/screen.hpp"
#include "engine/render/render_pipeline.hpp"
#include "engine/render/render_scene.hpp"
#include "engine/render/shader.hpp"

namespace engine {

namespace {
// GetCommandBuffers returns a reference, so its empty result needs an object that outlives the
// call.
const std::vector<std::shared_ptr<CommandBuffer>> kNoBuffers;
} // namespace

Camera::~Camera()
{
    // The scene list holds raw pointers, so a camera destroyed while still registered has to take
    // itself out or leave a dangling entry.
    if (registered_) {
        detail::RemoveItem(detail::Scene().cameras, this);
    }
    // Clears the global only while it still holds this camera's texture; another camera may have
    // published its own since, and that one must stay.
    if (depth_texture_ != nullptr && Shader::GetGlobalTexture(kDepthTextureName) == depth_texture_) {
        Shader::SetGlobalTexture(kDepthTextureName, nullptr);
    }
}

void Camera::OnEnable()
{
    detail::AddUnique(detail::Scene().cameras, this);
    registered_ = true;
}

void Camera::OnDisable()
{
    detail::RemoveItem(detail::Scene().cameras, this);
    registered_ = false;
}

int Camera::PixelWidth() const
{
    return static_cast<int>(PixelRect().width);
}

int Camera::PixelHeight() const
{
    return static_cast<int>(PixelRect().height);
}

Rect Camera::PixelRect() const
{
    const float w = static_cast<float>(target_texture != nullptr ? target_texture->Width() : Screen::width);
    const float h = static_cast<float>(target_texture != nullptr ? target_texture->Height() : Screen::height);
    // Both edges are clamped separately, so a rectangle hanging over the target is cut, not
    // shifted: x -0.25 with width 0.5 covers 0 to 0.25.
    const float x0 = Mathf::Clamp01(rect.x);
    const float y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width);
    const float y1 = Mathf::Clamp01(rect.y + rect.height);
    const float px = Mathf::Round(x0 * w);
    const float py = Mathf::Round(y0 * h);
    // The size is the difference of rounded edges, not a rounded width, so neighbouring cameras
    // meet without a gap or overlap. On a target 1001 wide, a split at 0.3 gives widths 300 and
    // 701.
    return {px, py, Mathf::Round(x1 * w) - px, Mathf::Round(y1 * h) - py};
}

float Camera::Aspect() const
{
    // Zero means no override; SetAspect stores zero for negative input too, which returns the
    // camera to following its target.
    if (aspect_ > 0.0f) {
        return aspect_;
    }
    const Rect r = PixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect)
{
    aspect_ = aspect > 0.0f ? aspect : 0.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    if (custom_view_) {
        return view_;
    }
    // Unit scale keeps the object's own scale out of the view. With an unrotated camera at z 10, a
    // point at z 15 becomes 5 after the inverse and -5 after the flip.
    const Transform& t = GetTransform();
    // the engine looks down +Z; camera space looks down -Z
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::one).Inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& matrix)
{
    view_ = matrix;
    custom_view_ = true;
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    if (custom_projection_) {
        return projection_;
    }
    const float aspect = Aspect();
    if (orthographic) {
        // The half width follows from the half height: size 5 at aspect 2 shows x from -10 to 10
        // and y from -5 to 5.
        return Matrix4x4::Ortho(-orthographic_size * aspect, orthographic_size * aspect, -orthographic_size,
                                orthographic_size, near_clip_plane, far_clip_plane);
    }
    return Matrix4x4::Perspective(field_of_view, aspect, near_clip_plane, far_clip_plane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& matrix)
{
    projection_ = matrix;
    custom_projection_ = true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const
{
    const Matrix4x4 view = WorldToCameraMatrix();
    const Vector4 clip = ProjectionMatrix() * (view * Vector4(position.x, position.y, position.z, 1.0f));
    // Keeps the divide finite for points on the camera's plane, where w reaches zero in a
    // perspective view.
    const float w = Mathf::Abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Depth comes from the view matrix alone, as clip depth is not linear in perspective; the sign
    // flip makes points in front positive and points behind negative.
    const float depth = -view.MultiplyPoint3x4(position).z;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const
{
    const Matrix4x4 view = WorldToCameraMatrix();
    const Matrix4x4 inverse = (ProjectionMatrix() * view).Inverse();
    const float nx = position.x * 2.0f - 1.0f;
    const float ny = position.y * 2.0f - 1.0f;
    // Unprojects the point on both clip planes, then picks the spot between them by depth, which
    // works for perspective and orthographic views alike. With planes at 0.3 and 1000, depth 10
    // gives t = 9.7 / 999.7, about 0.0097.
    const Vector3 near_point = inverse.MultiplyPoint(Vector3(nx, ny, -1.0f));
    const Vector3 far_point = inverse.MultiplyPoint(Vector3(nx, ny, 1.0f));
    // camera-space depth is linear along the ray between the two
    const float near_depth = -view.MultiplyPoint3x4(near_point).z;
    const float far_depth = -view.MultiplyPoint3x4(far_point).z;
    const float span = far_depth - near_depth;
    const float t = Mathf::Abs(span) > 1e-12f ? (position.z - near_depth) / span : 0.0f;
    // Unclamped, so depths before the near plane or past the far plane continue along the same
    // line.
    return Vector3::LerpUnclamped(near_point, far_point, t);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const
{
    const Rect r = PixelRect();
    return {r.width > 0 ? (position.x - r.x) / r.width : 0.0f, r.height > 0 ? (position.y - r.y) / r.height : 0.0f,
            position.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const
{
    const Rect r = PixelRect();
    return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Ray Camera::ViewportPointToRay(const Vector3& position) const
{
    // The z of the given point is ignored; the clip distances supply both depths.
    const Vector3 origin = ViewportToWorldPoint(Vector3(position.x, position.y, near_clip_plane));
    const Vector3 further = ViewportToWorldPoint(Vector3(position.x, position.y, far_clip_plane));
    return Ray(origin, further - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const
{
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

void Camera::Render()
{
    detail::RenderCameraNow(*this);
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer)
{
    if (buffer != nullptr) {
        command_buffers_[static_cast<std::size_t>(event)].push_back(std::move(buffer));
    }
}

void Camera::RemoveCommandBuffer(CameraEvent event, const CommandBuffer* buffer)
{
    auto& list = command_buffers_[static_cast<std::size_t>(event)];
    // Removes every entry for this buffer, since adding the same one twice stores it twice.
    std::erase_if(list, [buffer](const std::shared_ptr<CommandBuffer>& b) { return b.get() == buffer; });
}

void Camera::RemoveCommandBuffers(CameraEvent event)
{
    command_buffers_[static_cast<std::size_t>(event)].clear();
}

void Camera::RemoveAllCommandBuffers()
{
    for (auto& list : command_buffers_) {
        list.clear();
    }
}

const std::vector<std::shared_ptr<CommandBuffer>>& Camera::GetCommandBuffers(CameraEvent event) const
{
    const auto index = static_cast<std::size_t>(event);
    return index < command_buffers_.size() ? command_buffers_[index] : kNoBuffers;
}

int Camera::CommandBufferCount() const
{
    int count = 0;
    for (const auto& list : command_buffers_) {
        count += static_cast<int>(list.size());
    }
    return count;
}

CameraState Camera::BuildState() const
{
    CameraState state;
    state.camera = this;
    state.name = GetObject().Name();
    state.world_to_camera = WorldToCameraMatrix();
    state.projection = ProjectionMatrix();
    state.position = GetTransform().Position();
    state.forward = GetTransform().Forward();
    state.near_clip = near_clip_plane;
    state.far_clip = far_clip_plane;
    state.orthographic = orthographic;
    state.clear_flags = clear_flags;
    state.background = background_color;
    state.culling_mask = culling_mask;
    state.depth_texture_mode = depth_texture_mode;
    // A borrowed pointer: the state must not be used after the camera lets go of its target
    // texture.
    state.target.texture = target_texture.get();
    state.target.viewport = PixelRect();
    state.target.width = target_texture != nullptr ? target_texture->Width() : Screen::width;
    state.target.height = target_texture != nullptr ? target_texture->Height() : Screen::height;
    return state;
}

Camera* Camera::Main()
{
    for (Camera* camera : detail::Scene().cameras) {
        if (camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

Camera* Camera::Current()
{
    return detail::CurrentCamera();
}

std::vector<Camera*> Camera::AllCameras()
{
    // Returns a copy, so callers can enable or disable cameras while looping over it.
    return detail::Scene().cameras;
}

} // namespace engine
