#pragma once
// Models: glTF 2.0 binary files (.glb) in the resource folder, read into the render model's meshes, materials and
// skins. "Models/Town/Saloon" is content/Resources/Models/Town/Saloon.glb. A mesh reference names a model and a
// node, "Models/Town/Saloon#Roof": the mesh of that node, one sub-mesh per primitive in order; without "#Node" it
// is the first node that has a mesh. A material reference "Models/Town/Saloon#Wood" names a glTF material of the
// model. Models are cached by path; loading one instantiates nothing.
//
// What a model brings:
// - meshes with every stream the render model has (positions, normals, tangents, two UV sets, colours, bone
//   weights), 8/16/32-bit indices (16-bit meshes until they pass 65,535 vertices), triangles, lines or points;
// - skins: the joints (nodes, by name) and their inverse bind matrices, which become the mesh's bind poses;
// - materials on the "Standard" shader: base colour factor -> "_Color", base colour texture -> "_MainTex", normal
//   texture -> "_BumpMap" with "_NORMALMAP", metallic -> "_Metallic", 1 - roughness -> "_Glossiness"; alpha modes
//   MASK and BLEND turn on "_ALPHATEST_ON" (with "_Cutoff") and "_ALPHABLEND_ON", emission "_EMISSION";
// - the node tree, which Instantiate builds as objects.
//
// glTF is right-handed with counter-clockwise front faces and the image origin at the top; the engine is
// left-handed with clockwise front faces and v = 0 at the bottom. Reading converts: x is negated (positions,
// normals, tangents, translations; rotations (x, y, z, w) become (x, -y, -z, w); inverse bind matrices alike),
// triangles turn their winding over and v becomes 1 - v. A model's +Z stays forward.
//
// Only data inside the file is read (the binary chunk, data: URIs); a reference to another file is refused. Every
// accessor, buffer view, index, joint and weight is checked against what it points into: a file that is missing,
// truncated, not glTF or points outside its data is refused with one error naming the file and what is wrong.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Material;
class Mesh;
class Object;
class Transform;
struct PhysicsMesh;

struct ModelNode
{
    std::string name;
    // -1 for a root
    int parent = -1;
    std::vector<int> children;
    // local pose, in engine coordinates
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one;
    // index into Model::Meshes(); -1 without one
    int mesh = -1;
    // index into Model::Skins(); -1 for a mesh that is not skinned
    int skin = -1;
};

struct ModelSkin
{
    std::string name;
    // the joint nodes, in the order of the skinned meshes' bind poses
    std::vector<int> joints;
    // the joints' node names (the bones a skinned mesh binds to by name)
    std::vector<std::string> joint_names;
    // the skeleton's root node; -1 when the file names none
    int skeleton = -1;
};

// A drawable mesh of the model: one glTF mesh with one skin (or none).
struct ModelMesh
{
    std::shared_ptr<Mesh> mesh;
    // one per sub-mesh (a primitive without a material gets the model's default material)
    std::vector<std::shared_ptr<Material>> materials;
    int skin = -1;
};

class Model
{
public:
    // Reads a .glb held in memory. path is the model's resource path (it names the meshes' and materials' resource
    // paths); null with *error set to what is wrong when the data is refused.
    static std::shared_ptr<Model> Read(std::span<const std::uint8_t> bytes, std::string_view path, std::string* error);

    const std::string& Path() const { return path_; }
    const std::vector<ModelNode>& Nodes() const { return nodes_; }
    const std::vector<ModelSkin>& Skins() const { return skins_; }
    const std::vector<ModelMesh>& Meshes() const { return meshes_; }
    // every glTF material, in file order
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }

    // The first node of that name; an empty name: the first node with a mesh. -1 when there is none.
    int FindNode(std::string_view name) const;
    // The node's mesh entry; null when the node has no mesh.
    const ModelMesh* NodeMesh(int node) const;
    const ModelMesh* NodeMesh(std::string_view node) const { return NodeMesh(FindNode(node)); }
    // A glTF material by name (or by its index written as a number, for unnamed ones); null when there is none.
    std::shared_ptr<Material> FindMaterial(std::string_view name) const;
    // The node's mesh as collider triangles (its triangle sub-meshes), made on first use; null without a mesh.
    std::shared_ptr<const PhysicsMesh> NodePhysicsMesh(int node) const;

    // Builds the node tree as objects (one per node; MeshFilter and MeshRenderer, or SkinnedMeshRenderer bound to
    // the joint objects, where a node has a mesh) under parent, or as a root of the active scene. Several root
    // nodes are gathered under one object named after the model. Returns the tree's root.
    Object* Instantiate(Transform* parent = nullptr) const;

private:
    friend struct ModelBuilder;

    std::string path_;
    std::vector<ModelNode> nodes_;
    std::vector<ModelSkin> skins_;
    std::vector<ModelMesh> meshes_;
    std::vector<std::shared_ptr<Material>> materials_;
    // per mesh entry, made on first use
    mutable std::vector<std::shared_ptr<const PhysicsMesh>> physics_meshes_;
};

class Models
{
public:
    // A model by resource path, cached; null, with one error naming the file and what is wrong, when it is missing
    // or refused.
    static std::shared_ptr<const Model> Load(std::string_view path);
    // "Models/Town/Saloon#Roof" (or "Models/Town/Saloon"): the node's mesh; null when the model or node is missing
    // (the model's own problems are logged by Load).
    static std::shared_ptr<Mesh> LoadMesh(std::string_view reference);
    static std::shared_ptr<const PhysicsMesh> LoadPhysicsMesh(std::string_view reference);
    // "Models/Town/Saloon#Wood": the model's material of that name.
    static std::shared_ptr<Material> LoadMaterial(std::string_view reference);
    // Instantiates a model's node tree (see Model::Instantiate); null when the model does not load.
    static Object* Instantiate(std::string_view path, Transform* parent = nullptr);

    // Tells the render and physics modules how to load the meshes and materials scene data names (models, material
    // records); idempotent.
    static void Install();

    // Splits "Models/Town/Saloon#Roof" into the model path and the name after '#' (empty when there is none).
    static std::pair<std::string_view, std::string_view> SplitReference(std::string_view reference);
};

} // namespace engine
