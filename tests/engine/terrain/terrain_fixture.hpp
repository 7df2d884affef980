/*
 * Writes the files of a small hilly terrain into a temporary content folder and supplies the scene
 * JSON that refers to them. TerrainTest points the resource root at that folder, fills it and
 * installs physics, render and terrain; a test then passes TerrainObjectJson to Build and works on
 * the object it returns. HillValue both fills the height map and gives the heights tests expect,
 * so a changed formula moves both sides together.
 */
#pragma once
// A terrain's files in a content folder of its own (a 65 x 65 height map of rolling hills, a control map whose
// left half is grass and right half dirt, the two textures), and the engine modules a terrain needs.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/terrain/terrain.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/png_writer.hpp"
#include "tests/support/temp_dir.hpp"

namespace kvtest {

// 65 samples a side make 64 cells, so with a size of 64 one pixel step is one world unit.
inline constexpr int kMapSide = 65;
// This size and the corner below are written out again as plain numbers in TerrainObjectJson,
// while tests compute expected points from the constants: change both places together.
inline const engine::Vector3 kTerrainSize(64.0f, 10.0f, 64.0f);
inline const engine::Vector3 kTerrainCorner(10.0f, 2.0f, -5.0f);
inline const engine::Color32 kGrass(60, 150, 40, 255);
inline const engine::Color32 kDirt(150, 90, 40, 255);

// the height map's value at column i, row j
inline std::uint16_t HillValue(int i, int j)
{
    // h stays within 0.2 to 0.8, so the product lies between 13107 and 52428 and fits 16 bits
    // without clamping. At (0, 0) h is 0.5, and 32767.5 rounds to 32768.
    const double h = 0.5 + 0.3 * std::sin(i * 0.3) * std::cos(j * 0.2);
    return static_cast<std::uint16_t>(std::lround(h * 65535.0));
}

inline void WriteTerrainFiles(const std::filesystem::path& content)
{
    std::vector<std::uint16_t> heights;
    for (int j = 0; j < kMapSide; ++j) {
        for (int i = 0; i < kMapSide; ++i) {
            heights.push_back(HillValue(i, j));
        }
    }
    WriteFile(content / "Resources/Terrain/Test_Height.png", HeightMapPng(kMapSide, heights));
    // 8 x 8: r (grass) on the left half (small x), g (dirt) on the right half
    std::vector<std::uint8_t> control;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            control.insert(control.end(), {static_cast<std::uint8_t>(x < 4 ? 255 : 0),
                                           static_cast<std::uint8_t>(x < 4 ? 0 : 255), 0, 0});
        }
    }
    WriteFile(content / "Resources/Terrain/Test_Control.png", RgbaPng(8, 8, control));
    for (const auto& [name, c] : {std::pair{"Grass", kGrass}, std::pair{"Dirt", kDirt}}) {
        std::vector<std::uint8_t> pixels;
        for (int k = 0; k < 16; ++k) {
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
        WriteFile(content / "Resources/Textures" / (std::string(name) + ".png"), RgbaPng(4, 4, pixels));
    }
}

// the terrain object as a scene file holds it
inline std::string TerrainObjectJson(const std::string& height_map = "Terrain/Test_Height",
                                     const std::string& extra_fields = "")
{
    // extra_fields is pasted as raw text after the Terrain's last field, so it must start with a
    // comma, or with }} to end the Terrain and open another component, which the closing brackets
    // here then finish.
    return R"({"objects": [{"id": 1, "name": "Ground", "layer": 8,
        "position": {"x": 10, "y": 2, "z": -5},
        "components": [{"type": "Terrain", "id": 2, "fields": {
            "height_map": ")" +
           height_map + R"(", "size": {"x": 64, "y": 10, "z": 64},
            "control_map": "Terrain/Test_Control",
            "layers": [{"texture": "Textures/Grass", "tile_size": 4}, {"texture": "Textures/Dirt", "tile_size": 4}],
            "tile_resolution": 17, "physic_material": "Ground")" +
           extra_fields + R"(}}]}]})";
}

class TerrainTest : public EngineTest
{
protected:
    TempDir dir;
    // Read while the fixture is constructed, before SetUp changes the root.
    std::filesystem::path previous_root = engine::Resources::ContentRoot();

    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Resources::SetContentRoot(dir.Path());
        WriteTerrainFiles(dir.Path());
        engine::Physics::Install();
        engine::Physics::Reset();
        engine::Render::Install();
        engine::Render::Reset();
        engine::Terrain::Install();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        engine::Physics::Reset();
        engine::Render::Reset();
        engine::Resources::SetContentRoot(previous_root);
    }

    static engine::Object* Build(const std::string& json)
    {
        std::string error;
        const auto parsed = engine::Template::Parse(engine::Json::parse(json), "Test_Scene.json", &error);
        // EXPECT and not ASSERT, whose bare return does not compile in a function that returns a
        // pointer; callers check for null.
        EXPECT_NE(parsed, nullptr) << error;
        if (parsed == nullptr) {
            return nullptr;
        }
        const auto roots = parsed->Build();
        return roots.empty() ? nullptr : roots.front();
    }
};

} // namespace kvtest
