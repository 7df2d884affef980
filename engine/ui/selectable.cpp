/*
 * Tracks pointer, press and selection flags for interactive widgets and turns them into one state
 * that picks a tint. Event handlers only set the flags; UpdateTransition reads them later, so a
 * tint changes on the next call to it, not inside the handler. Constructors and destructors keep a
 * shared list of live widgets, which toggle groups scan to find their members instead of storing
 * them. Toggle changes go through one private setter that applies the group rule, updates the
 * graphic and then notifies.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

std::vector<Selectable*>& Registry()
{
    // Built on first use, so a widget constructed during static initialisation still finds a ready
    // list.
    static std::vector<Selectable*> all;
    return all;
}

} // namespace

Selectable::Selectable()
{
    Registry().push_back(this);
}

Selectable::~Selectable()
{
    // std::erase keeps the remaining entries in order, so the list stays in creation order.
    std::erase(Registry(), this);
}

// Returns the live list, not a copy: creating or destroying a selectable while looping over it
// invalidates the loop's iterators.
const std::vector<Selectable*>& Selectable::AllSelectables()
{
    return Registry();
}

bool Selectable::IsInteractable() const
{
    return interactable && CanvasGroup::EffectiveInteractable(GetObject());
}

Graphic* Selectable::TargetGraphic() const
{
    if (Graphic* g = target_graphic.Get()) {
        return g;
    }
    // Falls back to the object's own graphic only when no target was assigned. A target that was
    // assigned but no longer resolves gives null, so another graphic isn't tinted in its place.
    if (target_graphic.IsUnset()) {
        return GetComponent<Graphic>();
    }
    return nullptr;
}

// The order of the tests is the priority: a selected widget under the pointer reports Selected,
// not Highlighted, and a non-interactable one reports Disabled even while pressed.
Selectable::SelectionState Selectable::CurrentSelectionState() const
{
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointer_down_) {
        return SelectionState::Pressed;
    }
    if (has_selection_) {
        return SelectionState::Selected;
    }
    if (pointer_inside_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::UpdateTransition()
{
    if (transition != Transition::ColorTint) {
        return;
    }
    Graphic* g = TargetGraphic();
    if (g == nullptr) {
        return;
    }
    Color tint = colors.normal_color;
    switch (CurrentSelectionState()) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        tint = colors.highlighted_color;
        break;
    case SelectionState::Pressed:
        tint = colors.pressed_color;
        break;
    case SelectionState::Selected:
        tint = colors.selected_color;
        break;
    case SelectionState::Disabled:
        tint = colors.disabled_color;
        break;
    }
    g->CrossFadeColor(tint * colors.color_multiplier, colors.fade_duration, true, true);
}

void Selectable::Select()
{
    if (IsInteractable()) {
        EventSystem::SetSelectedGameObject(&GetObject());
    }
}

void Selectable::OnPointerDown(PointerEventData& event_data)
{
    if (event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    if (IsInteractable()) {
        EventSystem::SetSelectedGameObject(&GetObject());
    }
    // Recorded even when not interactable; CurrentSelectionState tests for Disabled first, so the
    // press doesn't show.
    pointer_down_ = true;
}

void Selectable::OnPointerUp(PointerEventData& event_data)
{
    if (event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    pointer_down_ = false;
}

void Selectable::OnPointerEnter(PointerEventData& event_data)
{
    (void)event_data;
    pointer_inside_ = true;
}

void Selectable::OnPointerExit(PointerEventData& event_data)
{
    (void)event_data;
    pointer_inside_ = false;
}

void Selectable::OnSelect()
{
    has_selection_ = true;
}

void Selectable::OnDeselect()
{
    has_selection_ = false;
}

// Clears the flags so that a widget enabled again doesn't come back looking pressed, highlighted
// or selected.
void Selectable::OnDisable()
{
    pointer_inside_ = false;
    pointer_down_ = false;
    has_selection_ = false;
}

// ------------------------------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& event_data)
{
    if (event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    Press();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    on_click.Invoke();
}

// ------------------------------------------------------------------------------------------------------------

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool send_callback)
{
    // The caller has already set its own is_on, so the others pass the "keep one on" test in
    // Toggle::Set. Switching A to B: B is on, A is told to go off, finds B on and obeys. A's
    // callback therefore runs before B's.
    for (Toggle* other : ActiveToggles()) {
        if (other != &toggle) {
            if (send_callback) {
                other->SetIsOn(false);
            } else {
                other->SetIsOnWithoutNotify(false);
            }
        }
    }
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (Selectable* s : Selectable::AllSelectables()) {
        auto* t = dynamic_cast<Toggle*>(s);
        if (t != nullptr && t->IsActiveAndEnabled() && t->group.Get() == this) {
            out.push_back(t);
        }
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const
{
    const auto toggles = ActiveToggles();
    return std::any_of(toggles.begin(), toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool send_callback)
{
    // Lifts the rule for the loop, since otherwise the last toggle still on would refuse to go
    // off; the caller's setting is put back afterwards.
    const bool old = allow_switch_off;
    allow_switch_off = true;
    for (Toggle* t : ActiveToggles()) {
        if (send_callback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allow_switch_off = old;
}

void Toggle::Awake()
{
    ShowGraphic();
}

void Toggle::SetIsOn(bool on)
{
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    Set(on, false);
}

void Toggle::Set(bool on, bool send_callback)
{
    // Setting the current value again does nothing, so listeners hear only real changes.
    if (is_on == on) {
        return;
    }
    ToggleGroup* g = group.Get();
    // in a group that must keep one on, the one that is on stays on
    if (!on && g != nullptr && g->IsActiveAndEnabled() && !g->allow_switch_off && IsActiveAndEnabled()) {
        bool another_on = false;
        for (Toggle* t : g->ActiveToggles()) {
            another_on = another_on || (t != this && t->IsOn());
        }
        if (!another_on) {
            return;
        }
    }
    // Must be stored before NotifyToggleOn, which relies on this toggle already counting as on.
    is_on = on;
    if (on && g != nullptr && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        g->NotifyToggleOn(*this, send_callback);
    }
    ShowGraphic();
    if (send_callback) {
        on_value_changed.Invoke(is_on);
    }
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = graphic.Get()) {
        g->CrossFadeAlpha(is_on ? 1.0f : 0.0f, 0, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& event_data)
{
    if (event_data.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) {
        return;
    }
    SetIsOn(!is_on);
}

} // namespace engine
