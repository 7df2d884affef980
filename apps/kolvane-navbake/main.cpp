// kolvane-navbake: bakes the navigation mesh of a scene from its static colliders into
// content/NavMeshes/<scene>.navmesh, so that the game loads it instead of baking at every load.
//
//     kolvane-navbake SC_World_Map_01 [more scenes...]
//
// A scene bakes with its settings in content/NavMeshes/<scene>.bake.json when it has them. The mesh is stamped with a
// hash of the colliders it was baked from (<scene>.navmesh.json), and a scene whose committed mesh matches its
// colliders is left as it is; delete the stamp to bake it anyway.

#include <cstdio>
#include <string>

#include "engine/assets/scene_files.hpp"
#include "engine/navigation/nav_bake_record.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"

namespace {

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
    if (argc < 2) {
        std::fprintf(stderr, "usage: kolvane-navbake SCENE [SCENE...]\n");
        return 2;
    }
    engine::Assets::Install();
    engine::Physics::Install();
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (!BakeSceneWithItsSettings(argv[i])) {
            std::fprintf(stderr, "kolvane-navbake: %s was not baked\n", argv[i]);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
