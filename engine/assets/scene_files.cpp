/*
 * Serves scenes to the SceneManager from a folder of JSON files, using the same format as
 * templates. Loading has two steps: Prepare reads and parses a file without touching a scene, and
 * Populate then builds the parsed template into one. Install connects a SceneFiles to the
 * SceneManager along with the list of scenes read from scenes.json.
 */
#include "engine/assets/scene_files.hpp"

#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/data/json.hpp"

namespace engine {

namespace {

// A scene name is a plain file name: letters, digits, '_', '-', '.', never "..".
bool PlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        // A space passes too. A slash does not, which keeps the path made by FileOf inside the
        // folder; FileOf checks nothing itself, so callers test the name first.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        if (!ok) {
            return false;
        }
    }
    return true;
}

struct SceneList
{
    std::vector<std::string> scenes;
    KV_FIELDS(SceneList, scenes)
};

} // namespace

SceneFiles::SceneFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path SceneFiles::FileOf(std::string_view name) const
{
    return folder_ / (std::string(name) + ".json");
}

bool SceneFiles::Exists(std::string_view name) const
{
    std::error_code ec;
    return PlainName(name) && std::filesystem::is_regular_file(FileOf(name), ec);
}

std::shared_ptr<void> SceneFiles::Prepare(std::string_view name, std::string& error)
{
    if (!PlainName(name)) {
        error.assign(name).append(" is not a scene name");
        return nullptr;
    }
    Json json;
    const auto file = FileOf(name);
    if (!ReadJsonFile(file, json, &error)) {
        return nullptr;
    }
    auto parsed = Template::Parse(json, file.string(), &error);
    if (parsed) {
        parsed->SetName(std::string(name));
    }
    return parsed;
}

bool SceneFiles::Populate(Scene& scene, const std::shared_ptr<void>& prepared, std::string& error)
{
    // The void pointer carries no type to check, so prepared has to be what Prepare returned, or
    // null after a failed Prepare.
    const auto* original = static_cast<const Template*>(prepared.get());
    if (original == nullptr) {
        error = "nothing was prepared";
        return false;
    }
    original->Build(&scene);
    return true;
}

std::vector<std::string> SceneFiles::ReadSceneList() const
{
    SceneList list;
    std::string error;
    const auto file = folder_ / "scenes.json";
    if (!ReadJsonFile(file, list, &error)) {
        Log::Error("SceneFiles: " + error);
        return {};
    }
    std::vector<std::string> names;
    // A refused name is skipped and later ones move up: "A", "b/c", "D" gives "A", "D". Whether
    // the scene files exist is not checked.
    for (const auto& name : list.scenes) {
        if (!PlainName(name)) {
            Log::Error("SceneFiles: " + file.string() + ": '" + name + "' is not a scene name; it is left out");
            continue;
        }
        names.push_back(name);
    }
    return names;
}

void Assets::Install()
{
    // The folder path is copied here, so a later SetContentRoot does not move the scene source;
    // set the root before this runs.
    auto files = std::make_shared<SceneFiles>(Resources::ContentRoot() / "Scenes");
    SceneManager::SetBuildList(files->ReadSceneList());
    SceneManager::SetSource(files);
}

} // namespace engine
