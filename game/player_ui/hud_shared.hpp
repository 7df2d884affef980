#pragma once
// Small helpers the HUD's elements and widgets share: safe access by index to editor-set lists, and the rule that
// a text shows exactly when it is not empty and an image exactly when it has a sprite.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace TQ::Hud {

// the element at index, or null outside the list (a missing component is null too)
template <class T> T* At(const std::vector<engine::Ref<T>>& list, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].Get();
}

// enables the component only when its state differs
inline void SetEnabled(engine::Component* component, bool on)
{
    if (component != nullptr && component->Enabled() != on) {
        component->SetEnabled(on);
    }
}

// activates the object only when its state differs
inline void SetActive(engine::Object* object, bool on)
{
    if (object != nullptr && object->ActiveSelf() != on) {
        object->SetActive(on);
    }
}

inline void ShowText(engine::Text* target, const std::string& text)
{
    if (target == nullptr) {
        return;
    }
    SetEnabled(target, !text.empty());
    if (target->text != text) {
        target->text = text;
    }
}

inline void ShowImage(engine::Image* target, const std::shared_ptr<engine::Sprite>& sprite)
{
    if (target == nullptr) {
        return;
    }
    SetEnabled(target, sprite != nullptr);
    target->sprite = sprite;
}

} // namespace TQ::Hud
