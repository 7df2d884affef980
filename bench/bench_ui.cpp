// Cost of the UI's per-frame work on a screen like the game's inventory window: text layout, the layout and
// rectangle update of every canvas, building the draw lists, and routing a dragging finger.
#include <benchmark/benchmark.h>

#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_generator.hpp"
#include "engine/ui/ui.hpp"

namespace {

using engine::RectTransform;
using engine::UI;

// The two literals join into one string; the space ending the first keeps a break between the
// languages.
constexpr const char* kParagraph =
    "Бандиты ограбили поезд у перевала. Найди их лагерь, верни груз и доставь его шерифу до заката. "
    "The reward is paid in cash; the bounty on the gang leader doubles if he is taken alive.";

// Wrapping a two-language paragraph at three widths, measured fresh each time.
void BM_TextLayout(benchmark::State& state)
{
    engine::TextGenerationSettings settings;
    settings.font_size = 22;
    // Only the width varies between runs; the height stays 0.
    settings.extents = {static_cast<float>(state.range(0)), 0};
    for (auto _ : state) {
        // The settings are reused, but the layout is built and destroyed in the loop, so its
        // allocations count in the time.
        const engine::TextLayout layout = engine::TextGenerator::Generate(kParagraph, settings);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    state.SetLabel("width " + std::to_string(state.range(0)));
}
BENCHMARK(BM_TextLayout)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

// An inventory window: a scroll view over a grid of cells, each with an icon, a name and a price.
struct InventoryScreen
{
    // Builds the whole window and runs one frame, so a benchmark only has to construct it before
    // its loop. The resets come first, so nothing from an earlier run is left in the loop, the
    // screen or the input.
    explicit InventoryScreen(int cells)
    {
        engine::Loop::Reset();
        engine::Screen::Reset();
        UI::Install();
        UI::Reset();
        engine::Input::Reset();
        script = &engine::Input::UseScriptedSource();
        // With a touch screen and no mouse, the scripted finger is the only pointer.
        script->touch_screen = true;
        script->mouse_present = false;
        engine::Canvas* canvas = UI::CreateCanvas("Window");
        auto* scaler = canvas->GetObject().AddComponent<engine::CanvasScaler>();
        scaler->ui_scale_mode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->reference_resolution = {1920, 1080};
        engine::Object* view = UI::CreateObject("View", &canvas->GetObject().transform);
        auto* view_rect = view->GetComponent<RectTransform>();
        // Stretched anchors with no size delta make the view cover the middle 80% of the canvas
        // each way: 1536 x 864 at the reference resolution.
        view_rect->SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
        view_rect->SetSizeDelta({0, 0});
        view->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.6f);
        view->AddComponent<engine::RectMask2D>();
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        engine::Object* content = UI::CreateObject("Content", &view->transform);
        auto* content_rect = content->GetComponent<RectTransform>();
        // Anchored and pivoted at the top edge, the content grows downwards as the fitter raises
        // its height, and the first row stays at the top.
        content_rect->SetAnchors({0, 1}, {1, 1});
        content_rect->SetPivot({0.5f, 1});
        auto* grid = content->AddComponent<engine::GridLayoutGroup>();
        grid->cell_size = {180, 220};
        grid->spacing = {10, 10};
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        // Six columns give 8 rows for 48 cells and 32 for 192. With 220-high cells and gaps of 10
        // that is 1,830 and 7,350 units before any padding, both taller than the view, so there is
        // something to scroll and to clip.
        grid->constraint_count = 6;
        content->AddComponent<engine::ContentSizeFitter>()->vertical_fit =
            engine::ContentSizeFitter::FitMode::PreferredSize;
        scroll->content = content_rect;
        for (int i = 0; i < cells; ++i) {
            engine::Object* cell = UI::CreateObject("Cell", &content->transform);
            cell->AddComponent<engine::Image>();
            cell->AddComponent<engine::Button>();
            engine::Object* name = UI::CreateObject("Name", &cell->transform);
            auto* name_rect = name->GetComponent<RectTransform>();
            // The name takes the bottom 30% of the cell and the price the top 20%, so the two
            // labels don't overlap.
            name_rect->SetAnchors({0, 0}, {1, 0.3f});
            name_rect->SetSizeDelta({0, 0});
            auto* text = name->AddComponent<engine::Text>();
            text->text = i % 2 == 0 ? "Револьвер Кольта" : "Winchester rifle";
            text->font_size = 20;
            text->alignment = engine::TextAnchor::MiddleCenter;
            // Neither label is a raycast target, so a finger over the text reaches the cell's
            // image and button beneath.
            text->raycast_target = false;
            engine::Object* price = UI::CreateObject("Price", &cell->transform);
            auto* price_rect = price->GetComponent<RectTransform>();
            price_rect->SetAnchors({0, 0.8f}, {1, 1});
            price_rect->SetSizeDelta({0, 0});
            auto* price_text = price->AddComponent<engine::Text>();
            // The colour tag makes the text rich, and the number differs from cell to cell: cell 3
            // shows 45$.
            price_text->text = "<color=lime>" + std::to_string(15 * i) + "$</color>";
            price_text->font_size = 18;
            price_text->raycast_target = false;
        }
        // One frame after the window is complete keeps the first frame's work out of the timed
        // loops.
        engine::Loop::Step(0.016);
    }
    ~InventoryScreen() { engine::Loop::Reset(); }

    // Points at the source the input module hands out; the screen does not own it and must not
    // delete it.
    engine::ScriptedInputSource* script = nullptr;
};

void BM_UpdateCanvases(benchmark::State& state)
{
    const InventoryScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Nothing on the screen changes between calls, so this is the cost of a window at rest,
        // not of one being edited.
        UI::UpdateCanvases();
    }
    state.SetLabel(std::to_string(state.range(0)) + " cells");
}
BENCHMARK(BM_UpdateCanvases)->Arg(48)->Arg(192)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawData(benchmark::State& state)
{
    const InventoryScreen screen(static_cast<int>(state.range(0)));
    // A first build outside the loop leaves the timed ones to repeat it on an unchanged screen.
    UI::BuildDrawData();
    std::size_t vertices = 0;
    for (auto _ : state) {
        const engine::UIDrawData& data = UI::BuildDrawData();
        // The label reports the first draw list's vertices only; at() throws if there is no list.
        vertices = data.lists.at(0).vertices.size();
    }
    state.SetLabel(std::to_string(state.range(0)) + " cells, " + std::to_string(vertices) + " vertices");
}
BENCHMARK(BM_BuildDrawData)->Arg(48)->Arg(192)->Unit(benchmark::kMicrosecond);

// A finger dragging over the grid: raycast targets, hit test, enter / exit and drag events each frame.
void BM_PointerDrag(benchmark::State& state)
{
    InventoryScreen screen(static_cast<int>(state.range(0)));
    // The finger goes down before timing starts, so the loop only moves it.
    screen.script->TouchBegin(0, {600, 500});
    engine::Input::Update(0.016f);
    float y = 500;
    for (auto _ : state) {
        // Moves 3 pixels a frame and jumps back to 300 once past 900: after the first pass y runs
        // 300, 303, up to 903, then 300 again. The loop can run for any number of iterations
        // without the finger leaving that range.
        y = y > 900 ? 300 : y + 3;
        screen.script->TouchMove(0, {600, y});
        // Input takes in the scripted move before the event system routes it; swapped, events
        // would lag a frame behind the finger. The engine loop is not stepped here, so its other
        // per-frame work stays out of the time.
        engine::Input::Update(0.016f);
        engine::EventSystem::Process();
    }
    state.SetLabel(std::to_string(state.range(0)) + " cells");
}
BENCHMARK(BM_PointerDrag)->Arg(48)->Arg(192)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
