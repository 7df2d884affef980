#pragma once
// SC_UI_Element: the base of the widgets that windows and the HUD drive from code (buttons, warning strips,
// progress bars, lists, panels). Code shows and hides them only through Activate; the editor wires visual states
// to the integer state event. Lives with its window or HUD template.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace TQ {

class SC_UI_Element : public engine::Component
{
    KV_COMPONENT(SC_UI_Element, engine::Component)
    KV_METHODS(KV_METHOD(Select), KV_METHOD(Blocked), KV_METHOD(Activate), KV_METHOD(SetState))

public:
    // how an item cell reacts to selection
    enum class EnumSelectType : int
    {
        Select = 0,
        Unselect = 1,
        Switch = 2,
    };
    using StateEvent = engine::Event<int>;

    EnumSelectType select_type = EnumSelectType::Select;
    bool selected = false;
    // a selected button toggles off when selected again
    bool unselect = false;
    bool blocked = false;
    // visual states wired in the editor
    StateEvent state_event;
    // kept for the widget's own layout in the editor
    engine::Ref<engine::RectTransform> rect_transform;
    engine::Ref<engine::CanvasGroup> canvas_group;

    // selection; nothing in the base
    virtual void Select(bool select);
    // blocking; nothing in the base
    virtual void Blocked(bool blocked);
    // shows or hides the object, touching it only when its state differs
    virtual void Activate(bool activate);
    bool IsActivate() const;
    void SetState(int index);

    KV_FIELDS(SC_UI_Element, select_type, selected, unselect, blocked, state_event, rect_transform, canvas_group)
};

} // namespace TQ
