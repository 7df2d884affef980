// Baking navigation meshes with Recast, tile by tile, and keeping them as bytes.
#include "engine/navigation/nav_mesh_data.hpp"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/navigation/internal/detour.hpp"

namespace engine {

// Turns collider triangles into a Detour mesh ready for queries, and writes such a mesh to bytes
// and back. Bake checks the settings, flattens the sources into one triangle list, sorts the
// triangles into square tiles, runs Recast on the tiles one after another and adds the results to
// the mesh. ToBytes and FromBytes share one fixed field order with no names or tags, so a change
// to either must be made in both. Bake and FromBytes fill the same Impl and must set up its mesh
// before calling Finish, which binds the query to it. When either gives up, it returns null and
// the half-built data is released with its shared_ptr.
static_assert(std::endian::native == std::endian::little, "navigation mesh files are little-endian");

namespace {

// numbers in warnings, written short ("0.5", "nan")
std::string Number(float value)
{
    // A stream drops trailing zeros, where std::to_string would print 45 as "45.000000".
    std::ostringstream out;
    out << value;
    return out.str();
}

// Exactly eight characters without a terminating zero, so it is compared with memcmp and a known
// size, not as a C string.
constexpr char kMagic[8] = {'K', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};
// The reader finds fields by position alone, so this must change whenever the order, type or
// number of fields written by ToBytes changes.
constexpr std::uint32_t kVersion = 1;
// Detour's reference bits: tile and polygon indices share 22 of 32 (the rest tell reused slots apart)
constexpr int kReferenceBits = 22;
// At this limit a mesh has 1 << 14 = 16384 tile slots and 22 - 14 = 8 bits are left for polygons,
// which is 256 in a tile.
constexpr int kMaxTileBits = 14;
// polygons of up to six sides
constexpr int kVerticesPerPolygon = 6;

// Recast's messages, kept to explain a failed bake.
class BakeContext : public rcContext
{
public:
    // The argument turns logging on; with it off, rcContext does not call doLog and errors would
    // stay empty.
    BakeContext() : rcContext(true) {}
    // Grows for the whole bake, since one context serves all tiles; BuildTile appends its own
    // reasons in the same "; " form.
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override
    {
        // Warnings and progress messages are dropped. The length is clamped at zero because a
        // negative one would become a huge size_t.
        if (category == RC_LOG_ERROR) {
            errors +=
                (errors.empty() ? "" : "; ") + std::string(message, static_cast<std::size_t>(std::max(0, length)));
        }
    }
};

// Makes a Recast free function part of the deleter's type, so the pointers below need no stored
// function pointer and the early returns in BuildTile release what was built so far.
template <class T, void (*Free)(T*)> struct Freer
{
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The triangles of every source, with their Recast area: 0 for not walkable, else the game's area + 1.
struct Soup
{
    // Flat x, y, z triples: vertex i starts at 3 * i.
    std::vector<float> vertices;
    // Three vertex indices for a triangle, already shifted to count across all sources.
    std::vector<int> triangles;
    // One entry for a triangle, in step with triangles: triangle t has its corners at 3 * t and
    // its area at t.
    std::vector<unsigned char> areas;
};

// A single NaN or infinite coordinate would spread through the bounds into the grid size of the
// whole bake, so Gather drops a source that has one.
bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A bad source is left out whole with a warning and the bake goes on with the rest. Vertices are
// copied even if no triangle ends up using them, so they still count towards the bounds that Bake
// computes.
Soup Gather(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings, std::string_view name)
{
    Soup soup;
    // The y of a unit normal tilted by exactly the slope limit: 45 degrees gives about 0.707, and
    // flatter ground gives more, up to 1. Comparing y with this avoids an arccosine for the
    // triangles.
    const float walkable_y = std::cos(settings.agent_slope * Mathf::Deg2Rad);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const NavMeshBuildSource& source = sources[s];
        const auto count = static_cast<int>(source.vertices.size());
        const bool finite = std::all_of(source.vertices.begin(), source.vertices.end(), Finite);
        // Checked before any index is used to read a vertex below. An empty index list passes and
        // simply adds no triangles.
        const bool indexed =
            source.indices.size() % 3 == 0 &&
            std::all_of(source.indices.begin(), source.indices.end(), [count](int i) { return i >= 0 && i < count; });
        if (!finite || !indexed) {
            Log::Warning("NavMesh bake of " + std::string(name) + ": source " + std::to_string(s) +
                         (finite ? " has indices that are not triangles of its vertices" : " has a non-finite vertex") +
                         "; it is left out");
            continue;
        }
        // Forced into 0..15 because the area later becomes a bit in a 16-bit polygon flag.
        int area = source.area;
        if (area < 0 || area > 15) {
            Log::Warning("NavMesh bake of " + std::string(name) + ": source " + std::to_string(s) + " has area " +
                         std::to_string(area) + " outside 0..15; it is baked as walkable");
            area = 0;
        }
        // Must be taken before this source's vertices are appended. If 4 vertices are already
        // there, base is 4 and the source's index 2 becomes 6.
        const int base = static_cast<int>(soup.vertices.size() / 3);
        for (const Vector3& v : source.vertices) {
            soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
        }
        for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
            const Vector3& a = source.vertices[static_cast<std::size_t>(source.indices[t])];
            const Vector3& b = source.vertices[static_cast<std::size_t>(source.indices[t + 1])];
            const Vector3& c = source.vertices[static_cast<std::size_t>(source.indices[t + 2])];
            // Recast's up: the cross product of the first two edges
            const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
            if (normal.SqrMagnitude() == 0.0f) {
                continue; // degenerate
            }
            // The normal of a triangle that faces down has a negative y, so winding matters: the
            // same floor wound the other way is not walkable.
            const bool walkable = area != 1 && normal.y > walkable_y;
            soup.triangles.insert(soup.triangles.end(), {base + source.indices[t], base + source.indices[t + 1],
                                                         base + source.indices[t + 2]});
            // Triangles that are not walkable stay in the list, because walls and ceilings must
            // still fill the heightfield to block the agent. Area 0 is stored as 1 and area 2 as
            // 3, while area 1 becomes RC_NULL_AREA.
            soup.areas.push_back(walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA);
        }
    }
    return soup;
}

// The smallest number of bits whose power of two holds that many tiles: 1 gives 0, 5 gives 3 and 8
// also gives 3.
int TileBits(int tiles)
{
    int bits = 0;
    while ((1 << bits) < tiles) {
        ++bits;
    }
    return bits;
}

// A tile's polygons as Detour data, or an empty vector when the tile holds nothing walkable.
struct TileInput
{
    // The three references borrow from Bake's locals and arguments, so a TileInput must not
    // outlive the loop step that makes it.
    const Soup& soup;
    const std::vector<int>& triangles; // indices into soup triangles
    const NavMeshBuildSettings& settings;
    // Cell size along x and z in world units; ch is the cell size along y.
    float cs;
    float ch;
    // Height and climb are counted in cells of ch, radius and border in cells of cs.
    int walkable_height;
    int walkable_climb;
    int walkable_radius;
    int border;
    int tile_cells;
    // The tile's own box without the border; BuildTile widens it.
    float bmin[3];
    float bmax[3];
    // The tile's column and row. Detour calls the row y, but it runs along world z.
    int x;
    int y;
};

// True with an empty out means the tile has nothing to walk on, which is normal; false means a
// step failed and ends the bake. out is cleared first because Bake reuses one vector for all
// tiles.
bool BuildTile(const TileInput& in, BakeContext& ctx, std::vector<unsigned char>& out, int& polygon_count)
{
    out.clear();
    polygon_count = 0;
    if (in.triangles.empty()) {
        return true;
    }
    rcConfig cfg{};
    cfg.cs = in.cs;
    cfg.ch = in.ch;
    cfg.walkableSlopeAngle = in.settings.agent_slope;
    cfg.walkableHeight = in.walkable_height;
    cfg.walkableClimb = in.walkable_climb;
    cfg.walkableRadius = in.walkable_radius;
    // Recast wants this in cells: edges of at most 12 world units, so 48 cells when cs is 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / in.cs);
    cfg.maxSimplificationError = 1.3f;
    // World areas become cell counts by dividing by the area of one cell. With cs 0.25 a cell
    // covers 0.0625, so a smallest region of 2 becomes 32 cells and the merge size of 10 becomes
    // 160.
    cfg.minRegionArea = static_cast<int>(in.settings.min_region_area / (in.cs * in.cs));
    cfg.mergeRegionArea = static_cast<int>(10.0f / (in.cs * in.cs));
    cfg.maxVertsPerPoly = kVerticesPerPolygon;
    cfg.tileSize = in.tile_cells;
    cfg.borderSize = in.border;
    // The grid has the border on both sides: 64 tile cells with a border of 5 make 74.
    cfg.width = in.tile_cells + 2 * in.border;
    cfg.height = in.tile_cells + 2 * in.border;
    cfg.detailSampleDist = in.cs * 6.0f;
    cfg.detailSampleMaxError = in.ch;
    rcVcopy(cfg.bmin, in.bmin);
    rcVcopy(cfg.bmax, in.bmax);
    // The box grows with the grid, in x and z only. Both must use the same border, or the cells
    // would no longer line up with those of the neighbouring tiles.
    cfg.bmin[0] -= static_cast<float>(in.border) * in.cs;
    cfg.bmin[2] -= static_cast<float>(in.border) * in.cs;
    cfg.bmax[0] += static_cast<float>(in.border) * in.cs;
    cfg.bmax[2] += static_cast<float>(in.border) * in.cs;

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return false;
    }
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(in.triangles.size() * 3);
    areas.reserve(in.triangles.size());
    // Only the index and area lists are cut down to this tile; the indices still point into the
    // shared vertex array, which is passed whole below.
    for (const int t : in.triangles) {
        tris.insert(tris.end(), {in.soup.triangles[3 * t], in.soup.triangles[3 * t + 1], in.soup.triangles[3 * t + 2]});
        areas.push_back(in.soup.areas[static_cast<std::size_t>(t)]);
    }
    if (!rcRasterizeTriangles(&ctx, in.soup.vertices.data(), static_cast<int>(in.soup.vertices.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
        return false;
    }
    // This filter makes low steps within the climb walkable again, so it must run before the ledge
    // filter, whose result it would otherwise override. All three need the solid heightfield and
    // so come before the compact one is built.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        return false;
    }
    // The compact heightfield holds all that the later steps need, so the solid one is freed early
    // to keep peak memory down.
    solid.reset();
    // Erosion comes first so that an agent's centre can follow the mesh edge without its body
    // leaving the ground. The distance field is then measured on the shrunken area, and the
    // regions are grown from it. Passing the border size keeps the border cells out of the
    // regions, so polygons end at the tile's own edge.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return false;
    }
    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return false;
    }
    // Nothing walkable survived erosion or the region filter, which is an empty tile and not an
    // error.
    if (contours->nconts == 0) {
        return true;
    }
    PolyMesh polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
        return false;
    }
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return false;
    }
    if (polys->npolys == 0) {
        return true;
    }
    // Detour indexes a tile's vertices with 16 bits and refuses this many, so the check here is
    // what gives the log a reason that can be acted on.
    if (polys->nverts >= 0xffff) {
        ctx.errors += (ctx.errors.empty() ? "" : "; ") + std::string("a tile has too many vertices; use smaller tiles");
        return false;
    }
    // Recast's area is the game's area + 1 (0 is Recast's nothing); a polygon's flag is its area's bit
    for (int i = 0; i < polys->npolys; ++i) {
        // The clamp keeps an area of 0 from becoming -1, which could not be used as a shift. A
        // stored 3 becomes area 2 with flag 1 << 2 = 4, the bit that area masks test.
        const int area = std::max(1, static_cast<int>(polys->areas[i])) - 1;
        polys->areas[i] = static_cast<unsigned char>(area);
        polys->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's sizes in world units, unlike the cell counts in cfg.
    params.walkableHeight = in.settings.agent_height;
    params.walkableRadius = in.settings.agent_radius;
    params.walkableClimb = in.settings.agent_climb;
    params.tileX = in.x;
    params.tileY = in.y;
    params.tileLayer = 0;
    // Taken from the polygon mesh and not from cfg, whose box still includes the border; Recast
    // has already removed the border from this one.
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Lets queries find polygons through a tree in the tile instead of testing them one by one.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        ctx.errors += (ctx.errors.empty() ? "" : "; ") + std::string("Detour refused a tile");
        return false;
    }
    // The buffer belongs to Detour's allocator, so it is copied out and returned with dtFree. The
    // polygon count is set only here, so a failed or empty tile reports 0.
    out.assign(data, data + size);
    dtFree(data);
    polygon_count = polys->npolys;
    return true;
}

// FNV-1a over the tile bytes: a file changed or cut short is told apart from a whole one
std::uint64_t Checksum(const std::uint8_t* data, std::size_t size, std::uint64_t hash = 1469598103934665603ull)
{
    // Passing the previous result as hash continues the sum, so going tile by tile gives the same
    // value as one pass over the joined bytes. A size of 0 returns the starting value unchanged,
    // which is how the callers begin.
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 1099511628211ull;
    }
    return hash;
}

class Writer
{
public:
    std::vector<std::uint8_t> bytes;
    // Copies the value's memory as it stands, so it suits plain numbers only: a struct would bring
    // its padding along and a pointer would mean nothing when read back.
    template <class T> void Put(const T& value)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

class Reader
{
public:
    Reader(const std::vector<std::uint8_t>& b) : bytes(b) {}
    // A reference, not a copy: the vector must outlive the reader.
    const std::vector<std::uint8_t>& bytes;
    // The read position. It must stay at or below bytes.size(), because the remaining length is
    // found by unsigned subtraction; FromBytes checks the size before moving it past a tile.
    std::size_t at = 0;
    // On a short read neither value nor the position changes. Copying with memcpy allows fields at
    // any alignment.
    template <class T> bool Get(T& value)
    {
        if (bytes.size() - at < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};

} // namespace

// Returns the first problem found, or an empty string when the settings can be used. Bake and
// FromBytes both rely on it before they use the values.
std::string NavMeshBuildSettings::Problem() const
{
    // The finiteness test is needed for infinity, which would pass the comparison alone.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(agent_radius) || !positive(agent_height) || !std::isfinite(agent_climb) || agent_climb < 0.0f) {
        return "the agent's radius and height must be above zero and its climb zero or more";
    }
    if (!std::isfinite(agent_slope) || agent_slope <= 0.0f || agent_slope >= 90.0f) {
        return "the agent's slope must lie between 0 and 90 degrees";
    }
    // Zero is allowed here, unlike for the radius, because Bake then picks the size itself.
    if (!std::isfinite(cell_size) || cell_size < 0.0f || !std::isfinite(cell_height) || cell_height < 0.0f) {
        return "the cell size and height must be zero (automatic) or more";
    }
    if (tile_size < 16 || tile_size > 1024) {
        return "the tile size must lie within 16..1024 cells";
    }
    if (!std::isfinite(min_region_area) || min_region_area < 0.0f) {
        return "the smallest region must be zero or more";
    }
    return {};
}

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>())
{
}
// Defined here, where Impl is a complete type and can be destroyed.
NavMeshData::~NavMeshData() = default;

// Needs mesh to be initialised already, since the query keeps a pointer to it. kQueryNodes bounds
// how many nodes a search may hold.
bool NavMeshData::Impl::Finish()
{
    query.reset(dtAllocNavMeshQuery());
    return query && dtStatusSucceed(query->init(mesh.get(), navigation_internal::kQueryNodes));
}

// Returns null after a warning on any failure, and a single failed tile fails the whole bake. Bad
// sources are the exception: Gather leaves them out and the rest is baked.
std::shared_ptr<NavMeshData> NavMeshData::Bake(const std::vector<NavMeshBuildSource>& sources,
                                               const NavMeshBuildSettings& settings, std::string_view name)
{
    const auto fail = [&](const std::string& reason) {
        Log::Warning("NavMesh bake of " + std::string(name) + ": " + reason + "; no navigation mesh is made");
        return std::shared_ptr<NavMeshData>();
    };
    // Comes before any arithmetic, since the divisions by cell size below count on a positive
    // radius and sizes that are not negative.
    if (std::string problem = settings.Problem(); !problem.empty()) {
        return fail(problem);
    }
    const Soup soup = Gather(sources, settings, name);
    if (soup.triangles.empty()) {
        return fail("there are no triangles to bake");
    }
    if (std::none_of(soup.areas.begin(), soup.areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; })) {
        return fail("no triangle is walkable (all are steeper than " + Number(settings.agent_slope) +
                    " degrees, face down or are marked not walkable)");
    }

    // Automatic cells are a third of the agent's radius but at least 0.05: radius 0.5 gives about
    // 0.167, radius 0.1 gives 0.05. The automatic height is half the cell size, at least 0.02. The
    // floors do not apply to sizes set by hand.
    const float cs = settings.cell_size > 0.0f ? settings.cell_size : std::max(0.05f, settings.agent_radius / 3.0f);
    const float ch = settings.cell_height > 0.0f ? settings.cell_height : std::max(0.02f, cs * 0.5f);
    float bmin[3];
    float bmax[3];
    rcCalcBounds(soup.vertices.data(), static_cast<int>(soup.vertices.size() / 3), bmin, bmax);
    // room above the highest surface for the agent to stand
    bmax[1] += settings.agent_height;
    int grid_w = 0;
    int grid_h = 0;
    rcCalcGridSize(bmin, bmax, cs, &grid_w, &grid_h);
    const int ts = settings.tile_size;
    // Rounds up so that the last, partly filled tile is kept: 130 cells in tiles of 64 give (130 +
    // 63) / 64 = 3. A box with no width still gets one tile.
    const int tiles_x = std::max(1, (grid_w + ts - 1) / ts);
    const int tiles_z = std::max(1, (grid_h + ts - 1) / ts);
    const int tile_bits = TileBits(tiles_x * tiles_z);
    if (tile_bits > kMaxTileBits) {
        return fail("the area is " + std::to_string(tiles_x) + " by " + std::to_string(tiles_z) +
                    " tiles, more than a mesh can hold; use larger tiles or cells");
    }
    const float tile_width = static_cast<float>(ts) * cs;

    auto data = std::shared_ptr<NavMeshData>(new NavMeshData());
    Impl& impl = *data->impl_;
    impl.settings = settings;
    // The size really used; settings.cell_size may still be 0 for automatic.
    impl.cell_size = cs;
    // Detour places tile x, y at this origin plus x and y tile widths, the same sum the loop below
    // uses for a tile's box, so the two must agree.
    rcVcopy(impl.params.orig, bmin);
    impl.params.tileWidth = tile_width;
    impl.params.tileHeight = tile_width;
    // Tiles and polygons share the reference bits. With 3 by 2 tiles, 6 need 3 bits, so there are
    // 8 tile slots and 1 << 19 = 524288 polygons allowed in a tile.
    impl.params.maxTiles = 1 << tile_bits;
    impl.params.maxPolys = 1 << (kReferenceBits - tile_bits);
    impl.mesh.reset(dtAllocNavMesh());
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(&impl.params))) {
        return fail("Detour could not make the mesh");
    }

    // Height and radius round up and climb rounds down, so the grid does not promise room or steps
    // the agent cannot manage. With cells of 0.3 by 0.3, height 2 becomes 7 cells, climb 0.4
    // becomes 1 and radius 0.5 becomes 2.
    const int walkable_height = static_cast<int>(std::ceil(settings.agent_height / ch));
    const int walkable_climb = static_cast<int>(std::floor(settings.agent_climb / ch));
    const int walkable_radius = static_cast<int>(std::ceil(settings.agent_radius / cs));
    // Erosion at a tile's edge has to see the neighbour's ground for that far, or a gap would open
    // along the seam; three cells are added as margin. A radius of 2 cells gives 5.
    const int border = walkable_radius + 3;

    // which triangles reach into which tile (with the tile's border)
    std::vector<std::vector<int>> by_tile(static_cast<std::size_t>(tiles_x * tiles_z));
    const float reach = static_cast<float>(border) * cs;
    for (int t = 0; t < static_cast<int>(soup.triangles.size() / 3); ++t) {
        // Starts inside out so that the first corner sets all four limits. Height is left out
        // because a tile spans the full height of the bounds.
        float low_x = Mathf::Infinity;
        float low_z = Mathf::Infinity;
        float high_x = -Mathf::Infinity;
        float high_z = -Mathf::Infinity;
        for (int k = 0; k < 3; ++k) {
            const float* v = &soup.vertices[static_cast<std::size_t>(3 * soup.triangles[3 * t + k])];
            low_x = std::min(low_x, v[0]);
            high_x = std::max(high_x, v[0]);
            low_z = std::min(low_z, v[2]);
            high_z = std::max(high_z, v[2]);
        }
        // The clamp catches values outside the grid: a triangle at the low edge minus the reach
        // falls in tile -1 and is put in 0, and one at the high edge is put in the last tile.
        const auto cell = [&](float value, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((value - origin) / tile_width)), 0, count - 1);
        };
        // With tiles 16 wide and a reach of 1.25, a triangle from x 10 to 15 covers 8.75 to 16.25
        // and goes into tiles 0 and 1, although it lies wholly in tile 0.
        const int x0 = cell(low_x - reach, bmin[0], tiles_x);
        const int x1 = cell(high_x + reach, bmin[0], tiles_x);
        const int z0 = cell(low_z - reach, bmin[2], tiles_z);
        const int z1 = cell(high_z + reach, bmin[2], tiles_z);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // Rows of x, one after another along z; the baking loop below finds its list with
                // the same formula.
                by_tile[static_cast<std::size_t>(z * tiles_x + x)].push_back(t);
            }
        }
    }

    BakeContext ctx;
    std::vector<unsigned char> tile;
    for (int z = 0; z < tiles_z; ++z) {
        for (int x = 0; x < tiles_x; ++x) {
            // Filled by position, so the order must follow the fields of TileInput. Several
            // neighbours are plain ints, and swapping two of them would still compile.
            TileInput in{soup,
                         by_tile[static_cast<std::size_t>(z * tiles_x + x)],
                         settings,
                         cs,
                         ch,
                         walkable_height,
                         walkable_climb,
                         walkable_radius,
                         border,
                         ts,
                         {},
                         {},
                         x,
                         z};
            in.bmin[0] = bmin[0] + static_cast<float>(x) * tile_width;
            in.bmin[1] = bmin[1];
            in.bmin[2] = bmin[2] + static_cast<float>(z) * tile_width;
            in.bmax[0] = in.bmin[0] + tile_width;
            in.bmax[1] = bmax[1];
            in.bmax[2] = in.bmin[2] + tile_width;
            int polygons = 0;
            if (!BuildTile(in, ctx, tile, polygons)) {
                return fail("tile " + std::to_string(x) + "," + std::to_string(z) + " failed (" + ctx.errors + ")");
            }
            if (tile.empty()) {
                continue;
            }
            // With DT_TILE_FREE_DATA the mesh takes the buffer over and later releases it with
            // dtFree, so it must come from dtAlloc. When addTile fails the buffer is still ours
            // and is freed here.
            auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
            std::memcpy(copy, tile.data(), tile.size());
            if (dtStatusFailed(
                    impl.mesh->addTile(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(copy);
                return fail("Detour refused tile " + std::to_string(x) + "," + std::to_string(z));
            }
            impl.polygons += polygons;
        }
    }
    // Happens when walkable triangles exist but are too narrow, such as a strip 0.6 wide for an
    // agent of radius 0.5.
    if (impl.polygons == 0) {
        return fail("nothing is left to walk on once the agent's size is taken into account");
    }
    // The box of all gathered vertices plus the agent's height on top, not the larger box of whole
    // tiles.
    impl.bounds.SetMinMax({bmin[0], bmin[1], bmin[2]}, {bmax[0], bmax[1], bmax[2]});
    if (!impl.Finish()) {
        return fail("Detour could not query the mesh");
    }
    return data;
}

const NavMeshBuildSettings& NavMeshData::Settings() const
{
    return impl_->settings;
}
Bounds NavMeshData::GetBounds() const
{
    return impl_->bounds;
}
int NavMeshData::PolygonCount() const
{
    return impl_->polygons;
}

// Walks all slots, since their number was rounded up to a power of two and tiles without ground
// were not added. A slot in use has a header and data.
int NavMeshData::TileCount() const
{
    int count = 0;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        count += tile != nullptr && tile->header != nullptr && tile->dataSize > 0 ? 1 : 0;
    }
    return count;
}

NavMeshData::RawTiles NavMeshData::Tiles() const
{
    RawTiles raw;
    const dtNavMeshParams& p = impl_->params;
    raw.origin = {p.orig[0], p.orig[1], p.orig[2]};
    raw.tile_width = p.tileWidth;
    // Detour's tile height is the depth along z.
    raw.tile_depth = p.tileHeight;
    raw.max_tiles = p.maxTiles;
    raw.max_polygons = p.maxPolys;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->dataSize > 0) {
            // A copy, so the result stays valid after the mesh is gone.
            raw.tiles.emplace_back(tile->data, tile->data + tile->dataSize);
        }
    }
    return raw;
}

// Layout: magic, version, settings, cell size, bounds, mesh parameters, polygon count, tile count,
// then a size and the bytes for each tile, and the checksum last.
std::vector<std::uint8_t> NavMeshData::ToBytes() const
{
    Writer w;
    for (const char c : kMagic) {
        w.Put(c);
    }
    w.Put(kVersion);
    const NavMeshBuildSettings& s = impl_->settings;
    // FromBytes reads these in this same order, with the tile size after the floats although it is
    // a setting too.
    for (const float f : {s.agent_radius, s.agent_height, s.agent_climb, s.agent_slope, s.cell_size, s.cell_height,
                          s.min_region_area}) {
        w.Put(f);
    }
    w.Put(static_cast<std::int32_t>(s.tile_size));
    w.Put(impl_->cell_size);
    const Vector3 low = impl_->bounds.Min();
    const Vector3 high = impl_->bounds.Max();
    for (const float f : {low.x, low.y, low.z, high.x, high.y, high.z}) {
        w.Put(f);
    }
    const dtNavMeshParams& p = impl_->params;
    for (const float f : {p.orig[0], p.orig[1], p.orig[2], p.tileWidth, p.tileHeight}) {
        w.Put(f);
    }
    w.Put(static_cast<std::int32_t>(p.maxTiles));
    w.Put(static_cast<std::int32_t>(p.maxPolys));
    w.Put(static_cast<std::int32_t>(impl_->polygons));
    const RawTiles raw = Tiles();
    w.Put(static_cast<std::uint32_t>(raw.tiles.size()));
    // Runs over the tile bytes in slot order, leaving out the header and the sizes; FromBytes must
    // sum exactly the same bytes.
    std::uint64_t sum = Checksum(nullptr, 0);
    for (const auto& tile : raw.tiles) {
        w.Put(static_cast<std::uint32_t>(tile.size()));
        w.bytes.insert(w.bytes.end(), tile.begin(), tile.end());
        sum = Checksum(tile.data(), tile.size(), sum);
    }
    w.Put(sum);
    // A member is not moved on return by itself, so without std::move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

// Does not log; the reason goes to error when that is not null, and LoadFile logs it.
std::shared_ptr<NavMeshData> NavMeshData::FromBytes(const std::vector<std::uint8_t>& bytes, std::string_view source,
                                                    std::string* error)
{
    const auto fail = [&](const std::string& reason) {
        if (error != nullptr) {
            *error = std::string(source) + ": " + reason;
        }
        return std::shared_ptr<NavMeshData>();
    };
    Reader r(bytes);
    char magic[8] = {};
    for (char& c : magic) {
        if (!r.Get(c)) {
            return fail("too short to be a navigation mesh");
        }
    }
    if (std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
        return fail("not a navigation mesh (no KVNAVMSH header)");
    }
    std::uint32_t version = 0;
    // Checked before the rest because the layout depends on it. When the bytes end here, version
    // is still 0 and that is the number reported.
    if (!r.Get(version) || version != kVersion) {
        return fail("navigation mesh format " + std::to_string(version) + ", this build reads " +
                    std::to_string(kVersion) + "; bake it again");
    }
    auto data = std::shared_ptr<NavMeshData>(new NavMeshData());
    Impl& impl = *data->impl_;
    NavMeshBuildSettings& s = impl.settings;
    std::int32_t tile_size = 0;
    float low[3];
    float high[3];
    std::int32_t max_tiles = 0;
    std::int32_t max_polys = 0;
    std::int32_t polygons = 0;
    std::uint32_t count = 0;
    dtNavMeshParams& p = impl.params;
    // The reads are chained, so the first short one stops all that follow, and the order of the
    // terms is the order in the file. Nothing read here is used until ok is tested.
    bool ok = r.Get(s.agent_radius) && r.Get(s.agent_height) && r.Get(s.agent_climb) && r.Get(s.agent_slope) &&
              r.Get(s.cell_size) && r.Get(s.cell_height) && r.Get(s.min_region_area) && r.Get(tile_size) &&
              r.Get(impl.cell_size);
    for (float& f : low) {
        ok = ok && r.Get(f);
    }
    for (float& f : high) {
        ok = ok && r.Get(f);
    }
    ok = ok && r.Get(p.orig[0]) && r.Get(p.orig[1]) && r.Get(p.orig[2]) && r.Get(p.tileWidth) && r.Get(p.tileHeight) &&
         r.Get(max_tiles) && r.Get(max_polys) && r.Get(polygons) && r.Get(count);
    if (!ok) {
        return fail("cut short in its header");
    }
    s.tile_size = tile_size;
    p.maxTiles = max_tiles;
    p.maxPolys = max_polys;
    impl.polygons = polygons;
    // The widths are tested as "not above zero" so that NaN is refused as well. This must come
    // before the mesh is initialised with these numbers.
    if (!s.Problem().empty() || max_tiles <= 0 || max_polys <= 0 || count > static_cast<std::uint32_t>(max_tiles) ||
        !(p.tileWidth > 0.0f) || !(p.tileHeight > 0.0f)) {
        return fail("its header holds impossible values");
    }
    impl.bounds.SetMinMax({low[0], low[1], low[2]}, {high[0], high[1], high[2]});
    // every tile whole and the checksum right before any tile reaches Detour
    std::vector<std::pair<std::size_t, std::uint32_t>> tiles;
    std::uint64_t sum = Checksum(nullptr, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        // The size is held against the bytes that remain before it is used to hash or skip. A tile
        // smaller than a Detour header is refused because the header is read from it below.
        if (!r.Get(size) || bytes.size() - r.at < size || size < sizeof(dtMeshHeader)) {
            return fail("cut short in tile " + std::to_string(i));
        }
        tiles.emplace_back(r.at, size);
        sum = Checksum(bytes.data() + r.at, size, sum);
        r.at += size;
    }
    std::uint64_t stored = 0;
    // Bytes left over after the checksum also count as damage.
    if (!r.Get(stored) || stored != sum || r.at != bytes.size()) {
        return fail("damaged (its checksum does not match)");
    }
    impl.mesh.reset(dtAllocNavMesh());
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(&p))) {
        return fail("Detour could not make the mesh");
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto [at, size] = tiles[i];
        dtMeshHeader header;
        // Copied out because a tile can start at any offset, where a dtMeshHeader might not be
        // aligned.
        std::memcpy(&header, bytes.data() + at, sizeof(header));
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
            return fail("tile " + std::to_string(i) + " is not a Detour tile of this version");
        }
        // Ownership passes as in Bake: to the mesh when addTile succeeds, otherwise it is freed
        // here.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
        std::memcpy(copy, bytes.data() + at, size);
        if (dtStatusFailed(impl.mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            return fail("Detour refused tile " + std::to_string(i));
        }
    }
    if (!impl.Finish()) {
        return fail("Detour could not query the mesh");
    }
    return data;
}

bool NavMeshData::SaveFile(const std::filesystem::path& path) const
{
    const std::vector<std::uint8_t> bytes = ToBytes();
    // The error code keeps create_directories from throwing. It is not read, because a missing
    // folder shows up as a file that cannot be opened.
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers that
    // too.
    if (!file) {
        Log::Error("NavMesh: cannot write " + path.string());
        return false;
    }
    return true;
}

// Null with an error in the log, whether the file cannot be opened or its content is refused.
std::shared_ptr<NavMeshData> NavMeshData::LoadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("NavMesh: cannot read " + path.string());
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration. The stream
    // buffer iterators take the bytes raw, where formatted reading would skip whitespace.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    auto data = FromBytes(bytes, path.string(), &error);
    if (!data) {
        Log::Error("NavMesh: " + error);
    }
    return data;
}

} // namespace engine
