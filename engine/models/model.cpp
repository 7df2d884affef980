/*
 * Answers queries on a loaded Model and turns it into live objects, while the static Models
 * functions put a path cache and the "path#name" reference syntax in front of it. A Models call
 * gets the Model through Load and then asks it for a mesh, material, collider mesh or object tree.
 * A node that is not found travels on as -1 and ends as null. Nodes, meshes and skins refer to
 * each other by index into the Model's own vectors.
 */
#include "engine/models/model.hpp"

#include <fstream>
#include <iterator>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace engine {

int Model::FindNode(std::string_view name) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (name.empty() ? nodes_[i].mesh >= 0 : nodes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const ModelMesh* Model::NodeMesh(int node) const
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() ||
        nodes_[static_cast<std::size_t>(node)].mesh < 0) {
        return nullptr;
    }
    // The pointer leads into meshes_, so whoever uses the entry must keep the Model alive
    // meanwhile.
    return &meshes_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(node)].mesh)];
}

std::shared_ptr<Material> Model::FindMaterial(std::string_view name) const
{
    for (const auto& material : materials_) {
        if (material->name == name) {
            return material;
        }
    }
    return nullptr;
}

std::shared_ptr<const PhysicsMesh> Model::NodePhysicsMesh(int node) const
{
    const ModelMesh* entry = NodeMesh(node);
    if (entry == nullptr) {
        return nullptr;
    }
    // The cache slot belongs to the mesh entry, not the node, so nodes that share a mesh share one
    // collider mesh. physics_meshes_ must have a slot for each entry of meshes_.
    auto& cached = physics_meshes_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(node)].mesh)];
    if (cached == nullptr) {
        auto physics = std::make_shared<PhysicsMesh>();
        const Mesh& mesh = *entry->mesh;
        physics->vertices = mesh.Vertices();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            if (mesh.GetTopology(s) == MeshTopology::Triangles) {
                const auto triangles = mesh.GetTriangles(s);
                // Indices go in unchanged because they count into the whole vertex array copied
                // above. Line and point sub-meshes add none, so a mesh made only of those yields
                // an empty index list, not null.
                physics->indices.insert(physics->indices.end(), triangles.begin(), triangles.end());
            }
        }
        physics->resource_path = mesh.resource_path;
        cached = std::move(physics);
    }
    return cached;
}

Object* Model::Instantiate(Transform* parent) const
{
    CreationBatch batch;
    std::vector<Object*> objects(nodes_.size(), nullptr);
    int roots = 0;
    for (const ModelNode& node : nodes_) {
        roots += node.parent < 0 ? 1 : 0;
    }
    Object* top = nullptr;
    // Exactly one root can serve as the top itself; otherwise a holder is created, named after the
    // last part of the path, such as Saloon for Models/Town/Saloon.
    if (roots != 1) {
        const std::string name = std::filesystem::path(path_).filename().string();
        top = parent != nullptr ? Object::Create(name, *parent) : Object::Create(name);
    }
    // parents first: walk the tree from each root
    std::vector<int> stack;
    // Pushed last to first so that the first root is popped first: roots 0 and 3 go on as 3, 0 and
    // come off as 0, 3.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        if (nodes_[i].parent < 0) {
            stack.push_back(static_cast<int>(i));
        }
    }
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        const ModelNode& node = nodes_[static_cast<std::size_t>(index)];
        // The parent's object exists by now, as a child is pushed only after its parent is
        // created. A root goes under the holder if there is one, else under the caller's parent,
        // which may be null.
        Transform* under = node.parent >= 0 ? &objects[static_cast<std::size_t>(node.parent)]->transform
                                            : (top != nullptr ? &top->transform : parent);
        Object* o = under != nullptr ? Object::Create(node.name, *under) : Object::Create(node.name);
        o->transform.SetLocalPositionAndRotation(node.position, node.rotation);
        o->transform.SetLocalScale(node.scale);
        objects[static_cast<std::size_t>(index)] = o;
        if (top == nullptr) {
            top = o;
        }
        // Reversed for the same reason as the roots, so siblings are created in the order of the
        // children list.
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    // Meshes wait for a second pass because a skin may name any node as a joint, and that node's
    // object must exist before its transform is taken.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const ModelMesh* entry = NodeMesh(static_cast<int>(i));
        if (entry == nullptr) {
            continue;
        }
        Object& o = *objects[i];
        if (entry->skin >= 0) {
            const ModelSkin& skin = skins_[static_cast<std::size_t>(entry->skin)];
            auto* renderer = o.AddComponent<SkinnedMeshRenderer>();
            renderer->SetSharedMesh(entry->mesh);
            renderer->SetSharedMaterials(entry->materials);
            std::vector<Transform*> bones;
            for (const int joint : skin.joints) {
                bones.push_back(&objects[static_cast<std::size_t>(joint)]->transform);
            }
            renderer->SetBones(bones);
            // Without a named skeleton the first joint stands in, so such a skin needs at least
            // one joint.
            const int root = skin.skeleton >= 0 ? skin.skeleton : skin.joints.front();
            renderer->SetRootBone(&objects[static_cast<std::size_t>(root)]->transform);
        } else {
            o.AddComponent<MeshFilter>()->SetSharedMesh(entry->mesh);
            o.AddComponent<MeshRenderer>()->SetSharedMaterials(entry->materials);
        }
    }
    return top;
}

std::pair<std::string_view, std::string_view> Models::SplitReference(std::string_view reference)
{
    // Only the first '#' splits: A#B#C gives A and B#C. Both parts are views into the caller's
    // text and must not outlive it.
    const auto hash = reference.find('#');
    if (hash == std::string_view::npos) {
        return {reference, {}};
    }
    return {reference.substr(0, hash), reference.substr(hash + 1)};
}

std::shared_ptr<const Model> Models::Load(std::string_view path)
{
    return Resources::LoadCached<const Model>("model", path, [path]() -> std::shared_ptr<const Model> {
        const std::string name = std::string(path) + ".glb";
        const auto file = Resources::Locate(name);
        if (!file) {
            Log::Error("Models: no model file " + (Resources::ResourceFolder() / name).string());
            return nullptr;
        }
        std::ifstream in(*file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A failed open sets the fail bit without the end-of-file bit, which this test catches
        // before the bytes are parsed.
        if (!in.good() && !in.eof()) {
            Log::Error("Models: " + file->string() + ": cannot be read");
            return nullptr;
        }
        std::string error;
        auto model = Model::Read(bytes, path, &error);
        if (!model) {
            Log::Error("Models: " + file->string() + ": " + error + "; the model is not loaded");
        }
        return model;
    });
}

std::shared_ptr<Mesh> Models::LoadMesh(std::string_view reference)
{
    const auto [path, node] = SplitReference(reference);
    const auto model = Load(path);
    const ModelMesh* entry = model != nullptr ? model->NodeMesh(node) : nullptr;
    return entry != nullptr ? entry->mesh : nullptr;
}

std::shared_ptr<const PhysicsMesh> Models::LoadPhysicsMesh(std::string_view reference)
{
    const auto [path, node] = SplitReference(reference);
    const auto model = Load(path);
    return model != nullptr ? model->NodePhysicsMesh(model->FindNode(node)) : nullptr;
}

std::shared_ptr<Material> Models::LoadMaterial(std::string_view reference)
{
    const auto [path, name] = SplitReference(reference);
    const auto model = Load(path);
    // An empty name finds nothing here, unlike for meshes, where it means the first node that has
    // one.
    return model != nullptr && !name.empty() ? model->FindMaterial(name) : nullptr;
}

Object* Models::Instantiate(std::string_view path, Transform* parent)
{
    const auto model = Load(path);
    return model != nullptr ? model->Instantiate(parent) : nullptr;
}

} // namespace engine
