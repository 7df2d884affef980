// kolvane-navbake: bakes the navigation mesh of a scene from its static colliders into
// content/NavMeshes/<scene>.navmesh, so that the game loads it instead of baking at every load.
//
//     kolvane-navbake SC_World_Map_01 [more scenes...]

#include <cstdio>

#include "engine/assets/scene_files.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"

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
        if (!engine::NavMesh::BakeSceneFile(argv[i], engine::NavMesh::bake_settings, engine::NavMesh::bake_layer_mask)) {
            std::fprintf(stderr, "kolvane-navbake: %s was not baked\n", argv[i]);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
