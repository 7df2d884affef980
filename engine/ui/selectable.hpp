#pragma once
// Interactive widgets: the Selectable base (interactable flag, colour tint of a target graphic by state,
// pointer and selection tracking), Button (click with editor-bound and run-time listeners), Toggle and
// ToggleGroup. A selectable is interactable when its own flag and every canvas group above it allow it.

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

struct ColorBlock
{
    Color normal_color = Color::white;
    Color highlighted_color{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressed_color{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selected_color{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabled_color{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float color_multiplier = 1;
    float fade_duration = 0.1f;

    KV_FIELDS(ColorBlock, normal_color, highlighted_color, pressed_color, selected_color, disabled_color,
              color_multiplier, fade_duration)
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
    KV_COMPONENT(Selectable, UIBehaviour)

public:
    enum class Transition
    {
        None,
        ColorTint,
    };
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Selected,
        Disabled,
    };

    Selectable();
    ~Selectable() override;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // tinted by state; the graphic on the same object when not set
    Ref<Graphic> target_graphic;

    KV_FIELDS(Selectable, interactable, transition, colors, target_graphic)

    bool IsInteractable() const;
    SelectionState CurrentSelectionState() const;
    // takes the keyboard selection
    void Select();
    Graphic* TargetGraphic() const;
    // Applies the state's tint (the UI update does it for every selectable before drawing).
    void UpdateTransition();
    // every selectable alive, in creation order
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerDown(PointerEventData& event_data) override;
    void OnPointerUp(PointerEventData& event_data) override;
    void OnPointerEnter(PointerEventData& event_data) override;
    void OnPointerExit(PointerEventData& event_data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;

protected:
    bool IsPointerInside() const { return pointer_inside_; }
    bool IsPointerDown() const { return pointer_down_; }
    bool HasSelection() const { return has_selection_; }

private:
    bool pointer_inside_ = false;
    bool pointer_down_ = false;
    bool has_selection_ = false;
};

class Button : public Selectable, public IPointerClickHandler
{
    KV_COMPONENT(Button, Selectable)

public:
    // raised on a click with the left button (or a tap) while interactable
    Event<> on_click;

    KV_FIELDS_DERIVED(Button, Selectable, on_click)

    void OnPointerClick(PointerEventData& event_data) override;
    // a click from code
    void Press();
};

class Toggle;

// Toggles in one group: at most one is on; with allow_switch_off false, exactly one once any was turned on.
class ToggleGroup : public UIBehaviour
{
    KV_COMPONENT(ToggleGroup, UIBehaviour)

public:
    bool allow_switch_off = false;

    KV_FIELDS(ToggleGroup, allow_switch_off)

    void NotifyToggleOn(Toggle& toggle, bool send_callback = true);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool send_callback = true);
    std::vector<Toggle*> ActiveToggles() const;
};

class Toggle : public Selectable, public IPointerClickHandler
{
    KV_COMPONENT(Toggle, Selectable)

public:
    // the check mark: shown while on
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> on_value_changed;

    bool IsOn() const { return is_on; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    KV_FIELDS_DERIVED(Toggle, Selectable, is_on, graphic, group, on_value_changed)

    void OnPointerClick(PointerEventData& event_data) override;
    void Awake() override;

private:
    void Set(bool on, bool send_callback);
    void ShowGraphic();

    bool is_on = true;
};

} // namespace engine
