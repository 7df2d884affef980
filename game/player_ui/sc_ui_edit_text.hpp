#pragma once
// SC_UI_Edit_Text and SC_UI_Edit_Text_Advanced: a text that copies another every frame while set_text is on (a
// caption and its shadow), over the plain and the advanced text component. Live with window templates.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

class SC_UI_Edit_Text : public engine::Component
{
    KV_COMPONENT(SC_UI_Edit_Text, engine::Component)

public:
    engine::Ref<engine::Text> edit;
    engine::Ref<engine::Text> target;
    bool set_text = false;

    void Update() override;

    KV_FIELDS(SC_UI_Edit_Text, edit, target, set_text)
};

class SC_UI_Edit_Text_Advanced : public engine::Component
{
    KV_COMPONENT(SC_UI_Edit_Text_Advanced, engine::Component)

public:
    engine::Ref<engine::TextAdvanced> edit;
    engine::Ref<engine::TextAdvanced> target;
    bool set_text = false;

    void Update() override;

    KV_FIELDS(SC_UI_Edit_Text_Advanced, edit, target, set_text)
};

} // namespace TQ
