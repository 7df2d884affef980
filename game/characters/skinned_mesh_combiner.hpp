#pragma once
// SkinnedMeshCombiner: the mesh combining the game's static helpers offer (Functions::CombineSkinnedMeshes and its
// parts): skinned renderers merged into one skinned renderer with one multi-texture material, and static meshes
// merged onto a parent. It lives here, with the combined body that uses it, until the helpers take it in.

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class Object;
class Shader;
class SkinnedMeshRenderer;
class Transform;
} // namespace engine

namespace TQ {

class SkinnedMeshCombiner
{
public:
    // meshes stay 16-bit indexed up to this many vertices
    static constexpr int kMax16BitVertices = 50000;
    // the multi-texture shaders read at most this many textures
    static constexpr int kMaxTextures = 6;

    // one sub-mesh of one source
    class SubMeshToCombine
    {
    public:
        engine::Transform* transform = nullptr;
        engine::SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
        int subMeshIndex = 0;
    };

    // all sub-meshes of one material merged into one mesh, with their bones and bind poses
    class SubMeshesCombined
    {
    public:
        engine::Matrix4x4 localToWorldMatrix = engine::Matrix4x4::identity;
        std::shared_ptr<engine::Mesh> subMeshesMerged;
        std::vector<engine::Transform*> bonesToMerge;
        std::vector<engine::Matrix4x4> bindPosesToMerge;
        std::shared_ptr<engine::Material> thisMaterial;
    };

    // merges the sources into one new skinned renderer under parent (the first source's parent when null); null for
    // no sources. combine_materials: one sub-mesh and one multi-texture material (the LOD shader with lod_material)
    static engine::SkinnedMeshRenderer* CombineSkinnedMeshes(const std::vector<engine::SkinnedMeshRenderer*>& sources,
                                                             engine::Transform* parent, bool combine_materials,
                                                             bool lod_material);
    // the sum of the vertex counts of the sources' meshes
    static int GetMeshesVertexCount(const std::vector<engine::SkinnedMeshRenderer*>& sources);
    // adds the offset to every UV of the first channel
    static void MoveMashUV(engine::Mesh& mesh, const engine::Vector2& offset);
    // one material over the given ones: texture, normal map and tint of source i go to slot i + 1
    static std::shared_ptr<engine::Material>
    CombineSkinnedMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials, bool lod);
    // "QD/Standard/Multiple/SH_Multiple_Skinned_<n>_Textures" (or "_Textures_LOD") for n = count clamped to 1..6
    static const engine::Shader* GetMultipleSkinnedShader(int count, bool lod);
    // merges static meshes into the parent's mesh filter and switches their objects off
    static void CombineMeshes(const std::vector<engine::MeshFilter*>& filters, engine::Object* parent);
};

} // namespace TQ
