// Queries on the navigation meshes in use, and the meshes of loaded scenes.
#include "engine/navigation/nav_mesh.hpp"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/navigation/internal/detour.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

// Defaults for bakes at scene load, and for NavBakeRecord when a scene has no settings file. Reset
// sets the same values again, so a changed default must be changed there too.
NavMeshBuildSettings NavMesh::bake_settings;
int NavMesh::bake_layer_mask = ~0;
bool NavMesh::bake_missing_on_load = true;

namespace {

// numbers in warnings, written short ("0.5", "nan")
std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// the longest path, in polygons and in corners
constexpr int kMaxPath = 256;
// how far a boundary edge is looked for
constexpr float kEdgeSearchRadius = 50.0f;

struct Instance
{
    int id;
    std::shared_ptr<const NavMeshData> data;
};

// State shared by the queries and the scene callbacks. The order of instances matters: of two
// meshes equally near a point, the one added earlier wins, because later ones must be strictly
// nearer.
struct Runtime
{
    std::vector<Instance> instances;
    // Starts at 1, leaving 0 to mean that no mesh was added. Reset does not rewind it, so an old
    // id cannot remove a newer mesh.
    int next_id = 1;
    float costs[NavMesh::kAreaCount];
    // meshes added for loaded scenes, by scene handle
    std::map<int, int> scene_meshes;
    int loaded_subscription = 0;
    int unloaded_subscription = 0;
    // a scene loaded for the offline bake gets no mesh at load
    bool baking_offline = false;

    Runtime() { std::fill(std::begin(costs), std::end(costs), 1.0f); }
};

Runtime& RT()
{
    static Runtime runtime;
    return runtime;
}

dtQueryFilter Filter(int area_mask)
{
    dtQueryFilter filter;
    // Detour lets a polygon pass when its flags share a bit with these. Flags are 16 bits wide, so
    // a mask of ~0 becomes 0xFFFF, and an empty mask admits nothing.
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(area_mask) & 0xFFFFu));
    filter.setExcludeFlags(0);
    for (int a = 0; a < NavMesh::kAreaCount; ++a) {
        // Costs are copied at each query, so SetAreaCost takes effect from the next one.
        filter.setAreaCost(a, RT().costs[a]);
    }
    return filter;
}

bool FinitePoint(const char* query, const Vector3& p)
{
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
        return true;
    }
    Log::Warning(std::string("NavMesh.") + query + ": point " + ToString(p) + " is not finite; nothing is found");
    return false;
}

// The nearest point of any polygon in a box around centre, by straight distance.
class NearestQuery : public dtPolyQuery
{
public:
    NearestQuery(const dtNavMeshQuery& query, const float* centre) : query_(query), centre_(centre) {}

    // Detour hands polygons over in batches, possibly several per search, so the best result is
    // kept in the members across calls. Distances stay squared here, and a tie keeps the polygon
    // seen first.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i) {
            float point[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], centre_, point, nullptr))) {
                continue;
            }
            const float d = dtVdistSqr(centre_, point);
            if (d < best_distance) {
                best_distance = d;
                best = refs[i];
                dtVcopy(best_point, point);
            }
        }
    }

    dtPolyRef best = 0;
    float best_distance = Mathf::Infinity;
    float best_point[3] = {};

private:
    const dtNavMeshQuery& query_;
    const float* centre_;
};

// The result of a nearest-point search; ref 0 means nothing was found. mesh is borrowed from an
// instance in Runtime and holds only while that data stays alive, and ref means something only to
// that mesh.
struct Found
{
    const NavMeshData::Impl* mesh = nullptr;
    dtPolyRef ref = 0;
    Vector3 point;
    float distance = Mathf::Infinity;
};

Found Nearest(const Vector3& source, const Vector3& half_extents, const dtQueryFilter& filter,
              const NavMeshData::Impl* only = nullptr)
{
    Found best;
    const float centre[3] = {source.x, source.y, source.z};
    const float half[3] = {half_extents.x, half_extents.y, half_extents.z};
    for (const Instance& instance : RT().instances) {
        const NavMeshData::Impl* mesh = &instance.data->Detour();
        if (only != nullptr && mesh != only) {
            continue;
        }
        NearestQuery query(*mesh->query, centre);
        // The box only picks candidate polygons by their bounds, so the point found may lie
        // outside it. Callers with a strict limit must check the distance themselves, as
        // SamplePosition does.
        mesh->query->queryPolygons(centre, half, &filter, &query);
        if (query.best != 0 && std::sqrt(query.best_distance) < best.distance) {
            best.mesh = mesh;
            best.ref = query.best;
            best.point = {query.best_point[0], query.best_point[1], query.best_point[2]};
            best.distance = std::sqrt(query.best_distance);
        }
    }
    return best;
}

// how near the mesh a path's ends and an edge search's start must be: an agent's height, and its width sideways
Vector3 EndExtents(const NavMeshBuildSettings& s)
{
    // These are half extents, reaching this far to each side: a radius of 0.3 doubles to 0.6 and
    // is raised to 1, a radius of 0.8 gives 1.6.
    const float across = std::max(2.0f * s.agent_radius, 1.0f);
    return {across, s.agent_height, across};
}

// The nearest point on any mesh in use within that mesh's end extents.
Found NearestEnd(const Vector3& source, const dtQueryFilter& filter, const NavMeshData::Impl* only = nullptr)
{
    Found best;
    for (const Instance& instance : RT().instances) {
        const NavMeshData::Impl* mesh = &instance.data->Detour();
        if (only != nullptr && mesh != only) {
            continue;
        }
        // Each mesh is searched by itself because its extents come from the agent it was baked
        // for.
        const Found f = Nearest(source, EndExtents(mesh->settings), filter, mesh);
        if (f.ref != 0 && f.distance < best.distance) {
            best = f;
        }
    }
    return best;
}

int AreaBit(const NavMeshData::Impl& mesh, dtPolyRef ref)
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.mesh->getTileAndPolyByRef(ref, &tile, &poly))) {
        return 0;
    }
    // Area 3 gives 8, the same form as the area masks callers pass in; a ref the mesh does not
    // know gives 0 above.
    return 1 << poly->getArea();
}

// The queries that fill a hit start with this, so an early return leaves an infinite position and
// distance and nothing from an earlier call.
void Miss(NavMeshHit& hit)
{
    hit = NavMeshHit{};
    hit.position = Vector3::positive_infinity;
    hit.distance = Mathf::Infinity;
}

void Visit(const Object& o, const std::function<void(const Object&)>& visitor)
{
    // An inactive object ends the walk for its whole subtree, since nothing below it can be active
    // in the hierarchy.
    if (!o.ActiveInHierarchy()) {
        return;
    }
    visitor(o);
    for (const auto& child : o.Children()) {
        Visit(*child, visitor);
    }
}

void OnSceneLoaded(Scene& scene)
{
    Runtime& rt = RT();
    if (rt.baking_offline) {
        return;
    }
    const std::filesystem::path file = NavMesh::BakedFileOf(scene.Name());
    std::shared_ptr<const NavMeshData> data;
    std::error_code ec;
    // A file that exists but does not load leaves the scene without a mesh: the bake at load is
    // only for a missing file.
    if (std::filesystem::exists(file, ec)) {
        data = NavMeshData::LoadFile(file);
    } else if (NavMesh::bake_missing_on_load) {
        // Checked first so that a scene with nothing to bake gets a plain message and does not
        // reach Bake. BakeScene collects the triangles again.
        if (NavMesh::CollectSources(NavMesh::bake_layer_mask, &scene).empty()) {
            Log::Info("NavMesh: scene '" + scene.Name() +
                      "' has no static colliders to bake; it has no navigation mesh");
            return;
        }
        data = NavMesh::BakeScene(scene, NavMesh::bake_settings, NavMesh::bake_layer_mask);
        if (data) {
            Log::Info("NavMesh: scene '" + scene.Name() + "' has no baked mesh at " + file.string() +
                      "; baked at load");
        }
    }
    if (data) {
        // The id is kept under the scene's handle so that unloading finds it; a mesh added
        // directly through AddNavMeshData has no entry here and does not go with a scene.
        rt.scene_meshes[scene.Handle()] = NavMesh::AddNavMeshData(std::move(data));
    }
}

void OnSceneUnloaded(Scene& scene)
{
    Runtime& rt = RT();
    const auto it = rt.scene_meshes.find(scene.Handle());
    if (it != rt.scene_meshes.end()) {
        NavMesh::RemoveNavMeshData(it->second);
        rt.scene_meshes.erase(it);
    }
}

} // namespace

void NavMesh::Install()
{
    Runtime& rt = RT();
    // a loop reset clears scene subscriptions, so this subscribes anew each time (and never twice)
    SceneManager::scene_loaded.Unsubscribe(rt.loaded_subscription);
    SceneManager::scene_unloaded.Unsubscribe(rt.unloaded_subscription);
    rt.loaded_subscription =
        SceneManager::scene_loaded.Subscribe([](Scene& scene, LoadSceneMode) { OnSceneLoaded(scene); });
    rt.unloaded_subscription = SceneManager::scene_unloaded.Subscribe([](Scene& scene) { OnSceneUnloaded(scene); });
}

void NavMesh::Reset()
{
    Runtime& rt = RT();
    // Subscriptions and the id counter are left alone; Install renews the former.
    rt.instances.clear();
    rt.scene_meshes.clear();
    std::fill(std::begin(rt.costs), std::end(rt.costs), 1.0f);
    bake_settings = NavMeshBuildSettings();
    bake_layer_mask = ~0;
    bake_missing_on_load = true;
}

int NavMesh::AddNavMeshData(std::shared_ptr<const NavMeshData> data)
{
    if (!data) {
        return 0;
    }
    Runtime& rt = RT();
    const int id = rt.next_id++;
    rt.instances.push_back({id, std::move(data)});
    return id;
}

void NavMesh::RemoveNavMeshData(int id)
{
    std::erase_if(RT().instances, [id](const Instance& i) { return i.id == id; });
}

void NavMesh::RemoveAllNavMeshData()
{
    RT().instances.clear();
    RT().scene_meshes.clear();
}

int NavMesh::NavMeshDataCount()
{
    return static_cast<int>(RT().instances.size());
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float max_distance, int area_mask)
{
    Miss(hit);
    if (!FinitePoint("SamplePosition", source)) {
        return false;
    }
    if (std::isnan(max_distance) || max_distance < 0.0f) {
        Log::Warning("NavMesh.SamplePosition: distance " + Number(max_distance) +
                     " must be zero or more; nothing is found");
        return false;
    }
    // The limit may be infinite, which cannot serve as a box size, so the box is capped; the check
    // below still uses the limit as given.
    const float reach = std::min(max_distance, 1e5f);
    const Found f = Nearest(source, {reach, reach, reach}, Filter(area_mask));
    // The box reaches further in its corners than the limit: with a limit of 1, a point off by 0.9
    // in both x and z lies inside the box but 1.27 away, and is refused.
    if (f.ref == 0 || f.distance > max_distance) {
        return false;
    }
    hit.position = f.point;
    hit.normal = Vector3::up;
    hit.distance = f.distance;
    hit.mask = AreaBit(*f.mesh, f.ref);
    hit.hit = true;
    return true;
}

bool NavMesh::FindClosestEdge(const Vector3& source, NavMeshHit& hit, int area_mask)
{
    Miss(hit);
    if (!FinitePoint("FindClosestEdge", source)) {
        return false;
    }
    const dtQueryFilter filter = Filter(area_mask);
    const Found start = NearestEnd(source, filter);
    if (start.ref == 0) {
        return false;
    }
    const float centre[3] = {start.point.x, start.point.y, start.point.z};
    float distance = 0.0f;
    float position[3];
    float normal[3];
    const dtStatus status = start.mesh->query->findDistanceToWall(start.ref, centre, kEdgeSearchRadius, &filter,
                                                                  &distance, position, normal);
    // When no edge lies within the radius, Detour reports the radius itself as the distance, so
    // reaching it counts as no edge.
    if (dtStatusFailed(status) || distance >= kEdgeSearchRadius) {
        return false;
    }
    hit.position = {position[0], position[1], position[2]};
    hit.normal = {normal[0], normal[1], normal[2]};
    // Measured from the caller's point, not from the point on the mesh where the search began, so
    // it includes the gap between the two. The mask below is that of the starting polygon.
    hit.distance = Vector3::Distance(source, hit.position);
    hit.mask = AreaBit(*start.mesh, start.ref);
    hit.hit = true;
    return true;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int area_mask)
{
    Miss(hit);
    if (!FinitePoint("Raycast", source) || !FinitePoint("Raycast", target)) {
        return false;
    }
    const dtQueryFilter filter = Filter(area_mask);
    const Found start = NearestEnd(source, filter);
    if (start.ref == 0) {
        return false;
    }
    const float from[3] = {start.point.x, start.point.y, start.point.z};
    const float to[3] = {target.x, target.y, target.z};
    float t = 0.0f;
    float normal[3] = {0, 0, 0};
    dtPolyRef path[kMaxPath];
    int count = 0;
    if (dtStatusFailed(start.mesh->query->raycast(start.ref, from, to, &filter, &t, normal, path, &count, kMaxPath))) {
        return false;
    }
    // Detour returns a t above 1 when nothing stops the ray. With t = 0.25, a ray from x = 0 to x
    // = 8 stops at x = 2.
    const bool blocked = t <= 1.0f;
    hit.position = blocked ? Vector3::LerpUnclamped(start.point, target, t) : target;
    hit.normal = blocked ? Vector3(normal[0], normal[1], normal[2]) : Vector3::zero;
    hit.distance = Vector3::Distance(source, hit.position);
    hit.mask = count > 0 ? AreaBit(*start.mesh, path[count - 1]) : AreaBit(*start.mesh, start.ref);
    // False covers both a clear line and a query that failed; after a clear line position is the
    // target, after a failure it stays infinite.
    hit.hit = blocked;
    return blocked;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int area_mask, NavMeshPath& path)
{
    // Cleared first, so that a failure leaves no corners and an invalid status, not the result of
    // an earlier call.
    path.corners_.clear();
    path.status_ = NavMeshPathStatus::PathInvalid;
    if (!FinitePoint("CalculatePath", source) || !FinitePoint("CalculatePath", target)) {
        return false;
    }
    const dtQueryFilter filter = Filter(area_mask);
    const Found start = NearestEnd(source, filter);
    if (start.ref == 0) {
        return false;
    }
    // The end is sought only on the start's mesh, because polygon refs and connections do not
    // carry over from one mesh to another.
    const Found end = NearestEnd(target, filter, start.mesh);
    if (end.ref == 0) {
        return false;
    }
    const dtNavMeshQuery& query = *start.mesh->query;
    const float from[3] = {start.point.x, start.point.y, start.point.z};
    float to[3] = {end.point.x, end.point.y, end.point.z};
    dtPolyRef polys[kMaxPath];
    int count = 0;
    const dtStatus status = query.findPath(start.ref, end.ref, from, to, &filter, polys, &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) {
        return false;
    }
    // The comparison also catches a path cut off at kMaxPath polygons: its last polygon is not the
    // end polygon, even though the search succeeded.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != end.ref;
    if (partial) {
        // the reachable point nearest the target
        float goal[3];
        if (dtStatusSucceed(query.closestPointOnPoly(polys[count - 1], to, goal, nullptr))) {
            dtVcopy(to, goal);
        }
    }
    float corners[3 * kMaxPath];
    unsigned char flags[kMaxPath];
    dtPolyRef refs[kMaxPath];
    int corner_count = 0;
    if (dtStatusFailed(
            query.findStraightPath(from, to, polys, count, corners, flags, refs, &corner_count, kMaxPath, 0)) ||
        corner_count == 0) {
        return false;
    }
    path.corners_.reserve(static_cast<std::size_t>(corner_count));
    for (int i = 0; i < corner_count; ++i) {
        path.corners_.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    }
    path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

void NavMesh::SetAreaCost(int area, float cost)
{
    // The path search estimates the remaining cost by straight distance, so a cost below 1 would
    // make the estimate too high and could lose the cheapest path. A refused call leaves the old
    // cost in place.
    if (area < 0 || area >= kAreaCount || !std::isfinite(cost) || cost < 1.0f) {
        Log::Warning("NavMesh.SetAreaCost: area " + std::to_string(area) + " must lie within 0..15 and cost " +
                     Number(cost) + " be 1 or more; it is refused");
        return;
    }
    RT().costs[area] = cost;
}

float NavMesh::GetAreaCost(int area)
{
    // 0 can only mean a bad index, as SetAreaCost accepts nothing below 1.
    return area >= 0 && area < kAreaCount ? RT().costs[area] : 0.0f;
}

std::vector<NavMeshBuildSource> NavMesh::CollectSources(int layer_mask, const Scene* scene)
{
    // All colliders go into this single source, so the result holds one source or none, and its
    // area stays the default.
    NavMeshBuildSource source;
    const auto collect = [&](const Object& o) {
        if ((static_cast<unsigned int>(layer_mask) & (1u << o.Layer())) == 0) {
            return;
        }
        for (Collider* c : o.GetComponents<Collider>()) {
            // A collider tied to a rigidbody may move and a trigger blocks nothing, so neither
            // belongs in a static mesh.
            if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->AttachedRigidbody() != nullptr) {
                continue;
            }
            c->AppendTriangles(source.vertices, source.indices);
        }
    };
    const auto visit_scene = [&](const Scene& s) {
        for (const auto& root : s.Roots()) {
            Visit(*root, collect);
        }
    };
    if (scene != nullptr) {
        visit_scene(*scene);
    } else {
        for (const Scene* s : SceneManager::AllScenes()) {
            visit_scene(*s);
        }
    }
    std::vector<NavMeshBuildSource> sources;
    // An empty list tells callers that there is nothing to bake.
    if (!source.indices.empty()) {
        sources.push_back(std::move(source));
    }
    return sources;
}

std::shared_ptr<NavMeshData> NavMesh::BakeScene(const Scene& scene, const NavMeshBuildSettings& settings,
                                                int layer_mask)
{
    return NavMeshData::Bake(CollectSources(layer_mask, &scene), settings, "scene '" + scene.Name() + "'");
}

std::filesystem::path NavMesh::BakedFileOf(std::string_view scene_name)
{
    return Resources::ContentRoot() / "NavMeshes" / (std::string(scene_name) + ".navmesh");
}

} // namespace engine

namespace engine {

bool NavMesh::BakeSceneFile(std::string_view scene_name, const NavMeshBuildSettings& settings, int layer_mask)
{
    // the scene is loaded only to be read: it neither loads nor bakes a mesh of its own meanwhile
    RT().baking_offline = true;
    const bool loaded = SceneManager::LoadScene(scene_name);
    // Cleared at once, whether or not the scene loaded, so that later scene loads get their meshes
    // again.
    RT().baking_offline = false;
    Scene* scene = loaded ? SceneManager::GetSceneByName(scene_name) : nullptr;
    if (scene == nullptr) {
        Log::Error("NavMesh: cannot bake scene '" + std::string(scene_name) + "': it does not load");
        return false;
    }
    const auto data = BakeScene(*scene, settings, layer_mask);
    if (!data) {
        return false;
    }
    const std::filesystem::path file = BakedFileOf(scene_name);
    if (!data->SaveFile(file)) {
        return false;
    }
    Log::Info("NavMesh: scene '" + std::string(scene_name) + "' baked to " + file.string() + " (polygons: " +
              std::to_string(data->PolygonCount()) + ", tiles: " + std::to_string(data->TileCount()) + ")");
    return true;
}

} // namespace engine
