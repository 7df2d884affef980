/*
 * Decides whether a scene's baked navigation mesh still matches its static colliders and bake
 * settings, and bakes it again when it does not. LoadSettings supplies the settings,
 * NavMesh::CollectSources the triangles, and HashSources folds both into a fingerprint that is
 * kept in a stamp file beside the mesh. Staleness recomputes that fingerprint from the loaded
 * scene and compares it with the stamp; BakeIfStale acts on the answer. Changing what is hashed,
 * or its order, makes existing stamps stale.
 */
#include "engine/navigation/nav_bake_record.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/json.hpp"
#include "engine/navigation/nav_mesh.hpp"

namespace engine {

namespace {

// FNV-1a over 64 bits: small, stable across runs and machines
class Hash
{
public:
    void Add(std::uint64_t value)
    {
        // Bytes are taken by shifting, lowest first, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) {
            state_ ^= (value >> (8 * i)) & 0xFFu;
            state_ *= 0x100000001B3ull;
        }
    }
    void Add(float value)
    {
        // to the millimetre, so that the last bits of a transform's arithmetic do not count
        const double scaled = std::isfinite(value) ? std::round(static_cast<double>(value) * 1000.0) : 0.0;
        // Going through a signed integer keeps negative values defined: -0.25 becomes -250 and
        // then wraps to its unsigned form, while 0.12345 becomes 123.
        Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled)));
    }
    std::string Hex() const
    {
        // Sixteen digits padded with zeros, plus the terminator; the fixed width lets stamps be
        // compared as plain text.
        char text[17];
        std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(state_));
        return text;
    }

private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

int TriangleCount(const std::vector<NavMeshBuildSource>& sources)
{
    std::size_t n = 0;
    for (const auto& s : sources) {
        n += s.indices.size() / 3;
    }
    return static_cast<int>(n);
}

} // namespace

std::filesystem::path NavBakeRecord::SettingsFileOf(std::string_view scene_name)
{
    // Replaces the extension, so Town.navmesh gives Town.bake.json, whereas the stamp below keeps
    // it and gives Town.navmesh.json.
    return NavMesh::BakedFileOf(scene_name).replace_extension(".bake.json");
}

std::filesystem::path NavBakeRecord::StampFileOf(std::string_view scene_name)
{
    std::filesystem::path file = NavMesh::BakedFileOf(scene_name);
    file += ".json";
    return file;
}

bool NavBakeRecord::LoadSettings(std::string_view scene_name, NavBakeSettings& out, std::string* error)
{
    // Defaults go in first, since a scene without a settings file is normal and succeeds with
    // them.
    out.settings = NavMesh::bake_settings;
    out.layer_mask = NavMesh::bake_layer_mask;
    const std::filesystem::path file = SettingsFileOf(scene_name);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return true;
    }
    if (!ReadJsonFile(file, out, error)) {
        return false;
    }
    if (std::string problem = out.settings.Problem(); !problem.empty()) {
        if (error != nullptr) {
            *error = file.string() + ": " + problem;
        }
        return false;
    }
    return true;
}

std::string NavBakeRecord::HashSources(const std::vector<NavMeshBuildSource>& sources, const NavBakeSettings& bake)
{
    Hash h;
    const NavMeshBuildSettings& s = bake.settings;
    for (const float v : {s.agent_radius, s.agent_height, s.agent_climb, s.agent_slope, s.cell_size, s.cell_height,
                          s.min_region_area}) {
        h.Add(v);
    }
    // Widening through 32 unsigned bits keeps the sign from spreading: a mask of ~0 is hashed as
    // 0xFFFFFFFF.
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.tile_size)));
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(bake.layer_mask)));
    for (const NavMeshBuildSource& source : sources) {
        h.Add(static_cast<std::uint64_t>(source.area));
        // The counts mark where one list ends and the next begins, so different splits of the same
        // numbers do not feed the same sequence.
        h.Add(static_cast<std::uint64_t>(source.vertices.size()));
        for (const Vector3& v : source.vertices) {
            h.Add(v.x);
            h.Add(v.y);
            h.Add(v.z);
        }
        h.Add(static_cast<std::uint64_t>(source.indices.size()));
        for (const int i : source.indices) {
            h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)));
        }
    }
    return h.Hex();
}

bool NavBakeRecord::ReadStamp(std::string_view scene_name, NavBakeStamp& out)
{
    const std::filesystem::path file = StampFileOf(scene_name);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A missing stamp is an ordinary state and stays silent; only one that does not read is
        // logged.
        return false;
    }
    std::string error;
    if (!ReadJsonFile(file, out, &error)) {
        Log::Warning("NavBakeRecord: " + error);
        return false;
    }
    return true;
}

bool NavBakeRecord::WriteStamp(std::string_view scene_name, const NavBakeStamp& stamp)
{
    const std::filesystem::path file = StampFileOf(scene_name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << WriteJson(stamp, 4) << "\n";
    if (!out) {
        Log::Error("NavBakeRecord: cannot write " + file.string());
        return false;
    }
    return true;
}

// Checks run from cheap to costly, and collecting the scene's triangles comes last. A settings
// error is returned without the advice to bake, because a bake would stop on the same error.
std::string NavBakeRecord::Staleness(const Scene& scene)
{
    const std::string& name = scene.Name();
    const std::string rebake = "; bake it again with kolvane-navbake " + name;
    NavBakeSettings bake;
    std::string error;
    if (!LoadSettings(name, bake, &error)) {
        return error;
    }
    std::error_code ec;
    if (!std::filesystem::exists(NavMesh::BakedFileOf(name), ec)) {
        return NavMesh::BakedFileOf(name).string() + " is missing" + rebake;
    }
    NavBakeStamp stamp;
    if (!ReadStamp(name, stamp)) {
        return StampFileOf(name).string() + " is missing or unreadable, so the mesh's age is unknown" + rebake;
    }
    // The sources must be gathered as BakeIfStale gathers them, with the same mask and object
    // order, because the hash depends on the order of vertices and indices.
    const auto sources = NavMesh::CollectSources(bake.layer_mask, &scene);
    if (HashSources(sources, bake) != stamp.sources_hash) {
        return NavMesh::BakedFileOf(name).string() + " is older than the scene's colliders or bake settings (" +
               std::to_string(TriangleCount(sources)) + " triangles now, " + std::to_string(stamp.triangles) +
               " when baked)" + rebake;
    }
    return {};
}

bool NavBakeRecord::BakeIfStale(std::string_view scene_name, bool force, std::string* report)
{
    const std::string name(scene_name);
    NavBakeSettings bake;
    std::string error;
    if (!LoadSettings(name, bake, &error)) {
        Log::Error("NavBakeRecord: " + error);
        return false;
    }
    // the scene is loaded only to be read: without a mesh of its own it must not bake one at load
    const bool bake_on_load = NavMesh::bake_missing_on_load;
    NavMesh::bake_missing_on_load = false;
    const bool loaded = SceneManager::LoadScene(name);
    // Restored before any return, as the flag is global and later scene loads read it.
    NavMesh::bake_missing_on_load = bake_on_load;
    const Scene* scene = loaded ? SceneManager::GetSceneByName(name) : nullptr;
    if (scene == nullptr) {
        Log::Error("NavBakeRecord: cannot bake scene '" + name + "': it does not load");
        return false;
    }
    std::string stale = Staleness(*scene);
    // With force set, a mesh that is up to date is baked anyway and stale stays empty.
    if (stale.empty() && !force) {
        if (report != nullptr) {
            *report = name + ": " + NavMesh::BakedFileOf(name).string() + " is up to date";
        }
        return true;
    }
    const auto sources = NavMesh::CollectSources(bake.layer_mask, scene);
    const auto data = NavMeshData::Bake(sources, bake.settings, "scene '" + name + "'");
    // The mesh is saved before its stamp, so that a failed bake or save does not leave a new stamp
    // vouching for an old mesh.
    if (!data || !data->SaveFile(NavMesh::BakedFileOf(name))) {
        return false;
    }
    NavBakeStamp stamp;
    stamp.sources_hash = HashSources(sources, bake);
    stamp.triangles = TriangleCount(sources);
    if (!WriteStamp(name, stamp)) {
        return false;
    }
    if (report != nullptr) {
        // the reason without its advice to bake, which this run just followed
        stale = stale.substr(0, stale.find("; bake it again"));
        *report = name + ": baked to " + NavMesh::BakedFileOf(name).string() + " (" + std::to_string(stamp.triangles) +
                  " triangles, " + std::to_string(data->PolygonCount()) + " polygons, " +
                  std::to_string(data->TileCount()) + " tiles)" + (stale.empty() ? "" : "; it was stale: " + stale);
    }
    return true;
}

} // namespace engine
