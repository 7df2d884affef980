#pragma once
// Masks. A Mask clips what lies below it to the shape of the graphic on its object (through the stencil
// buffer, so round minimaps stay round); a RectMask2D clips to its rectangle (a scissor). Both also stop
// pointer events outside them. The Mask's own graphic is drawn only with show_mask_graphic.

#include "engine/ui/ui_behaviour.hpp"

namespace engine {

class Graphic;

class Mask : public UIBehaviour
{
    KV_COMPONENT(Mask, UIBehaviour)

public:
    bool show_mask_graphic = true;

    KV_FIELDS(Mask, show_mask_graphic)

    // the graphic that gives the shape (on the same object)
    Graphic* MaskGraphic() const;
    // enabled and with a graphic to mask by
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(const Vector2& screen_point) const;
};

class RectMask2D : public UIBehaviour
{
    KV_COMPONENT(RectMask2D, UIBehaviour)

public:
    // left, bottom, right, top: how far inside the rectangle the clip begins
    Vector4 padding;

    KV_FIELDS(RectMask2D, padding)

    // the clip rectangle on the screen (the rectangle's screen-aligned bounds less the padding)
    Rect ScreenClipRect() const;
    bool IsRaycastLocationValid(const Vector2& screen_point) const;
};

} // namespace engine
