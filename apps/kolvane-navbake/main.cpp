// kolvane-navbake: bakes the navigation mesh of a scene from its static colliders into
// content/NavMeshes/<scene>.navmesh, so that the game loads it instead of baking at every load. A scene's bake
// settings come from content/NavMeshes/<scene>.bake.json when it has one; a scene whose committed mesh matches its
// colliders (the stamp <scene>.navmesh.json beside the mesh) is left as it is unless --force is given.
//
//     kolvane-navbake [--force] SC_World_Map_01 [more scenes...]

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/scene_files.hpp"
#include "engine/navigation/nav_bake_record.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"

namespace {

// Bakes one scene with its own settings when its committed mesh is older than its colliders (or always, forced).
bool BakeSceneWithItsSettings(const char* scene, bool force)
{
    std::string report;
    if (!engine::NavBakeRecord::BakeIfStale(scene, force, &report)) {
        return false;
    }
    std::printf("kolvane-navbake: %s\n", report.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool force = argc > 1 && std::strcmp(argv[1], "--force") == 0;
    const int first = force ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: kolvane-navbake [--force] SCENE [SCENE...]\n");
        return 2;
    }
    engine::Assets::Install();
    engine::Physics::Install();
    int failed = 0;
    for (int i = first; i < argc; ++i) {
        if (!BakeSceneWithItsSettings(argv[i], force)) {
            std::fprintf(stderr, "kolvane-navbake: %s was not baked\n", argv[i]);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
