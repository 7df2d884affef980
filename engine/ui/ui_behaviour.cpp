/*
 * Finds the rectangle on a component's own object, adding one if missing, and caches it until the
 * stored reference reads null.
 */
#include "engine/ui/ui_behaviour.hpp"

#include "engine/core/object.hpp"

namespace engine {

RectTransform& UIBehaviour::GetRectTransform() const
{
    if (RectTransform* cached = rect_.Get()) {
        return *cached;
    }
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = GetObject().AddComponent<RectTransform>();
    }
    rect_ = rect;
    return *rect;
}

} // namespace engine
