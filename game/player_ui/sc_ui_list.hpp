#pragma once
// SC_UI_List: a scrolling list that makes its elements from templates (inactive objects of the window template) and
// keeps one of them selected; the selected position survives clearing, so a rebuilt list selects the same place.
// Lives with window templates.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace engine {
class Template;
} // namespace engine

namespace TQ {

class SC_UI_List : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_List, SC_UI_Element)
    KV_METHODS(KV_METHOD(Clear), KV_METHOD(SelectElement), KV_METHOD(SelectCurrentElement), KV_METHOD(ResetScroll))

public:
    class ClassLetterColor
    {
    public:
        bool activate = false;
        engine::Color color = engine::Color(1, 1, 1, 1);

        KV_FIELDS(ClassLetterColor, activate, color)
    };

    // scroll back to the start whenever the list is enabled
    bool reset_scroll = true;
    engine::Ref<engine::Text> header;
    // the default element template
    engine::Ref<engine::RectTransform> element;
    // the parent of the elements (the scroll content)
    engine::Ref<engine::RectTransform> content;
    // the list's frame
    engine::Ref<engine::RectTransform> window;
    // element templates by number (attribute rows take the attribute's type)
    std::vector<engine::Ref<engine::RectTransform>> elements_array;
    ClassLetterColor header_first_letter_color;
    // raised with the index of every selection
    engine::Event<int> event_selected;

    // the live elements in order
    std::vector<engine::Ref<SC_UI_Element>> elements;
    engine::Ref<SC_UI_Element> select_element;
    int select_index = 0;

    // destroys every element; the selected position stays
    void Clear();
    // a new element from template index (the default template for an index outside the table); with select, a
    // click on its button selects it
    SC_UI_Element* AddElement(bool select, int index);
    SC_UI_Element* CreateElement(int index);
    bool IsEmpty() const { return elements.empty(); }
    int Count() const { return static_cast<int>(elements.size()); }
    SC_UI_Element* At(int index) const;
    // selects the element at index clamped to the list (nothing in an empty list)
    void SelectElement(int index, bool visual);
    void SelectCurrentElement(bool visual);
    void SetHeader(const std::string& text);
    void ResetScroll();
    void ForceRebuildLayoutImmediate();

    void OnEnable() override;

    KV_FIELDS_DERIVED(SC_UI_List, SC_UI_Element, reset_scroll, header, element, content, window, elements_array,
                      header_first_letter_color, event_selected)

private:
    engine::Routine RebuildLater();
    const engine::Template* TemplateOf(engine::RectTransform* source);

    // the element templates captured from their objects, once each
    std::vector<std::pair<engine::Ref<engine::RectTransform>, std::shared_ptr<engine::Template>>> captured_;
};

} // namespace TQ
