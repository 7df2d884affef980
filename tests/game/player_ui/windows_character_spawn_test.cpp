// The character window over the preview stage and the spawn window over the map, with the generated templates: the
// stage shows the saved look and the arrows of a slot with several entries; Continue stores the shown choice and
// goes on to the spawn window with the saved spawn selected; a spawn 250 units away costs 25, paid on Continue and
// held by the save; a change not covered and a selection that is no spawn change nothing, the latter with one
// warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/ui.hpp"
#include "missions_economy/class_money.hpp"
#include "missions_economy/map.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_window_character.hpp"
#include "player_ui/sc_window_spawn.hpp"
#include "player_ui/viewports.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/sc_spawn.hpp"

namespace kvtest {
namespace {

using TQ::Windows;
using Window = Windows::EnumWindow;

// Drives the character and spawn windows through their button methods, then compares two copies of
// the player's data: the live record in the controller and the one held by the hub's save info.
// SetUp builds the windows, a preview stage, a map and a second spawn, and starts the record on
// vehicle 1 and spawn 0 with 100 in money. A test opens a window, runs frames where the stage or
// the price line has to catch up, presses Continue and checks which copy changed and which window
// is open.
class CharacterSpawnTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        engine::UI::Install();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterShopComponents();
        const auto layer = engine::Resources::LoadTemplate("Prefabs/Windows/Windows");
        ASSERT_NE(layer, nullptr);
        layer->Build();

        // The rig starts inactive and is handed to the stages as their controller, with the
        // preview camera under it. The one viewport entry names the template of the character
        // stage.
        engine::Object* root = engine::Object::Create("Viewports");
        root->transform.SetPosition(engine::Vector3(0, -300, 0));
        engine::Object* rig_object = engine::Object::Create("Viewport Rig", root->transform);
        rig_object->SetActive(false);
        stages = root->AddComponent<TQ::Viewports>();
        stages->controller = rig_object;
        stages->camera =
            engine::Object::Create("Preview Camera", rig_object->transform)->AddComponent<engine::Camera>();
        stages->viewport_settings.viewports.resize(1);
        stages->viewport_settings.viewports[0].viewport_reference.key = "Prefabs/Viewports/Viewport_Character";
        map = engine::Object::Create("Map")->AddComponent<TQ::Map>();

        // a second spawn 250 units from the town's
        engine::Object* ranch = engine::Object::Create("Spawn_Ranch");
        // The distance from the origin is sqrt(150 * 150 + 200 * 200) = 250. Appended behind the
        // town's spawn, the ranch gets index 1, which is the index the price cases select.
        ranch->transform.SetPosition(engine::Vector3(150, 0, 200));
        registry->spawns.emplace_back(ranch->AddComponent<TQ::SC_Spawn>());

        record = &controller->player_data.data;
        // Two owned vehicles give the vehicle slot its arrows. Starting on vehicle 1 makes one
        // step forward wrap round to 0, so a stored change can be told from the saved choice.
        record->vehicles = {{0, 100, {}}, {1, 100, {}}};
        record->current_vehicle = 1;
        record->body.clothes = {2, 0, 0, 0, 0};
        record->spawn_index = 0;
        hub->save_info.Loaded();
        TQ::ClassMoney::Set(100);
    }

    // Null when the layer has no object for the window or the object lacks the component.
    template <typename T> T* WindowOf(Window window)
    {
        engine::Object* object = Windows::Instance->GetWindowObject(window);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    // Active in the hierarchy, not just by its own flag: a group under a hidden parent counts as
    // not shown, and so does an unset reference.
    static bool Shown(const engine::Ref<engine::RectTransform>& group)
    {
        return group.Get() != nullptr && group->GetObject().ActiveInHierarchy();
    }

    // Walks the model and its descendants with an explicit stack and compares names only, so a
    // piece that is present but inactive is found too.
    static bool Wears(const engine::Object* model, const std::string& name)
    {
        std::vector<const engine::Object*> pending = {model};
        while (!pending.empty()) {
            const engine::Object* object = pending.back();
            pending.pop_back();
            if (object->Name() == name) {
                return true;
            }
            for (const auto& child : object->Children()) {
                pending.push_back(child.get());
            }
        }
        return false;
    }

    TQ::SC_Window_Spawn* OpenSpawn()
    {
        Windows::OpenWindow(Window::Spawn);
        return WindowOf<TQ::SC_Window_Spawn>(Window::Spawn);
    }

    TQ::Viewports* stages = nullptr;
    TQ::Map* map = nullptr;
    TQ::PlayerData::Data* record = nullptr;
};

TEST_F(CharacterSpawnTest, The_character_window_shows_the_saved_look_and_Continue_goes_on_to_the_spawn_window)
{
    Windows::OpenWindow(Window::Character);
    auto* window = WindowOf<TQ::SC_Window_Character>(Window::Character);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Shown(window->vehicle_buttons)) << "no arrows while the stage loads";
    Frames(2);
    ASSERT_TRUE(stages->IsLoaded());
    // Slot 0 of the stage holds the character and slot 1 the vehicle.
    const engine::Object* man = stages->current_viewport->objects[0].transform.Get();
    ASSERT_NE(man, nullptr);
    EXPECT_TRUE(Wears(man, "Clothes_Shirt_Blue")) << "the saved shirt (clothes 2)";
    EXPECT_FALSE(Shown(window->character_buttons)) << "one character";
    EXPECT_TRUE(Shown(window->vehicle_buttons)) << "two vehicles";

    window->ButtonNextVehicle();
    window->ButtonContinue();
    EXPECT_EQ(record->current_vehicle, 0);
    EXPECT_EQ(Windows::Instance->current_window, Window::Spawn);
    EXPECT_FALSE(stages->IsLoaded()) << "the stage goes with the window";
    EXPECT_EQ(map->interactive_select_index, 0) << "the saved spawn is selected";
    EXPECT_EQ(hub->save_info.player_data.current_vehicle, 0) << "closing saved the choice";
}

TEST_F(CharacterSpawnTest, Continue_while_the_stage_loads_or_on_an_entry_not_owned_keeps_the_record)
{
    // No frame runs between opening and Continue, so the stage is not loaded and has no choice to
    // give. The record keeps vehicle 1, yet the player still goes on to the spawn window.
    Windows::OpenWindow(Window::Character);
    WindowOf<TQ::SC_Window_Character>(Window::Character)->ButtonContinue();
    EXPECT_EQ(record->current_vehicle, 1);
    EXPECT_EQ(Windows::Instance->current_window, Window::Spawn);

    Windows::OpenWindow(Window::Character);
    Frames(2);
    ASSERT_TRUE(stages->IsLoaded());
    // The record owns vehicles 0 and 1, so a shown entry 5 has to be refused with a warning.
    stages->current_viewport->objects[1].index = 5;
    engine::LogCapture log;
    WindowOf<TQ::SC_Window_Character>(Window::Character)->ButtonContinue();
    EXPECT_EQ(record->current_vehicle, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, TQ::SC_Window_Character::kLogNotOwned), 1);
}

struct SpawnCase
{
    const char* what;
    // Index given to the map: 0 is the town, 1 the ranch, 2 is past the last spawn and -1 selects
    // nothing.
    int select;
    int money;
    // the price line shown
    const char* price;
    int money_after;
    // -1: the window stays open and nothing is saved
    int saved_spawn;
    int warnings;
};

TEST_F(CharacterSpawnTest, The_spawn_window_charges_a_change_and_the_save_holds_the_spawn_paid_for)
{
    const SpawnCase cases[] = {
        {"the saved spawn", 0, 100, nullptr, 100, 0, 0},       {"250 units away", 1, 100, " - 25 $", 75, 1, 0},
        {"a change not covered", 1, 10, " - 25 $", 10, -1, 0}, {"beyond the spawns", 2, 100, nullptr, 100, -1, 1},
        {"no selection", -1, 100, nullptr, 100, -1, 1},
    };
    // The cases share one fixture, so record, save and money are set anew before the window opens.
    // Without that, the spawn bought in the second case would still be the saved one in the third,
    // and choosing it again would be no change.
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        record->spawn_index = 0;
        // A value no case can store: finding it afterwards proves that nothing was saved, which a
        // leftover 0 could not.
        hub->save_info.player_data.spawn_index = -7;
        TQ::ClassMoney::Set(c.money);
        TQ::SC_Window_Spawn* window = OpenSpawn();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(map->interactive_select_index, 0) << "the saved spawn is selected on opening";
        map->SelectInteractiveElement(c.select);
        // The price line follows the map's selection on the next frame.
        Frames(1);
        const engine::Text* price = window->text_price.Get();
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->Enabled(), c.price != nullptr);
        if (c.price != nullptr) {
            // Only the price part is searched for, as the line may hold other words around it.
            EXPECT_NE(price->text.find(c.price), std::string::npos) << price->text;
        }

        engine::LogCapture log;
        window->ButtonContinue();
        EXPECT_EQ(TQ::ClassMoney::Get(), c.money_after);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, TQ::SC_Window_Spawn::kLogNoSpawn), c.warnings);
        if (c.saved_spawn < 0) {
            EXPECT_EQ(Windows::Instance->current_window, Window::Spawn);
            EXPECT_EQ(record->spawn_index, 0);
            EXPECT_EQ(hub->save_info.player_data.spawn_index, -7);
        } else {
            EXPECT_FALSE(Windows::IsOpen());
            EXPECT_EQ(record->spawn_index, c.saved_spawn);
            EXPECT_EQ(hub->save_info.player_data.spawn_index, c.saved_spawn);
            Frames(2);
            EXPECT_NE(controller->GetPlayer(), nullptr) << "the player is spawned";
        }
        // Refused cases leave the window open. Closing it makes the next OpenSpawn a real opening,
        // which selects the saved spawn again instead of keeping this case's selection.
        Windows::OpenWindow(Window::None);
    }
}

} // namespace
} // namespace kvtest
