// engine/render: the draw pass over a crowd (100 skinned men of 13 pieces' worth of combined mesh, 40 bones each,
// three LOD levels) and 1,000 static props, with the recording backend counting only; combining a man's 13 pieces
// into one mesh; material property writes by id. Times per frame, per combine, per write; `draws` per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_support.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace {

using namespace engine;

// a grid of quads: side x side quads, (side + 1)^2 vertices
std::shared_ptr<Mesh> Grid(int side, int bones)
{
    auto mesh = std::make_shared<Mesh>("grid");
    std::vector<Vector3> vertices;
    std::vector<BoneWeight> weights;
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            // The grid is 1 unit wide and 1.8 high whatever `side` is, so a finer grid adds
            // vertices without changing its size.
            vertices.emplace_back(static_cast<float>(x) / side, static_cast<float>(y) / side * 1.8f, 0.0f);
            BoneWeight w;
            w.weight0 = 0.7f;
            w.weight1 = 0.3f;
            // Clamping to 1 keeps the remainder defined when the caller asks for no bones. With 40
            // bones, the vertex at x = 20, y = 19 is weighted 0.7 to bone 39 and 0.3 to bone 0, so
            // indices wrap and stay in range.
            w.bone_index0 = (x + y) % std::max(1, bones);
            w.bone_index1 = (x + y + 1) % std::max(1, bones);
            weights.push_back(w);
        }
    }
    std::vector<int> triangles;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A row holds side + 1 vertices, so i + side + 1 is the vertex above i. On a side of 4
            // the first quad becomes triangles 0, 5, 6 and 0, 6, 1.
            const int i = y * (side + 1) + x;
            triangles.insert(triangles.end(), {i, i + side + 1, i + side + 2, i, i + side + 2, i + 1});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    // Weights and bind poses go in together, one identity pose per bone; a grid made with 0 bones
    // stays a static mesh and its weights are dropped.
    if (bones > 0) {
        mesh->SetBoneWeights(std::move(weights));
        mesh->SetBindPoses(std::vector<Matrix4x4>(static_cast<std::size_t>(bones), Matrix4x4::identity));
    }
    return mesh;
}

// The world is reset first, so what is created here is the whole scene. Nothing here tears it
// down; that is left to the caller.
void BuildCrowd(int men, int props)
{
    kvbench::StartRecordedWorld();
    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform.SetPosition(Vector3(10, 2, -15));
    eye->AddComponent<Camera>();

    constexpr int kBones = 40;
    // One mesh is shared by the whole crowd and by the three levels, so a farther level saves no
    // vertices and differs only in its material.
    const auto body = Grid(40, kBones); // ~1,700 vertices: a combined man
    const auto material =
        std::make_shared<Material>(Shader::Find("QD/Standard/Multiple/SH_Multiple_Skinned_4_Textures"));
    const auto lod_material =
        std::make_shared<Material>(Shader::Find("QD/Standard/Multiple/SH_Multiple_Skinned_4_Textures_LOD"));
    for (int m = 0; m < men; ++m) {
        Object* man = Object::Create("man");
        // Rows of ten, 2 apart in x and 3 in z; the integer division picks the row. Man 37 stands
        // at x = 14, z = 9.
        man->transform.SetPosition(Vector3(static_cast<float>(m % 10) * 2.0f, 0, static_cast<float>(m / 10) * 3.0f));
        std::vector<Transform*> bones;
        Transform* parent = &man->transform;
        for (int b = 0; b < kBones; ++b) {
            Object* bone = Object::Create("bone", *parent);
            bone->transform.SetLocalPosition(Vector3(0, 0.04f, 0));
            bones.push_back(&bone->transform);
            // After eight bones the chain starts again from the man: bone 7 is the end of one
            // chain and bone 8 hangs from the root. The 40 bones make five chains of depth 8, so
            // the hierarchy is branched, not one long line.
            parent = b % 8 == 7 ? &man->transform : &bone->transform;
        }
        std::vector<LOD> lods;
        // Heights fall from level to level, in the same order as the list handed to the group.
        const float heights[3] = {0.6f, 0.3f, 0.01f};
        for (int level = 0; level < 3; ++level) {
            Object* piece = Object::Create("Combine Mesh", man->transform);
            auto* skin = piece->AddComponent<SkinnedMeshRenderer>();
            skin->SetSharedMesh(body);
            skin->SetBones(bones);
            skin->SetRootBone(bones.front());
            skin->SetSharedMaterial(level == 2 ? lod_material : material);
            lods.emplace_back(heights[level], std::vector<Renderer*>{skin});
        }
        man->AddComponent<LODGroup>()->SetLODs(std::move(lods));
    }
    const auto prop_mesh = Grid(4, 0);
    const auto prop_material = std::make_shared<Material>(Shader::Find("Standard"));
    for (int p = 0; p < props; ++p) {
        Object* prop = Object::Create("prop");
        // Props stand 40 to a row from x = -20 to 19, with rows 2 apart; prop 999 lands at x = 19,
        // z = 48.
        prop->transform.SetPosition(Vector3(static_cast<float>(p % 40) - 20.0f, 0, static_cast<float>(p / 40) * 2.0f));
        prop->AddComponent<MeshFilter>()->SetSharedMesh(prop_mesh);
        prop->AddComponent<MeshRenderer>()->SetSharedMaterial(prop_material);
    }
}

void BM_DrawPassCrowd(benchmark::State& state)
{
    BuildCrowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    kvbench::StepAndCountDraws(state);
}
// The first argument is the men, the second the props. The run without props is the baseline that
// shows what 1,000 static ones add.
BENCHMARK(BM_DrawPassCrowd)->Args({100, 0})->Args({100, 1000})->Unit(benchmark::kMicrosecond);

void BM_CombineThirteenPieces(benchmark::State& state)
{
    // The pieces are made before the timed loop. Each has 13 x 13 = 169 vertices, so a combine
    // handles 2,197.
    std::vector<CombineInstance> pieces;
    for (int i = 0; i < 13; ++i) {
        pieces.push_back({Grid(12, 40), 0, Matrix4x4::Translate(Vector3(0, static_cast<float>(i) * 0.1f, 0))});
    }
    for (auto _ : state) {
        // A new mesh per iteration keeps results from piling up in one object; its construction
        // and destruction are part of the time.
        Mesh combined("Combined Meshes");
        combined.CombineMeshes(pieces, true, true);
        benchmark::DoNotOptimize(combined.VertexCount());
    }
}
BENCHMARK(BM_CombineThirteenPieces)->Unit(benchmark::kMicrosecond);

void BM_MaterialSetVectorById(benchmark::State& state)
{
    Material compose(Shader::Find("Mobile Render/Post Process/Compose"));
    // The name is turned into an id once, outside the loop, so only the write by id is timed.
    const int id = PropertyToId("_BrightnessContrast");
    float x = 0.0f;
    for (auto _ : state) {
        compose.SetVector(id, Vector4(x, 0.5f, 0, 0));
        x += 1.0f;
    }
    benchmark::DoNotOptimize(compose.GetVector(id));
}
BENCHMARK(BM_MaterialSetVectorById)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
