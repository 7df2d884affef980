#pragma once
// What a scene's committed navigation mesh was baked with and from. Beside content/NavMeshes/<scene>.navmesh live
//
//     <scene>.bake.json      the bake settings as data: {"settings": {NavMeshBuildSettings}, "layer_mask": n}
//                            (written by the content generator that owns the scene; absent: the engine defaults)
//     <scene>.navmesh.json   the stamp the bake tool writes with the mesh: {"sources_hash": "...", "triangles": n}
//
// The hash covers the static collider triangles the bake read (to the millimetre) and the settings, so a mesh older
// than its scene's colliders is found: the bake tool bakes it again, and the content check fails on it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/reflect.hpp"
#include "engine/navigation/nav_mesh_data.hpp"

namespace engine {

class Scene;

struct NavBakeSettings
{
    NavMeshBuildSettings settings;
    // the layers whose static colliders are baked
    int layer_mask = ~0;
    KV_FIELDS(NavBakeSettings, settings, layer_mask)
};

struct NavBakeStamp
{
    std::string sources_hash;
    int triangles = 0;
    KV_FIELDS(NavBakeStamp, sources_hash, triangles)
};

class NavBakeRecord
{
public:
    static std::filesystem::path SettingsFileOf(std::string_view scene_name);
    static std::filesystem::path StampFileOf(std::string_view scene_name);

    // The scene's bake settings: its settings file, else the engine's defaults (NavMesh::bake_settings and
    // bake_layer_mask). False, with *error naming the file, when the file exists but does not read or its settings
    // are unusable.
    static bool LoadSettings(std::string_view scene_name, NavBakeSettings& out, std::string* error);

    // A hash of what a bake reads: every triangle (vertices to the millimetre, indices, areas) and the settings.
    static std::string HashSources(const std::vector<NavMeshBuildSource>& sources, const NavBakeSettings& bake);

    // The stamp of the committed mesh; false when there is none or it does not read.
    static bool ReadStamp(std::string_view scene_name, NavBakeStamp& out);
    static bool WriteStamp(std::string_view scene_name, const NavBakeStamp& stamp);

    // Why the loaded scene's committed mesh must be baked again: empty when the mesh and its stamp exist and the
    // stamp matches the scene's colliders and settings, else a sentence naming the files.
    static std::string Staleness(const Scene& scene);

    // The bake tool's work for one scene: loads it, and unless its committed mesh is up to date (or force is set)
    // bakes it with its settings and writes the mesh and the stamp. False, with the reason in the log, when the
    // scene does not load, its settings do not read, or nothing walkable comes out. *report says what was done.
    static bool BakeIfStale(std::string_view scene_name, bool force, std::string* report);
};

} // namespace engine
