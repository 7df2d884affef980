// kolvane-navbake: bakes the navigation mesh of a scene from its static colliders into
// content/NavMeshes/<scene>.navmesh, so that the game loads it instead of baking at every load.
//
//     kolvane-navbake SC_World_Map_01 [more scenes...]
//
// The bake reads a scene only for its static colliders, so it installs the asset reader and physics alone; the
// scene's other component types (cameras, lights, the game's own) are left out without a word. A scene bakes
// with its settings in content/NavMeshes/<scene>.bake.json when it has them. The mesh is stamped with a hash of
// the colliders it was baked from (<scene>.navmesh.json), and a scene whose committed mesh matches its colliders
// is left as it is; delete the stamp to bake it anyway.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/component_types.hpp"
#include "engine/assets/scene_files.hpp"
#include "engine/navigation/nav_bake_record.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"

namespace {

constexpr const char* kUsage =
    "usage: kolvane-navbake SCENE [SCENE...]\n"
    "Bakes the navigation mesh of each scene of the content from its static colliders into\n"
    "content/NavMeshes/SCENE.navmesh (the content folder: $KOLVANE_CONTENT, else the one beside the program).\n"
    "  --help    this text\n";

// Bakes one scene with its own settings when its committed mesh is older than its colliders.
bool BakeSceneWithItsSettings(const char* scene)
{
    std::string report;
    if (!engine::NavBakeRecord::BakeIfStale(scene, false, &report)) {
        return false;
    }
    std::printf("kolvane-navbake: %s\n", report.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg.empty() || arg.front() == '-') {
            std::fprintf(stderr, "kolvane-navbake: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
        scenes.push_back(arg);
    }
    if (scenes.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    engine::Assets::Install();
    engine::Physics::Install();
    engine::ComponentTypes::skip_unknown_quietly = true;
    int failed = 0;
    for (const std::string& scene : scenes) {
        if (!BakeSceneWithItsSettings(scene.c_str())) {
            std::fprintf(stderr, "kolvane-navbake: %s was not baked\n", scene.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
