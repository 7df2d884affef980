#pragma once
// Asset references of the render components in scene and template data. The render module reads no model or
// material files itself: the module that does (engine/models) installs the loaders at start-up. A mesh is named by
// its resource path ("Models/Town/Saloon#Roof"), a material by its record ("Materials/Wood") or by a model's
// material ("Models/Town/Saloon#Glass"). A name that loads nothing is a warning naming the file, the object and the
// field, and the field stays empty.
//
// Fields of the components ("fields" of the component's data):
//     MeshFilter           "mesh"
//     every Renderer       "materials": [paths, one per sub-mesh], "shadow_casting": bool, "receive_shadows": bool
//     SkinnedMeshRenderer  "mesh", "bones": [object ids], "root_bone": object id,
//                          "bounds": {"center": {x,y,z}, "extents": {x,y,z}}, and the renderer's
//     LODGroup             "lods": [{"screen_relative_height": 0.6, "renderers": [component ids]}, ...],
//                          "size", "local_reference_point" (both fitted around the renderers when absent)
// An empty or absent "materials" on a renderer whose mesh came from a model node takes that node's own materials.
// A skinned renderer read without "bones" binds to the bones its mesh names, found by name under its root bone (or
// under its object's topmost parent).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_types.hpp"
#include "engine/data/json.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class SkinnedMeshRenderer;

class RenderAssets
{
public:
    struct Loaders
    {
        // null when the path names no mesh (the loader logs what went wrong with a file it found)
        std::function<std::shared_ptr<Mesh>(std::string_view path)> mesh;
        std::function<std::shared_ptr<Material>(std::string_view path)> material;
        // the materials a model's mesh comes with, one per sub-mesh; empty for other meshes
        std::function<std::vector<std::shared_ptr<Material>>(const Mesh& mesh)> mesh_materials;
        // the bones a skinned model mesh was bound to, by name, in the order of its bind poses
        std::function<std::vector<std::string>(const Mesh& mesh)> bone_names;
    };

    static void SetLoaders(Loaders loaders);

    // A mesh or material by resource path; null with a warning "<place>: no mesh '<path>'" when none loads.
    static std::shared_ptr<Mesh> LoadMesh(std::string_view path, std::string_view place = "RenderAssets");
    static std::shared_ptr<Material> LoadMaterial(std::string_view path, std::string_view place = "RenderAssets");
    static std::vector<std::shared_ptr<Material>> MeshMaterials(const Mesh& mesh);
    static std::vector<std::string> BoneNames(const Mesh& mesh);

    // Gives the renderer the bones its mesh names, found by name under root (depth first, the root included);
    // a bone not found stays null, with one warning listing the names missing. False when the mesh names no bones.
    static bool BindBonesByName(SkinnedMeshRenderer& renderer, Transform& root);
};

// Written as the asset's resource path (null for one made in code).
template <> struct JsonCodec<std::shared_ptr<Mesh>>
{
    static void Write(Json& json, const std::shared_ptr<Mesh>& mesh);
    static void Read(const Json& json, std::shared_ptr<Mesh>& mesh, JsonReader& reader);
};

template <> struct JsonCodec<std::shared_ptr<Material>>
{
    static void Write(Json& json, const std::shared_ptr<Material>& material);
    static void Read(const Json& json, std::shared_ptr<Material>& material, JsonReader& reader);
};

namespace detail {
// The fields every renderer shares, read after a renderer type's own fields and written beside them.
void ReadRendererFields(Renderer& renderer, const Json& fields, JsonReader& reader);
void WriteRendererFields(const Renderer& renderer, Json& fields);
// MeshFilter, MeshRenderer, SkinnedMeshRenderer and LODGroup with their fields.
void RegisterRenderComponents();
} // namespace detail

// Registers a renderer type created from data: its own reflected fields (when it declares any) and the renderer's.
template <class T> void RegisterRenderer(std::string_view name = T::kTypeName)
{
    ComponentType type;
    type.name = std::string(name);
    type.create = [] { return std::make_unique<T>(); };
    type.callbacks = CallbackMaskOf<T>();
    type.read = [](Component& c, const Json& json, JsonReader& reader) {
        if constexpr (IsReflected<T>) {
            JsonCodec<T>::Read(json, static_cast<T&>(c), reader);
        }
        if (json.is_object()) {
            detail::ReadRendererFields(static_cast<T&>(c), json, reader);
        }
    };
    type.write = [](const Component& c, Json& json) {
        if constexpr (IsReflected<T>) {
            JsonCodec<T>::Write(json, static_cast<const T&>(c));
        }
        detail::WriteRendererFields(static_cast<const T&>(c), json);
    };
    ComponentTypes::Add(std::move(type));
}

} // namespace engine
