#pragma once
// Canvases: the roots of UI trees. A screen-space canvas covers the screen; its rectangle is the screen size
// divided by its scale factor, which a CanvasScaler on the same object computes from a reference resolution.
// Canvases draw in ascending sort order (the highest on top); within a canvas, objects draw in hierarchy order.
// Canvas groups fade, disable or make click-through whole sub-trees.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/ui/ui_behaviour.hpp"

namespace engine {

enum class RenderMode
{
    ScreenSpaceOverlay,
    // drawn like an overlay (the UI has no camera of its own); kept so that scene data reads
    ScreenSpaceCamera,
    WorldSpace,
};

class Canvas : public UIBehaviour
{
    KV_COMPONENT(Canvas, UIBehaviour)

public:
    Canvas();
    ~Canvas() override;

    RenderMode render_mode = RenderMode::ScreenSpaceOverlay;
    int sort_order = 0;
    // a canvas inside another draws with its own sort order instead of its parent's
    bool override_sorting = false;
    // the scale without a CanvasScaler (a scaler overwrites it every update)
    float scale_factor = 1;
    float reference_pixels_per_unit = 100;
    bool pixel_perfect = false;
    float plane_distance = 100;
    // the camera object of ScreenSpaceCamera and WorldSpace canvases (the UI does not use it)
    Ref<Object> world_camera;

    KV_FIELDS(Canvas, render_mode, sort_order, override_sorting, scale_factor, reference_pixels_per_unit, pixel_perfect,
              plane_distance, world_camera)

    // the scale factor in effect, never below 0.0001
    float ScaleFactor() const;
    // no enabled canvas above it
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // a root, or a nested canvas with override_sorting: it draws in a list of its own
    bool DrawsOwnList() const;

    // canvases that draw a list of their own, in drawing order (sort order, then creation)
    static std::vector<Canvas*> DrawingCanvases();
    // the same into a list the caller keeps (cleared first), for every frame
    static void DrawingCanvases(std::vector<Canvas*>& out);
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnDestroy() override;

private:
    // every canvas alive, in creation order (the UI walks them without searching the scene)
    static std::vector<Canvas*>& All();
};

class CanvasScaler : public UIBehaviour
{
    KV_COMPONENT(CanvasScaler, UIBehaviour)

public:
    enum class ScaleMode
    {
        ConstantPixelSize,
        ScaleWithScreenSize,
        ConstantPhysicalSize,
    };
    enum class ScreenMatchMode
    {
        MatchWidthOrHeight,
        Expand,
        Shrink,
    };
    enum class Unit
    {
        Centimeters,
        Millimeters,
        Inches,
        Points,
        Picas,
    };

    ScaleMode ui_scale_mode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize
    float scale_factor = 1;
    // ScaleWithScreenSize
    Vector2 reference_resolution{800, 600};
    ScreenMatchMode screen_match_mode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, between them a blend on a log scale
    float match_width_or_height = 0;
    // ConstantPhysicalSize
    Unit physical_unit = Unit::Points;
    float fallback_screen_dpi = 96;
    float default_sprite_dpi = 96;
    float reference_pixels_per_unit = 100;

    KV_FIELDS(CanvasScaler, ui_scale_mode, scale_factor, reference_resolution, screen_match_mode, match_width_or_height,
              physical_unit, fallback_screen_dpi, default_sprite_dpi, reference_pixels_per_unit)

    // The factor for a screen of this size and density.
    float ComputeScaleFactor(Vector2 screen_size, float dpi) const;
    // Writes the factor into the canvas on the same object (the UI update calls it).
    void Handle();
};

class CanvasGroup : public UIBehaviour
{
    KV_COMPONENT(CanvasGroup, UIBehaviour)

public:
    // multiplies the alpha of everything below
    float alpha = 1;
    // false: the selectables below do not react
    bool interactable = true;
    // false: pointer events pass through everything below
    bool blocks_raycasts = true;
    // the groups above do not count below this one
    bool ignore_parent_groups = false;

    KV_FIELDS(CanvasGroup, alpha, interactable, blocks_raycasts, ignore_parent_groups)

    // The product of the alphas of the enabled groups on the object and above it (up to one that ignores its
    // parents), and whether all of them are interactable / block raycasts.
    static float EffectiveAlpha(const Object& object);
    static bool EffectiveInteractable(const Object& object);
    static bool EffectiveBlocksRaycasts(const Object& object);
};

} // namespace engine
