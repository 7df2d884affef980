/*
 * Answers whether a mask is in effect and whether a screen point passes it; a mask not in effect
 * lets every point through.
 */
#include "engine/ui/mask.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

Graphic* Mask::MaskGraphic() const
{
    return GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const
{
    const Graphic* g = MaskGraphic();
    return IsActiveAndEnabled() && g != nullptr && g->Enabled();
}

bool Mask::IsRaycastLocationValid(const Vector2& screen_point) const
{
    // The hit test uses the whole rectangle, not the graphic's drawn shape.
    return !MaskEnabled() || RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screen_point);
}

Rect RectMask2D::ScreenClipRect() const
{
    const Rect r = RectTransformUtility::ScreenRect(GetRectTransform());
    const Vector3 scale = GetObject().transform.LossyScale();
    // Padding is in local units, so the object's world scale converts it: a left padding of 10 at
    // scale 2 moves XMin from 100 to 120.
    return Rect::MinMaxRect(r.XMin() + padding.x * scale.x, r.YMin() + padding.y * scale.y,
                            r.XMax() - padding.z * scale.x, r.YMax() - padding.w * scale.y);
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screen_point) const
{
    return !IsActiveAndEnabled() || ScreenClipRect().Contains(screen_point);
}

} // namespace engine
