// The window manager: one window at a time, each made once from its template, the row's settings applied on every
// switch (HUD alpha, pause), the closing notification and the inventory context, Back saving the player record,
// the timed warning strips, and bad values refused with one warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/settings.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_windows.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_ui_warning.hpp"
#include "player_ui/sc_window.hpp"
#include "player_ui/windows.hpp"
#include "rendering/sc_black_white_post_process.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "tests/game/player_ui/rig_fixture.hpp"

namespace kvtest {
namespace {

using TQ::Windows;
using Window = Windows::EnumWindow;

// what the recording windows saw, in order ("A+" opened, "A-" closed)
std::vector<std::string> journal;

// Checks the window manager against small templates written to a temporary folder, with windows
// that only note their opening and closing in the shared journal. The fixture fills the manager's
// table by hand, one row per window number, and activates the layer last. Tests then switch
// windows through the static calls and compare the journal, the HUD, the time scale and the log.
// The journal outlives a single test, so SetUp has to clear it.
class RecordingWindow : public TQ::SC_Window
{
    KV_COMPONENT(RecordingWindow, TQ::SC_Window)

public:
    std::string label;
    void Activate() override { journal.push_back(label + "+"); }
    void DeActivate() override { journal.push_back(label + "-"); }

    // Listing the label here lets the template's "fields" entry fill it, which is how windows of
    // one type made from templates A and B are told apart in the journal.
    KV_FIELDS(RecordingWindow, label)
};

// Only rows 0, 1, 2, 3 and 10 get settings of their own; the others keep their defaults and name
// no template. The tests reach these rows as None, Menu, Inventory, Weapon and Wasted.
class WindowsTest : public CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        journal.clear();
        TQ::RegisterWindowsComponents();
        // The templates name this type as text, so it must be registered before the first window
        // is made from them.
        engine::ComponentTypes::Register<RecordingWindow>();
        previous_root = engine::Resources::ContentRoot();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = std::filesystem::temp_directory_path() / ("kolvane_windows_" + std::to_string(::getpid()));
        WriteWindow("A");
        WriteWindow("B");
        engine::Resources::SetContentRoot(root);

        engine::Object* options = engine::Object::Create("Settings");
        // The object stays inactive until its settings are sized, so activation finds them
        // complete.
        options->SetActive(false);
        settings = options->AddComponent<TQ::Settings>();
        settings->graphics_settings.resize(6);
        options->SetActive(true);
        engine::Object* hud_object = engine::Object::Create("HUD");
        hud = hud_object->AddComponent<TQ::SC_Input>();
        hud->input_canvas_group = hud_object->AddComponent<engine::CanvasGroup>();

        engine::Object* layer = engine::Object::Create("Windows");
        // Activation is what checks the table, so the rows and the warning strips are filled in
        // while the layer is inactive.
        layer->SetActive(false);
        windows = layer->AddComponent<Windows>();
        windows->data.windows.resize(Windows::kWindowCount);
        // Row 0 holds the settings for no window: full HUD alpha here, and the grey effect off
        // below. Row 1 sets no alpha, and the tests expect 0.3 from it.
        windows->data.windows[0].input_alpha = 1.0f;
        windows->data.windows[1].window = "Test/A";
        windows->data.windows[2].window = "Test/B";
        windows->data.windows[2].input_alpha = 0.0f;
        // The same template as row 1, but with the pause set, so only the row can account for
        // stopped time.
        windows->data.windows[3].window = "Test/A";
        windows->data.windows[3].pause = true;
        windows->data.windows[10].window = "Test/B";
        windows->data.windows[10].black_white_effect = Windows::ClassWindow::EnumBWE::Current;
        windows->data.windows[0].black_white_effect = Windows::ClassWindow::EnumBWE::Off;
        // Strip 1 is the one the tests raise; strip 0 is the resting one that shows once a warning
        // has run out.
        for (int index : {0, 1}) {
            engine::Object* strip = engine::Object::Create("Warning " + std::to_string(index));
            strip->SetActive(false);
            windows->warnings.emplace_back(strip->AddComponent<TQ::SC_UI_Warning>());
        }
        layer->SetActive(true);
        Frames(1);
    }

    void TearDown() override
    {
        // The old content root is put back before the folder it was switched to is deleted.
        engine::Resources::SetContentRoot(previous_root);
        std::filesystem::remove_all(root);
        CoreFlowTest::TearDown();
    }

    // Writes a template with one object and one component. For "A" the file is Test/A.json, the
    // object is "Window A" and its label field is "A"; the string pieces break off where the label
    // goes in. Creating the folder again on the second call does no harm.
    void WriteWindow(const std::string& label)
    {
        std::filesystem::create_directories(root / "Resources" / "Test");
        std::ofstream(root / "Resources" / "Test" / (label + ".json"))
            << R"({"objects": [{"id": 1, "name": "Window )" << label
            << R"(", "components": [{"type": "RecordingWindow", "id": 2, "fields": {"label": ")" << label
            << R"("}}]}]})";
    }

    float HudAlpha() const { return hud->input_canvas_group->alpha; }

    std::filesystem::path root;
    std::filesystem::path previous_root;
    TQ::Settings* settings = nullptr;
    TQ::SC_Input* hud = nullptr;
    Windows* windows = nullptr;
};

TEST_F(WindowsTest, A_window_opens_once_and_opening_it_again_changes_nothing)
{
    Windows::OpenWindow(Window::Menu);
    ASSERT_TRUE(Windows::IsOpen());
    engine::Object* made = windows->GetWindowObject(Window::Menu);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(HudAlpha(), 0.3f);

    // A value no row holds serves as a marker: had the second opening applied row 1 again, the
    // alpha would be back at 0.3.
    hud->input_canvas_group->alpha = 0.7f;
    Windows::OpenWindow(Window::Menu);
    EXPECT_EQ(journal, std::vector<std::string>({"A+"}));
    EXPECT_FLOAT_EQ(HudAlpha(), 0.7f) << "a re-opening applies no setting";

    // closed and opened again: the same object is shown, not a second one
    Windows::OpenWindow(Window::None);
    EXPECT_FALSE(made->ActiveSelf());
    Windows::OpenWindow(Window::Menu);
    EXPECT_EQ(windows->GetWindowObject(Window::Menu), made);
    EXPECT_TRUE(made->ActiveSelf());
    // The count by name shows that no second object was made, which comparing the pointer alone
    // would not.
    EXPECT_EQ(engine::Object::FindAll("Window A", true).size(), 1u);
}

TEST_F(WindowsTest, Opening_B_over_A_closes_A_first_keeps_the_context_and_raises_no_closing)
{
    // A switch from one window straight to another must leave this at 0; only going to no window
    // raises it.
    int closings = 0;
    windows->on_windows_closed.Subscribe([&] { ++closings; });
    TQ::ClassInventory chest;
    Windows::LoadInventory(Windows::EnumInventoryType::Move, &chest, 1.0f);
    Windows::OpenWindow(Window::Menu);
    Windows::OpenWindow(Window::Inventory);
    EXPECT_EQ(journal, std::vector<std::string>({"A+", "A-", "B+"}));
    EXPECT_EQ(closings, 0);
    EXPECT_TRUE(Windows::IsInventory(&chest));

    Windows::OpenWindow(Window::None);
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(Windows::IsInventory(&chest)) << "closing to no window forgets the context";
}

TEST_F(WindowsTest, A_subscriber_that_opens_a_window_on_closing_keeps_it_open_with_the_context)
{
    TQ::ClassInventory shop;
    // The handler runs inside the OpenWindow(None) below and opens Menu from there. The context
    // must therefore survive, since a window is open again when the outer call ends.
    windows->on_windows_closed.Subscribe([] { Windows::OpenWindow(Window::Menu); });
    Windows::OpenInventory(Windows::EnumInventoryType::Shop, &shop, 1.0f);
    Windows::OpenWindow(Window::None);
    EXPECT_EQ(windows->current_window, Window::Menu);
    EXPECT_TRUE(Windows::IsInventory(&shop));
}

TEST_F(WindowsTest, The_context_holds_its_lists_as_objects_not_as_contents)
{
    TQ::ClassInventory own;
    TQ::ClassInventory chest;
    // A copy with equal contents but its own address: a comparison by contents would wrongly
    // accept it.
    TQ::ClassInventory equal_to_chest = chest;
    Windows::OpenInventory(Windows::EnumInventoryType::Move, {&own, &chest});
    EXPECT_TRUE(Windows::IsInventory(&chest));
    EXPECT_FALSE(Windows::IsInventory(&equal_to_chest));
    EXPECT_FALSE(Windows::IsInventory(nullptr));
}

TEST_F(WindowsTest, Alpha_zero_hides_the_hud_and_the_next_row_shows_it_again)
{
    Windows::OpenWindow(Window::Inventory);
    // Alpha 0 switches the whole HUD object off, so the next row has to switch it on again as well
    // as set its alpha.
    EXPECT_FALSE(hud->GetObject().ActiveSelf());
    Windows::OpenWindow(Window::Menu);
    EXPECT_TRUE(hud->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(HudAlpha(), 0.3f);
    Windows::OpenWindow(Window::None);
    EXPECT_FLOAT_EQ(HudAlpha(), 1.0f);
}

TEST_F(WindowsTest, A_pausing_row_stops_time_and_closing_lets_it_run)
{
    Windows::OpenWindow(Window::Weapon);
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 0.0f);
    Windows::OpenWindow(Window::None);
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 1.0f);
}

TEST_F(WindowsTest, Values_outside_the_table_or_without_a_template_are_one_warning_each_and_change_nothing)
{
    Windows::OpenWindow(Window::Menu);
    journal.clear();
    // -1 lies below the table. The other values have no template named in SetUp, and all must end
    // the same way: one warning and Menu still open.
    for (int value : {-1, 17, 15, 16}) {
        // A new capture per value keeps the counts apart. The first count rules out extra
        // warnings, the second makes sure the one warning names the value.
        engine::LogCapture log;
        Windows::OpenWindow(value);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << value;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, std::to_string(value)), 1) << value;
        EXPECT_EQ(windows->current_window, Window::Menu) << value;
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(WindowsTest, A_table_shorter_than_the_windows_is_a_warning_naming_its_scene)
{
    engine::LogCapture log;
    engine::Object* layer = engine::Object::Create("Short");
    layer->SetActive(false);
    Windows* short_table = layer->AddComponent<Windows>();
    // The row count is set while the layer is inactive, and the warning is expected once
    // activation checks it.
    short_table->data.windows.resize(11);
    layer->SetActive(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "has 11 rows"), 1);
}

TEST_F(WindowsTest, A_warning_shows_three_seconds_and_a_second_one_restarts_them)
{
    TQ::SC_UI_Warning* strip = windows->warnings[1].Get();
    windows->OpenWarning(1, "Not enough money");
    EXPECT_TRUE(strip->GetObject().ActiveSelf());
    Frames(100);
    windows->OpenWarning(1, "The inventory is full");
    // This is 240 frames after the first warning and 140 after the second. The strip closes within
    // the next 20, so three seconds take between 140 and 160 frames here. Counted from the first
    // warning, they would have been over long before this check.
    Frames(140);
    EXPECT_TRUE(strip->GetObject().ActiveSelf()) << "the second warning counts its own 3 s";
    Frames(20);
    EXPECT_FALSE(strip->GetObject().ActiveSelf());
    EXPECT_TRUE(windows->warnings[0]->GetObject().ActiveSelf()) << "the resting strip is shown";
    EXPECT_FLOAT_EQ(windows->warning_timer, 0.0f);
}

TEST_F(WindowsTest, With_the_time_stopped_a_warning_closes_after_about_188_frames)
{
    engine::Time::time_scale = 0.0f;
    TQ::SC_UI_Warning* strip = windows->warnings[1].Get();
    windows->OpenWarning(1, "Not enough money");
    int frames = 0;
    // The limit of 400 ends the loop if the strip never closes, and the range check below then
    // fails.
    while (strip->GetObject().ActiveSelf() && frames < 400) {
        Frames(1);
        ++frames;
    }
    // Three seconds over 188 frames is about 0.016 s a frame even though the time scale is 0. One
    // frame either way is allowed for rounding.
    EXPECT_GE(frames, 187);
    EXPECT_LE(frames, 189);
}

TEST_F(WindowsTest, The_grey_fading_in_on_death_stays_under_a_current_row_and_clears_on_closing)
{
    Rig rig = Rig::Make();
    auto* grey = rig.camera->GetObject().AddComponent<M_PostProcess::SC_Black_White_Post_Process>();
    grey->shader.clear();
    grey->settings.resize(2);
    // The effect starts disabled, so any grey seen later comes from the fade.
    grey->SetEnabled(false);
    rig.rig->post_process.black_white_effect = grey;
    // the player's death: the grey fades in at 0.5 per second
    rig.rig->ActivateBlackWhiteEffect(true, 0.5f);
    // At 0.5 per second a full fade takes two seconds. Ten frames leave it part way, which the two
    // asserts confirm, since a finished fade could not show whether the window interrupts it.
    Frames(10);
    const float fading = grey->intensity;
    ASSERT_GT(fading, 0.0f);
    ASSERT_LT(fading, 1.0f);

    Windows::OpenWindow(Window::Wasted);
    EXPECT_TRUE(grey->Fading()) << "the Wasted row keeps the grey as it is";
    Frames(10);
    // The grey has to go on rising under the open window, not merely stay where it was.
    EXPECT_GT(grey->intensity, fading);
    Windows::OpenWindow(Window::None);
    Frames(1);
    EXPECT_FALSE(grey->Enabled());
}

// Adds a player and the game object to the window fixture, so there is a loaded record for the
// save tests to write.
class WindowsSaveTest : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        engine::Object::Create("Player")->AddComponent<TQ::Player>();
        engine::Object::Create("Hub")->AddComponent<TQ::Game>();
        Frames(1);
        // Without a loaded record the save counts below would say nothing about the windows.
        ASSERT_TRUE(TQ::Game::Instance->save_info.IsLoaded());
    }

    // Counts saves by their log line, so a capture must already be running when the window closes.
    static int Saves(const engine::LogCapture& log)
    {
        return log.Count(engine::LogLevel::Info, TQ::CoreFlowTexts::kLogSlotSaved);
    }
};

TEST_F(WindowsSaveTest, Back_closes_and_saves_and_closing_by_value_does_not_save)
{
    Windows::OpenWindow(Window::Menu);
    {
        // The inner scope ends this capture before the second one starts, so the two closings are
        // counted apart.
        engine::LogCapture log;
        Windows::OpenWindow(Window::None);
        EXPECT_EQ(Saves(log), 0);
    }
    Windows::OpenWindow(Window::Menu);
    engine::LogCapture log;
    // Goes through the window's own Back, which saves, unlike the OpenWindow(None) above.
    windows->GetWindowObject(Window::Menu)->GetComponent<TQ::SC_Window>()->Back();
    EXPECT_FALSE(Windows::IsOpen());
    EXPECT_EQ(Saves(log), 1);
}

TEST_F(WindowsSaveTest, Main_menu_saves_and_returns_to_the_main_menu_scene)
{
    Windows::OpenWindow(Window::Menu);
    engine::LogCapture log;
    windows->GetWindowObject(Window::Menu)->GetComponent<TQ::SC_Window>()->MainMenu();
    EXPECT_EQ(Saves(log), 1);
    // Reads the scene the loader was asked for; the test does not wait for it to load.
    EXPECT_EQ(SceneLoader::targetSceneName, TQ::CoreFlowTexts::kMainMenuScene);
}

} // namespace
} // namespace kvtest
