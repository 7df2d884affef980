/*
 * Records immediate-mode panels from components that implement OnGUI, then checks the path from
 * recorded commands to Dear ImGui draw lists without a window. Running a frame calls the active
 * panels, whose DebugGui calls become commands sorted by depth; BuildFrame turns those commands
 * into vertices. A frame must therefore run before Commands or BuildFrame is read.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/ui/debug_gui.hpp"
#include "engine/ui/debug_gui_imgui.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::DebugGui;
using engine::GuiCommand;
using engine::Rect;

// The ad countdown's drawing: a dark backdrop in front of everything, then the seconds.
class Countdown : public engine::Component, public engine::IOnGui
{
public:
    int seconds = 3;
    void OnGUI() override
    {
        DebugGui::depth = -9999;
        DebugGui::color = engine::Color(0, 0, 0, 0.9f);
        DebugGui::DrawTexture(Rect(0, 0, 1280, 720), {7, 4, 4});
        // The colour is shared state that stays set for later calls; without this the label would
        // be as dark as the backdrop.
        DebugGui::color = engine::Color::white;
        engine::GuiStyle style = engine::GuiStyle::Label();
        // Gives 32, the size the first test expects in the recorded style.
        style.font_size = 1280 / 40;
        style.alignment = engine::TextAnchor::MiddleCenter;
        DebugGui::Label(Rect(640, 360, 50, 50), "Showing ad in " + std::to_string(seconds), style);
    }
};

// Leaves depth and colour untouched, so it shows where a panel with default settings is sorted.
class FrameBox : public engine::Component, public engine::IOnGui
{
public:
    void OnGUI() override { DebugGui::Box(Rect(0, 0, 420, 180), "FPS: 60.0\nCPU: 2.00 ms"); }
};

class DebugGuiTest : public kvtest::UiTest
{
};

TEST_F(DebugGuiTest, Panels_are_recorded_each_frame_with_the_lowest_depth_drawn_last)
{
    auto* countdown = engine::Object::Create("countdown")->AddComponent<Countdown>();
    engine::Object::Create("timing")->AddComponent<FrameBox>();
    Frames(1);
    const auto& commands = DebugGui::Commands();
    // One box, one backdrop and one label. The box comes first although its object was created
    // second, so depth and not creation order decides.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, GuiCommand::Kind::Box);
    EXPECT_EQ(commands[1].kind, GuiCommand::Kind::Texture);
    EXPECT_EQ(commands[1].color, engine::Color(0, 0, 0, 0.9f));
    EXPECT_EQ(commands[1].depth, -9999);
    EXPECT_EQ(commands[2].text, "Showing ad in 3");
    EXPECT_EQ(commands[2].style.font_size, 32);
    EXPECT_EQ(commands[2].color, engine::Color::white);
    // a hidden panel is not asked to draw
    countdown->GetObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(DebugGui::Commands().size(), 1u);
}

TEST_F(DebugGuiTest, The_recorded_frame_builds_into_imgui_draw_lists_headless)
{
    engine::Object::Create("countdown")->AddComponent<Countdown>();
    Frames(1);
    ImDrawData* data = engine::DebugGuiImGui::BuildFrame(0.02f);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Valid);
    EXPECT_EQ(engine::DebugGuiImGui::LastCommandCount(), 2);
    // the backdrop and the twelve visible letters, running out of their narrow box
    EXPECT_EQ(data->TotalVtxCount, 4 + 4 * 12);
    EXPECT_EQ(data->DisplaySize.x, 1280);
    // the backdrop samples the engine texture it was given
    bool texture_seen = false;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
            // 7 is the handle that Countdown passes to DrawTexture. The search covers the whole
            // frame, as the test does not fix which list holds the backdrop.
            texture_seen = texture_seen || cmd.TextureId == reinterpret_cast<ImTextureID>(std::uintptr_t{7});
        }
    }
    EXPECT_TRUE(texture_seen);
}

} // namespace
