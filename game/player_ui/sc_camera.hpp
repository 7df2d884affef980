#pragma once
// SC_Camera: the third-person camera rig of a world scene. It follows one target (the player's man, a test animal
// or a spectated man), turns by look input or by itself toward the target's heading, keeps the camera out of walls
// with one ray, and eases between the placements of a table of camera modes. It also switches the main camera's two
// gameplay screen effects (the grey screen and the drunk effect). Per scene.
//
// The rig is three nested objects: the rig object carries the yaw and follows the target; `child` is the pitch
// pivot at the shoulder offset; `main`, the main camera, sits under the pivot at local (0, 0, z).

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/camera.hpp"
#include "rendering/mobile_post_process.hpp"
#include "rendering/sc_alcohol_post_process.hpp"
#include "rendering/sc_black_white_post_process.hpp"

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace TQ {

class SC_Camera : public engine::Component
{
    KV_COMPONENT(SC_Camera, engine::Component)

public:
    // the kind of a mode: a label for the editor, the rig does not read it
    enum class EnumType : int
    {
        free = 0,
        man = 1,
        vehicle = 2,
    };

    // whether a collision ray keeps the camera out of walls
    enum class EnumRaycastType : int
    {
        None = 0,
        Layer_Mask = 1,
        Ignore_Colliders = 2,
    };

    // one placement: x and y the pivot's shoulder offset, z the camera's local z under the pivot (behind: negative)
    class ClassFocus
    {
    public:
        engine::Vector3 offset = engine::Vector3(0, 1.6f, -3.0f);
        // degrees
        float fov = 60.0f;

        KV_FIELDS(ClassFocus, offset, fov)
    };

    // one camera mode (editor data)
    class ClassCamera
    {
    public:
        // when the rig turns toward its target by itself
        enum class EnumRotateType : int
        {
            Input = 0,
            Traget_Hor = 1,
            Traget_Ver = 2,
            Traget_Hor_Ver = 3,
            // toward the target after 3 s without input on that axis while the rig moves
            Input_Traget_Hor = 4,
            Input_Traget_Ver = 5,
            Input_Traget_Hor_Ver = 6,
        };

        std::string name;
        EnumType type = EnumType::man;
        EnumRotateType rotate_type = EnumRotateType::Input;
        EnumRaycastType raycast = EnumRaycastType::Layer_Mask;
        ClassFocus normal;
        // used while the rig's zoom is set
        ClassFocus zoom;
        // degrees; x is added to the target's pitch and y to its yaw when the rig turns toward the target
        engine::Vector3 rotation;

        KV_FIELDS(ClassCamera, name, type, rotate_type, raycast, normal, zoom, rotation)
    };

    // the main camera's screen effects, which the rig switches
    class ClassPostProcess
    {
    public:
        // the grey screen
        engine::Ref<M_PostProcess::SC_Black_White_Post_Process> black_white_effect;
        // the drunk effect
        engine::Ref<M_PostProcess::SC_Alcohol_Post_Process> alcohol_effect;

        KV_FIELDS(ClassPostProcess, black_white_effect, alcohol_effect)
    };

    // look input is scaled by this while zoomed
    static constexpr float kZoomInputScale = 0.2f;
    // seconds without input on an axis before auto-rotation may start
    static constexpr float kRotateToTargetDelay = 3.0f;
    // the rig must have moved more than this during the last frame for auto-rotation
    static constexpr float kRotateToTargetSpeed = 0.01f;
    // rates (per second) of the pivot offset, the camera distance and the field of view
    static constexpr float kPivotRate = 5.0f;
    static constexpr float kDistanceRate = 5.0f;
    static constexpr float kFovRate = 10.0f;
    // the grey screen's presets: 0 for the player's death (faded), 1 for the windows (at once)
    static constexpr int kBlackWhiteDeath = 0;
    static constexpr int kBlackWhiteWindows = 1;
    // degrees of look per pixel of mouse drag when there is no touch HUD (desktop and scripted runs)
    static constexpr float kMouseLookScale = 0.25f;

    // the rig of the current scene, published when it is created
    static inline engine::Ref<SC_Camera> Instance;

    // layers the collision ray hits
    int raycast_layers = ~0;
    // index of the current mode in `cameras`
    int current_camera = 0;
    // the mode table
    std::vector<ClassCamera> cameras;
    ClassPostProcess post_process;
    // degrees of turn per unit of look input, and the rate of auto-rotation
    float sensitivity = 1.0f;
    // gap kept between the camera and an obstacle
    float ray_cast_offset = 0.05f;
    // pitch limits, degrees
    float vertical_limit_up = -90.0f;
    float vertical_limit_down = 90.0f;
    // added to the placement's field of view; the drunk effect writes it while it runs
    float fov_offset = 0.0f;
    // the main camera
    engine::Ref<engine::Camera> main;
    // the pitch pivot
    engine::Ref<engine::Object> child;
    // the followed object
    engine::Ref<engine::Object> target;
    // use the zoom placement; the player controller sets it every frame
    bool zoom = false;
    // this frame's look input, after zoom scaling
    engine::Vector2 input;
    // seconds left before auto-rotation may start
    float timer_rotate_to_target_hor = 0.0f;
    float timer_rotate_to_target_ver = 0.0f;
    // colliders to ignore (nothing fills or reads it)
    std::vector<engine::Ref<engine::Collider>> ignore_colliders;
    // the pitch that input sets, degrees
    float rotate_vertical = 0.0f;
    // distance the rig moved during the last frame
    float speed = 0.0f;
    engine::Vector3 speed_position_old;
    // progress 0..1 of an eased move toward a new target; 1 follows directly
    float move_progress = 1.0f;
    // progress per second of that move
    float move_speed = 0.0f;
    engine::Vector3 move_start;
    // the camera-image copy registers itself here
    engine::Ref<engine::Component> target_texture_script;
    // the main camera's post-process chain, looked up on the first query
    engine::Ref<MobilePostProcess> mobile_post_process;
    bool mobile_post_process_searched = false;

    KV_FIELDS(SC_Camera, raycast_layers, current_camera, cameras, post_process, sensitivity, ray_cast_offset,
              vertical_limit_up, vertical_limit_down, main, child)

    // life cycle
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // modes
    void SetCamera(int index);
    void NextCamera();
    // the mode at current_camera limited to the table; null when the table is empty
    const ClassCamera* GetCurrentCamera() const;
    // the current mode's zoom placement while zoomed, else its normal one; a default placement without modes
    ClassFocus GetFocus() const;
    int GetCameraIndex() const { return current_camera; }

    // target
    void SetTarget(engine::Object* new_target, bool snap_position, float new_move_speed);
    void ResetSpeed();
    // one frame's turn toward the given pitch and yaw
    void RotateTo(float rotate_x, float rotate_y, float rate);

    // rotation: (pivot pitch, rig yaw)
    engine::Vector2 GetRotate() const;
    float GetRotateVer() const;
    float GetRotateHor() const;

    // this frame's look input: zero while a window is open; the HUD's fire area, run button and look area in that
    // order; without a HUD, the mouse dragged with its left button (the desktop and the scripted runs)
    engine::Vector2 GetViewInput() const;

    // shows or hides the rig's object
    void Activate(bool on);

    // screen effects
    void ActivateBlackWhiteEffect(bool on);
    void ActivateBlackWhiteEffect(bool on, float fade_speed);
    void ActivateAlcoholEffect(bool on);
    void UpdateAlcoholEffect(float value);
    // the drunk effect exists and is switched on
    bool IsAlcoholEffectOn() const;
    bool IsRenderTexturePostProcess();
    bool IsMobilePostProcess();

    void SetSensitivity(float value) { sensitivity = value; }
    float GetSensitivity() const { return sensitivity; }

    // the collider ignore list (nothing calls it and the ray does not consult it)
    void AddIgnoreCollider(engine::Collider* collider);
    void AddIgnoreColliders(const std::vector<engine::Collider*>& colliders);
    bool IsIgnoreCollider(const engine::Collider* collider) const;

    // auto-rotation tests (they count down their timers)
    bool IsRotateToTargetHorizontal(float value);
    bool IsRotateToTargetVertical(float value);

private:
    engine::Transform* Pivot() const;
    // the camera's local z after the collision ray: pulled in at once by an obstacle, eased out when free
    void PlaceCamera(const ClassFocus& focus, const ClassCamera& mode, float dt);
    void Follow(float dt);
};

} // namespace TQ
