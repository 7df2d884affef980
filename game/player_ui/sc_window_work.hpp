#pragma once
// SC_Window_Work: a job offer of the building the player is in: the header and the salary, the items the job needs
// and the button that starts or ends it. The header and whether the button is offered come from the window data the
// work office fills before opening; without a building or a job the button is hidden. Lives with its window
// template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "missions_economy/sc_work.hpp"
#include "player_ui/sc_ui_button.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Work : public SC_Window
{
    KV_COMPONENT(SC_Window_Work, SC_Window)
    KV_METHODS(KV_METHOD(ButtonWork))

public:
    // the required items' panel
    engine::Ref<SC_UI_Inventory> necessary_items;
    engine::Ref<engine::Text> text_header;
    engine::Ref<engine::Text> text_salary;
    // starts or ends the job
    engine::Ref<SC_UI_Button> button_work;
    // the job shown
    engine::Ref<SC_Work> work;

    KV_FIELDS(SC_Window_Work, necessary_items, text_header, text_salary, button_work)

    void Activate() override;
    // the button's caption: end while the job runs, start otherwise
    void Update() override;
    // starts or ends the job, then closes
    void ButtonWork();
    // the required items, read-only
    void UpdateInventories();
};

} // namespace TQ
