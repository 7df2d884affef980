// The use window over the player's spawned man standing in a gate's use trigger: the gate's available options at the
// slots their visual data names, nothing chosen; the chosen slot's option runs once the window has closed, closing
// without a choice runs nothing; an option whose slot lies outside the menu is skipped with a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library_collection.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/ui/ui.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_ui_list.hpp"
#include "player_ui/sc_window_use.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/class_use.hpp"
#include "world/sc_door.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"

namespace kvtest {
namespace {

using TQ::Windows;

// Tests the use window from trigger to executed option. The fixture spawns the man, surrounds him
// with a gate's trigger and waits until the controller takes the gate as its current target. Open
// then shows the radial menu, a test may select a slot, and closing the window lets the choice
// run. A listener on the gate's event notes the option's index in used, which is how the tests see
// what ran and when.
struct OptionCase
{
    const char* name;
    bool activate;
    bool hide;
    int button;
};

// 8 slots in the menu: "Lost" names slot 12
const std::vector<OptionCase> kOptions = {
    {"Open", true, false, 0}, {"Lock", true, true, 1},   {"Knock", true, false, 5},
    {"Bar", false, false, 2}, {"Lost", true, false, 12},
};

// The gate's options are copied from kOptions in order, so a position in that table is also the
// index that the menu elements carry and the listener receives: 0 for Open, 2 for Knock, 4 for
// Lost.
class UseWindowTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        engine::UI::Install();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        const auto layer = engine::Resources::LoadTemplate("Prefabs/Windows/Windows");
        // The window layer must exist before any test calls Open, which goes through the manager's
        // instance.
        ASSERT_NE(layer, nullptr);
        layer->Build();
        man = Spawn();
        ASSERT_NE(man, nullptr);

        engine::Object* gate = engine::Object::Create("Gate");
        usable = gate->AddComponent<TQ::SC_Use_Object>();
        for (const OptionCase& c : kOptions) {
            TQ::ClassUse::ClassOption option;
            option.name = c.name;
            option.activate = c.activate;
            option.hide = c.hide;
            option.visual.button = c.button;
            usable->use.options.push_back(option);
        }
        // the event is raised while a handler is bound in the data: the gate's door, beside the listener that records
        gate->AddComponent<TQ::SC_Door>();
        engine::PersistentCall call;
        call.target = gate;
        call.component = "SC_Door";
        call.method = "Use";
        call.dynamic = true;
        usable->use.Event.Event.persistent_calls.push_back(call);
        // Only the index is kept, in the order the options ran; the other arguments are ignored.
        usable->use.Event.Event.AddListener(
            [this](TQ::ClassUse*, int index, TQ::SC_Man*, TQ::ClassUse::EnumState) { used.push_back(index); });
        engine::Object* volume = engine::Object::Create("Gate_Trigger");
        // The box is centred on the man and three units wide each way, so he stands in it without
        // having to walk.
        volume->transform.SetPosition(man->GetTransform().Position());
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({3, 3, 3});
        auto* trigger = volume->AddComponent<TQ::SC_Use_Trigger>();
        trigger->SetUse(usable);
        // The link is set in both directions: the trigger knows its usable object, and the object
        // knows its trigger.
        usable->detection.trigger = trigger;
        // The controller needs some frames to notice the trigger. The assert stops here if it did
        // not, since the menu tests depend on a current target.
        Frames(5);
        ASSERT_EQ(controller->CurrentUseObject(), usable);
    }

    // Opens the window and returns its menu, or null when the window or its component was not
    // made.
    TQ::SC_UI_Round_Menu* Open()
    {
        Windows::OpenWindow(Windows::EnumWindow::Use);
        engine::Object* object = Windows::Instance->GetWindowObject(Windows::EnumWindow::Use);
        if (object == nullptr || object->GetComponent<TQ::SC_Window_Use>() == nullptr) {
            return nullptr;
        }
        return object->GetComponent<TQ::SC_Window_Use>()->round_menu.Get();
    }

    TQ::SC_Man* man = nullptr;
    TQ::SC_Use_Object* usable = nullptr;
    std::vector<int> used;
};

TEST_F(UseWindowTest, The_menu_shows_the_available_options_at_their_slots_with_nothing_chosen)
{
    TQ::SC_UI_Round_Menu* menu = Open();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Count(), 8);
    // slot -> the option it stands for (-1: hidden)
    const std::vector<int> expected = {0, -1, -1, -1, -1, 2, -1, -1};
    for (int slot = 0; slot < menu->Count(); ++slot) {
        const TQ::SC_UI_Round_Element* element = menu->elements[static_cast<std::size_t>(slot)].Get();
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(element->GetObject().ActiveSelf(), expected[static_cast<std::size_t>(slot)] >= 0);
        if (expected[static_cast<std::size_t>(slot)] >= 0) {
            // The element carries the option's index and not its slot number: slot 5 must hold 2.
            EXPECT_EQ(element->index, expected[static_cast<std::size_t>(slot)]);
        }
        EXPECT_FALSE(element->selected);
    }
    EXPECT_EQ(menu->GetCurrentElement(), nullptr);
    EXPECT_TRUE(used.empty());
}

TEST_F(UseWindowTest, The_chosen_slots_option_runs_after_closing_and_no_choice_runs_nothing)
{
    struct Case
    {
        int slot;
        std::vector<int> used;
    };
    // -1 stands for no choice. Slot 5 is the telling case, since slot and option differ there and
    // running option 5 would be wrong; slot 0 makes sure that index 0 is not taken for no choice.
    for (const Case& c : std::vector<Case>{{-1, {}}, {5, {2}}, {0, {0}}}) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        used.clear();
        TQ::SC_UI_Round_Menu* menu = Open();
        ASSERT_NE(menu, nullptr);
        if (c.slot >= 0) {
            menu->SelectElement(c.slot);
        }
        // Selecting alone must run nothing; the option waits for the window to close.
        EXPECT_TRUE(used.empty());
        Windows::Back();
        // The option runs after the closing and not within it, so frames have to pass before the
        // record is read.
        Frames(2);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(Windows::Instance->current_window, Windows::EnumWindow::None);
    }
}

TEST_F(UseWindowTest, The_info_panel_shows_exactly_for_a_pickup_whose_item_names_a_catalogue_entry)
{
    TQ::SC_UI_Round_Menu* menu = Open();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->info.Get(), nullptr);
    // The gate has no pickup yet, so this first opening gives the hidden state to compare with.
    EXPECT_FALSE(menu->info->GetObject().ActiveSelf());
    Windows::Back();
    Frames(2);

    auto* pickup = usable->GetObject().AddComponent<TQ::SC_Object_Pickup>();
    // Changing the object between two openings shows that the panel is decided anew each time the
    // window opens.
    pickup->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Weapon, 0);
    // Makes sure the item really leads to an entry; otherwise a hidden panel would be correct.
    ASSERT_NE(pickup->inventory_item.Info(), nullptr);
    menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->info->GetObject().ActiveSelf());
    ASSERT_NE(menu->list_attributes->header.Get(), nullptr);
    EXPECT_EQ(menu->list_attributes->header->text, pickup->inventory_item.Info()->Name());
    // Without this, two empty names would satisfy the comparison above.
    EXPECT_FALSE(menu->list_attributes->header->text.empty());
}

TEST_F(UseWindowTest, The_HUDs_use_options_command_opens_the_window_only_while_a_use_target_is_current)
{
    controller->HudCommand(TQ::SC_Input::EnumCommand::UseOptions, 0);
    Frames(2);
    EXPECT_EQ(Windows::Instance->current_window, Windows::EnumWindow::Use);
    Windows::Back();
    Frames(2);
    // With no option active the gate stops being the current target, although the man still stands
    // in its trigger. The frames that follow give the controller time to drop it.
    for (auto& option : usable->use.options) {
        option.activate = false;
    }
    Frames(5);
    ASSERT_EQ(controller->CurrentUseObject(), nullptr);
    controller->HudCommand(TQ::SC_Input::EnumCommand::UseOptions, 0);
    Frames(2);
    EXPECT_EQ(Windows::Instance->current_window, Windows::EnumWindow::None);
}

TEST_F(UseWindowTest, An_option_whose_slot_lies_outside_the_menu_is_skipped_with_a_warning_naming_it)
{
    // The capture starts before the opening, because the warning is given while the menu is
    // filled.
    engine::LogCapture log;
    TQ::SC_UI_Round_Menu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SC_UI_Round_Menu: option Lost has slot 12 outside the menu"), 1);
    // The wider count shows that Lost is the only option warned about: hidden and inactive ones
    // are left out silently.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SC_UI_Round_Menu"), 1);
    int shown = 0;
    for (const auto& element : menu->elements) {
        if (element->GetObject().ActiveSelf()) {
            ++shown;
            // 4 is the index of Lost, which must not turn up at some other slot either.
            EXPECT_NE(element->index, 4);
        }
    }
    // Open and Knock remain, so one bad option does not cost the menu the good ones.
    EXPECT_EQ(shown, 2);
}

} // namespace
} // namespace kvtest
