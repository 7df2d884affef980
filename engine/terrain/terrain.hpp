#pragma once
// Terrain: the ground of a world from one height map. At load it reads the map (engine/assets/height_map.hpp for
// the file and the convention shared with the collider), makes the drawn tiles at every level of detail
// (terrain_tiles.hpp), blends up to four ground textures by a control map in its splat material, and gives the
// object a HeightFieldCollider over the same heights when it has none. The object's position is the corner at
// pixel (0, 0); its layer is the ground's layer for cameras and rays alike.
//
// The control map is an RGBA PNG of any size laid over the terrain like the height map (its top-left pixel at
// the object's position, its rows along +z): channels r, g, b, a are the weights of layers 0..3. Without one the
// first layer covers everything.
//
// Each camera draws the tiles in its view, each at the level its distance asks (QualitySettings::lod_bias keeps
// finer levels further out).

#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/terrain/terrain_tiles.hpp"

namespace engine {

struct HeightMap;

// One ground texture and the world size of one repetition of it.
struct TerrainLayer
{
    // resource path of a PNG or JPEG ("Textures/Grass")
    std::string texture;
    float tile_size = 8.0f;

    KV_FIELDS(TerrainLayer, texture, tile_size)
};

class Terrain final : public Renderer
{
    KV_COMPONENT(Terrain, Renderer)
public:
    static constexpr int kMaxLayers = 4;
    static constexpr int kDefaultTileResolution = 33;
    static constexpr int kMaxTileResolution = 129;
    // the splat shader and its properties
    static constexpr const char* kShaderName = "Nature/Terrain/Splat";

    // edited fields
    // resource path of the 16-bit greyscale height map
    std::string height_map;
    // x and z: extent in world units; y: the height of the value 65535
    Vector3 size = Vector3(100.0f, 10.0f, 100.0f);
    // resource path of the RGBA control map; empty: layer 0 everywhere
    std::string control_map;
    std::vector<TerrainLayer> layers;
    // vertices per tile side: 2^m + 1 (another value is rounded down to one, with a warning)
    int tile_resolution = kDefaultTileResolution;
    // the added collider's physic material: a PhysicMaterial record by resource path, else a material of that name
    std::string physic_material;

    KV_FIELDS(Terrain, height_map, size, control_map, layers, tile_resolution, physic_material)

    // Loads the ground from the fields when height_map is set (scene and template data).
    void Awake() override;
    // Reads the maps and textures the fields name and builds the tiles, the material and (when the object has
    // none) the collider again. False, with one error naming the file, when the height map cannot be read.
    bool Load();
    // The same from a height map in memory (textures still by the fields).
    bool Load(const HeightMap& map);

    bool IsLoaded() const { return !tiles_.Empty(); }
    const TerrainTileSet& Tiles() const { return tiles_; }
    const std::shared_ptr<const HeightField>& Field() const { return field_; }
    const std::shared_ptr<Material>& SplatMaterial() const { return material_; }

    // Renderer
    Bounds GetBounds() const override;
    void BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera) override;

    // Registers the component type.
    static void Install();

private:
    // "Terrain on 'name' (scene S)" for messages
    std::string Where() const;
    std::shared_ptr<Texture2D> LoadTexture(const std::string& path, const std::string& field) const;
    void BuildMaterial();
    void EnsureCollider();

    std::shared_ptr<const HeightField> field_;
    // the collider this terrain added (it follows every load); a collider of the object's own data is left alone
    Ref<HeightFieldCollider> added_collider_;
    TerrainTileSet tiles_;
    std::shared_ptr<Material> material_;
};

} // namespace engine
