/*
 * Builds a list by copying template objects into the content rectangle and tracks the copies in
 * elements. AddElement() goes through CreateElement(), which finds the source object and asks
 * TemplateOf() for its captured template; clicks come back through SelectElement(), which keeps
 * the selection and raises the event. Clear() empties the list but leaves select_index, so
 * SelectCurrentElement() can restore the place after a refill. Enabling the list starts a delayed
 * layout pass.
 */
#include "player_ui/sc_ui_list.hpp"

#include <algorithm>

#include "core/functions.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "player_ui/hud_shared.hpp"

namespace TQ {

namespace {

// the layout rebuild after enabling waits this long in real time, so a list filled in the same frame is laid out
constexpr float kRebuildDelay = 0.01f;

} // namespace

void SC_UI_List::Clear()
{
    for (const auto& live : elements) {
        if (SC_UI_Element* widget = live.Get()) {
            // hidden at once, so the layout and the eye skip it until it goes at the end of the frame
            widget->GetObject().SetActive(false);
            engine::Destroy(&widget->GetObject());
        }
    }
    elements.clear();
    // the selection named an element that is going; its position is what a rebuilt list selects again
    select_element = nullptr;
}

const engine::Template* SC_UI_List::TemplateOf(engine::RectTransform* source)
{
    // A source is captured on its first use, and the same template then serves its later copies.
    for (const auto& [object, original] : captured_) {
        if (object.Get() == source) {
            return original.get();
        }
    }
    captured_.emplace_back(source, engine::Template::FromObject(source->GetObject()));
    return captured_.back().second.get();
}

SC_UI_Element* SC_UI_List::CreateElement(int index)
{
    engine::RectTransform* source =
        index >= 0 && index < static_cast<int>(elements_array.size()) ? Hud::At(elements_array, index) : nullptr;
    // An index outside the array, or an empty slot in it, falls back to the default element: with
    // 3 templates, index 3 or -1 uses it.
    if (source == nullptr) {
        source = element.Get();
    }
    engine::RectTransform* parent = content.Get();
    if (source == nullptr || parent == nullptr) {
        return nullptr;
    }
    const engine::Template* original = TemplateOf(source);
    engine::Object* made = original != nullptr ? engine::Instantiate(*original, &parent->GetTransform(), false)
                                               : nullptr;
    if (made == nullptr) {
        return nullptr;
    }
    Functions::TransformResetLocalOrientation(made->transform);
    made->SetActive(true);
    SC_UI_Element* widget = made->GetComponent<SC_UI_Element>();
    // Only copies that carry the widget are kept; the others are destroyed before they can enter
    // elements.
    if (widget == nullptr) {
        engine::Destroy(made);
        return nullptr;
    }
    elements.emplace_back(widget);
    return widget;
}

SC_UI_Element* SC_UI_List::AddElement(bool select, int index)
{
    // Taken before the new element is added, so it is that element's index: the fourth one gets 3.
    const int position = Count();
    SC_UI_Element* widget = CreateElement(index);
    if (widget != nullptr && select) {
        if (engine::Button* button = widget->GetObject().GetComponent<engine::Button>()) {
            // The listener holds a reference it checks, not a bare this, so a click after the list
            // has gone does nothing.
            const engine::Ref<SC_UI_List> list(this);
            button->on_click.AddListener([list, position] {
                if (SC_UI_List* self = list.Get()) {
                    self->SelectElement(position, true);
                }
            });
        }
    }
    return widget;
}

SC_UI_Element* SC_UI_List::At(int index) const
{
    return Hud::At(elements, index);
}

void SC_UI_List::SelectElement(int index, bool visual)
{
    if (elements.empty()) {
        return;
    }
    // A remembered index may exceed a refilled list: 4 becomes 2 when it now has three elements.
    index = std::clamp(index, 0, Count() - 1);
    SC_UI_Element* chosen = At(index);
    SC_UI_Element* previous = select_element.Get();
    // Choosing the same element again does not deselect it first; with visual set it just gets
    // Select(true) once more.
    if (previous != nullptr && previous != chosen) {
        previous->Select(false);
    }
    select_element = chosen;
    select_index = index;
    if (visual && chosen != nullptr) {
        chosen->Select(true);
    }
    // Raised after the selection is stored, so listeners read the new one; visual does not matter
    // here.
    event_selected.Invoke(index);
}

void SC_UI_List::SelectCurrentElement(bool visual)
{
    SelectElement(select_index, visual);
}

void SC_UI_List::SetHeader(const std::string& text)
{
    engine::Text* label = header.Get();
    if (label == nullptr) {
        return;
    }
    Hud::SetEnabled(label, !text.empty());
    label->text = header_first_letter_color.activate
                      ? Functions::ColorFirstLetter(text, header_first_letter_color.color)
                      : text;
}

void SC_UI_List::ResetScroll()
{
    if (engine::RectTransform* rect = content.Get()) {
        // Zero offsets put the content's edges back on its anchors, undoing any scroll.
        rect->SetOffsetMin(engine::Vector2(0, 0));
        rect->SetOffsetMax(engine::Vector2(0, 0));
    }
}

void SC_UI_List::OnEnable()
{
    if (reset_scroll) {
        ResetScroll();
    }
    StartCoroutine(RebuildLater());
}

engine::Routine SC_UI_List::RebuildLater()
{
    co_await engine::WaitForSecondsRealtime{kRebuildDelay};
    ForceRebuildLayoutImmediate();
}

void SC_UI_List::ForceRebuildLayoutImmediate()
{
    engine::RectTransform* rect = content.Get();
    if (rect == nullptr) {
        return;
    }
    // Children are laid out before the content itself, so that its own pass works with their new
    // sizes.
    for (engine::RectTransform* child : rect->GetObject().GetComponentsInChildren<engine::RectTransform>(false)) {
        if (child != rect) {
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*child);
        }
    }
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    const engine::ScrollRect* scroll = GetObject().GetComponent<engine::ScrollRect>();
    if (scroll == nullptr) {
        return;
    }
    engine::RectTransform* viewport = scroll->viewport.Get();
    const engine::Scrollbar* bar = scroll->vertical_scrollbar.Get();
    if (viewport != nullptr && bar != nullptr && bar->GetObject().ActiveSelf()) {
        const auto* bar_rect = bar->GetObject().GetComponent<engine::RectTransform>();
        const float bar_width = bar_rect != nullptr ? bar_rect->GetRect().width : 0.0f;
        viewport->SetOffsetMax(engine::Vector2(0, -bar_width));
    }
}

} // namespace TQ
