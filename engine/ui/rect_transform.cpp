/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a Transform
 * position. Rectangles are computed on demand, walking up through the parents, and cached under
 * one epoch number shared by all RectTransforms, so raising it makes the whole set stale at once.
 * Positions are pushed: SyncTransform writes them into the Transform, and AbsorbTransformChange
 * folds a position written there by other code back into the anchored position. A setter therefore
 * absorbs first, changes its field, then syncs. The screen-point functions sync a rectangle and
 * its parents before mapping points through its Transform.
 */
#include "engine/ui/rect_transform.hpp"

#include <cmath>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

// Starts above the 0 that cache_epoch_ starts with, so a new component's empty cache can't pass
// for a valid one.
std::uint64_t g_epoch = 1;
int g_screen_width = -1;
int g_screen_height = -1;

// The screen size is polled here, not announced: the first rectangle asked for after a resize
// raises the epoch, and with it the caches of all other rectangles go stale.
std::uint64_t Epoch()
{
    if (Screen::width != g_screen_width || Screen::height != g_screen_height) {
        g_screen_width = Screen::width;
        g_screen_height = Screen::height;
        ++g_epoch;
    }
    return g_epoch;
}

// Compares exactly, with no tolerance, and leaves z out because the rectangle controls only x and
// y.
bool SameXY(const Vector3& a, const Vector2& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

const Canvas* RectTransform::ScreenRootCanvas() const
{
    // The lookup result is kept even when there is no canvas; ForgetCanvas must be called for a
    // canvas added later to be found. Whether the canvas is enabled, in world space or a root is
    // asked again on each call, since that can change without a new lookup.
    if (!canvas_known_) {
        canvas_ = GetComponent<Canvas>();
        canvas_known_ = true;
    }
    const Canvas* canvas = canvas_.Get();
    if (canvas == nullptr || !canvas->Enabled() || canvas->render_mode == RenderMode::WorldSpace) {
        return nullptr;
    }
    return canvas->IsRootCanvas() ? canvas : nullptr;
}

void RectTransform::InvalidateAll()
{
    ++g_epoch;
}

// The epoch goes up before the sync so that no rectangle read during it comes from the old values.
// Children only become stale here; their Transforms keep the old position until they are synced
// themselves.
void RectTransform::Changed()
{
    InvalidateAll();
    SyncTransform();
}

void RectTransform::Awake()
{
    InvalidateAll();
    SyncTransform();
}

void RectTransform::SetAnchorMin(const Vector2& value)
{
    AbsorbTransformChange();
    anchor_min = value;
    Changed();
}

void RectTransform::SetAnchorMax(const Vector2& value)
{
    AbsorbTransformChange();
    anchor_max = value;
    Changed();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max)
{
    AbsorbTransformChange();
    anchor_min = min;
    anchor_max = max;
    Changed();
}

void RectTransform::SetPivot(const Vector2& value)
{
    AbsorbTransformChange();
    pivot = value;
    // The anchored position stays, so the rectangle moves around it: a width of 100 spans -50 to
    // 50 in local space at pivot 0.5, and 0 to 100 at pivot 0.
    Changed();
}

Vector2 RectTransform::AnchoredPosition() const
{
    AbsorbTransformChange();
    return anchored_position;
}

void RectTransform::SetAnchoredPosition(const Vector2& value)
{
    // Must come before the assignment. Otherwise SyncTransform would still find the other code's
    // move unabsorbed and add it on top of the new value.
    AbsorbTransformChange();
    anchored_position = value;
    // No epoch change is needed: the cached rectangle is relative to the pivot and its size
    // doesn't depend on the anchored position.
    SyncTransform();
}

void RectTransform::SetSizeDelta(const Vector2& value)
{
    AbsorbTransformChange();
    size_delta = value;
    Changed();
}

Vector2 RectTransform::OffsetMin() const
{
    AbsorbTransformChange();
    return anchored_position - Vector2::Scale(size_delta, pivot);
}

void RectTransform::SetOffsetMin(const Vector2& value)
{
    AbsorbTransformChange();
    // The size shrinks by the offset and the pivot point takes its share of the move. With
    // position 10, size delta 100 and pivot 0.5 the offsets are -40 and 60; setting the minimum to
    // -20 gives an offset of 20, size delta 80 and position 20, and 20 + 40 is still 60.
    const Vector2 offset = value - (anchored_position - Vector2::Scale(size_delta, pivot));
    size_delta = size_delta - offset;
    anchored_position = anchored_position + Vector2::Scale(offset, Vector2::one - pivot);
    Changed();
}

Vector2 RectTransform::OffsetMax() const
{
    AbsorbTransformChange();
    return anchored_position + Vector2::Scale(size_delta, Vector2::one - pivot);
}

void RectTransform::SetOffsetMax(const Vector2& value)
{
    AbsorbTransformChange();
    // Mirror of SetOffsetMin: from position 10, size delta 100 and pivot 0.5, setting the maximum
    // to 80 gives an offset of 20, size delta 120 and position 20, so the minimum stays 20 - 60 =
    // -40.
    const Vector2 offset = value - (anchored_position + Vector2::Scale(size_delta, Vector2::one - pivot));
    size_delta = size_delta + offset;
    anchored_position = anchored_position + Vector2::Scale(offset, pivot);
    Changed();
}

RectTransform* RectTransform::ParentRect() const
{
    const Object* parent = GetObject().Parent();
    if (parent == nullptr) {
        return nullptr;
    }
    // The cached component is used only while the parent object is the same and the Ref still
    // yields something; a parent without a RectTransform is therefore searched again on each call.
    if (parent == parent_object_) {
        if (RectTransform* cached = parent_rect_.Get()) {
            return cached;
        }
    }
    RectTransform* rect = parent->GetComponent<RectTransform>();
    parent_object_ = parent;
    parent_rect_ = rect;
    return rect;
}

Vector2 RectTransform::ParentSize() const
{
    if (const RectTransform* parent = ParentRect()) {
        return parent->GetRect().Size();
    }
    // Without a parent rectangle the anchors' span adds nothing, and the size is the size delta
    // alone.
    return Vector2::zero;
}

Rect RectTransform::GetRect() const
{
    const std::uint64_t epoch = Epoch();
    // The parent is compared as well as the epoch, because moving the object under another parent
    // doesn't by itself raise the epoch here.
    if (cache_epoch_ == epoch && cache_parent_ == GetObject().Parent()) {
        return cache_rect_;
    }
    // A root canvas ignores its own anchors and size delta. A 1920 x 1080 screen at scale 2 gives
    // 960 x 540 units, starting at (-480, -270).
    if (const Canvas* canvas = ScreenRootCanvas()) {
        const float scale = canvas->ScaleFactor();
        const float w = static_cast<float>(Screen::width) / scale;
        const float h = static_cast<float>(Screen::height) / scale;
        cache_rect_ = Rect(-w * 0.5f, -h * 0.5f, w, h);
        cache_epoch_ = epoch;
        cache_parent_ = GetObject().Parent();
        return cache_rect_;
    }
    const Vector2 parent = ParentSize();
    // Span times parent size, plus the delta: a parent 400 wide, anchors 0 to 1 and a delta of -20
    // give 380, which at pivot 0.5 starts at x = -190.
    const Vector2 size{parent.x * (anchor_max.x - anchor_min.x) + size_delta.x,
                       parent.y * (anchor_max.y - anchor_min.y) + size_delta.y};
    cache_rect_ = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    cache_epoch_ = epoch;
    cache_parent_ = GetObject().Parent();
    return cache_rect_;
}

// Const because getters need it too; the fields it changes are mutable. Nothing is absorbed before
// the first sync, as there is no written position to measure from. If (10, 0) was written and (15,
// 0) is found, the anchored position grows by 5 and 15 becomes the new reference, so a second call
// adds nothing.
void RectTransform::AbsorbTransformChange() const
{
    if (!written_) {
        return;
    }
    const Vector3 local = GetObject().transform.LocalPosition();
    if (!SameXY(local, written_local_)) {
        anchored_position = anchored_position + (Vector2(local.x, local.y) - written_local_);
        written_local_ = {local.x, local.y};
    }
}

void RectTransform::SyncTransform()
{
    Transform& transform = GetObject().transform;
    if (const Canvas* canvas = ScreenRootCanvas()) {
        const float scale = canvas->ScaleFactor();
        const Vector3 position{static_cast<float>(Screen::width) * 0.5f, static_cast<float>(Screen::height) * 0.5f,
                               0.0f};
        if (transform.Position() != position) {
            transform.SetPosition(position);
        }
        if (transform.LocalScale() != Vector3(scale, scale, 1.0f)) {
            transform.SetLocalScale({scale, scale, 1.0f});
        }
        // This position came from the screen, not from the anchors, so it must not serve as a
        // reference for absorbing moves later.
        written_ = false;
        return;
    }
    AbsorbTransformChange();
    Rect parent_rect;
    if (const RectTransform* parent = ParentRect()) {
        parent_rect = parent->GetRect();
    }
    // The reference point lies between the anchors at the pivot's fraction. In a parent 400 wide
    // with its pivot at 0.5, anchors 0 to 1 and pivot 0.5 give 0.5, so local x is -200 + 200 plus
    // the anchored position.
    const Vector2 anchor = anchor_min + Vector2::Scale(anchor_max - anchor_min, pivot);
    const Vector2 local = parent_rect.Position() + Vector2::Scale(parent_rect.Size(), anchor) + anchored_position;
    const Vector3 current = transform.LocalPosition();
    if (!SameXY(current, local)) {
        // The current z is carried over, so depth set by other code survives the layout.
        transform.SetLocalPosition({local.x, local.y, current.z});
    }
    written_ = true;
    written_local_ = local;
}

void RectTransform::ForceUpdateRectTransforms()
{
    // parents first: a child's place depends on its parent's rectangle
    if (RectTransform* parent = ParentRect()) {
        parent->ForceUpdateRectTransforms();
    }
    SyncTransform();
}

// Reading a change consumes it: the next call returns false unless the size moves again. The first
// call only records a baseline. The baseline stays put while differences are within the tolerance,
// so slow drift adds up until it is reported.
bool RectTransform::TakeSizeChange()
{
    const Vector2 size = GetRect().Size();
    if (!size_seen_) {
        size_seen_ = true;
        seen_size_ = size;
        return false;
    }
    if (std::abs(size.x - seen_size_.x) > 1e-4f || std::abs(size.y - seen_size_.y) > 1e-4f) {
        seen_size_ = size;
        return true;
    }
    return false;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const
{
    const Rect r = GetRect();
    corners[0] = {r.XMin(), r.YMin(), 0};
    corners[1] = {r.XMin(), r.YMax(), 0};
    corners[2] = {r.XMax(), r.YMax(), 0};
    corners[3] = {r.XMax(), r.YMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const
{
    // Transforms may lag behind the fields of this rectangle or its parents, so they are written
    // before the matrix is used.
    const_cast<RectTransform*>(this)->ForceUpdateRectTransforms();
    GetLocalCorners(corners);
    const Matrix4x4& m = GetObject().transform.LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        corners[i] = m.MultiplyPoint3x4(corners[i]);
    }
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    AbsorbTransformChange();
    const int a = axis == Axis::Horizontal ? 0 : 1;
    const Vector2 parent = ParentSize();
    // Solves GetRect's size formula for the delta: for a size of 250 in a parent of 400 with an
    // anchor span of 0.5, the delta is 250 - 200 = 50.
    size_delta[a] = size - parent[a] * (anchor_max[a] - anchor_min[a]);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    AbsorbTransformChange();
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchor_min[axis] = anchor;
    anchor_max[axis] = anchor;
    size_delta[axis] = size;
    // The position is that of the pivot, measured from the chosen edge. Right edge, inset 10, size
    // 100, pivot 0.5: -10 - 50 = -60, so the right side ends at -60 + 50 = -10.
    anchored_position[axis] = end ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
    Changed();
}

// ------------------------------------------------------------------------------------------------------------

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen_point,
                                                              Vector3& world_point)
{
    const_cast<RectTransform&>(rect).ForceUpdateRectTransforms();
    const Transform& t = rect.GetObject().transform;
    const Vector3 normal = t.Rotation() * Vector3::forward;
    const Vector3 origin = t.Position();
    // screen-space overlay: the eye looks along +z through the screen point
    if (std::abs(normal.z) < 1e-6f) {
        return false;
    }
    // The plane's equation, normal · (point - origin) = 0, solved for z at the given x and y. The
    // division is why a plane seen edge-on was turned away above. An unrotated rectangle gives
    // simply origin.z.
    const float z = (Vector3::Dot(normal, origin) - normal.x * screen_point.x - normal.y * screen_point.y) / normal.z;
    world_point = {screen_point.x, screen_point.y, z};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen_point,
                                                              Vector2& local_point)
{
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen_point, world)) {
        return false;
    }
    const Vector3 local = rect.GetObject().transform.InverseTransformPoint(world);
    local_point = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen_point)
{
    Vector2 local;
    // The Contains test runs in local space, so a rotated or scaled rectangle is hit by its real
    // shape and not by its screen bounds.
    return ScreenPointToLocalPointInRectangle(rect, screen_point, local) && rect.GetRect().Contains(local);
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect)
{
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    return BoundsOfCorners(corners);
}

Rect RectTransformUtility::BoundsOfCorners(const Vector3 (&corners)[4])
{
    // Starting from a corner, not from zero, keeps the origin out of the bounds of a rectangle
    // that lies elsewhere.
    float x0 = corners[0].x;
    float x1 = corners[0].x;
    float y0 = corners[0].y;
    float y1 = corners[0].y;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

} // namespace engine
