/*
 * Reads and writes the mesh, renderer and LOD components as JSON, and turns asset paths into
 * meshes and materials through replaceable loader functions. A component's read starts from its
 * current values, so a missing key mostly leaves things as they were. After the explicit fields
 * come the fallbacks: an empty material list is filled from the mesh, and a skinned renderer
 * without bones looks them up by name. The loaders therefore have to be set before components are
 * read. Types enter the registry through AddType, which pairs each read function with its write
 * function.
 */
#include "engine/render/render_assets.hpp"

#include <map>

#include "engine/assets/asset_path_json.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace engine {

namespace {

// The static is built on first use, so loaders can be set at any point of start-up. Each loader
// starts empty, which is why callers test it before the call.
RenderAssets::Loaders& Hooks()
{
    static RenderAssets::Loaders loaders;
    return loaders;
}

// A missing key returns with the value untouched, so callers pass in the current value or a
// default first. The scope lives across the read, so that the reader knows which key it is in.
template <class T> void ReadMember(const Json& object, std::string_view key, T& value, JsonReader& reader)
{
    const auto it = object.find(std::string(key));
    if (it == object.end()) {
        return;
    }
    const JsonReader::Scope scope(reader, key);
    JsonCodec<T>::Read(*it, value, reader);
}

bool HasMember(const Json& object, std::string_view key)
{
    return object.is_object() && object.contains(std::string(key));
}

// Only an empty list is filled, so materials given explicitly win over those of the mesh. Both the
// filter's and the renderer's read call this, because either component may be read first.
void FillMaterialsFromMesh(Renderer& renderer, const std::shared_ptr<Mesh>& mesh)
{
    if (mesh != nullptr && renderer.SharedMaterials().empty()) {
        auto materials = RenderAssets::MeshMaterials(*mesh);
        if (!materials.empty()) {
            renderer.SetSharedMaterials(std::move(materials));
        }
    }
}

void FindByName(Transform& at, std::map<std::string, Transform*, std::less<>>& found)
{
    // Parents are visited before children, and try_emplace keeps the first entry, so a repeated
    // name goes to the first in depth-first order. With children "arm" (holding a "hand") and then
    // "hand", the one under "arm" is found.
    found.try_emplace(at.GetObject().Name(), &at);
    for (int i = 0; i < at.ChildCount(); ++i) {
        FindByName(*at.GetChild(i), found);
    }
}

// MeshFilter: "mesh"
void ReadMeshFilter(Component& c, const Json& json, JsonReader& reader)
{
    auto& filter = static_cast<MeshFilter&>(c);
    if (!reader.ExpectObject(json)) {
        return;
    }
    std::shared_ptr<Mesh> mesh = filter.SharedMesh();
    ReadMember(json, "mesh", mesh, reader);
    filter.SetSharedMesh(mesh);
    if (auto* renderer = filter.GetComponent<MeshRenderer>()) {
        FillMaterialsFromMesh(*renderer, mesh);
    }
}

void WriteMeshFilter(const Component& c, Json& json)
{
    json = Json::object();
    JsonCodec<std::shared_ptr<Mesh>>::Write(json["mesh"], static_cast<const MeshFilter&>(c).SharedMesh());
}

void ReadMeshRenderer(Component& c, const Json& json, JsonReader& reader)
{
    auto& renderer = static_cast<MeshRenderer&>(c);
    if (!reader.ExpectObject(json)) {
        return;
    }
    // The explicit materials have to be read before the fallback below tests whether the list is
    // empty.
    detail::ReadRendererFields(renderer, json, reader);
    if (const auto* filter = renderer.GetComponent<MeshFilter>()) {
        FillMaterialsFromMesh(renderer, filter->SharedMesh());
    }
}

void WriteMeshRenderer(const Component& c, Json& json)
{
    json = Json::object();
    detail::WriteRendererFields(static_cast<const Renderer&>(c), json);
}

void ReadSkinned(Component& c, const Json& json, JsonReader& reader)
{
    auto& renderer = static_cast<SkinnedMeshRenderer&>(c);
    if (!reader.ExpectObject(json)) {
        return;
    }
    std::shared_ptr<Mesh> mesh = renderer.SharedMesh();
    ReadMember(json, "mesh", mesh, reader);
    renderer.SetSharedMesh(mesh);

    std::vector<Ref<Object>> bones;
    // A missing key keeps the current bones, while an empty array clears them and so leads to the
    // lookup by name further down.
    const bool has_bones = HasMember(json, "bones");
    ReadMember(json, "bones", bones, reader);
    if (has_bones) {
        std::vector<Transform*> transforms;
        for (const auto& bone : bones) {
            // An unresolved bone stays in the list as null, because a mesh's weights refer to
            // bones by position; dropping it would shift those after it.
            transforms.push_back(bone.Get() != nullptr ? &bone.Get()->transform : nullptr);
        }
        renderer.SetBones(transforms);
    }
    Ref<Object> root_bone;
    if (HasMember(json, "root_bone")) {
        ReadMember(json, "root_bone", root_bone, reader);
        renderer.SetRootBone(root_bone.Get() != nullptr ? &root_bone.Get()->transform : nullptr);
    }
    if (const auto it = json.find("bounds"); it != json.end()) {
        const JsonReader::Scope scope(reader, "bounds");
        if (reader.ExpectObject(*it)) {
            // Center and extents are read separately, so giving only one leaves the other as it
            // was.
            ReadMember(*it, "center", renderer.local_bounds.center, reader);
            ReadMember(*it, "extents", renderer.local_bounds.extents, reader);
        }
    }
    detail::ReadRendererFields(renderer, json, reader);
    FillMaterialsFromMesh(renderer, mesh);
    // Comes last because it needs the mesh, the explicit bones and the root bone. Without a root
    // bone the search starts at the top of the renderer's own hierarchy.
    if (mesh != nullptr && renderer.BoneCount() == 0) {
        Transform* root = renderer.RootBone();
        RenderAssets::BindBonesByName(renderer, root != nullptr ? *root : renderer.GetTransform().Root());
    }
}

void WriteSkinned(const Component& c, Json& json)
{
    const auto& renderer = static_cast<const SkinnedMeshRenderer&>(c);
    json = Json::object();
    JsonCodec<std::shared_ptr<Mesh>>::Write(json["mesh"], renderer.SharedMesh());
    std::vector<Ref<Object>> bones;
    for (Transform* bone : renderer.Bones()) {
        // Null bones are written too, so that positions survive saving and loading.
        bones.emplace_back(bone != nullptr ? &bone->GetObject() : nullptr);
    }
    JsonCodec<std::vector<Ref<Object>>>::Write(json["bones"], bones);
    Transform* root = renderer.RootBone();
    const Ref<Object> root_bone(root != nullptr ? &root->GetObject() : nullptr);
    JsonCodec<Ref<Object>>::Write(json["root_bone"], root_bone);
    Json& bounds = json["bounds"];
    JsonCodec<Vector3>::Write(bounds["center"], renderer.local_bounds.center);
    JsonCodec<Vector3>::Write(bounds["extents"], renderer.local_bounds.extents);
    detail::WriteRendererFields(renderer, json);
}

// LODGroup: "lods", "size", "local_reference_point"
void ReadLodGroup(Component& c, const Json& json, JsonReader& reader)
{
    auto& group = static_cast<LODGroup&>(c);
    if (!reader.ExpectObject(json)) {
        return;
    }
    if (const auto it = json.find("lods"); it != json.end()) {
        const JsonReader::Scope scope(reader, "lods");
        if (reader.ExpectArray(*it)) {
            std::vector<LOD> lods;
            for (std::size_t i = 0; i < it->size(); ++i) {
                const JsonReader::Scope level_scope(reader, i);
                const Json& level = (*it)[i];
                // An entry that is not an object is skipped and later levels move up: of three
                // entries with a bad second one, two levels remain.
                if (!reader.ExpectObject(level)) {
                    continue;
                }
                LOD lod;
                ReadMember(level, "screen_relative_height", lod.screen_relative_transition_height, reader);
                ReadMember(level, "fade_transition_width", lod.fade_transition_width, reader);
                std::vector<Ref<Renderer>> renderers;
                ReadMember(level, "renderers", renderers, reader);
                for (auto& r : renderers) {
                    // Renderers that do not resolve are left out, as their position within a level
                    // carries no meaning here.
                    if (r.Get() != nullptr) {
                        lod.renderers.push_back(std::move(r));
                    }
                }
                lods.push_back(std::move(lod));
            }
            group.SetLODs(std::move(lods));
        }
    }
    ReadMember(json, "local_reference_point", group.local_reference_point, reader);
    // Without a stored size the group is asked to work out its bounds once enabled, instead of
    // keeping the current size.
    if (HasMember(json, "size")) {
        ReadMember(json, "size", group.size, reader);
    } else {
        group.FitBoundsWhenEnabled();
    }
}

void WriteLodGroup(const Component& c, Json& json)
{
    const auto& group = static_cast<const LODGroup&>(c);
    json = Json::object();
    Json& lods = json["lods"];
    // Set explicitly so that a group without levels writes an empty array and not null, which
    // ReadLodGroup's array check would refuse.
    lods = Json::array();
    for (const LOD& lod : group.GetLODs()) {
        Json level;
        JsonCodec<float>::Write(level["screen_relative_height"], lod.screen_relative_transition_height);
        JsonCodec<float>::Write(level["fade_transition_width"], lod.fade_transition_width);
        JsonCodec<std::vector<Ref<Renderer>>>::Write(level["renderers"], lod.renderers);
        lods.push_back(std::move(level));
    }
    JsonCodec<float>::Write(json["size"], group.size);
    JsonCodec<Vector3>::Write(json["local_reference_point"], group.local_reference_point);
}

// For types that need their own read and write functions. T must have kTypeName and a default
// constructor; the functions are plain pointers, so they cannot carry state.
template <class T>
void AddType(void (*read)(Component&, const Json&, JsonReader&), void (*write)(const Component&, Json&))
{
    ComponentType type;
    type.name = std::string(T::kTypeName);
    type.create = [] { return std::make_unique<T>(); };
    type.callbacks = CallbackMaskOf<T>();
    type.read = read;
    type.write = write;
    ComponentTypes::Add(std::move(type));
}

} // namespace

// Replaces the whole set, so a loader left empty in the argument is switched off.
void RenderAssets::SetLoaders(Loaders loaders)
{
    Hooks() = std::move(loaders);
}

std::shared_ptr<Mesh> RenderAssets::LoadMesh(std::string_view path, std::string_view place)
{
    // No loader and a loader that returns null end the same way: a warning that starts with the
    // place, and a null result.
    std::shared_ptr<Mesh> mesh = Hooks().mesh ? Hooks().mesh(path) : nullptr;
    if (mesh == nullptr) {
        Log::Warning(std::string(place) + ": no mesh '" + std::string(path) + "'; left without one");
    }
    return mesh;
}

std::shared_ptr<Material> RenderAssets::LoadMaterial(std::string_view path, std::string_view place)
{
    std::shared_ptr<Material> material = Hooks().material ? Hooks().material(path) : nullptr;
    if (material == nullptr) {
        Log::Warning(std::string(place) + ": no material '" + std::string(path) + "'; left without one");
    }
    return material;
}

std::vector<std::shared_ptr<Material>> RenderAssets::MeshMaterials(const Mesh& mesh)
{
    return Hooks().mesh_materials ? Hooks().mesh_materials(mesh) : std::vector<std::shared_ptr<Material>>{};
}

std::vector<std::string> RenderAssets::BoneNames(const Mesh& mesh)
{
    return Hooks().bone_names ? Hooks().bone_names(mesh) : std::vector<std::string>{};
}

// False means that nothing was changed, for want of a mesh or of bone names. True means that the
// bones were set, even if some or all of them are null.
bool RenderAssets::BindBonesByName(SkinnedMeshRenderer& renderer, Transform& root)
{
    const auto& mesh = renderer.SharedMesh();
    if (mesh == nullptr) {
        return false;
    }
    const std::vector<std::string> names = BoneNames(*mesh);
    if (names.empty()) {
        return false;
    }
    std::map<std::string, Transform*, std::less<>> found;
    FindByName(root, found);
    std::vector<Transform*> bones;
    std::string missing;
    for (const std::string& name : names) {
        const auto it = found.find(name);
        // A name without a match takes its place as null. For names hip, hand, foot with only hand
        // present, bones becomes null, hand, null and missing becomes 'hip', 'foot', reported in
        // one warning.
        bones.push_back(it != found.end() ? it->second : nullptr);
        if (it == found.end()) {
            missing += (missing.empty() ? "'" : ", '") + name + "'";
        }
    }
    if (!missing.empty()) {
        Log::Warning("SkinnedMeshRenderer on '" + renderer.GetObject().Name() + "': mesh '" + mesh->name +
                     "' names bones not found under '" + root.GetObject().Name() + "': " + missing);
    }
    renderer.SetBones(bones);
    return true;
}

void JsonCodec<std::shared_ptr<Mesh>>::Write(Json& json, const std::shared_ptr<Mesh>& mesh)
{
    WriteAssetPath(json, mesh);
}

void JsonCodec<std::shared_ptr<Mesh>>::Read(const Json& json, std::shared_ptr<Mesh>& mesh, JsonReader& reader)
{
    // LoadMesh is passed as the function that resolves the path, so its warning applies to meshes
    // read here too.
    ReadAssetPath(json, mesh, reader, "a mesh path", RenderAssets::LoadMesh);
}

void JsonCodec<std::shared_ptr<Material>>::Write(Json& json, const std::shared_ptr<Material>& material)
{
    WriteAssetPath(json, material);
}

void JsonCodec<std::shared_ptr<Material>>::Read(const Json& json, std::shared_ptr<Material>& material,
                                                JsonReader& reader)
{
    ReadAssetPath(json, material, reader, "a material path", RenderAssets::LoadMaterial);
}

namespace detail {

void ReadRendererFields(Renderer& renderer, const Json& fields, JsonReader& reader)
{
    // Without the key the setter is not called at all, and the renderer keeps its list.
    if (HasMember(fields, "materials")) {
        // a material that does not load keeps its place, so that the others still meet their sub-meshes
        std::vector<std::shared_ptr<Material>> materials = renderer.SharedMaterials();
        ReadMember(fields, "materials", materials, reader);
        renderer.SetSharedMaterials(std::move(materials));
    }
    if (const auto it = fields.find("shadow_casting"); it != fields.end()) {
        const JsonReader::Scope scope(reader, "shadow_casting");
        // Takes both forms that WriteRendererFields produces: true gives On, false gives Off, and
        // an integer is cast only after its range is checked. Any other value is reported and the
        // mode stays as it was.
        if (it->is_boolean()) {
            renderer.shadow_casting_mode = it->get<bool>() ? ShadowCastingMode::On : ShadowCastingMode::Off;
        } else if (it->is_number_integer() && it->get<int>() >= static_cast<int>(ShadowCastingMode::Off) &&
                   it->get<int>() <= static_cast<int>(ShadowCastingMode::ShadowsOnly)) {
            renderer.shadow_casting_mode = static_cast<ShadowCastingMode>(it->get<int>());
        } else {
            reader.ExpectedError("true, false or a shadow casting mode 0..3", *it);
        }
    }
    ReadMember(fields, "receive_shadows", renderer.receive_shadows, reader);
}

void WriteRendererFields(const Renderer& renderer, Json& fields)
{
    // WriteSkinned passes an object that already holds mesh, bones and bounds, so an existing
    // object is added to, not replaced.
    if (!fields.is_object()) {
        fields = Json::object();
    }
    JsonCodec<std::vector<std::shared_ptr<Material>>>::Write(fields["materials"], renderer.SharedMaterials());
    // on and off as booleans; the two-sided and shadows-only modes keep their number
    switch (renderer.shadow_casting_mode) {
    case ShadowCastingMode::On:
        fields["shadow_casting"] = true;
        break;
    case ShadowCastingMode::Off:
        fields["shadow_casting"] = false;
        break;
    default:
        fields["shadow_casting"] = static_cast<int>(renderer.shadow_casting_mode);
        break;
    }
    fields["receive_shadows"] = renderer.receive_shadows;
}

// Each pair has to match its component type, since the functions cast the Component they get
// without a check.
void RegisterRenderComponents()
{
    AddType<MeshFilter>(ReadMeshFilter, WriteMeshFilter);
    AddType<MeshRenderer>(ReadMeshRenderer, WriteMeshRenderer);
    AddType<SkinnedMeshRenderer>(ReadSkinned, WriteSkinned);
    AddType<LODGroup>(ReadLodGroup, WriteLodGroup);
}

} // namespace detail

} // namespace engine
