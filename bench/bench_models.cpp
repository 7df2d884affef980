// engine/models: reading generated models (a town's worth: buildings of 4 to 16 parts of 24 x 24 quads each, with
// normals, uvs and materials) from memory and from a content folder, and loading PNG and JPEG textures with their
// import settings; then the same for the game's own content folder. Times per read or per load of everything;
// `vertices`, `files`, `models` and `textures` per iteration.
#include <benchmark/benchmark.h>

#include <stb_image_write.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/loop.hpp"
#include "engine/models/material_assets.hpp"
#include "engine/models/model.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render.hpp"
// the model tests' glTF builder and temporary folder
#include "tests/engine/models/gltf_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace engine;

// A building: `parts` nodes under one root, each a bent grid of side x side quads with its own material.
std::vector<std::uint8_t> Building(int parts, int side)
{
    kvtest::GltfBuilder b;
    tinygltf::Model& m = b.model;
    // The root is created before any part, so it takes node index 0; the line that attaches the
    // parts relies on that.
    b.Node("Building");
    for (int p = 0; p < parts; ++p) {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<float> uvs;
        std::vector<std::uint16_t> indices;
        // Both loops run up to and including side, so a grid has (side + 1) x (side + 1) vertices:
        // 25 x 25 = 625 for side 24.
        for (int y = 0; y <= side; ++y) {
            for (int x = 0; x <= side; ++x) {
                // The depth steps through 0, 0.1 and 0.2 with x * y, so the grid is not flat: x =
                // 2, y = 1 gives 2 % 3 * 0.1 = 0.2. The normals stay at +z whatever the bend.
                positions.insert(positions.end(), {static_cast<float>(x), static_cast<float>(y),
                                                   static_cast<float>((x * y) % 3) * 0.1f});
                normals.insert(normals.end(), {0, 0, 1});
                uvs.insert(uvs.end(), {static_cast<float>(x) / side, static_cast<float>(y) / side});
            }
        }
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Vertices lie row by row with a stride of side + 1, and up is the vertex one row
                // higher. With side 24, the quad at x = 2, y = 1 has i = 27 and up = 52. The
                // indices are 16 bits wide, so side may not exceed 255, where the last index is
                // 65535.
                const auto i = static_cast<std::uint16_t>(y * (side + 1) + x);
                const auto up = static_cast<std::uint16_t>(i + side + 1);
                // Two triangles per quad, both counter-clockwise seen from +z, which agrees with
                // the normals. Side 24 makes 24 * 24 * 6 = 3456 indices.
                indices.insert(indices.end(),
                               {i, static_cast<std::uint16_t>(i + 1), up, static_cast<std::uint16_t>(i + 1),
                                static_cast<std::uint16_t>(up + 1), up});
            }
        }
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.attributes["POSITION"] = b.Floats(positions, TINYGLTF_TYPE_VEC3, 3);
        prim.attributes["NORMAL"] = b.Floats(normals, TINYGLTF_TYPE_VEC3, 3);
        prim.attributes["TEXCOORD_0"] = b.Floats(uvs, TINYGLTF_TYPE_VEC2, 2);
        prim.indices =
            b.Accessor(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, indices.size());
        tinygltf::Material material;
        material.name = "Part" + std::to_string(p);
        material.pbrMetallicRoughness.baseColorFactor = {0.5, 0.4, 0.3, 1};
        m.materials.push_back(material);
        // Each pass appends exactly one material and one mesh, so p is the index of both.
        // Appending anything else to those lists would break this.
        prim.material = p;
        tinygltf::Mesh mesh;
        mesh.primitives.push_back(prim);
        m.meshes.push_back(mesh);
        const int node = b.Node("Part" + std::to_string(p), {static_cast<double>(p), 0, 0});
        // The node index has to come from Node(): the root holds slot 0, so part p is not node p.
        m.nodes[static_cast<std::size_t>(node)].mesh = p;
        m.nodes[0].children.push_back(node);
    }
    return b.Glb();
}

// A content folder with 12 buildings and 8 textures (256 x 256, half PNG and half JPEG), made once.
struct Town
{
    // Must stay declared before root, whose initializer calls folder.Path(); members are
    // initialized in the order of their declaration.
    kvtest::TempDir folder;
    std::filesystem::path root = folder.Path();
    std::vector<std::string> models;
    std::vector<std::string> textures;
    long long vertices = 0;

    // Writes every file and records its path without folder prefix or extension, the form in which
    // the benchmarks hand it to the loaders.
    Town()
    {
        for (int i = 0; i < 12; ++i) {
            // 4 parts for the first building up to 15 for the last, 114 in all.
            const int parts = 4 + i;
            models.push_back("Models/Town/Building" + std::to_string(i));
            const std::vector<std::uint8_t> glb = Building(parts, 24);
            folder.Write("Resources/" + models.back() + ".glb",
                         std::string_view(reinterpret_cast<const char*>(glb.data()), glb.size()));
            // 25 is the 24 quads of a side plus one. All twelve buildings add up to 114 * 625 =
            // 71250 vertices.
            vertices += static_cast<long long>(parts) * 25 * 25;
        }
        std::vector<unsigned char> pixels(256 * 256 * 3);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // A repeatable pattern cut to its low 8 bits: byte 1000 is (7000 ^ 1) = 7001, which
            // leaves 89.
            pixels[i] = static_cast<unsigned char>((i * 7) ^ (i >> 9));
        }
        for (int i = 0; i < 8; ++i) {
            textures.push_back("Textures/Ground" + std::to_string(i));
            const auto file = root / "Resources" / (textures.back() + (i % 2 == 0 ? ".png" : ".jpg"));
            // The stb writers open the file but do not create folders, so the folder has to exist
            // first.
            std::filesystem::create_directories(file.parent_path());
            if (i % 2 == 0) {
                // The last argument is the length of a row in bytes, 256 pixels of 3 channels. For
                // the JPEG below, the last argument is the quality instead.
                stbi_write_png(file.string().c_str(), 256, 256, 3, pixels.data(), 256 * 3);
            } else {
                stbi_write_jpg(file.string().c_str(), 256, 256, 3, pixels.data(), 90);
            }
        }
        // Import settings under the same name as Ground0.png. The other seven textures get no such
        // file.
        folder.Write("Resources/Textures/Ground0.json", R"({"wrap_mode": "Clamp", "mipmaps": false})");
    }
};

// The town is built on the first call and shared by later ones. Callers fetch it before their
// timed loop, so writing the files is not measured.
Town& TheTown()
{
    static Town town;
    return town;
}

void BM_ReadModelFromMemory(benchmark::State& state)
{
    Render::Install();
    const auto bytes = Building(static_cast<int>(state.range(0)), 24);
    long long vertices = 0;
    for (auto _ : state) {
        std::string error;
        const auto model = Model::Read(bytes, "Models/Bench", &error);
        // Starts again in each iteration, so the counter reports one read and not the sum of them
        // all.
        vertices = 0;
        for (const auto& entry : model->Meshes()) {
            vertices += entry.mesh->VertexCount();
        }
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_ReadModelFromMemory)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_LoadTownModelsAndTextures(benchmark::State& state)
{
    Render::Install();
    Town& town = TheTown();
    for (auto _ : state) {
        // a fresh cache each time: every file is read and decoded again
        Resources::SetContentRoot(town.root);
        for (const auto& path : town.models) {
            benchmark::DoNotOptimize(Models::Load(path).get());
        }
        for (const auto& path : town.textures) {
            benchmark::DoNotOptimize(TextureAssets::Load(path).get());
        }
    }
    // This total was computed while the town was written; it is not counted from the loaded
    // models. The files counter is 12 + 8 = 20 and leaves out the settings file.
    state.counters["vertices"] = static_cast<double>(town.vertices);
    state.counters["files"] = static_cast<double>(town.models.size() + town.textures.size());
}
BENCHMARK(BM_LoadTownModelsAndTextures)->Unit(benchmark::kMillisecond);

void BM_LoadCachedMesh(benchmark::State& state)
{
    Render::Install();
    Town& town = TheTown();
    // Set once, ahead of the loop: setting it inside would start a fresh cache each time and
    // measure file reading instead.
    Resources::SetContentRoot(town.root);
    // The last building is the largest, with 15 parts, but Part3 exists in all of them since the
    // smallest has Part0 to Part3. The string is joined here to keep that out of the timing.
    const std::string reference = town.models.back() + "#Part3";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Models::LoadMesh(reference).get());
    }
}
BENCHMARK(BM_LoadCachedMesh);

// Every model under Resources/Models and every picture under Resources/Textures of the game's own content folder,
// read from disk and decoded with a fresh cache each time.
void BM_LoadContentModelsAndTextures(benchmark::State& state)
{
    Render::Install();
    const std::filesystem::path content = Resources::ContentRoot();
    const std::filesystem::path folder = Resources::ResourceFolder();
    std::vector<std::string> models;
    std::vector<std::string> textures;
    std::error_code ec;
    for (const char* sub : {"Models", "Textures"}) {
        // With the error code, a missing folder yields false instead of an exception, and the
        // other folder is still searched.
        if (!std::filesystem::is_directory(folder / sub, ec)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / sub)) {
            const auto extension = entry.path().extension();
            // Turns a file into a load path: Models/Town/A.glb under the resource folder becomes
            // Models/Town/A, with forward slashes on every platform.
            const std::string path =
                std::filesystem::relative(entry.path(), folder).replace_extension().generic_string();
            // The comparison is case-sensitive, and files with other extensions, such as the .json
            // settings, are passed over.
            if (extension == ".glb") {
                models.push_back(path);
            } else if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") {
                textures.push_back(path);
            }
        }
    }
    if (models.empty() && textures.empty()) {
        state.SkipWithError("the content folder has no models or textures yet");
        return;
    }
    long long vertices = 0;
    for (auto _ : state) {
        Resources::SetContentRoot(content);
        vertices = 0;
        for (const auto& path : models) {
            // A model that comes back null adds no vertices, yet it still counts in the models
            // counter, which is the number of files found.
            if (const auto model = Models::Load(path)) {
                for (const auto& entry : model->Meshes()) {
                    vertices += entry.mesh->VertexCount();
                }
            }
        }
        for (const auto& path : textures) {
            benchmark::DoNotOptimize(TextureAssets::Load(path).get());
        }
    }
    state.counters["models"] = static_cast<double>(models.size());
    state.counters["textures"] = static_cast<double>(textures.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_LoadContentModelsAndTextures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
