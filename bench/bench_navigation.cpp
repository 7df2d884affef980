// engine/navigation against Detour called directly, on the same baked mesh (a 100 by 100 yard with 60 crates):
// 1,000 nearest-point queries and 100 paths. Each iteration runs ours (the reported time) and the direct version;
// `direct_ns` is the direct time per query and `ratio` is ours / direct.
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Converts to floating-point seconds, so no fraction of a clock tick is rounded away.
double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Bakes one scene and holds it twice: in the engine's global navigation state and in a separate
// Detour mesh made from the same tiles. As construction and destruction both reset that global
// state, only one Yard may exist at a time.
struct Yard
{
    std::shared_ptr<engine::NavMeshData> data;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    Yard()
    {
        // Clears objects and navigation data first, so that nothing left from earlier gets into
        // the bake.
        engine::Loop::Reset();
        engine::NavMesh::Reset();
        auto box = [](const engine::Vector3& centre, const engine::Vector3& size) {
            engine::Object* o = engine::Object::Create("Box");
            o->transform.SetPosition(centre);
            o->AddComponent<engine::BoxCollider>()->SetSize(size);
        };
        // The floor is 1 thick and centred at -0.5, so its top lies at height 0. The crates are 2
        // high and centred at 1, so they stand on it from 0 to 2.
        box({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
        std::mt19937 random(3);
        std::uniform_real_distribution<float> place(-45.0f, 45.0f);
        std::uniform_real_distribution<float> side(1.0f, 4.0f);
        for (int i = 0; i < 60; ++i) {
            // A crate's centre is at most 45 from the middle and its half side at most 2, so it
            // ends by 47 and stays on the floor, which reaches 50. Crates may overlap.
            box({place(random), 1.0f, place(random)}, {side(random), 2.0f, side(random)});
        }
        // The bake has to follow the last box, as it takes the scene as it stands.
        data = engine::NavMesh::BakeScene(*engine::SceneManager::GetActiveScene(), {}, engine::NavMesh::kAllAreas);
        engine::NavMesh::AddNavMeshData(data);

        // the same tiles in a Detour mesh of our own
        const engine::NavMeshData::RawTiles raw = data->Tiles();
        // The grid has to match the one the tiles were baked for, because Detour finds a tile by
        // origin and tile size. Its tileHeight is the extent along z, hence tile_depth.
        dtNavMeshParams params{};
        params.orig[0] = raw.origin.x;
        params.orig[1] = raw.origin.y;
        params.orig[2] = raw.origin.z;
        params.tileWidth = raw.tile_width;
        params.tileHeight = raw.tile_depth;
        params.maxTiles = raw.max_tiles;
        params.maxPolys = raw.max_polygons;
        mesh = dtAllocNavMesh();
        mesh->init(&params);
        for (const auto& tile : raw.tiles) {
            // addTile writes links into the buffer it is given, so each mesh needs its own copy.
            // DT_TILE_FREE_DATA hands that copy to the mesh, which releases it with dtFree; it
            // must therefore come from dtAlloc.
            auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
            std::memcpy(copy, tile.data(), tile.size());
            mesh->addTile(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr);
        }
        // 4096 is the size of the search's node pool, which bounds how far one path search can
        // spread.
        query = dtAllocNavMeshQuery();
        query->init(mesh, 4096);
        // Admits each polygon that has at least one flag set, as the counterpart of kAllAreas on
        // the engine side.
        filter.setIncludeFlags(0xffff);
    }

    ~Yard()
    {
        // The query keeps a pointer to the mesh, so it goes first. Freeing the mesh also frees the
        // tile copies.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        engine::NavMesh::Reset();
        engine::Loop::Reset();
    }
};

// The same seed gives the same points on every run. They stay within 48 of the middle, inside the
// floor's 50, and at heights up to 1.5, so some can fall inside a crate.
std::vector<engine::Vector3> Points(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> across(-48.0f, 48.0f);
    std::uniform_real_distribution<float> up(0.0f, 1.5f);
    std::vector<engine::Vector3> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({across(random), up(random), across(random)});
    }
    return points;
}

void BM_1000NearestPoints(benchmark::State& state)
{
    Yard yard;
    const auto points = Points(1000, 5);
    // Half sizes: the search box reaches 2 to each side of the point.
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    double ours_total = 0;
    double direct_total = 0;
    int ours_found = 0;
    int direct_found = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (const engine::Vector3& p : points) {
            engine::NavMeshHit hit;
            ours_found += engine::NavMesh::SamplePosition(p, hit, 2.0f, engine::NavMesh::kAllAreas) ? 1 : 0;
            benchmark::DoNotOptimize(hit.position);
        }
        const auto b = Clock::now();
        for (const engine::Vector3& p : points) {
            const float centre[3] = {p.x, p.y, p.z};
            dtPolyRef ref = 0;
            float nearest[3];
            yard.query->findNearestPoly(centre, extents, &yard.filter, &ref, nearest);
            // The corners of the box are about 3.46 away, so the squared distance is checked
            // against 2 * 2 = 4 to keep to the radius given to SamplePosition. The test of ref
            // comes first because nearest is only filled in when a polygon was found.
            direct_found += ref != 0 && dtVdistSqr(centre, nearest) <= 4.0f ? 1 : 0;
            benchmark::DoNotOptimize(nearest);
        }
        const auto c = Clock::now();
        ours_total += Seconds(a, b);
        direct_total += Seconds(b, c);
        // Only the engine's share is reported as the iteration's time; the direct share shows up
        // in the counters alone.
        state.SetIterationTime(Seconds(a, b));
    }
    const double queries = static_cast<double>(state.iterations()) * 1000.0;
    // Seconds over all queries become nanoseconds for one: 0.05 s over 100 iterations is 0.05 /
    // 100000 * 1e9 = 500.
    state.counters["ours_ns"] = ours_total / queries * 1e9;
    state.counters["direct_ns"] = direct_total / queries * 1e9;
    state.counters["ratio"] = direct_total > 0 ? ours_total / direct_total : 0;
    // The mean number of hits out of 1000 points. Comparing it with direct_found shows whether
    // both versions do the same work.
    state.counters["found"] = ours_found / static_cast<double>(state.iterations());
    state.counters["direct_found"] = direct_found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_1000NearestPoints)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

void BM_100Paths(benchmark::State& state)
{
    Yard yard;
    const auto from = Points(100, 8);
    const auto to = Points(100, 9);
    // Narrower sideways than in the nearest-point benchmark: 1 along x and z, 2 up and down.
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    double ours_total = 0;
    double direct_total = 0;
    std::size_t ours_corners = 0;
    std::size_t direct_corners = 0;
    engine::NavMeshPath path;
    // Room for 256 polygons and 256 corners of three floats each, matching the limits passed to
    // Detour below. The buffers are reused, so the direct version allocates none per path.
    dtPolyRef polys[256];
    float corners[3 * 256];
    unsigned char flags[256];
    dtPolyRef refs[256];
    for (auto _ : state) {
        const auto a = Clock::now();
        for (std::size_t i = 0; i < from.size(); ++i) {
            engine::NavMesh::CalculatePath(from[i], to[i], engine::NavMesh::kAllAreas, path);
            ours_corners += path.Corners().size();
        }
        const auto b = Clock::now();
        for (std::size_t i = 0; i < from.size(); ++i) {
            const float start[3] = {from[i].x, from[i].y, from[i].z};
            const float end[3] = {to[i].x, to[i].y, to[i].z};
            dtPolyRef start_ref = 0;
            dtPolyRef end_ref = 0;
            float start_point[3];
            float end_point[3];
            yard.query->findNearestPoly(start, extents, &yard.filter, &start_ref, start_point);
            yard.query->findNearestPoly(end, extents, &yard.filter, &end_ref, end_point);
            // An end with no polygon in its box has no path. The pair adds no corners but still
            // counts among the 100 when the averages are taken.
            if (start_ref == 0 || end_ref == 0) {
                continue;
            }
            int count = 0;
            // If the end cannot be reached, Detour returns the way to the polygon nearest to it,
            // so count can be above 0 for a partial path.
            yard.query->findPath(start_ref, end_ref, start_point, end_point, &yard.filter, polys, &count, 256);
            int corner_count = 0;
            if (count > 0) {
                // Option 0 asks for turning points only, without extra points at polygon borders.
                // An unobstructed straight line gives 2 corners, its start and its end.
                yard.query->findStraightPath(start_point, end_point, polys, count, corners, flags, refs, &corner_count,
                                             256, 0);
            }
            direct_corners += static_cast<std::size_t>(corner_count);
        }
        const auto c = Clock::now();
        ours_total += Seconds(a, b);
        direct_total += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    const double paths = static_cast<double>(state.iterations()) * 100.0;
    state.counters["ours_ns"] = ours_total / paths * 1e9;
    state.counters["direct_ns"] = direct_total / paths * 1e9;
    state.counters["ratio"] = direct_total > 0 ? ours_total / direct_total : 0;
    // Mean corners per path; a gap to direct_corners would mean that the two versions return
    // different paths and the ratio compares unequal work.
    state.counters["corners"] = static_cast<double>(ours_corners) / paths;
    state.counters["direct_corners"] = static_cast<double>(direct_corners) / paths;
}
// The fixed 50 iterations make 5000 paths for each version.
BENCHMARK(BM_100Paths)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
