// Walking out of a box's use trigger closes the inventory window that shows the box's list; another object's trigger
// leaves it open.
#include <gtest/gtest.h>

#include "core/register_core.hpp"
#include "core/sc_localization.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/ui/ui.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_use.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_use_object.hpp"

namespace kvtest {
namespace {

using TQ::Windows;
using Mode = Windows::EnumInventoryType;

// A player and the real HUD and window prefabs are set up so that leaving a trigger can be checked
// against an open inventory window. The test puts a box in the player's trigger slot, opens the
// window on the player's list and the chest's list, and then calls UseTriggerExit directly. The
// window state is static, so each row has to close what it opened before the next one starts.
class UseTriggerWindowTest : public CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        engine::UI::Install();
        engine::UI::Reset();
        // Loaders and component types are registered before the prefabs are loaded and built,
        // since building them relies on both.
        TQ::RegisterCoreAssetLoaders();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterUseComponents();
        TQ::SC_Localization::SetLanguage("en");
        player = engine::Object::Create("Player")->AddComponent<TQ::Player>();
        for (const char* path : {"Prefabs/HUD", "Prefabs/Windows/Windows"}) {
            const auto original = engine::Resources::LoadTemplate(path);
            // A missing prefab ends SetUp here, and the test body is then skipped instead of
            // running without its windows.
            ASSERT_NE(original, nullptr) << path;
            original->Build();
        }
    }

    void TearDown() override
    {
        // The chosen language is static and would otherwise carry over into later tests.
        TQ::SC_Localization::ResetStatics();
        CoreFlowTest::TearDown();
    }

    // a usable box with an item list
    static TQ::SC_Use_Object* Box(const char* name)
    {
        engine::Object* object = engine::Object::Create(name);
        object->AddComponent<TQ::SC_Inventory>();
        return object->AddComponent<TQ::SC_Use_Object>();
    }

    // Borrowed pointer to a component of the player object that SetUp creates anew for each test.
    TQ::Player* player = nullptr;
};

TEST_F(UseTriggerWindowTest, Leaving_a_boxs_trigger_closes_the_window_showing_its_list_and_only_that_window)
{
    TQ::SC_Use_Object* chest = Box("Chest");
    TQ::SC_Use_Object* barrel = Box("Barrel");
    // Both rows show this same list, so only the box being left differs between them.
    auto* chest_list = &chest->GetComponent<TQ::SC_Inventory>()->inventory;
    struct Case
    {
        TQ::SC_Use_Object* left;
        bool closed;
    };
    for (const Case& c : {Case{barrel, false}, Case{chest, true}}) {
        // The slot holds the box being left, so the check that it ends up null means something in
        // both rows.
        player->use_trigger.use_script = c.left;
        Windows::OpenInventory(Mode::Move, {player->GetPlayerInventory(), chest_list});
        // Without this check the row that expects a closed window would also pass if the window
        // had never opened.
        ASSERT_TRUE(Windows::IsOpen());
        player->UseTriggerExit(c.left);
        EXPECT_EQ(Windows::IsOpen(), !c.closed) << c.left->GetObject().Name();
        EXPECT_EQ(player->use_trigger.use_script.Get(), nullptr);
        // The barrel row leaves the window open, so it is closed here to give the chest row a
        // fresh start.
        Windows::OpenWindow(Windows::EnumWindow::None);
    }
}

} // namespace
} // namespace kvtest
