// The windows as a player sees them over the HUD: the inventory window's first panel with one cell per item where
// the grid puts them, each showing its weapon's picture, over a HUD that is dimmed and kept from the touches; the
// second panel absent with one list; the settings window's texts, which change at once with the language.
#include <gtest/gtest.h>

#include <string_view>

#include "core/library_collection.hpp"
#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "core/sc_localization.hpp"
#include "core/settings.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/rect_transform.hpp"
#include "missions_economy/class_inventory.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"
#include "player_ui/sc_window_settings.hpp"
#include "player_ui/windows.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;

const Color kWorld(0.42f, 0.36f, 0.28f, 1.0f);

class WindowsWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        TQ::RegisterCoreComponents();
        TQ::RegisterCoreFlowComponents();
        TQ::RegisterCoreAssetLoaders();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::SC_Localization::SetLanguage("en");
        engine::Object* options = engine::Object::Create("Settings");
        options->SetActive(false);
        auto* settings = options->AddComponent<TQ::Settings>();
        settings->graphics_settings.resize(6);
        options->SetActive(true);
        // the game draws at a share of the window's resolution; the pictures here are taken at the full one
        settings->SetResolution(1.0f);
        engine::Object* camera_object = engine::Object::Create("Main Camera");
        camera_object->SetTag("MainCamera");
        auto* camera = camera_object->AddComponent<engine::Camera>();
        camera->clear_flags = engine::CameraClearFlags::SolidColor;
        camera->background_color = kWorld;
        for (const char* path : {"Prefabs/HUD", "Prefabs/Windows/Windows"}) {
            const auto original = engine::Resources::LoadTemplate(path);
            ASSERT_NE(original, nullptr) << path;
            original->Build();
        }
        windows = TQ::Windows::Instance.Get();
        ASSERT_NE(windows, nullptr);
        OpenWindow();
    }

    void TearDown() override
    {
        TQ::SC_Localization::ResetStatics();
        WindowTest::TearDown();
    }

    // the rectangle of an object in window pixels (y up)
    static engine::Rect RectOf(const engine::Object& object)
    {
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 c[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    // the shown object of that name
    static engine::Rect RectOf(std::string_view name)
    {
        for (const engine::Object* found : engine::Object::FindAll(name, false)) {
            if (found->ActiveInHierarchy()) {
                return RectOf(*found);
            }
        }
        ADD_FAILURE() << "no shown " << name;
        return {};
    }
    static engine::Vector2 Centre(const engine::Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    static float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }
    // pixels of the rectangle that are neither the panel's dark brown nor the dimmed world: drawn content
    static int Drawn(const Picture& shot, const engine::Rect& r)
    {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                n += Brightness(shot.At(x, y)) > 0.45f ? 1 : 0;
            }
        }
        return n;
    }

    TQ::Windows* windows = nullptr;
};

TEST_F(WindowsWindowTest, The_inventory_shows_a_cell_per_item_with_its_picture_over_the_dimmed_hud)
{
    const engine::Rect knob = RectOf("Knob");
    TQ::ClassInventory inventory;
    inventory.header = TQ::LocText("interface", 3);
    for (int weapon : {1, 2, 3, 4}) {
        inventory.Add(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Weapon, weapon), false, false);
    }
    TQ::Windows::OpenInventory(TQ::Windows::EnumInventoryType::Inventory, &inventory, 1.0f);
    const Picture shot = RunAndCapture(4, "inventory.png");
    ASSERT_FALSE(shot.Empty());

    std::vector<engine::Object*> cells;
    for (engine::Object* cell : engine::Object::FindAll("Cell", false)) {
        if (cell->ActiveInHierarchy()) {
            cells.push_back(cell);
        }
    }
    ASSERT_EQ(cells.size(), 4u);
    const engine::Rect panel = RectOf("Panel 0");
    // one list: its panel stands in the middle of the screen
    EXPECT_NEAR(Centre(panel).x, 640.0f, 2.0f);
    std::vector<engine::Vector2> places;
    for (engine::Object* cell : cells) {
        const engine::Rect r = RectOf(*cell);
        // inside the panel, each in a place of its own, its weapon's picture drawn bright in its middle
        EXPECT_GE(r.x, panel.x);
        EXPECT_LE(r.x + r.width, panel.x + panel.width);
        EXPECT_GE(r.y, panel.y);
        for (const engine::Vector2& other : places) {
            EXPECT_GT(engine::Vector2::Distance(other, Centre(r)), r.width * 0.9f);
        }
        places.push_back(Centre(r));
        EXPECT_GT(Drawn(shot, {r.x + r.width * 0.25f, r.y + r.height * 0.3f, r.width * 0.5f, r.height * 0.4f}), 60)
            << cell->GetComponent<TQ::SC_UI_Inventory_Item>()->item->index;
    }
    // the panel's free lower part is its own dark colour, and the action button shows a caption
    const engine::Rect free_area{panel.x + 40, panel.y + 40, 300, 60};
    EXPECT_GT(shot.CountNear(free_area, Color(0.12f, 0.09f, 0.07f, 1), 0.06f), 300 * 60 * 9 / 10);
    EXPECT_GT(Drawn(shot, RectOf("Action")), 80);
    // one list: no second panel, the world shows there, dimmed by the blocker
    const Color right = shot.At(static_cast<int>(panel.x + panel.width + 60), static_cast<int>(Centre(panel).y));
    EXPECT_LT(Brightness(right), Brightness(kWorld) * 0.9f);
    EXPECT_GT(Brightness(right), 0.1f);
    // the joystick's knob, white without a window, is dimmed under it
    EXPECT_LT(Brightness(shot.At(static_cast<int>(Centre(knob).x), static_cast<int>(Centre(knob).y))), 0.5f);
}

TEST_F(WindowsWindowTest, The_settings_texts_change_at_once_with_the_language)
{
    TQ::Windows::OpenWindow(TQ::Windows::EnumWindow::Menu);
    RunAndCapture(2, "menu.png");
    TQ::Windows::OpenWindow(TQ::Windows::EnumWindow::Settings);
    const Picture english = RunAndCapture(4, "settings-en.png");
    ASSERT_FALSE(english.Empty());
    const engine::Rect heading = RectOf("Heading");
    const engine::Rect graphics = RectOf("Graphics");
    const int english_title = english.CountNear(heading, Color(0.95f, 0.75f, 0.2f, 1), 0.2f);
    EXPECT_GT(english_title, 150) << "the gold title is there";
    const int english_graphics = Drawn(english, graphics);
    EXPECT_GT(english_graphics, 150);

    // the player picks Russian in the drop-down: the window is not reopened
    auto* window = windows->GetWindowObject(TQ::Windows::EnumWindow::Settings)->GetComponent<TQ::SC_Window_Settings>();
    window->dropdown_language->SetValue(1);
    const Picture russian = RunAndCapture(3, "settings-ru.png");
    EXPECT_EQ(TQ::SC_Localization::Language(), "ru");
    // "Настройки" is longer than "Settings", "Графика" other glyphs than "Graphics"
    EXPECT_GT(russian.CountNear(heading, Color(0.95f, 0.75f, 0.2f, 1), 0.2f), english_title + 20);
    int changed = 0;
    for (int y = static_cast<int>(graphics.y); y < static_cast<int>(graphics.y + graphics.height); ++y) {
        for (int x = static_cast<int>(graphics.x); x < static_cast<int>(graphics.x + graphics.width * 0.4f); ++x) {
            changed += Picture::Near(english.At(x, y), russian.At(x, y), 0.1f) ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 100) << "the row's title is drawn in other letters";
}

TEST_F(WindowsWindowTest, The_wasted_window_hides_the_hud_under_a_red_band_with_its_caption_and_respawn_button)
{
    const engine::Rect knob = RectOf("Knob");
    TQ::Windows::OpenWindow(TQ::Windows::EnumWindow::Wasted);
    const Picture shot = RunAndCapture(4, "wasted.png");
    ASSERT_FALSE(shot.Empty());
    const engine::Rect band = RectOf("Band");
    EXPECT_NEAR(band.width, 1280.0f, 1.0f) << "across the screen";
    // red over the world at the band's left end, the light caption in its upper half, the button's caption under it
    const Color red = shot.At(static_cast<int>(band.x + 150), static_cast<int>(band.y + 20));
    EXPECT_GT(red.r, red.g + 0.15f);
    EXPECT_GT(Drawn(shot, {band.x + 300, band.y + band.height * 0.25f, 680, band.height * 0.5f}), 1500);
    EXPECT_GT(Drawn(shot, RectOf("Respawn")), 200);
    // the HUD is hidden: the joystick's knob shows the world
    EXPECT_TRUE(Picture::Near(shot.At(static_cast<int>(Centre(knob).x), static_cast<int>(Centre(knob).y)), kWorld,
                              0.12f));
}

} // namespace
} // namespace kvtest
