// game/player_ui: the window manager on a 1280x720 screen with the world's window layer (Prefabs/Windows/Windows)
// and the HUD under it. The first benchmark fills the inventory window's panel from a list of 100 items: the cells
// made from their template, the first item's attribute rows, and the layout of the whole window (the UI's canvas
// update); the frame that destroys the previous cells runs untimed between iterations. The second switches between
// two windows that were both made once (the menu and the Wasted window): hiding one, showing the other and applying
// its row. Reported per iteration: the time and "allocs", the heap allocations made in it.
//
//     KOLVANE_CONTENT=content build/bench/bench_windows

#include <benchmark/benchmark.h>


#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui.hpp"
#include "missions_economy/class_inventory.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_window_inventory.hpp"
#include "player_ui/windows.hpp"
#include "bench/bench_allocations.hpp"


namespace {

constexpr int kItems = 100;
// the catalogue's weapons with pictures: the items cycle through them
constexpr int kWeapons = 13;

// the HUD and the window layer; false (with the error set) without the content
bool Start(benchmark::State& state)
{
    engine::Loop::Reset();
    engine::Screen::Reset();
    engine::UI::Install();
    engine::UI::Reset();
    engine::Input::Reset();
    engine::App::InstallEngine(true);
    TQ::RegisterCoreComponents();
    TQ::RegisterCoreFlowComponents();
    TQ::RegisterCoreAssetLoaders();
    TQ::RegisterHudComponents();
    TQ::RegisterHudExtrasComponents();
    for (const char* path : {"Prefabs/HUD", "Prefabs/Windows/Windows"}) {
        const auto original = engine::Resources::LoadTemplate(path);
        if (original == nullptr) {
            state.SkipWithError("no window layer: set KOLVANE_CONTENT to the content folder");
            return false;
        }
        original->Build();
    }
    engine::Loop::Step(0.02);
    return TQ::Windows::Instance.Get() != nullptr;
}

void BM_FillInventoryPanel(benchmark::State& state)
{
    if (!Start(state)) {
        return;
    }
    TQ::ClassInventory inventory;
    for (int i = 0; i < kItems; ++i) {
        inventory.Add(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Weapon, 1 + i % kWeapons), false, false);
    }
    TQ::Windows::OpenInventory(TQ::Windows::EnumInventoryType::Inventory, &inventory, 1.0f);
    engine::Object* object = TQ::Windows::Instance->GetWindowObject(TQ::Windows::EnumWindow::Inventory);
    auto* window = object != nullptr ? object->GetComponent<TQ::SC_Window_Inventory>() : nullptr;
    if (window == nullptr) {
        state.SkipWithError("the inventory window was not made");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const long at_start = kvbench::Allocations();
        window->UpdateInventories();
        engine::Canvas::ForceUpdateCanvases();
        allocations += kvbench::Allocations() - at_start;
        state.PauseTiming();
        engine::Loop::Step(0.02);
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    engine::Loop::Reset();
}
BENCHMARK(BM_FillInventoryPanel)->Unit(benchmark::kMicrosecond);

void BM_SwitchMadeWindows(benchmark::State& state)
{
    if (!Start(state)) {
        return;
    }
    using Window = TQ::Windows::EnumWindow;
    // both made before the timing starts
    TQ::Windows::OpenWindow(Window::Menu);
    TQ::Windows::OpenWindow(Window::Wasted);
    bool menu = true;
    const long before = kvbench::Allocations();
    for (auto _ : state) {
        TQ::Windows::OpenWindow(menu ? Window::Menu : Window::Wasted);
        menu = !menu;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(kvbench::Allocations() - before), benchmark::Counter::kAvgIterations);
    engine::Loop::Reset();
}
BENCHMARK(BM_SwitchMadeWindows)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
