// The map window and the work window with the generated templates: the map's panel shows while the map window or
// the spawn window is open; the work window shows the job of the building the player is in, offers its button only
// for a job with the window data's flag set, labels it by whether the job runs, and a press starts or ends the job
// and closes.
#include <gtest/gtest.h>

#include <string>

#include "core/game.hpp"
#include "core/sc_localization.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/ui/ui.hpp"
#include "missions_economy/map.hpp"
#include "missions_economy/sc_work.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_window_spawn.hpp"
#include "player_ui/sc_window_work.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/sc_build.hpp"

namespace kvtest {
namespace {

using TQ::Windows;
using Window = Windows::EnumWindow;

// Drives the map and work windows through the static Windows calls and reads the outcome from
// scene objects. SetUp builds the window layer from its template, adds a map by hand and puts a
// quarry job behind controller 1, so that a building leads to its controller and from there to its
// job. The work tests choose the current building with Game::SetBuild, then open the window
// through OpenWork, because the window data and the building have to be in place before the window
// opens.
class MapWorkWindowTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The UI and the HUD component types are installed before the template is loaded, because
        // the template names its components by type.
        engine::UI::Install();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        const auto layer = engine::Resources::LoadTemplate("Prefabs/Windows/Windows");
        ASSERT_NE(layer, nullptr);
        layer->Build();

        engine::Object* map_object = engine::Object::Create("Map");
        map = map_object->AddComponent<TQ::Map>();
        engine::Object* panel = engine::Object::Create("Map Panel", map_object->transform);
        map->controller = panel->AddComponent<engine::RectTransform>();
        // The panel starts hidden, so a map that shows in a test was shown by a window.
        panel->SetActive(false);

        // controller 0 stands for none; controller 1 is the quarry's
        registry->build_controllers.emplace_back(
            engine::Object::Create("No Controller")->AddComponent<TQ::SC_Build_Controller>());
        // The place in build_controllers is the number a building refers to: this is the second
        // entry, so build->controller = 1 leads to it.
        auto* quarry = engine::Object::Create("Quarry Controller")->AddComponent<TQ::SC_Build_Controller>();
        job = engine::Object::Create("Quarry Work")->AddComponent<TQ::SC_Work>();
        job->profit = 150;
        quarry->work = job;
        registry->build_controllers.emplace_back(quarry);
        build = engine::Object::Create("Quarry Office")->AddComponent<TQ::SC_Build>();
        build->controller = 1;
    }

    // Fills the window data with a header and the flag, then opens the window. Returns null when
    // the window or its component was not made, so callers assert on the result.
    TQ::SC_Window_Work* OpenWork(bool offered)
    {
        Windows::Instance->window_data.Load(std::vector<std::string>{"Quarry"}).Load(std::vector<bool>{offered});
        Windows::OpenWindow(Window::Work);
        engine::Object* object = Windows::Instance->GetWindowObject(Window::Work);
        return object != nullptr ? object->GetComponent<TQ::SC_Window_Work>() : nullptr;
    }

    // Asks for activity in the hierarchy, so a button below a hidden parent counts as not shown.
    static bool Shown(const TQ::SC_Window_Work& window)
    {
        return window.button_work.Get() != nullptr && window.button_work->GetObject().ActiveInHierarchy();
    }

    TQ::Map* map = nullptr;
    TQ::SC_Work* job = nullptr;
    TQ::SC_Build* build = nullptr;
};

TEST_F(MapWorkWindowTest, The_map_shows_while_the_map_window_is_open)
{
    Windows::OpenWindow(Window::Map);
    EXPECT_EQ(Windows::Instance->current_window, Window::Map);
    EXPECT_TRUE(map->IsActivate());
    Windows::Back();
    EXPECT_FALSE(map->IsActivate());
}

TEST_F(MapWorkWindowTest, The_spawn_window_shows_the_map_and_its_Continue_closes_it)
{
    Windows::OpenWindow(Window::Spawn);
    ASSERT_EQ(Windows::Instance->current_window, Window::Spawn);
    EXPECT_TRUE(map->IsActivate());
    // The handler is called directly, without a simulated click.
    Windows::Instance->GetWindowObject(Window::Spawn)->GetComponent<TQ::SC_Window_Spawn>()->ButtonContinue();
    EXPECT_EQ(Windows::Instance->current_window, Window::None);
    EXPECT_FALSE(map->IsActivate());
    EXPECT_NE(controller->GetPlayer(), nullptr) << "Continue spawned the man";
}

TEST_F(MapWorkWindowTest, The_button_is_offered_only_for_an_existing_job_with_the_flag_set)
{
    struct Case
    {
        const char* name;
        int controller;
        bool in_building;
        bool offered;
        // the salary line shows the job's profit
        bool salary;
        bool shown;
    };
    // The rows vary the first one. The second keeps the job but clears the flag: the salary stays
    // and the button goes. The last three have no job to find, so a set flag alone must not bring
    // the button; 7 lies past the two controllers SetUp adds.
    const Case cases[] = {
        {"the quarry's job, flag set", 1, true, true, true, true},
        {"the quarry's job, items missing", 1, true, false, true, false},
        {"no building", 1, false, true, false, false},
        {"a building without controller", 0, true, true, false, false},
        {"a controller beyond the registry", 7, true, true, false, false},
    };
    for (const Case& c : cases) {
        build->controller = c.controller;
        TQ::Game::SetBuild(c.in_building ? build : nullptr);
        TQ::SC_Window_Work* window = OpenWork(c.offered);
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(Shown(*window), c.shown) << c.name;
        const std::string salary = window->text_salary->text;
        EXPECT_EQ(salary.find("150$") != std::string::npos, c.salary) << c.name << ": " << salary;
        // The search leaves out the first letter, so the header may change its case. It is
        // expected in every row, with or without a job.
        EXPECT_NE(window->text_header->text.find("uarry"), std::string::npos) << c.name;
        // Without closing, the next row would open a window that is already open, and that applies
        // nothing new.
        Windows::OpenWindow(Window::None);
    }
}

TEST_F(MapWorkWindowTest, The_button_starts_the_job_then_ends_it_and_closes_each_time)
{
    TQ::Game::SetBuild(build);
    const std::string start = TQ::SC_Localization::Get("buttons", 3);
    const std::string end = TQ::SC_Localization::Get("buttons", 4);
    // If both labels were equal, the checks below could not tell a running job from an idle one.
    ASSERT_NE(start, end);

    TQ::SC_Window_Work* window = OpenWork(true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->button_work->text->text, start);
    window->ButtonWork();
    EXPECT_TRUE(job->IsActivate());
    EXPECT_EQ(Windows::Instance->current_window, Window::None);

    // The first press closed the window, so it is opened again to reach the other half of the
    // toggle.
    window = OpenWork(true);
    Frames(1);
    EXPECT_EQ(window->button_work->text->text, end) << "the job runs";
    window->ButtonWork();
    EXPECT_FALSE(job->IsActivate());
    EXPECT_EQ(Windows::Instance->current_window, Window::None);
}

} // namespace
} // namespace kvtest
