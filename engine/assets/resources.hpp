#pragma once
// The resource folder content/Resources: records, texts and templates loaded by their path without extension
// ("SO_Library", "Localization/Kolvane/en"). Loaded assets are cached by path; UnloadUnusedAssets drops every
// cached asset that nobody else holds.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/data/json.hpp"

namespace engine {

class Template;

class Resources
{
public:
    // The content folder (holding Resources/, Scenes/, ...). Found once: KOLVANE_CONTENT, else a "content" folder
    // beside or above the running program, else ./content.
    static const std::filesystem::path& ContentRoot();
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ResourceFolder() { return ContentRoot() / "Resources"; }

    // The file of a resource path: the first of <path>.json, <path>.txt, <path> that exists.
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    static bool Exists(std::string_view path) { return Locate(path).has_value(); }

    // A text resource; nullopt (and an error in the log) when it is missing or not valid UTF-8.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<Json> LoadJson(std::string_view path);

    // A record read from <path>.json into a T; cached, so two loads give the same object.
    template <class T> static std::shared_ptr<T> Load(std::string_view path);

    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);

    // An asset of another kind (models, textures, materials), cached under "<kind>:<path>" like the records: load()
    // makes it on the first ask and returns a std::shared_ptr<T>; whatever it returns (null included) is kept until
    // the cache drops it, so that a broken file is reported once.
    template <class T, class Loader>
    static std::shared_ptr<T> LoadCached(std::string_view kind, std::string_view path, Loader&& load);

    // Drops the cached assets that only the cache holds; returns how many went.
    static int UnloadUnusedAssets();
    static int CachedCount();

private:
    // The JSON of a resource and the file it came from; nullopt with an error in the log.
    static std::optional<Json> ReadResourceJson(std::string_view path, std::string& file);
    static std::shared_ptr<void> Cached(const std::string& key);
    static void Cache(const std::string& key, std::shared_ptr<void> asset);
};

template <class T> std::shared_ptr<T> Resources::Load(std::string_view path)
{
    const std::string key = std::string(typeid(T).name()) + ":" + std::string(path);
    if (auto cached = Cached(key)) {
        return std::static_pointer_cast<T>(cached);
    }
    std::string file;
    const auto json = ReadResourceJson(path, file);
    if (!json) {
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    JsonReader reader(file);
    FromJson(*json, *asset, reader);
    for (const auto& e : reader.Errors()) {
        Log::Error("Resources: " + e);
    }
    Cache(key, asset);
    return asset;
}

template <class T, class Loader>
std::shared_ptr<T> Resources::LoadCached(std::string_view kind, std::string_view path, Loader&& load)
{
    const std::string key = std::string(kind) + ":" + std::string(path);
    // a failed load is remembered under a key of its own (an asset that is there is cached as itself, so that
    // UnloadUnusedAssets sees who else holds it)
    const std::string failed_key = key + " (failed)";
    if (auto cached = Cached(key)) {
        return std::static_pointer_cast<T>(cached);
    }
    if (Cached(failed_key)) {
        return nullptr;
    }
    std::shared_ptr<T> asset = load();
    if (asset != nullptr) {
        Cache(key, std::const_pointer_cast<std::remove_const_t<T>>(asset));
    } else {
        Cache(failed_key, std::make_shared<bool>(true));
    }
    return asset;
}

} // namespace engine
