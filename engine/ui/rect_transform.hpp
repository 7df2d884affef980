#pragma once
// The rectangle of a UI object, a component beside the object's Transform. Its anchors (fractions of the
// parent's rectangle), pivot, anchored position and size delta place it in the parent's rectangle; it writes
// the resulting local position into the Transform, so that rotation and scale set on the Transform (a map's
// zoom, a minimap's heading) work on UI objects as on any other. A local position set on the Transform by
// other code moves the anchored position by as much, as it would in the game's engine.
//
// A root canvas's rectangle is the screen divided by the canvas's scale factor (canvas.hpp). Units are canvas
// units; world space for screen-space canvases is screen pixels, y up.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

class Canvas;

class RectTransform : public Component
{
    KV_COMPONENT(RectTransform, Component)

public:
    enum class Edge
    {
        Left,
        Right,
        Top,
        Bottom,
    };
    enum class Axis
    {
        Horizontal,
        Vertical,
    };

    Vector2 AnchorMin() const { return anchor_min; }
    void SetAnchorMin(const Vector2& value);
    Vector2 AnchorMax() const { return anchor_max; }
    void SetAnchorMax(const Vector2& value);
    // both anchors at once
    void SetAnchors(const Vector2& min, const Vector2& max);
    Vector2 Pivot() const { return pivot; }
    void SetPivot(const Vector2& value);
    // the pivot's offset from the anchors' reference point
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& value);
    // the size beyond the anchors' span
    Vector2 SizeDelta() const { return size_delta; }
    void SetSizeDelta(const Vector2& value);
    // the lower-left corner's offset from the lower-left anchor; setting it keeps the upper-right corner
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& value);
    // the upper-right corner's offset from the upper-right anchor; setting it keeps the lower-left corner
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& value);

    // The rectangle in local space (the pivot at the origin).
    Rect GetRect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    // Makes the size along the axis exactly size, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent (both anchors on it) and places the rectangle inset from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rectangle component, when the parent has one.
    RectTransform* ParentRect() const;
    // Writes the local position of this rectangle and of its parents into their Transforms now.
    void ForceUpdateRectTransforms();

    // Raised by the UI update after the rectangle's size changed (once a frame at most).
    Signal<> dimensions_changed;

    void Awake() override;

    KV_FIELDS(RectTransform, anchor_min, anchor_max, pivot, anchored_position, size_delta)

    // UI internals: the size the last update saw, and the pass that writes the local position.
    void SyncTransform();
    bool TakeSizeChange();
    // Every cached rectangle is stale (a parent moved, the screen changed).
    static void InvalidateAll();
    // A canvas was added to or removed from this object.
    void ForgetCanvas() { canvas_known_ = false; }

private:
    // a local position written by someone else becomes part of the anchored position
    void AbsorbTransformChange() const;
    Vector2 ParentSize() const;
    void Changed();

    Vector2 anchor_min{0.5f, 0.5f};
    Vector2 anchor_max{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    mutable Vector2 anchored_position;
    Vector2 size_delta{100, 100};

    mutable bool written_ = false;
    mutable Vector2 written_local_;
    bool size_seen_ = false;
    Vector2 seen_size_;
    // the screen-space root canvas on this object, if it is one (looked up once)
    const Canvas* ScreenRootCanvas() const;
    mutable bool canvas_known_ = false;
    mutable Ref<Canvas> canvas_;
    // the parent's rectangle, kept while the parent stays the same object
    mutable const Object* parent_object_ = nullptr;
    mutable Ref<RectTransform> parent_rect_;
    mutable std::uint64_t cache_epoch_ = 0;
    mutable const Object* cache_parent_ = nullptr;
    mutable Rect cache_rect_;
};

struct RectTransformUtility
{
    // The screen point in the rectangle's local space (through its rotation and scale); false when the
    // rectangle's plane is edge-on to the screen.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen_point,
                                                   Vector2& local_point);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen_point,
                                                   Vector3& world_point);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen_point);
    // screen-space canvases: world space is screen space
    static Vector2 WorldToScreenPoint(const Vector3& world_point) { return {world_point.x, world_point.y}; }
    // The rectangle's screen-aligned bounds in screen pixels.
    static Rect ScreenRect(const RectTransform& rect);
    // The axis-aligned rectangle around four corners (x, y; z is ignored).
    static Rect BoundsOfCorners(const Vector3 (&corners)[4]);
};

} // namespace engine
