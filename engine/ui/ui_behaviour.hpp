#pragma once
// The base of the UI's components: the rectangle they live on and the callback the UI update raises when that
// rectangle's size changes. Game components may derive from it for the same callback.

#include "engine/core/component.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

class UIBehaviour : public Component
{
    KV_COMPONENT(UIBehaviour, Component)

public:
    // The object's rectangle, added when the object has none yet.
    RectTransform& GetRectTransform() const;
    bool IsActive() const { return IsActiveAndEnabled(); }

    // the rectangle's size changed (raised by the UI update, once a frame at most)
    virtual void OnRectTransformDimensionsChange() {}

private:
    mutable Ref<RectTransform> rect_;
};

} // namespace engine
