// The inventory and settings windows built from the game's own templates: what each mode's action button does to
// the lists, the captions it shows, the slot count in a limited list's header, the items online play hides, the
// joystick resting beside two lists, the scoreboard's rows with their kick and kill buttons, and the options applied at
// once (language) or on closing (sliders).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "core/sc_localization.hpp"
#include "core/settings.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/data/preferences.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"
#include "player_ui/sc_ui_player_info.hpp"
#include "player_ui/sc_window_inventory.hpp"
#include "player_ui/sc_window_settings.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace kvtest {
namespace {

using TQ::ClassInventory;
using TQ::LibraryCollection;
using TQ::Windows;
using Mode = Windows::EnumInventoryType;

// Opens the windows over item lists and member records made by the tests, calls the methods behind
// the buttons, and reads the outcome from the lists, the captions and the window state. Lists are
// passed by address, so the sizes checked afterwards are those of the very lists the window worked
// on. The window and its panels are looked up again on each helper call, and the panel helpers
// need the inventory window to exist. SettingsWindowTest adds a Settings object on top of the same
// setup.
class InventoryWindowTest : public CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        engine::UI::Install();
        engine::UI::Reset();
        // Loaders and component types are registered ahead of the loop below, which loads and
        // builds the templates that use them.
        TQ::RegisterCoreAssetLoaders();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        // The tests compare captions such as "Use" and "Take" literally, so the language must not
        // depend on the machine or on an earlier test.
        TQ::SC_Localization::SetLanguage("en");
        player = engine::Object::Create("Player")->AddComponent<TQ::Player>();
        for (const char* path : {"Prefabs/HUD", "Prefabs/Windows/Windows"}) {
            const auto original = engine::Resources::LoadTemplate(path);
            ASSERT_NE(original, nullptr) << path;
            original->Build();
        }
        windows = Windows::Instance.Get();
        ASSERT_NE(windows, nullptr);
        // A pointer to the player's own list, not a copy. It is emptied so that the counts in the
        // tests include only what they put in themselves.
        own = player->GetPlayerInventory();
        own->Clear();
    }

    void TearDown() override
    {
        // The language is static state and would otherwise outlast the test.
        TQ::SC_Localization::ResetStatics();
        CoreFlowTest::TearDown();
    }

    static ClassInventory::Item Item(LibraryCollection collection, int index)
    {
        return ClassInventory::MakeItem(collection, index);
    }
    // A fatal assertion leaves only this helper, not the test that called it, so the test runs on
    // with the item missing and its later checks may fail as well.
    static void Put(ClassInventory& list, LibraryCollection collection, int index)
    {
        ASSERT_EQ(list.Add(Item(collection, index), false, false), ClassInventory::EnumCheck::Successfull);
    }

    // Null when there is no such window object. Panel, Caption and Choose use the result
    // unchecked, so they are for use once the window has been opened.
    TQ::SC_Window_Inventory* Window() const
    {
        engine::Object* object = windows->GetWindowObject(Windows::EnumWindow::Inventory);
        return object != nullptr ? object->GetComponent<TQ::SC_Window_Inventory>() : nullptr;
    }
    TQ::SC_UI_Inventory* Panel(int index) const { return Window()->inventories[static_cast<std::size_t>(index)].Get(); }
    std::string Caption(int index) const { return Panel(index)->button->text->text; }
    // Selects through the list, as a tap on the cell would. The caption and the next
    // ButtonInventory of that panel follow this selection.
    void Choose(int panel, int cell) const { Panel(panel)->list->SelectElement(cell, true); }

    TQ::Player* player = nullptr;
    Windows* windows = nullptr;
    ClassInventory* own = nullptr;
};

TEST_F(InventoryWindowTest, Using_an_item_taken_in_the_hands_closes_the_window_and_other_items_keep_it_open)
{
    // The order counts: food becomes cell 0, which is already selected when the window opens, and
    // the weapon becomes cell 1, which has to be chosen.
    Put(*own, LibraryCollection::Food, 0);
    Put(*own, LibraryCollection::Weapon, 1);
    Windows::OpenInventory(Mode::Inventory, own, 1.0f);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Panel(0)->list->Count(), 2);
    EXPECT_EQ(Caption(0), "Use");
    Window()->ButtonInventory(0);
    EXPECT_TRUE(Windows::IsOpen()) << "food is used, the window stays";

    Choose(0, 1);
    EXPECT_EQ(Caption(0), "Take");
    Window()->ButtonInventory(0);
    EXPECT_FALSE(Windows::IsOpen()) << "a weapon goes into the hands and the window closes";
}

TEST_F(InventoryWindowTest, Moving_takes_the_item_from_the_tapped_panel_to_the_other_unless_the_other_refuses)
{
    ClassInventory chest;
    Put(chest, LibraryCollection::Food, 1);
    Put(*own, LibraryCollection::Weapon, 2);
    // The order of the lists decides the panels: the player's own list is panel 0 and the chest
    // panel 1. The number given to ButtonInventory is the panel the item leaves.
    Windows::OpenInventory(Mode::Move, {own, &chest});
    ASSERT_TRUE(Panel(1)->GetObject().ActiveSelf());
    EXPECT_EQ(Caption(0), "Move") << "the player's own list puts";
    EXPECT_EQ(Caption(1), "Take") << "the other list gives";

    Window()->ButtonInventory(1);
    EXPECT_EQ(chest.Size(), 0);
    ASSERT_EQ(own->Size(), 2);
    // The moved item is appended: own held the weapon, and the food now stands behind it, 1 + 1 =
    // 2 items.
    EXPECT_EQ(own->items->back()->collection, LibraryCollection::Food);
    EXPECT_FALSE(Panel(1)->button->GetObject().ActiveSelf()) << "the emptied panel shows no action";
    EXPECT_TRUE(Panel(1)->item_name->text.empty());

    // a chest with one slot, full: nothing moves
    chest.limited = true;
    // The limit is set while the chest is empty, so the next Put still succeeds and fills its only
    // slot.
    chest.lenght = 1;
    Put(chest, LibraryCollection::Food, 2);
    // The chest was changed behind the window's back, so the panels have to read the lists again
    // before the button is pressed.
    Window()->UpdateInventories();
    Window()->ButtonInventory(0);
    EXPECT_EQ(own->Size(), 2);
    EXPECT_EQ(chest.Size(), 1);
}

TEST_F(InventoryWindowTest, Two_lists_rest_the_joystick_until_the_window_closes)
{
    // The chest may stay empty: it is the second list that rests the joystick, not what lies in
    // it.
    ClassInventory chest;
    TQ::SC_Input* hud = TQ::SC_Input::Instance.Get();
    ASSERT_NE(hud, nullptr);
    Windows::OpenInventory(Mode::Move, {own, &chest});
    EXPECT_FALSE(hud->joystick->Enabled());
    Windows::Back();
    EXPECT_TRUE(hud->joystick->Enabled());
}

TEST_F(InventoryWindowTest, Buying_leaves_the_shop_list_and_selling_and_shops_name_their_buttons)
{
    ClassInventory shop;
    Put(shop, LibraryCollection::Weapon, 1);
    Windows::OpenInventory(Mode::Shop, &shop, 1.0f);
    EXPECT_EQ(Caption(0), "Buy");
    Window()->ButtonInventory(0);
    // The shop's stock does not run down: neither the list nor the cells drawn from it lose the
    // item.
    EXPECT_EQ(shop.Size(), 1);
    EXPECT_EQ(Panel(0)->list->Count(), 1);
    Windows::OpenWindow(Windows::EnumWindow::None);

    Put(*own, LibraryCollection::Object, 0);
    Windows::OpenInventory(Mode::Sell, own, 0.5f);
    EXPECT_EQ(Caption(0), "Sell");
    // The list hands out its cells as a base type. 15 * 0.5 = 7.5, and the cell shows it without
    // the fraction.
    auto* cell = dynamic_cast<TQ::SC_UI_Inventory_Item*>(Panel(0)->list->At(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text_price->text, "7$") << "15 at the buyer's factor of 0.5";
}

TEST_F(InventoryWindowTest, A_limited_list_shows_its_slot_count_and_online_play_hides_items_not_offered_online)
{
    own->limited = true;
    own->lenght = 9;
    own->header = TQ::LocText("interface", 3);
    for (int food : {0, 1, 2}) {
        Put(*own, LibraryCollection::Food, food);
    }
    Windows::OpenInventory(Mode::Inventory, own, 1.0f);
    // Three foods in nine slots give "3/9". It is searched for within the text because the header
    // carries the list's title too.
    EXPECT_EQ(Panel(0)->list->header->text.find("3/9") != std::string::npos, true) << Panel(0)->list->header->text;
    Windows::OpenWindow(Windows::EnumWindow::None);

    TQ::SO_Object_Info* entry = TQ::Library::Get(LibraryCollection::Food, 1);
    ASSERT_NE(entry, nullptr);
    // This changes the library's own entry, which the window consults when it fills the panel: of
    // foods 0, 1 and 2 only two cells remain.
    entry->network = false;
    TQ::Network::Activate = true;
    Windows::OpenInventory(Mode::Inventory, own, 1.0f);
    EXPECT_EQ(Panel(0)->list->Count(), 2);
    // Put back because the entry belongs to the library and not to this test.
    entry->network = true;
}

TEST_F(InventoryWindowTest, A_service_list_is_only_shown)
{
    ClassInventory service;
    Put(service, LibraryCollection::Food, 0);
    Windows::OpenInventory(Mode::Service, &service, 1.0f);
    EXPECT_EQ(Caption(0), "Use");
    // The button has a caption and an item is selected, yet this mode gives the press no effect:
    // nothing leaves the service list or reaches the player's.
    Window()->ButtonInventory(0);
    EXPECT_EQ(service.Size(), 1);
    EXPECT_EQ(own->Size(), 0);
    EXPECT_TRUE(Windows::IsOpen());
}

TEST_F(InventoryWindowTest, Without_a_selected_item_the_action_button_does_nothing)
{
    ClassInventory empty;
    Windows::OpenInventory(Mode::Inventory, &empty, 1.0f);
    Window()->ButtonInventory(0);
    // Panel 5 has no list here. Such an index has to be ignored just like a press with nothing
    // selected.
    Window()->ButtonInventory(5);
    EXPECT_TRUE(Windows::IsOpen());
    EXPECT_FALSE(Panel(0)->button->GetObject().ActiveSelf());
}

TEST_F(InventoryWindowTest, The_necessary_items_show_their_names_and_cannot_be_chosen)
{
    ClassInventory needed;
    Put(needed, LibraryCollection::Food, 0);
    Put(needed, LibraryCollection::Weapon, 1);
    // The list is handed over first and the window opened second. OpenInventory is no use here, as
    // the same list is to be shown in a different window.
    Windows::LoadInventory(Mode::Service, &needed, 1.0f);
    Windows::OpenWindow(Windows::EnumWindow::Necessary_Items);
    engine::Object* object = windows->GetWindowObject(Windows::EnumWindow::Necessary_Items);
    ASSERT_NE(object, nullptr);
    auto* panel = object->GetComponentInChildren<TQ::SC_UI_Inventory>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->list->Count(), 2);
    auto* cell = dynamic_cast<TQ::SC_UI_Inventory_Item*>(panel->list->At(1));
    EXPECT_FALSE(cell->text_name->text.empty());
    EXPECT_TRUE(cell->text_name->Enabled());
    // Select is called on the cell itself, past the list, so the cell has to refuse the mark by
    // its own state.
    cell->Select(true);
    EXPECT_FALSE(cell->image_select->Enabled());
    EXPECT_FALSE(panel->button->GetObject().ActiveInHierarchy());
}

TEST_F(InventoryWindowTest, The_scoreboard_rebuilds_when_a_member_joins_and_each_row_has_its_kick_and_kill_buttons)
{
    // The hub holds the member records that the scoreboard turns into rows, so it must exist
    // before add_member is called.
    TQ::Game* hub = engine::Object::Create("Hub")->AddComponent<TQ::Game>();
    // the scene's start runs first: without quick spawn it opens the character window
    Frames(1);
    // A member is a record on an object of its own, appended to the hub's list. Rows follow that
    // order: Ann is row 0 and Bob row 1.
    auto add_member = [&](const char* name) {
        auto* info = engine::Object::Create(name)->AddComponent<TQ::SC_Player_Info>();
        info->player_name = name;
        hub->player_info.emplace_back(info);
    };
    add_member("Ann");
    Windows::OpenWindow(Windows::EnumWindow::Players);
    Frames(1);
    auto* rows = windows->GetWindowObject(Windows::EnumWindow::Players)->GetComponentInChildren<TQ::SC_UI_List>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->Count(), 1);
    add_member("Bob");
    // The window is not reopened: it has to notice the longer member list by itself while frames
    // run.
    Frames(2);
    ASSERT_EQ(rows->Count(), 2);
    auto* row = dynamic_cast<TQ::SC_UI_Player_Info*>(rows->At(1));
    EXPECT_EQ(row->text_name->text, "Bob");

    // the row's kick and kill buttons reach the row's record through its own operations
    for (const auto& [name, method] : {std::pair{"Kick", "Admin_Kick"}, std::pair{"Kill", "Admin_Kill"}}) {
        engine::Transform* child = row->GetTransform().Find(name);
        ASSERT_NE(child, nullptr) << name;
        const auto* button = child->GetObject().GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        // Exactly one stored call makes index 0 valid below and shows that the press does nothing
        // besides it.
        ASSERT_EQ(button->on_click.PersistentCount(), 1) << name;
        EXPECT_EQ(button->on_click.persistent_calls[0].method, method);
        EXPECT_EQ(button->on_click.persistent_calls[0].target.Get(), &row->GetObject()) << name;
        // Runs the stored call for real. The two checks after the loop show that the window and
        // both rows survive it.
        button->on_click.Invoke();
    }
    EXPECT_EQ(Windows::Instance->current_window, Windows::EnumWindow::Players) << "the buttons send nothing";
    EXPECT_EQ(rows->Count(), 2);
}

class SettingsWindowTest : public InventoryWindowTest
{
protected:
    void SetUp() override
    {
        InventoryWindowTest::SetUp();
        engine::Object* options = engine::Object::Create("Settings");
        // The object is inactive while the component is added, so the six graphics entries are in
        // place before Settings becomes active.
        options->SetActive(false);
        settings = options->AddComponent<TQ::Settings>();
        settings->graphics_settings.resize(6);
        options->SetActive(true);
        Frames(1);
    }

    TQ::Settings* settings = nullptr;
};

TEST_F(SettingsWindowTest, The_language_applies_at_once_and_the_sliders_only_when_the_window_closes)
{
    const int tier = settings->GetGraphicsSettingsLevel();
    // A tier that differs from the current one whatever that is: 1 becomes 2, and the others
    // become 1. Otherwise the check after closing could pass without a change.
    const int other = tier == 1 ? 2 : 1;
    Windows::OpenWindow(Windows::EnumWindow::Settings);
    auto* window = windows->GetWindowObject(Windows::EnumWindow::Settings)->GetComponent<TQ::SC_Window_Settings>();
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->slider_graphics->Value(), static_cast<float>(tier));

    window->slider_graphics->SetValue(static_cast<float>(other));
    window->slider_main_volume->SetValue(20.0f);
    // The slider has moved but the setting has not: its value waits in the window until closing.
    EXPECT_EQ(settings->GetGraphicsSettingsLevel(), tier);
    // Entry 1 is Russian. Both the language in use and the stored preference are checked before
    // the window closes.
    window->dropdown_language->SetValue(1);
    EXPECT_EQ(TQ::SC_Localization::Language(), "ru");
    EXPECT_EQ(engine::Preferences::GetString("language", ""), "ru");

    // Closing applies the sliders. The tier must reach both the live settings and the preferences,
    // and the volume goes from the slider's 20 to 20 / 100 = 0.2.
    Windows::Back();
    EXPECT_EQ(settings->GetGraphicsSettingsLevel(), other);
    EXPECT_EQ(engine::Preferences::GetInt("S_Graphics", -1), other);
    EXPECT_FLOAT_EQ(settings->GetVolume(), 0.2f);
}

} // namespace
} // namespace kvtest
