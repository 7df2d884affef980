#pragma once
// SC_UI_Round_Menu and its slots SC_UI_Round_Element: the radial menu that chooses a weapon or a use option; the slots
// keep their fixed order of the template, only their visibility and content change. Live with the radial windows'
// templates.

#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "missions_economy/class_inventory.hpp"
#include "player_ui/sc_ui_button.hpp"
#include "player_ui/sc_ui_element.hpp"
#include "player_ui/sc_ui_list.hpp"

namespace TQ {

class ClassUse;
class SC_Weapon;

class SC_UI_Round_Element : public SC_UI_Button
{
    KV_COMPONENT(SC_UI_Round_Element, SC_UI_Button)

public:
    // the option the slot stands for
    int index = 0;
    // ammunition or count
    engine::Ref<engine::Text> count;

    void SetCount(const std::string& text);

    KV_FIELDS_DERIVED(SC_UI_Round_Element, SC_UI_Button, index, count)
};

class SC_UI_Round_Menu : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Round_Menu, SC_UI_Element)
    KV_METHODS(KV_METHOD(SelectElement))

public:
    // the info panel
    engine::Ref<engine::RectTransform> info;
    engine::Ref<SC_UI_List> list_attributes;
    // the slots in their fixed order
    std::vector<engine::Ref<SC_UI_Round_Element>> elements;
    engine::Event<> select_event;
    // -1: none chosen
    int current_element = -1;

    // one slot per weapon in order (icon, no caption, the ammunition), the others hidden; the weapon at select_index
    // is chosen
    void Load(const std::vector<SC_Weapon*>& weapons, int select_index);
    // the available options of the use, each at the slot its visual data names (an option whose slot is outside
    // the menu is skipped with a warning), nothing chosen
    void Load(const ClassUse& use);
    // one slot per item in order, the others hidden
    void Load(const ClassInventory& inventory, bool select);
    void LoadSelectElement(int index);
    void UnSelectAll(int select_index);
    void SelectCurrentElement();
    // a slot's press: chooses it unless it is the chosen one
    void SelectElement(int index);
    SC_UI_Round_Element* GetCurrentElement() const;
    int Count() const { return static_cast<int>(elements.size()); }

    KV_FIELDS_DERIVED(SC_UI_Round_Menu, SC_UI_Element, info, list_attributes, elements, select_event)

private:
    SC_UI_Round_Element* Slot(int index) const;
};

} // namespace TQ
