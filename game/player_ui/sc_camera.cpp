/*
 * Moves and turns the third-person camera rig once per frame. LateUpdate drives it: it measures
 * how far the rig moved, reads the look input, turns the rig for yaw and the pivot for pitch, lets
 * PlaceCamera set distance and field of view, and ends with Follow, which moves the rig to its
 * target. The current mode supplies the placement and decides whether an axis turns by input or
 * toward the target. Other code steers the rig between frames through SetTarget, SetCamera,
 * RotateTo and the zoom flag, whose results LateUpdate picks up.
 */
#include "player_ui/sc_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "missions_economy/map.hpp"
#include "missions_economy/mini_map.hpp"
#include "player_ui/player_hud_input.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

namespace {

// Gives null when the reference holds no object, so callers test one pointer instead of two. The
// transform belongs to the object and must not be kept beyond it.
engine::Transform* TransformOf(const engine::Ref<engine::Object>& ref)
{
    engine::Object* object = ref.Get();
    return object != nullptr ? &object->transform : nullptr;
}

// pitch of a rotation read back as Euler angles, in -180..180
float SignedAngle(float degrees)
{
    // fmod keeps the sign, so one correction is enough: 350 becomes -10, -200 becomes 160 and 725
    // becomes 5.
    float value = std::fmod(degrees, 360.0f);
    if (value > 180.0f) {
        value -= 360.0f;
    } else if (value < -180.0f) {
        value += 360.0f;
    }
    return value;
}

} // namespace

// life cycle

void SC_Camera::Awake()
{
    Instance = this;
}

void SC_Camera::Start()
{
    // Either map may be absent. Both are given the rig's object, which carries the yaw, not the
    // main camera's.
    if (MiniMap* minimap = MiniMap::Instance.Get()) {
        minimap->camera = &GetObject();
    }
    if (Map* map = Map::Instance.Get()) {
        map->camera = &GetObject();
    }
    // Without this the first LateUpdate would count the distance from the initial
    // speed_position_old as movement.
    ResetSpeed();
}

void SC_Camera::LateUpdate()
{
    const float dt = engine::Time::delta_time;
    engine::Transform& rig = GetTransform();

    // Taken before this frame's Follow, so it covers the move that the previous LateUpdate ended
    // with. It is a distance per frame, not per second.
    speed = engine::Vector3::Distance(rig.Position(), speed_position_old);
    speed_position_old = rig.Position();

    input = GetViewInput();
    if (zoom) {
        input *= kZoomInputScale;
    }

    // without modes the rig only follows: nothing of a mode is read
    const ClassCamera* mode = GetCurrentCamera();
    engine::Transform* pivot = Pivot();
    if (mode != nullptr) {
        const engine::Transform* followed = TransformOf(target);
        // The test also counts down the axis timer, so it must run once per frame. When it is
        // true, sensitivity serves as the easing rate instead of degrees per unit of input.
        if (IsRotateToTargetHorizontal(input.x)) {
            const engine::Vector3 euler = rig.EulerAngles();
            const float yaw = mode->rotation.y + (followed != nullptr ? followed->EulerAngles().y : 0.0f);
            rig.SetRotation(engine::Quaternion::Slerp(rig.Rotation(), engine::Quaternion::Euler(euler.x, yaw, euler.z),
                                                      dt * sensitivity));
        } else {
            rig.Rotate(engine::Vector3(0, sensitivity * input.x, 0));
        }
        if (pivot != nullptr) {
            if (IsRotateToTargetVertical(input.y)) {
                const float pitch = mode->rotation.x + (followed != nullptr ? followed->EulerAngles().x : 0.0f);
                pivot->SetLocalRotation(engine::Quaternion::Slerp(
                    pivot->LocalRotation(), engine::Quaternion::Euler(pitch, 0, 0), dt * sensitivity));
            } else {
                // Positive input lowers the pitch: from 0, an input of 10 at sensitivity 1 gives
                // -10. The clamp needs vertical_limit_up to be no greater than
                // vertical_limit_down.
                rotate_vertical =
                    std::clamp(rotate_vertical - sensitivity * input.y, vertical_limit_up, vertical_limit_down);
                pivot->SetLocalEulerAngles(engine::Vector3(rotate_vertical, 0, 0));
            }
        }
        // the drunk effect's wobble of the field of view while it runs; nothing once it is off
        const M_PostProcess::SC_Alcohol_Post_Process* drunk = post_process.alcohol_effect.Get();
        // IsAlcoholEffectOn is true only if the same reference is set, so drunk is not null where
        // it is read.
        fov_offset = IsAlcoholEffectOn() ? drunk->fov_offset : 0.0f;
        PlaceCamera(GetFocus(), *mode, dt);
    }
    Follow(dt);
}

void SC_Camera::PlaceCamera(const ClassFocus& focus, const ClassCamera& mode, float dt)
{
    engine::Transform* pivot = Pivot();
    bool blocked = false;
    float blocked_z = 0.0f;
    if (mode.raycast != EnumRaycastType::None && pivot != nullptr) {
        engine::RaycastHit hit;
        // offset.z is negative for a camera behind the pivot, so its size is the ray length. A
        // zero distance casts no ray.
        const float length = std::fabs(focus.offset.z);
        if (length > 0.0f &&
            engine::Physics::Raycast(pivot->Position(), -pivot->Forward(), hit, length, raycast_layers)) {
            // ray_cast_offset in front of the obstacle; an obstacle nearer than the gap keeps the camera at the
            // pivot rather than putting it in front of the pivot
            blocked = true;
            // With a gap of 0.05, a hit at 1.2 gives z = -1.15, while a hit at 0.03 would give
            // 0.02 and is held at 0.
            blocked_z = std::min(ray_cast_offset - hit.distance, 0.0f);
        }
    }
    if (pivot != nullptr) {
        // Only x and y go to the pivot. The distance is applied to the camera, so changing it does
        // not shift the point the ray starts from.
        const engine::Vector3 shoulder(focus.offset.x, focus.offset.y, 0.0f);
        pivot->SetLocalPosition(engine::Vector3::Slerp(pivot->LocalPosition(), shoulder, dt * kPivotRate));
    }
    engine::Camera* camera = main.Get();
    if (camera == nullptr) {
        return;
    }
    engine::Transform& view = camera->GetTransform();
    // An obstacle sets z at once so that the camera does not spend frames inside it. When the way
    // is free, z eases out: at dt 0.02 it covers a tenth of the gap, from -1.15 toward -3 to
    // -1.335.
    const float z = blocked ? blocked_z
                            : engine::Mathf::Lerp(view.LocalPosition().z, focus.offset.z,
                                                  std::clamp(dt * kDistanceRate, 0.0f, 1.0f));
    view.SetLocalPosition(engine::Vector3(0, 0, z));
    // fov_offset is part of the goal and is not added to the result, so it does not pile up from
    // frame to frame.
    camera->field_of_view =
        engine::Mathf::Lerp(camera->field_of_view, focus.fov + fov_offset, std::clamp(dt * kFovRate, 0.0f, 1.0f));
}

void SC_Camera::Follow(float dt)
{
    const engine::Transform* followed = TransformOf(target);
    if (followed == nullptr) {
        return;
    }
    engine::Transform& rig = GetTransform();
    // The end point is the target's present position, so the move also lands on a target that
    // keeps walking. The curve starts and ends slowly: progress 0.25 gives 0.156 of the way. A
    // move_speed of 2 takes half a second.
    if (move_progress < 1.0f) {
        move_progress = std::min(move_progress + dt * move_speed, 1.0f);
        const float p = std::clamp(move_progress, 0.0f, 1.0f);
        const float eased = 3.0f * p * p - 2.0f * p * p * p;
        rig.SetPosition(engine::Vector3::LerpUnclamped(move_start, followed->Position(), eased));
    } else {
        rig.SetPosition(followed->Position());
    }
}

// modes

void SC_Camera::SetCamera(int index)
{
    // An index past the end wraps to the first mode, which is how NextCamera cycles: with three
    // modes, 2 leads to 3 and so to 0. A negative index is stored as it is, and GetCurrentCamera
    // reads it as the first mode.
    current_camera = index >= static_cast<int>(cameras.size()) ? 0 : index;
}

void SC_Camera::NextCamera()
{
    SetCamera(current_camera + 1);
}

const SC_Camera::ClassCamera* SC_Camera::GetCurrentCamera() const
{
    if (cameras.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(cameras.size()) - 1;
    // current_camera is also a data field that can be set without SetCamera, hence the clamp. The
    // pointer refers into cameras and is good only until that vector changes.
    return &cameras[static_cast<std::size_t>(std::clamp(current_camera, 0, last))];
}

SC_Camera::ClassFocus SC_Camera::GetFocus() const
{
    const ClassCamera* mode = GetCurrentCamera();
    if (mode == nullptr) {
        return ClassFocus();
    }
    return zoom ? mode->zoom : mode->normal;
}

// target

void SC_Camera::SetTarget(engine::Object* new_target, bool snap_position, float new_move_speed)
{
    target = new_target;
    engine::Transform& rig = GetTransform();
    // A positive speed takes precedence over snap_position: the rig glides from where it stands
    // and keeps its yaw. Otherwise progress is 1, and the next Follow puts the rig on the target
    // even without snapping; snapping does so now and takes over the target's yaw.
    if (new_move_speed > 0.0f && new_target != nullptr) {
        move_speed = new_move_speed;
        move_progress = 0.0f;
        move_start = rig.Position();
    } else {
        move_progress = 1.0f;
        if (snap_position && new_target != nullptr) {
            rig.SetPosition(new_target->transform.Position());
            rig.SetEulerAngles(engine::Vector3(0, new_target->transform.EulerAngles().y, 0));
        }
    }
    // Keeps the jump of a snap from counting as movement, which could set off auto-rotation.
    ResetSpeed();
}

void SC_Camera::ResetSpeed()
{
    speed = 0.0f;
    speed_position_old = GetTransform().Position();
}

// Yaw is applied to the rig at once, but pitch only changes rotate_vertical, which LateUpdate
// limits and writes to the pivot when pitch follows input. Meant to be called each frame, since
// one call covers only a dt * rate share of the turn.
void SC_Camera::RotateTo(float rotate_x, float rotate_y, float rate)
{
    const float dt = engine::Time::delta_time;
    engine::Transform& rig = GetTransform();
    rig.SetRotation(engine::Quaternion::Slerp(rig.Rotation(), engine::Quaternion::Euler(0, rotate_y, 0), dt * rate));
    rotate_vertical = engine::Mathf::LerpAngle(rotate_vertical, rotate_x, std::clamp(dt * rate, 0.0f, 1.0f));
}

// rotation

engine::Vector2 SC_Camera::GetRotate() const
{
    return engine::Vector2(GetRotateVer(), GetRotateHor());
}

float SC_Camera::GetRotateVer() const
{
    const engine::Transform* pivot = Pivot();
    return pivot != nullptr ? SignedAngle(pivot->LocalEulerAngles().x) : 0.0f;
}

float SC_Camera::GetRotateHor() const
{
    return GetTransform().LocalEulerAngles().y;
}

engine::Vector2 SC_Camera::GetViewInput() const
{
    // Zero counts as no input, so the auto-rotation delays keep running down while a window is
    // open.
    if (Windows::IsOpen()) {
        return engine::Vector2::zero;
    }
    if (PlayerHudInput::HasHud()) {
        // The sources are not added together: the first one with a non-zero output supplies the
        // whole vector.
        const engine::Vector2 fire = PlayerHudInput::FireOutput();
        if (fire.Magnitude() > 0.0f) {
            return fire;
        }
        const engine::Vector2 run = PlayerHudInput::RunViewOutput();
        if (run.SqrMagnitude() > 0.0f) {
            return run;
        }
        return PlayerHudInput::ViewAreaOutput();
    }
    // no touch HUD: a drag with the left mouse button looks around (mouse movement is in pixels, y up, so dragging
    // up looks up, which lowers the pitch)
    if (engine::Input::GetMouseButton(0)) {
        // A drag of 40 pixels gives 10 units, which is 10 degrees at sensitivity 1 and 2 degrees
        // while zoomed.
        return engine::Input::MouseDelta() * kMouseLookScale;
    }
    return engine::Vector2::zero;
}

void SC_Camera::Activate(bool on)
{
    if (GetObject().ActiveSelf() != on) {
        GetObject().SetActive(on);
    }
}

// screen effects

void SC_Camera::ActivateBlackWhiteEffect(bool on)
{
    if (M_PostProcess::SC_Black_White_Post_Process* effect = post_process.black_white_effect.Get()) {
        effect->Activate(on, kBlackWhiteWindows);
    }
}

// Passing a fade speed also selects the death preset; the overload without one uses the windows
// preset.
void SC_Camera::ActivateBlackWhiteEffect(bool on, float fade_speed)
{
    if (M_PostProcess::SC_Black_White_Post_Process* effect = post_process.black_white_effect.Get()) {
        effect->Activate(on, kBlackWhiteDeath, fade_speed);
    }
}

void SC_Camera::ActivateAlcoholEffect(bool on)
{
    if (M_PostProcess::SC_Alcohol_Post_Process* effect = post_process.alcohol_effect.Get()) {
        effect->Activate(on);
    }
    if (!on) {
        // switched off, the effect leaves nothing behind: no field-of-view offset and no roll of the camera
        fov_offset = 0.0f;
        // Only the roll is cleared here. The field of view returns to the placement's value
        // through the easing in PlaceCamera.
        if (engine::Camera* camera = main.Get()) {
            engine::Transform& view = camera->GetTransform();
            const engine::Vector3 euler = view.LocalEulerAngles();
            view.SetLocalEulerAngles(engine::Vector3(euler.x, euler.y, 0.0f));
        }
    }
}

// Sets the strength only; switching the effect on or off is left to ActivateAlcoholEffect.
void SC_Camera::UpdateAlcoholEffect(float value)
{
    if (M_PostProcess::SC_Alcohol_Post_Process* effect = post_process.alcohol_effect.Get()) {
        effect->strength = value;
    }
}

bool SC_Camera::IsAlcoholEffectOn() const
{
    const M_PostProcess::SC_Alcohol_Post_Process* effect = post_process.alcohol_effect.Get();
    return effect != nullptr && effect->Enabled();
}

// True while at least one of the drunk effect, the grey screen and the post-process chain is
// enabled.
bool SC_Camera::IsRenderTexturePostProcess()
{
    const M_PostProcess::SC_Black_White_Post_Process* grey = post_process.black_white_effect.Get();
    if (IsAlcoholEffectOn() || (grey != nullptr && grey->Enabled())) {
        return true;
    }
    return IsMobilePostProcess();
}

bool SC_Camera::IsMobilePostProcess()
{
    // The flag is set only once a main camera exists, so a query made too early is repeated later.
    // After that the result is kept even if no chain was found, while its enabled state is read
    // anew on each call.
    if (!mobile_post_process_searched) {
        if (engine::Camera* camera = main.Get()) {
            mobile_post_process = camera->GetObject().GetComponent<MobilePostProcess>();
            mobile_post_process_searched = true;
        }
    }
    const MobilePostProcess* chain = mobile_post_process.Get();
    return chain != nullptr && chain->Enabled();
}

// ignore list

void SC_Camera::AddIgnoreCollider(engine::Collider* collider)
{
    // Null is dropped; a collider added twice is stored twice.
    if (collider != nullptr) {
        ignore_colliders.emplace_back(collider);
    }
}

void SC_Camera::AddIgnoreColliders(const std::vector<engine::Collider*>& colliders)
{
    for (engine::Collider* collider : colliders) {
        AddIgnoreCollider(collider);
    }
}

bool SC_Camera::IsIgnoreCollider(const engine::Collider* collider) const
{
    return std::any_of(ignore_colliders.begin(), ignore_colliders.end(),
                       [collider](const engine::Ref<engine::Collider>& c) { return c.Get() == collider; });
}

// auto-rotation

namespace {

using RotateType = SC_Camera::ClassCamera::EnumRotateType;

// Decides for one axis whether the rig turns by itself; the caller passes that axis's timer, which
// is changed here. With after_delay, any input restarts the 3 seconds, and at 0.02 seconds a frame
// about 150 idle frames must pass. The timer then stays below zero, so a rig that stands still
// begins to turn as soon as it moves more than 0.01 in a frame.
bool AutoRotate(float value, float& timer, float rig_speed, bool always, bool after_delay)
{
    if (always) {
        return true;
    }
    if (!after_delay) {
        return false;
    }
    if (value != 0.0f) {
        timer = SC_Camera::kRotateToTargetDelay;
        return false;
    }
    timer -= engine::Time::delta_time;
    return timer <= 0.0f && rig_speed > SC_Camera::kRotateToTargetSpeed;
}

} // namespace

bool SC_Camera::IsRotateToTargetHorizontal(float value)
{
    const ClassCamera* mode = GetCurrentCamera();
    if (target.Get() == nullptr || mode == nullptr) {
        return false;
    }
    // Modes that name only the vertical axis make both flags false, so yaw stays with the input.
    const RotateType type = mode->rotate_type;
    return AutoRotate(value, timer_rotate_to_target_hor, speed,
                      type == RotateType::Traget_Hor || type == RotateType::Traget_Hor_Ver,
                      type == RotateType::Input_Traget_Hor || type == RotateType::Input_Traget_Hor_Ver);
}

bool SC_Camera::IsRotateToTargetVertical(float value)
{
    const ClassCamera* mode = GetCurrentCamera();
    if (target.Get() == nullptr || mode == nullptr) {
        return false;
    }
    const RotateType type = mode->rotate_type;
    // Pitch has its own timer, so looking sideways does not delay its return to the target.
    return AutoRotate(value, timer_rotate_to_target_ver, speed,
                      type == RotateType::Traget_Ver || type == RotateType::Traget_Hor_Ver,
                      type == RotateType::Input_Traget_Ver || type == RotateType::Input_Traget_Hor_Ver);
}

// Looked up on each call and null when child is not set; callers have to check before use.
engine::Transform* SC_Camera::Pivot() const
{
    return TransformOf(child);
}

} // namespace TQ
