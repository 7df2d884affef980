/*
 * Keeps a registry of living canvases, works out which of them draw and in what order, computes
 * screen scale factors and combines canvas groups up the hierarchy. A canvas enters the registry
 * in its constructor and leaves it in its destructor, and DrawingCanvases filters and sorts that
 * registry. CanvasScaler::Handle writes its result into the canvas beside it, where ScaleFactor
 * reads it. The group queries share one upward walk and differ only in how they combine what it
 * visits.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/scratch.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/ui_internal.hpp"

namespace engine {

// ------------------------------------------------------------------------------------------------------------

std::vector<Canvas*>& Canvas::All()
{
    // Made on first use, so the list exists however early the first canvas is constructed.
    static std::vector<Canvas*> all;
    return all;
}

Canvas::Canvas()
{
    All().push_back(this);
}

Canvas::~Canvas()
{
    std::erase(All(), this);
}

void Canvas::Awake()
{
    // the rectangle on this object reads the screen from now on
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->ForgetCanvas();
    }
}

void Canvas::OnDestroy()
{
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->ForgetCanvas();
    }
}

float Canvas::ScaleFactor() const
{
    // The rectangle's size is divided by this, so a zero or negative field must not get through.
    return std::max(scale_factor, 0.0001f);
}

bool Canvas::IsRootCanvas() const
{
    // The search starts at the parent, so this canvas's own enabled state plays no part. A
    // disabled canvas above does not count.
    for (const Object* o = GetObject().Parent(); o != nullptr; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>(); c != nullptr && c->Enabled()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootCanvas()
{
    Canvas* root = this;
    // The loop runs to the top without stopping, so the last match, the outermost enabled canvas,
    // wins. With none above, the canvas is its own root; the result is never null.
    for (const Object* o = GetObject().Parent(); o != nullptr; o = o->Parent()) {
        if (Canvas* c = o->GetComponent<Canvas>(); c != nullptr && c->Enabled()) {
            root = c;
        }
    }
    return root;
}

bool Canvas::DrawsOwnList() const
{
    return override_sorting || IsRootCanvas();
}

std::vector<Canvas*> Canvas::DrawingCanvases()
{
    std::vector<Canvas*> out;
    DrawingCanvases(out);
    return out;
}

void Canvas::DrawingCanvases(std::vector<Canvas*>& out)
{
    out.clear();
    for (Canvas* c : All()) {
        // A canvas being destroyed stays registered until its destructor runs, so it has to be
        // filtered out here.
        if (c->IsActiveAndEnabled() && !c->IsDestroying() && c->DrawsOwnList()) {
            out.push_back(c);
        }
    }
    // The sort must be stable to keep creation order among equals: canvases created with orders 1,
    // 0, 1 come out as second, first, third.
    StableSortInPlace(out, [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
}

void Canvas::ForceUpdateCanvases()
{
    UI::UpdateCanvases();
}

// ------------------------------------------------------------------------------------------------------------

namespace {

float UnitsPerInch(CanvasScaler::Unit unit)
{
    switch (unit) {
    case CanvasScaler::Unit::Centimeters:
        return 2.54f;
    case CanvasScaler::Unit::Millimeters:
        return 25.4f;
    case CanvasScaler::Unit::Inches:
        return 1.0f;
    case CanvasScaler::Unit::Points:
        return 72.0f;
    case CanvasScaler::Unit::Picas:
        return 6.0f;
    }
    // Reached only by a value outside the enumeration, which is then treated as points.
    return 72.0f;
}

} // namespace

float CanvasScaler::ComputeScaleFactor(Vector2 screen_size, float dpi) const
{
    switch (ui_scale_mode) {
    case ScaleMode::ConstantPixelSize:
        return scale_factor;
    case ScaleMode::ScaleWithScreenSize: {
        // A zero size would divide by zero or take the logarithm of zero below; the scale stays 1
        // instead.
        if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen_size.x <= 0 || screen_size.y <= 0) {
            return 1;
        }
        const float ratio_x = screen_size.x / reference_resolution.x;
        const float ratio_y = screen_size.y / reference_resolution.y;
        switch (screen_match_mode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // blending on a log scale: halfway between doubling and halving is no change
            const float log_width = std::log2(ratio_x);
            const float log_height = std::log2(ratio_y);
            const float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
            // A 1600 x 900 screen against 800 x 600 has the ratios 2 and 1.5: match 0 gives 2,
            // match 1 gives 1.5, and 0.5 gives the square root of 3, about 1.73.
            return std::pow(2.0f, log_width + (log_height - log_width) * match);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio leaves the canvas at least as large as the reference on both axes:
            // 1600 x 900 at 1.5 is about 1067 x 600 units.
            return std::min(ratio_x, ratio_y);
        case ScreenMatchMode::Shrink:
            // The larger ratio keeps the canvas within the reference on both axes: 1600 x 900 at 2
            // is 800 x 450 units.
            return std::max(ratio_x, ratio_y);
        }
        return 1;
    }
    case ScaleMode::ConstantPhysicalSize: {
        // A density of zero or less counts as unknown. At 96 dots per inch one point becomes 96 /
        // 72 = 1.33 pixels.
        const float screen_dpi = dpi > 0 ? dpi : fallback_screen_dpi;
        return screen_dpi / UnitsPerInch(physical_unit);
    }
    }
    return 1;
}

void CanvasScaler::Handle()
{
    Canvas* canvas = GetComponent<Canvas>();
    // Nested canvases and world-space ones keep the scale factor they already have.
    if (canvas == nullptr || !canvas->IsRootCanvas() || canvas->render_mode == RenderMode::WorldSpace) {
        return;
    }
    const float factor =
        ComputeScaleFactor({static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, Screen::dpi);
    // Rectangles depend on the factor, so they are invalidated when it changes, and an update on
    // an unchanged screen skips that work.
    if (factor != canvas->scale_factor) {
        canvas->scale_factor = factor;
        RectTransform::InvalidateAll();
    }
    canvas->reference_pixels_per_unit = reference_pixels_per_unit;
}

// ------------------------------------------------------------------------------------------------------------

namespace {

// Visits the enabled groups from the object itself upwards. An inactive object's groups are passed
// over, but the walk goes on to its parents.
template <class F> void ForEachGroup(const Object& object, F&& visit)
{
    for (const Object* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->ActiveInHierarchy()) {
            continue;
        }
        bool stop = false;
        o->ForEachComponent([&](const Component* c) {
            // The kind bit is what makes the static_cast below valid, so it has to be tested
            // first.
            if ((ui_detail::KindsOf(*c) & ui_detail::kKindCanvasGroup) == 0 || !c->Enabled()) {
                return;
            }
            const auto* g = static_cast<const CanvasGroup*>(c);
            visit(*g);
            // Only noted here: the group that ignores its parents still counts itself, as do other
            // groups on the same object, and the walk ends after them.
            stop = stop || g->ignore_parent_groups;
        });
        if (stop) {
            return;
        }
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const Object& object)
{
    float alpha = 1;
    // Groups of 0.5 on the object and 0.5 on its parent give 0.25, or 0.5 if the object's own
    // group ignores its parents. Without groups the result is 1.
    ForEachGroup(object, [&alpha](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const Object& object)
{
    bool result = true;
    // One group that says no decides the result; with no groups it stays true.
    ForEachGroup(object, [&result](const CanvasGroup& g) { result = result && g.interactable; });
    return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Object& object)
{
    bool result = true;
    ForEachGroup(object, [&result](const CanvasGroup& g) { result = result && g.blocks_raycasts; });
    return result;
}

} // namespace engine
