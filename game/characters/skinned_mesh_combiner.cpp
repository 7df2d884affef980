/*
 * Merges several renderers into one. CombineSkinnedMeshes works in two passes: sub-meshes sharing
 * a material are first baked into one world-space mesh per material, then these group meshes are
 * joined into the final mesh, with bones, bind poses and materials collected in the same group
 * order. That order ties the stages together, since group k's UV shift and its place in the
 * material list both rest on it. CombineMeshes is the simpler path for static meshes, with one
 * pass and one material. It switches its source objects off, while the skinned path leaves its
 * sources as they are.
 */
#include "characters/skinned_mesh_combiner.hpp"

#include <algorithm>
#include <string>

#include "characters/characters_texts.hpp"
#include "engine/core/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace TQ {

namespace {
// squared length below which an offset changes nothing
constexpr float kZeroSquared = 1e-10f;

std::shared_ptr<engine::Mesh> NewMesh(const std::string& name, bool wide_indices)
{
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetIndexFormat(wide_indices ? engine::IndexFormat::UInt32 : engine::IndexFormat::UInt16);
    return mesh;
}
} // namespace

// Null sources and sources without a mesh add nothing. A mesh used by two sources counts twice, as
// its vertices are copied twice: 20000 vertices then give 40000.
int SkinnedMeshCombiner::GetMeshesVertexCount(const std::vector<engine::SkinnedMeshRenderer*>& sources)
{
    int count = 0;
    for (const engine::SkinnedMeshRenderer* source : sources) {
        if (source != nullptr && source->SharedMesh()) {
            count += source->SharedMesh()->VertexCount();
        }
    }
    return count;
}

void SkinnedMeshCombiner::MoveMashUV(engine::Mesh& mesh, const engine::Vector2& offset)
{
    // The first group is shifted by (0, 0) and leaves here, which spares copying its UVs out and
    // back.
    if (offset.x * offset.x + offset.y * offset.y < kZeroSquared) {
        return;
    }
    std::vector<engine::Vector2> uv = mesh.UV();
    for (engine::Vector2& coordinate : uv) {
        coordinate += offset;
    }
    mesh.SetUV(std::move(uv));
}

const engine::Shader* SkinnedMeshCombiner::GetMultipleSkinnedShader(int count, bool lod)
{
    // Keeps the number in the shader name within the supported range: 0 becomes 1 and 8 becomes 6.
    const int n = std::clamp(count, 1, kMaxTextures);
    std::string name(CharactersTexts::kMultipleSkinnedShader);
    name += std::to_string(n);
    name += lod ? CharactersTexts::kTexturesLodSuffix : CharactersTexts::kTexturesSuffix;
    return engine::Shader::Find(name);
}

std::shared_ptr<engine::Material>
SkinnedMeshCombiner::CombineSkinnedMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials, bool lod)
{
    auto combined =
        std::make_shared<engine::Material>(GetMultipleSkinnedShader(static_cast<int>(materials.size()), lod));
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const engine::Material* source = materials[i].get();
        // A null material leaves its slot at the shader's defaults but still uses up its number,
        // so later materials stay in step with the UV shift of their groups.
        if (source == nullptr) {
            continue;
        }
        // Slots count from 1: materials[0] fills the properties ending in 1. A property that
        // either shader lacks is skipped by the checks below.
        const std::string k = std::to_string(i + 1);
        const std::string color = std::string(CharactersTexts::kColorProperty);
        const std::string main_tex = std::string(CharactersTexts::kMainTexProperty);
        const std::string normal_map = std::string(CharactersTexts::kNormalMapProperty);
        if (source->HasProperty(color) && combined->HasProperty(color + k)) {
            combined->SetColor(color + k, source->GetColor(color));
        }
        if (source->HasProperty(main_tex) && combined->HasProperty(main_tex + k)) {
            combined->SetTexture(main_tex + k, source->GetTexture(main_tex));
        }
        if (source->HasProperty(normal_map) && combined->HasProperty(normal_map + k)) {
            combined->SetTexture(normal_map + k, source->GetTexture(normal_map));
        }
    }
    return combined;
}

engine::SkinnedMeshRenderer*
SkinnedMeshCombiner::CombineSkinnedMeshes(const std::vector<engine::SkinnedMeshRenderer*>& sources,
                                          engine::Transform* parent, bool combine_materials, bool lod_material)
{
    std::vector<engine::SkinnedMeshRenderer*> valid;
    for (engine::SkinnedMeshRenderer* source : sources) {
        if (source != nullptr && source->SharedMesh()) {
            valid.push_back(source);
        }
    }
    if (valid.empty()) {
        return nullptr;
    }
    // Decided once from the total and used for the group meshes as well as the final one. A total
    // of 50000 still gets 16-bit indices, 50001 gets 32-bit.
    const bool wide = GetMeshesVertexCount(valid) > kMax16BitVertices;

    // group the sub-meshes by material, in the order the materials first appear
    std::vector<std::shared_ptr<engine::Material>> group_materials;
    // Runs parallel to group_materials. Sub-meshes with materials A, B, A give two groups: A with
    // two entries and B with one.
    std::vector<std::vector<SubMeshToCombine>> groups;
    for (engine::SkinnedMeshRenderer* source : valid) {
        const auto& materials = source->SharedMaterials();
        for (int i = 0; i < source->SharedMesh()->SubMeshCount(); ++i) {
            // A sub-mesh beyond the end of the material list gets null, and such sub-meshes share
            // one group.
            std::shared_ptr<engine::Material> material =
                i < static_cast<int>(materials.size()) ? materials[static_cast<std::size_t>(i)] : nullptr;
            std::size_t group = 0;
            // Materials are compared by pointer, so two separate instances with equal settings
            // form two groups.
            while (group < group_materials.size() && group_materials[group] != material) {
                ++group;
            }
            if (group == group_materials.size()) {
                group_materials.push_back(material);
                groups.emplace_back();
            }
            groups[group].push_back({&source->GetTransform(), source, i});
        }
    }

    // Temporary carrier for the first pass, destroyed once the group meshes are built.
    engine::Object* scratch = engine::Object::Create(std::string(CharactersTexts::kCacheObject));
    auto* scratch_renderer = scratch->AddComponent<engine::SkinnedMeshRenderer>();
    std::vector<SubMeshesCombined> combined_groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SubMeshesCombined group;
        std::vector<engine::CombineInstance> instances;
        for (const SubMeshToCombine& entry : groups[g]) {
            const engine::Mesh& mesh = *entry.skinnedMeshRenderer->SharedMesh();
            const engine::Matrix4x4 world_to_local = entry.transform->WorldToLocalMatrix();
            const std::vector<engine::Transform*> entry_bones = entry.skinnedMeshRenderer->Bones();
            // The bones are added once per sub-mesh entry, not once per source, so their blocks
            // follow the order of instances. Two sub-meshes of a 30-bone source in one group give
            // 60 entries.
            for (std::size_t b = 0; b < entry_bones.size(); ++b) {
                group.bonesToMerge.push_back(entry_bones[b]);
                // The identity fallback keeps the bind poses as long as the bone list when the
                // mesh has fewer of them.
                const engine::Matrix4x4 bind =
                    b < mesh.BindPoses().size() ? mesh.BindPoses()[b] : engine::Matrix4x4::identity;
                // The vertices are baked to world space below, so the bind pose must first undo
                // that: bind * world_to_local * local_to_world * v equals bind * v, the same
                // bone-space position as before.
                group.bindPosesToMerge.push_back(bind * world_to_local);
            }
            instances.push_back(
                {entry.skinnedMeshRenderer->SharedMesh(), entry.subMeshIndex, entry.transform->LocalToWorldMatrix()});
        }
        auto merged = NewMesh(std::string(CharactersTexts::kCombinedMeshes), wide);
        merged->CombineMeshes(instances, true, true);
        merged->SetBindPoses(group.bindPosesToMerge);
        scratch_renderer->SetSharedMesh(merged);
        scratch_renderer->SetBones(group.bonesToMerge);
        scratch_renderer->SetSharedMaterial(group_materials[g]);
        // Holds the scratch object's world-to-local matrix, which the final pass applies to this
        // group's vertices.
        group.localToWorldMatrix = scratch->transform.WorldToLocalMatrix();
        group.subMeshesMerged = merged;
        group.thisMaterial = group_materials[g];
        combined_groups.push_back(std::move(group));
    }
    // The group meshes outlive the scratch object, because combined_groups shares ownership of
    // them.
    engine::Destroy(scratch);

    std::vector<engine::CombineInstance> instances;
    std::vector<engine::Transform*> bones;
    std::vector<engine::Matrix4x4> bind_poses;
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (std::size_t k = 0; k < combined_groups.size(); ++k) {
        SubMeshesCombined& group = combined_groups[k];
        // Sub-mesh 0 is the whole group, since the first pass merged its entries into one
        // sub-mesh. Bones and bind poses are appended in the same order as the instances, so the
        // blocks stay aligned.
        instances.push_back({group.subMeshesMerged, 0, group.localToWorldMatrix});
        bones.insert(bones.end(), group.bonesToMerge.begin(), group.bonesToMerge.end());
        bind_poses.insert(bind_poses.end(), group.bindPosesToMerge.begin(), group.bindPosesToMerge.end());
        if (combine_materials) {
            // Once the groups fuse into one sub-mesh, the shift keeps the group number in the UVs:
            // a V of 0.25 in group 2 becomes 2.25, and that group's textures sit in slot 3.
            MoveMashUV(*group.subMeshesMerged, engine::Vector2(0.0f, static_cast<float>(k)));
        }
        materials.push_back(group.thisMaterial);
    }
    auto final_mesh = NewMesh(std::string(CharactersTexts::kCombinedMeshes), wide);
    // Without combine_materials the groups remain separate sub-meshes, so sub-mesh k is drawn with
    // materials[k].
    final_mesh->CombineMeshes(instances, combine_materials, true);
    final_mesh->SetBindPoses(bind_poses);

    // With no parent given and a first source that has none either, holder is null and the new
    // object is created without a parent.
    engine::Transform* holder = parent != nullptr ? parent : valid.front()->GetTransform().Parent();
    engine::Object* object = holder != nullptr
                                 ? engine::Object::Create(std::string(CharactersTexts::kCombineMeshObject), *holder)
                                 : engine::Object::Create(std::string(CharactersTexts::kCombineMeshObject));
    object->transform.SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    auto* renderer = object->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->SetSharedMesh(final_mesh);
    renderer->SetBones(bones);
    // The first valid source supplies the root bone for the whole result, so the sources are
    // expected to share one skeleton.
    renderer->SetRootBone(valid.front()->RootBone());
    if (combine_materials) {
        renderer->SetSharedMaterial(CombineSkinnedMaterials(materials, lod_material));
    } else {
        renderer->SetSharedMaterials(materials);
    }
    return renderer;
}

void SkinnedMeshCombiner::CombineMeshes(const std::vector<engine::MeshFilter*>& filters, engine::Object* parent)
{
    if (filters.empty() || parent == nullptr || filters.front() == nullptr) {
        return;
    }
    // The first filter's material is used for the whole merged mesh; the materials of the others
    // are not read.
    const auto* first_renderer = filters.front()->GetComponent<engine::MeshRenderer>();
    std::shared_ptr<engine::Material> material = first_renderer != nullptr ? first_renderer->SharedMaterial() : nullptr;
    std::vector<engine::CombineInstance> instances;
    for (engine::MeshFilter* filter : filters) {
        // Skipped filters also keep their objects active, because only a source that went into the
        // merge is switched off.
        if (filter == nullptr || !filter->SharedMesh()) {
            continue;
        }
        // Takes sub-mesh 0 of each source, with its vertices moved to world space.
        instances.push_back({filter->SharedMesh(), 0, filter->GetTransform().LocalToWorldMatrix()});
        filter->GetObject().SetActive(false);
    }
    auto merged = std::make_shared<engine::Mesh>(std::string(CharactersTexts::kCombinedMeshes));
    merged->CombineMeshes(instances, true, true);
    // Existing components on the parent are reused, so combining again replaces the mesh instead
    // of adding a second filter or renderer.
    auto* filter = parent->GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = parent->AddComponent<engine::MeshFilter>();
    }
    filter->SetSharedMesh(merged);
    auto* renderer = parent->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = parent->AddComponent<engine::MeshRenderer>();
    }
    renderer->SetSharedMaterial(material);
    // The parent may itself hold one of the merged filters and have been switched off in the loop
    // above, so it is shown again here.
    parent->SetActive(true);
}

} // namespace TQ
