#pragma once
// SC_UI_States: numbered visual states, each a set of objects to hide and a set to show; the usual target of a
// widget's state event (an inventory panel's action button). Lives with window templates.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace TQ {

class SC_UI_States : public engine::Component
{
    KV_COMPONENT(SC_UI_States, engine::Component)
    KV_METHODS(KV_METHOD(SetState))

public:
    class ClassState
    {
    public:
        std::vector<engine::Ref<engine::RectTransform>> activate_elements;
        std::vector<engine::Ref<engine::RectTransform>> deactivate_elements;

        KV_FIELDS(ClassState, activate_elements, deactivate_elements)
    };

    std::vector<ClassState> states;

    // hides the state's deactivate_elements, then shows its activate_elements; an index outside does nothing
    void SetState(int index);

    KV_FIELDS(SC_UI_States, states)
};

} // namespace TQ
