/*
 * Hooks model loading into the render and physics modules, which see it only as callbacks. Install
 * registers them once per process; the two that start from a mesh use EntryOf to trace it back to
 * its model entry through its resource path.
 */
#include "engine/models/material_assets.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/render/render_assets.hpp"

namespace engine {

namespace {

// The model entry a mesh of a model came from, by its resource path; null for other meshes.
const ModelMesh* EntryOf(const Mesh& mesh, std::shared_ptr<const Model>& model)
{
    if (mesh.resource_path.find('#') == std::string::npos) {
        return nullptr;
    }
    const auto [path, node] = Models::SplitReference(mesh.resource_path);
    // The entry returned points into the model, so the model is handed to the caller as well,
    // which must hold it while reading the entry.
    model = Models::Load(path);
    return model != nullptr ? model->NodeMesh(node) : nullptr;
}

} // namespace

void Models::Install()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    RenderAssets::Loaders loaders;
    loaders.mesh = [](std::string_view path) { return Models::LoadMesh(path); };
    loaders.material = [](std::string_view path) { return MaterialAssets::Load(path); };
    loaders.mesh_materials = [](const Mesh& mesh) {
        std::shared_ptr<const Model> model;
        const ModelMesh* entry = EntryOf(mesh, model);
        return entry != nullptr ? entry->materials : std::vector<std::shared_ptr<Material>>{};
    };
    loaders.bone_names = [](const Mesh& mesh) {
        std::shared_ptr<const Model> model;
        const ModelMesh* entry = EntryOf(mesh, model);
        // An unskinned entry has skin -1, which must not reach the index below.
        if (entry == nullptr || entry->skin < 0) {
            return std::vector<std::string>{};
        }
        return model->Skins()[static_cast<std::size_t>(entry->skin)].joint_names;
    };
    RenderAssets::SetLoaders(std::move(loaders));
    PhysicsMeshes::SetLoader([](std::string_view path) { return Models::LoadPhysicsMesh(path); });
}

} // namespace engine
