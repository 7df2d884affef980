// The sample world, SC_World_Map_01, as the game loads and draws it:
//   - every model, material record, texture and terrain map the scene names, loaded from a cold cache;
//   - the scene itself built from a cold cache (what activating the world costs after the loading bar, without a
//     window);
//   - the draw pass of the main camera's view headless, with the recording backend;
//   - whole frames of that view in a window (OpenGL; Mesa's llvmpipe under xvfb-run -a), and the first frame after
//     the scene is built, which uploads every mesh and texture (the wait a player sees when the world appears).
// Counters: draws, shadow_draws and triangles per frame, visible renderers, and after each draw benchmark a table of
// the visible renderers by object name (how many, and their draws) on stdout.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "characters/register_characters.hpp"
#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "core/scene_loader.hpp"
#include "engine/app/app.hpp"
#include "engine/app/window_runner.hpp"
#include "engine/assets/height_map.hpp"
#include "engine/assets/resources.hpp"
#include <chrono>
#include <filesystem>

#include "engine/core/application.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/preferences.hpp"
#include "engine/models/material_assets.hpp"
#include "engine/models/model.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_pipeline.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"

namespace {

using namespace engine;

constexpr const char* kWorld = "SC_World_Map_01";

// A data folder of this run's own: the world's hub reads the save slots and its profile writes play time, and a
// benchmark never touches the player's real profile. Removed when the program ends.
struct OwnDataFolder
{
    std::filesystem::path path;
    OwnDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-bench-world-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        path = made != nullptr ? std::filesystem::path(made)
                               : std::filesystem::temp_directory_path() / "kolvane-bench-world";
        std::filesystem::create_directories(path);
    }
    ~OwnDataFolder()
    {
        Preferences::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
OwnDataFolder data_folder;

void UseOwnDataFolder()
{
    Application::persistent_data_path = data_folder.path.string();
    if (Preferences::CurrentPath() != data_folder.path / "preferences.sqlite") {
        Preferences::Open(data_folder.path / "preferences.sqlite");
    }
}

void Install()
{
    static bool done = false;
    App::InstallEngine(true);
    UseOwnDataFolder();
    if (!done) {
        TQ::RegisterCoreComponents();
        TQ::RegisterCoreFlowComponents();
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterUseComponents();
        done = true;
    }
}

// The assets the world scene names: models (without "#node"), material records, textures and terrain maps.
struct WorldAssets
{
    std::set<std::string> models;
    std::set<std::string> materials;
    std::set<std::string> textures;
    std::set<std::string> height_maps;
};

std::string ModelOf(const std::string& reference)
{
    return reference.substr(0, reference.find('#'));
}

WorldAssets ListWorldAssets()
{
    WorldAssets assets;
    Json scene;
    std::string error;
    if (!ReadJsonFile(Resources::ContentRoot() / "Scenes" / (std::string(kWorld) + ".json"), scene, &error)) {
        return assets;
    }
    const auto text = [](const Json& json, const char* key) {
        return json.is_object() && json.contains(key) && json[key].is_string() ? json[key].get<std::string>()
                                                                               : std::string();
    };
    for (const Json& object : scene["objects"]) {
        for (const Json& component : object.value("components", Json::array())) {
            const std::string type = component.value("type", "");
            const Json fields = component.value("fields", Json::object());
            if (type == "MeshFilter" || type == "SkinnedMeshRenderer" || type == "MeshCollider") {
                if (const std::string mesh = text(fields, "mesh"); !mesh.empty()) {
                    assets.models.insert(ModelOf(mesh));
                }
            }
            if (type.find("Renderer") != std::string::npos) {
                for (const Json& m : fields.value("materials", Json::array())) {
                    if (m.is_string()) {
                        const std::string path = m.get<std::string>();
                        (path.find('#') == std::string::npos ? assets.materials : assets.models).insert(ModelOf(path));
                    }
                }
            }
            if (type == "Terrain") {
                for (const Json& layer : fields.value("layers", Json::array())) {
                    assets.textures.insert(text(layer, "texture"));
                }
                assets.textures.insert(text(fields, "control_map"));
                assets.height_maps.insert(text(fields, "height_map"));
            }
        }
    }
    for (const std::string& material : assets.materials) {
        if (const auto record = Resources::LoadJson(material)) {
            const Json textures = record->value("textures", Json::object());
            for (const auto& [name, texture] : textures.items()) {
                if (texture.is_string()) {
                    assets.textures.insert(texture.get<std::string>());
                }
            }
        }
    }
    return assets;
}

void BM_LoadWorldModelsAndTextures(benchmark::State& state)
{
    Install();
    const auto content = Resources::ContentRoot();
    const WorldAssets assets = ListWorldAssets();
    if (assets.models.empty()) {
        state.SkipWithError("the world scene names no models");
        return;
    }
    long long vertices = 0;
    for (auto _ : state) {
        // a fresh content root empties the caches: every load reads and decodes its file again
        Resources::SetContentRoot(content);
        vertices = 0;
        for (const auto& path : assets.models) {
            if (const auto model = Models::Load(path)) {
                for (const auto& entry : model->Meshes()) {
                    vertices += entry.mesh->VertexCount();
                }
            }
        }
        for (const auto& path : assets.materials) {
            benchmark::DoNotOptimize(MaterialAssets::Load(path).get());
        }
        for (const auto& path : assets.textures) {
            benchmark::DoNotOptimize(TextureAssets::Load(path).get());
        }
        for (const auto& path : assets.height_maps) {
            std::string error;
            benchmark::DoNotOptimize(HeightMap::Load(path, error).get());
        }
    }
    state.counters["models"] = static_cast<double>(assets.models.size());
    state.counters["materials"] = static_cast<double>(assets.materials.size());
    state.counters["textures"] = static_cast<double>(assets.textures.size() + assets.height_maps.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_LoadWorldModelsAndTextures)->Unit(benchmark::kMillisecond);

void BM_BuildWorldScene(benchmark::State& state)
{
    Install();
    const auto content = Resources::ContentRoot();
    for (auto _ : state) {
        state.PauseTiming();
        Loop::Reset();
        Install();
        Resources::SetContentRoot(content);
        state.ResumeTiming();
        if (!SceneManager::LoadScene(kWorld)) {
            state.SkipWithError("the world scene does not load");
            return;
        }
    }
    Loop::Reset();
}
BENCHMARK(BM_BuildWorldScene)->Unit(benchmark::kMillisecond)->Iterations(5);

// visible renderers by object name: how many, and (headless) their draws
void PrintVisible(const char* title, const std::map<std::string, std::pair<int, int>>& by_name)
{
    // the benchmark library runs a benchmark more than once while it finds its iterations: one table is enough
    static std::set<std::string> printed;
    if (!printed.insert(title).second) {
        return;
    }
    std::printf("%s: visible renderers by object\n", title);
    for (const auto& [name, counts] : by_name) {
        if (counts.second > 0) {
            std::printf("  %-24s %4d renderers %5d draws\n", name.c_str(), counts.first, counts.second);
        } else {
            std::printf("  %-24s %4d renderers\n", name.c_str(), counts.first);
        }
    }
}

std::map<std::string, std::pair<int, int>> VisibleRenderers()
{
    std::map<std::string, std::pair<int, int>> by_name;
    for (const Scene* scene : SceneManager::AllScenes()) {
        for (const auto& root : scene->Roots()) {
            for (const Renderer* r : root->GetComponentsInChildren<Renderer>(false)) {
                if (r->IsVisible()) {
                    ++by_name[r->GetObject().Name()].first;
                }
            }
        }
    }
    return by_name;
}

void SettleWorld()
{
    // the men put their bodies together a moment after they start
    for (int i = 0; i < 40; ++i) {
        Loop::Step(1.0 / 60.0);
    }
}

void BM_WorldDrawPassHeadless(benchmark::State& state)
{
    Loop::Reset();
    Install();
    if (!SceneManager::LoadScene(kWorld)) {
        state.SkipWithError("the world scene does not load");
        return;
    }
    SettleWorld();
    RecordingBackend* recording = Graphics::Recording();
    if (recording == nullptr) {
        state.SkipWithError("no recording backend");
        return;
    }
    recording->record_details = false;
    for (auto _ : state) {
        detail::RenderFrame();
    }
    state.counters["draws"] = recording->LastFrame().draw_count;
    // one more frame with every draw recorded, for the table
    recording->record_details = true;
    detail::RenderFrame();
    auto by_name = VisibleRenderers();
    int visible = 0;
    for (auto& [name, counts] : by_name) {
        visible += counts.first;
    }
    for (const DrawRecord& draw : recording->LastFrame().draws) {
        ++by_name[draw.object.empty() ? "(no renderer)" : draw.object].second;
    }
    state.counters["visible_renderers"] = visible;
    PrintVisible("headless draw pass", by_name);
    Loop::Reset();
}
BENCHMARK(BM_WorldDrawPassHeadless)->Unit(benchmark::kMillisecond);

bool OpenWindow(benchmark::State& state, WindowRunner& runner)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display: run under xvfb-run -a");
        return false;
    }
    Loop::Reset();
    Install();
    QualitySettings::vsync_count = 0;
    Application::target_frame_rate = -1;
    GlWindowSettings settings;
    settings.resizable = false;
    if (!runner.Open(settings)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return false;
    }
    return true;
}

void CloseWindow(WindowRunner& runner)
{
    Loop::Reset();
    runner.Close();
    Render::Reset();
}

void BM_WorldFrameWindow(benchmark::State& state)
{
    WindowRunner runner;
    if (!OpenWindow(state, runner)) {
        return;
    }
    if (!SceneManager::LoadScene(kWorld)) {
        state.SkipWithError("the world scene does not load");
        CloseWindow(runner);
        return;
    }
    for (int i = 0; i < 40; ++i) {
        runner.Frame();
    }
    for (auto _ : state) {
        runner.Frame();
    }
    const GlFrameStats& stats = runner.Backend()->LastFrameStats();
    state.counters["draws"] = stats.draw_calls;
    state.counters["shadow_draws"] = stats.shadow_draw_calls;
    state.counters["triangles"] = stats.triangles;
    const auto by_name = VisibleRenderers();
    int visible = 0;
    for (const auto& [name, counts] : by_name) {
        visible += counts.first;
    }
    state.counters["visible_renderers"] = visible;
    if (const char* file = std::getenv("KOLVANE_BENCH_SCREENSHOT")) {
        runner.RequestScreenshot(file);
        runner.Frame();
    }
    PrintVisible("window frame", by_name);
    CloseWindow(runner);
}
BENCHMARK(BM_WorldFrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the start of the world's build to the end of its first frame in the window: what follows the loading bar.
void BM_WorldFirstFrameWindow(benchmark::State& state)
{
    WindowRunner runner;
    if (!OpenWindow(state, runner)) {
        return;
    }
    const auto content = Resources::ContentRoot();
    for (auto _ : state) {
        state.PauseTiming();
        Loop::Reset();
        Install();
        Resources::SetContentRoot(content);
        runner.Frame();
        state.ResumeTiming();
        if (!SceneManager::LoadScene(kWorld)) {
            state.SkipWithError("the world scene does not load");
            break;
        }
        runner.Frame();
    }
    state.counters["draws"] = runner.Backend()->LastFrameStats().draw_calls;
    CloseWindow(runner);
}
BENCHMARK(BM_WorldFirstFrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

Object* FindAny(std::string_view name)
{
    const auto found = Object::FindAll(name, true);
    return found.empty() ? nullptr : found.front();
}

// The main road in a window, as a player takes it: New Game in the menu, the loading scene's bar, the world. The
// time is from the first frame whose bar shows 100% to the end of the first frame of the world (the loader waits
// 0.15 s at 100% before it lets the world in); menu_to_world is from the press of the button.
void BM_NewGameBarEndToWorldWindow(benchmark::State& state)
{
    WindowRunner runner;
    if (!OpenWindow(state, runner)) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto content = Resources::ContentRoot();
    double menu_to_world = 0;
    for (auto _ : state) {
        Loop::Reset();
        Install();
        SceneManager::RunStartupHooks();
        // a new run of the program: nothing loaded through the loading scene yet
        SceneLoader::targetSceneName.clear();
        Resources::SetContentRoot(content);
        if (!SceneManager::LoadScene("SC_Main_Menu")) {
            state.SkipWithError("no main menu");
            break;
        }
        runner.Frame();
        runner.Frame();
        Object* button = FindAny("New Game Button");
        if (button == nullptr || button->GetComponent<Button>() == nullptr) {
            state.SkipWithError("no New Game button");
            break;
        }
        // pressed during a frame, as a click is: the scene it leaves goes at the frame's end
        Button* press = button->GetComponent<Button>();
        const int hook = Loop::AddHook(FramePhase::Input, [&press] {
            if (press != nullptr) {
                std::exchange(press, nullptr)->Press();
            }
        });
        const auto pressed = Clock::now();
        runner.Frame();
        Loop::RemoveHook(hook);
        Clock::time_point bar_full{};
        bool world = false;
        for (int frame = 0; frame < 6000 && !world; ++frame) {
            runner.Frame();
            const Scene* active = SceneManager::GetActiveScene();
            world = active != nullptr && active->Name() == kWorld;
            if (bar_full == Clock::time_point{} && !world) {
                const Object* percent = FindAny("Percent");
                const Text* text = percent != nullptr ? percent->GetComponent<Text>() : nullptr;
                if (text != nullptr && text->text == "100%") {
                    bar_full = Clock::now();
                }
            }
        }
        if (!world || bar_full == Clock::time_point{}) {
            state.SkipWithError("the road did not reach the world through a full bar");
            break;
        }
        // the frame that built the world drew the loading scene's last picture; the next one is the world's
        runner.Frame();
        const auto shown = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - bar_full).count());
        menu_to_world = std::chrono::duration<double, std::milli>(shown - pressed).count();
    }
    state.counters["menu_to_world_ms"] = menu_to_world;
    CloseWindow(runner);
}
BENCHMARK(BM_NewGameBarEndToWorldWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
