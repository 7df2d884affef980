/*
 * Finds the content folder, maps resource paths to files in its Resources folder, and reads them
 * as text, JSON or templates. The reads go through Locate, which turns away absolute paths and
 * ".."; ReadResourceJson adds the parsing for LoadJson, LoadTemplate and the typed Load. The root
 * and the cache are function-local statics shared by all callers. Cache keys are a kind prefix
 * plus the path, so one path loaded as two kinds gives two entries.
 */
#include "engine/assets/resources.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/template.hpp"
#include "engine/data/utf8.hpp"

namespace engine {

namespace {

std::filesystem::path& Root()
{
    static std::filesystem::path root;
    return root;
}

std::map<std::string, std::shared_ptr<void>>& CacheMap()
{
    static std::map<std::string, std::shared_ptr<void>> cache;
    return cache;
}

std::filesystem::path FindContentRoot()
{
    // The variable is taken as it stands, without a check that the folder exists.
    if (const char* env = std::getenv("KOLVANE_CONTENT"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the program's own folder: for /a/build/bin/game it tries /a/build/bin,
        // /a/build and /a, and stops before the filesystem root. Asking for content/Resources
        // passes over an unrelated folder that is merely named content.
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "content" / "Resources", ec)) {
                return dir / "content";
            }
        }
    }
    return std::filesystem::current_path(ec) / "content";
}

// A resource path stays inside the resource folder: no absolute paths, no "..".
bool SafeResourcePath(std::string_view path)
{
    if (path.empty() || path.front() == '/') {
        return false;
    }
    // Compares whole path components, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(std::string(path))) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

} // namespace

const std::filesystem::path& Resources::ContentRoot()
{
    // An empty root means not found yet, so setting an empty one makes the next call search again.
    if (Root().empty()) {
        Root() = FindContentRoot();
    }
    return Root();
}

void Resources::SetContentRoot(std::filesystem::path root)
{
    Root() = std::move(root);
    // Cache keys do not contain the root, so entries from the old folder would otherwise answer
    // for the same paths in the new one.
    CacheMap().clear();
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path)
{
    if (!SafeResourcePath(path)) {
        return std::nullopt;
    }
    const std::filesystem::path base = ResourceFolder() / std::string(path);
    std::error_code ec;
    for (const char* extension : {".json", ".txt", ""}) {
        std::filesystem::path candidate = base;
        // Appends instead of replacing an extension: "Map.v2" tries "Map.v2.json", not "Map.json".
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    const auto file = Locate(path);
    if (!file) {
        Log::Error("Resources: no resource at '" + std::string(path) + "'");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Log::Error("Resources: cannot read " + file->string());
        return std::nullopt;
    }
    std::string content = text.str();
    if (!IsValidUtf8(content)) {
        Log::Error("Resources: " + file->string() + " is not valid UTF-8");
        return std::nullopt;
    }
    return content;
}

std::optional<Json> Resources::ReadResourceJson(std::string_view path, std::string& file)
{
    const auto located = Locate(path);
    if (!located) {
        Log::Error("Resources: no resource at '" + std::string(path) + "'");
        return std::nullopt;
    }
    file = located->string();
    Json json;
    std::string error;
    if (!ReadJsonFile(*located, json, &error)) {
        Log::Error("Resources: " + error);
        return std::nullopt;
    }
    return json;
}

std::optional<Json> Resources::LoadJson(std::string_view path)
{
    std::string file;
    return ReadResourceJson(path, file);
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path)
{
    const std::string key = "template:" + std::string(path);
    if (auto cached = Cached(key)) {
        return std::static_pointer_cast<const Template>(cached);
    }
    std::string file;
    const auto json = ReadResourceJson(path, file);
    // Failures are not cached here, so a broken template is read and logged again on the next
    // call.
    if (!json) {
        return nullptr;
    }
    std::string error;
    auto original = Template::Parse(*json, file, &error);
    if (!original) {
        Log::Error("Resources: " + error);
        return nullptr;
    }
    // The name is the last part of the path: "Props/Barrel" is registered as "Barrel". It is set
    // while the template is still mutable, before it is shared as const.
    const std::string name = std::filesystem::path(std::string(path)).filename().string();
    original->SetName(name);
    std::shared_ptr<const Template> shared = original;
    Cache(key, std::const_pointer_cast<Template>(original));
    TemplateRegistry::Register(name, shared);
    return shared;
}

std::shared_ptr<void> Resources::Cached(const std::string& key)
{
    const auto it = CacheMap().find(key);
    return it == CacheMap().end() ? nullptr : it->second;
}

void Resources::Cache(const std::string& key, std::shared_ptr<void> asset) { CacheMap()[key] = std::move(asset); }

int Resources::UnloadUnusedAssets()
{
    int dropped = 0;
    auto& cache = CacheMap();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 means the cache is the sole owner. This is one pass in key order: if "b" is
        // the last outside holder of "a", "a" is passed over at count 2 before "b" goes, and stays
        // until the next call. The failure markers of LoadCached go here too, so those loads are
        // tried again.
        if (it->second.use_count() == 1) {
            it = cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

int Resources::CachedCount() { return static_cast<int>(CacheMap().size()); }

} // namespace engine
