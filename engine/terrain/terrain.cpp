/*
 * Turns a square height map into ground that can be drawn and collided with. Awake loads the map
 * named in the data, or a caller passes one to Load; from it come a height field, the tile meshes
 * built on that field, a layered material and a collider sharing the field. For each camera,
 * BuildDrawItems then culls the tiles and picks a level of detail for each. A load that fails its
 * checks returns before it touches what an earlier one built.
 */
#include "engine/terrain/terrain.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_types.hpp"
#include "engine/assets/height_map.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quality_settings.hpp"

namespace engine {

namespace {

// Indexed by layer number, in step with the scale names below.
const char* const kSplatNames[Terrain::kMaxLayers] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
const char* const kSplatScaleNames[Terrain::kMaxLayers] = {"_Splat0_ST", "_Splat1_ST", "_Splat2_ST", "_Splat3_ST"};

// the largest 2^m + 1 not above value, at least 3
int TileResolutionBelow(int value)
{
    // Doubles the cells while the next size still fits: 20 passes 5, 9 and 17, stops before 33 and
    // gives 17.
    int cells = 2;
    while (cells * 2 + 1 <= value) {
        cells *= 2;
    }
    return cells + 1;
}

// A 1 x 1 control map giving layer 0 all the weight.
std::shared_ptr<Texture2D> FirstLayerOnly()
{
    // Built on the first call and then shared by all terrains without a usable control map, so
    // changing it would change them all.
    static const std::shared_ptr<Texture2D> texture = [] {
        auto t = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, false);
        t->name = "Terrain Control (first layer)";
        t->Fill(Color32(255, 0, 0, 0));
        t->Apply();
        return t;
    }();
    return texture;
}

} // namespace

void Terrain::Install()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        ComponentTypes::Register<Terrain>();
    }
}

std::string Terrain::Where() const
{
    std::string where = "Terrain on '" + GetObject().Name() + "'";
    if (const Scene* scene = GetObject().GetScene()) {
        where += " (scene " + scene->Name() + ")";
    }
    return where;
}

// Without a path nothing is built here; the ground can still come from a direct call of Load with
// a map.
void Terrain::Awake()
{
    if (!height_map.empty()) {
        Load();
    }
}

bool Terrain::Load()
{
    std::string error;
    const auto map = HeightMap::Load(height_map, error);
    if (map == nullptr) {
        Log::Error(Where() + ": height_map: " + error + "; no ground is made");
        return false;
    }
    return Load(*map);
}

bool Terrain::Load(const HeightMap& map)
{
    // The sides are widened before multiplying, so a large resolution cannot overflow int.
    if (!HeightMap::IsValidResolution(map.resolution) ||
        map.values.size() != static_cast<std::size_t>(map.resolution) * static_cast<std::size_t>(map.resolution)) {
        Log::Error(Where() + ": the height map is not 2^n + 1 samples a side; no ground is made");
        return false;
    }
    // Only x and z must be positive, as they span the ground; a height of zero or below is
    // accepted.
    if (!IsPositiveFinite(size.x) || !IsPositiveFinite(size.z) || !std::isfinite(size.y)) {
        Log::Error(Where() + ": size " + ToString(size) + " must be above zero along x and z and finite; no ground");
        return false;
    }
    int resolution = std::clamp(tile_resolution, 3, std::min(kMaxTileResolution, map.resolution));
    if (!HeightMap::IsValidResolution(resolution)) {
        // Rounds down, so the result stays within the limit just applied.
        resolution = TileResolutionBelow(resolution);
    }
    if (resolution != tile_resolution) {
        Log::Warning(Where() + ": tile_resolution " + std::to_string(tile_resolution) +
                     " is not 2^m + 1 between 3 and " + std::to_string(std::min(kMaxTileResolution, map.resolution)) +
                     "; " + std::to_string(resolution) + " is used");
    }
    // The order matters: the tiles are built from the field, and EnsureCollider hands the same
    // field on to the collider.
    field_ = HeightField::FromMap(map, size);
    tiles_ = TerrainTileSet::Build(*field_, resolution);
    BuildMaterial();
    EnsureCollider();
    return !tiles_.Empty();
}

std::shared_ptr<Texture2D> Terrain::LoadTexture(const std::string& path, const std::string& field) const
{
    // The first extension found decides: a .png that cannot be decoded returns null even if a .jpg
    // lies beside it. The warning below is for a path with no file at all.
    for (const char* extension : {".png", ".jpg", ".jpeg"}) {
        if (const auto file = Resources::Locate(path + extension)) {
            auto texture = Texture2D::LoadFromFile(*file);
            if (texture != nullptr) {
                texture->name = path;
            }
            return texture;
        }
    }
    Log::Warning(Where() + ": " + field + ": no texture '" + path + "' (" +
                 (Resources::ResourceFolder() / (path + ".png")).string() + ")");
    return nullptr;
}

void Terrain::BuildMaterial()
{
    material_ = std::make_shared<Material>(kShaderName);
    material_->name = "Terrain (" + GetObject().Name() + ")";
    if (layers.size() > static_cast<std::size_t>(kMaxLayers)) {
        Log::Warning(Where() + ": " + std::to_string(layers.size()) + " layers; the first " +
                     std::to_string(kMaxLayers) + " are drawn");
    }
    std::shared_ptr<Texture2D> control;
    if (!control_map.empty()) {
        control = LoadTexture(control_map, "control_map");
        if (control != nullptr) {
            // Clamping keeps the weights at one edge of the terrain from blending with those of
            // the opposite edge.
            control->wrap_mode = TextureWrapMode::Clamp;
            control->filter_mode = FilterMode::Bilinear;
        }
    }
    material_->SetTexture("_Control", control != nullptr ? control : FirstLayerOnly());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMaxLayers); ++i) {
        std::shared_ptr<Texture2D> texture;
        // Used for slots without a layer and for a bad tile_size; a terrain 200 units wide then
        // repeats the texture 25 times.
        float repeat = 8.0f;
        if (i < layers.size()) {
            const TerrainLayer& layer = layers[i];
            if (!layer.texture.empty()) {
                texture = LoadTexture(layer.texture, "layers[" + std::to_string(i) + "].texture");
            }
            if (IsPositiveFinite(layer.tile_size)) {
                repeat = layer.tile_size;
            } else {
                Log::Warning(Where() + ": layers[" + std::to_string(i) + "].tile_size must be above zero; 8 is used");
            }
        }
        // Layers tile across the ground, so they must repeat; the shared white texture is not
        // touched, since other users sample it too.
        if (texture != nullptr) {
            texture->wrap_mode = TextureWrapMode::Repeat;
            texture->filter_mode = FilterMode::Trilinear;
        }
        // Every slot gets a texture, also those without a layer or whose file failed to load.
        material_->SetTexture(kSplatNames[i], texture != nullptr ? texture : Texture2D::WhiteTexture());
        // the UVs run 0..1 over the terrain: one repetition per tile_size world units
        material_->SetVector(kSplatScaleNames[i], Vector4(size.x / repeat, size.z / repeat, 0.0f, 0.0f));
    }
    SetSharedMaterial(material_);
}

void Terrain::EnsureCollider()
{
    // Checked first so that a repeated load replaces the heights of the collider made here; the
    // lookup below could find that same collider and leave its old heights in place.
    if (HeightFieldCollider* added = added_collider_.Get()) {
        added->SetHeightMap(height_map, size, field_);
        return;
    }
    if (auto* own = GetComponent<HeightFieldCollider>()) {
        // a collider of the object's data keeps its own heights; an empty one takes the terrain's
        if (own->height_map.empty() && own->Field() == nullptr) {
            own->SetHeightMap(height_map, size, field_);
        }
        return;
    }
    auto* collider = GetObject().AddComponent<HeightFieldCollider>();
    // Remembered so that the next load takes the first branch.
    added_collider_ = collider;
    if (!physic_material.empty()) {
        std::shared_ptr<PhysicMaterial> material;
        // A path that names no resource still gives a material, made from the name alone.
        if (Resources::Exists(physic_material)) {
            material = Resources::Load<PhysicMaterial>(physic_material);
        }
        if (material == nullptr) {
            material = std::make_shared<PhysicMaterial>(physic_material);
        }
        collider->SetSharedMaterial(std::move(material));
    }
    collider->SetHeightMap(height_map, size, field_);
}

Bounds Terrain::GetBounds() const
{
    // Before a successful load the bounds are a point at the object's position.
    if (tiles_.Empty()) {
        return Bounds(GetTransform().Position(), Vector3::zero);
    }
    return TransformBounds(tiles_.bounds, GetTransform().LocalToWorldMatrix());
}

void Terrain::BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera)
{
    if (tiles_.Empty() || material_ == nullptr) {
        return;
    }
    const Matrix4x4& to_world = GetTransform().LocalToWorldMatrix();
    // The tiles' bounds are in the terrain's space, so the camera is brought there for choosing
    // levels.
    const Vector3 viewer = GetTransform().WorldToLocalMatrix().MultiplyPoint3x4(camera.position);
    // The camera matrix applies first, then the projection, which gives planes in world space;
    // each tile's bounds are moved there for the test.
    const Frustum frustum(camera.projection * camera.world_to_camera);
    for (const TerrainTile& tile : tiles_.tiles) {
        const Bounds world = TransformBounds(tile.bounds, to_world);
        if (!frustum.Intersects(world)) {
            continue;
        }
        const int level = tiles_.LevelFor(tile, viewer, QualitySettings::lod_bias);
        DrawItem item = MakeItem(*material_, camera, world.center);
        // Ends the loop instead of skipping one tile, since all tiles share this material.
        if (item.variant->shader == nullptr) {
            return;
        }
        // The item holds a plain pointer while the tile keeps the mesh, so items must not be used
        // after a new load replaces the tiles.
        item.mesh = tile.levels[static_cast<std::size_t>(level)].get();
        item.sub_mesh = 0;
        item.local_to_world = to_world;
        out.push_back(item);
    }
}

} // namespace engine
