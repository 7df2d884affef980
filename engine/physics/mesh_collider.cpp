/*
 * Turns a shared record of vertices and indices into a Bullet shape: a convex hull, or a triangle
 * mesh that reads the record's arrays in place. A record comes from code through SetMesh or by
 * path through the installed loader, which scene data uses too. It is checked when it is used, not
 * when it is set, so BuildShape returns an error text for a malformed mesh and
 * AppendLocalTriangles adds nothing.
 */
#include "engine/physics/mesh_collider.hpp"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <cmath>

#include "engine/assets/asset_path_json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

// A padded Vector3 or a double-precision btScalar would make the pointer and stride passed in
// BuildShape describe the wrong numbers.
static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "Bullet reads the mesh's vertices in place");

std::string PhysicsMesh::Problem() const
{
    if (vertices.size() < 3) {
        return "the mesh has " + std::to_string(vertices.size()) + " vertices (3 or more are needed)";
    }
    for (const Vector3& v : vertices) {
        if (!IsFinite(v)) {
            return "the mesh has a non-finite vertex";
        }
    }
    if (indices.empty() || indices.size() % 3 != 0) {
        return "the mesh has " + std::to_string(indices.size()) + " indices (a positive multiple of 3 is needed)";
    }
    for (const int i : indices) {
        // With 4 vertices the valid indices are 0 to 3. Bullet reads through these indices
        // directly, so a bad one would read outside the array.
        if (i < 0 || i >= static_cast<int>(vertices.size())) {
            return "the mesh has index " + std::to_string(i) + " outside its " + std::to_string(vertices.size()) +
                   " vertices";
        }
    }
    return {};
}

namespace {
PhysicsMeshes::Loader& MeshLoader()
{
    // Built on first use, so SetLoader works even during static initialisation. It stays empty
    // until then.
    static PhysicsMeshes::Loader loader;
    return loader;
}
} // namespace

void PhysicsMeshes::SetLoader(Loader loader)
{
    MeshLoader() = std::move(loader);
}

std::shared_ptr<const PhysicsMesh> PhysicsMeshes::Load(std::string_view path, std::string_view place)
{
    // Calling an empty std::function throws, so having no loader is treated like a path that names
    // no mesh.
    std::shared_ptr<const PhysicsMesh> mesh = MeshLoader() ? MeshLoader()(path) : nullptr;
    if (mesh == nullptr) {
        Log::Warning(std::string(place) + ": no mesh '" + std::string(path) + "'; left without one");
    }
    return mesh;
}

void JsonCodec<std::shared_ptr<const PhysicsMesh>>::Write(Json& json, const std::shared_ptr<const PhysicsMesh>& mesh)
{
    WriteAssetPath(json, mesh);
}

void JsonCodec<std::shared_ptr<const PhysicsMesh>>::Read(const Json& json, std::shared_ptr<const PhysicsMesh>& mesh,
                                                         JsonReader& reader)
{
    ReadAssetPath(json, mesh, reader, "a mesh path", PhysicsMeshes::Load);
}

void MeshCollider::SetMesh(std::shared_ptr<const PhysicsMesh> value)
{
    // Unlike SetConvex, this reports a change even when the same mesh is set again.
    mesh = std::move(value);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value)
{
    if (value != convex) {
        convex = value;
        ShapeChanged();
    }
}

std::unique_ptr<physics_internal::ShapeBuild> MeshCollider::BuildShape(const Vector3& scale, bool force_convex,
                                                                       std::string& error) const
{
    if (!mesh) {
        error = "it has no mesh";
        return nullptr;
    }
    if (std::string problem = mesh->Problem(); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    auto build = std::make_unique<physics_internal::ShapeBuild>();
    if (convex || force_convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        Vector3 low = Vector3::positive_infinity;
        Vector3 high = Vector3::negative_infinity;
        for (const Vector3& v : mesh->vertices) {
            const Vector3 p = Vector3::Scale(v, scale);
            // False puts off the bounding box update, which would otherwise run over the points
            // again for each one added; recalcLocalAabb does it once after the loop.
            hull->addPoint(physics_internal::ToBt(p), false);
            low = Vector3::Min(low, p);
            high = Vector3::Max(high, p);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        // a hull's margin lies outside its points: keep it thin
        hull->setMargin(0.005f);
        const Vector3 size = high - low;
        // This is the volume of the box around the scaled points, not of the hull: a 2 x 1 x 3
        // extent gives 6, and a flat mesh gives 0.
        build->volume = size.x * size.y * size.z;
        build->hull_forced = !convex;
        build->shape = std::move(hull);
        return build;
    }
    // Bullet's interface takes non-const pointers, but the record is shared, so nothing may write
    // through them. Problem() has already ruled out an empty array.
    auto* vertices = const_cast<btScalar*>(&mesh->vertices[0].x);
    auto* indices = const_cast<int*>(mesh->indices.data());
    auto triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), indices, static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices.size()), vertices, static_cast<int>(sizeof(Vector3)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    // The tree is built over unscaled vertices, and a scale other than one is put on by a wrapper.
    // The wrapper only points at the inner shape, so parts keeps that alive.
    if ((scale - Vector3::one).SqrMagnitude() > 1e-12f) {
        build->shape = std::make_unique<btScaledBvhTriangleMeshShape>(shape.get(), physics_internal::ToBt(scale));
        build->parts.push_back(std::move(shape));
    } else {
        build->shape = std::move(shape);
    }
    build->triangles = std::move(triangles);
    // The shape points into triangles and the mesh's arrays without owning them. The build holds
    // both, so a later SetMesh can't free arrays still in use.
    build->data = mesh;
    build->concave = true;
    return build;
}

void MeshCollider::AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const
{
    if (!mesh || !mesh->Problem().empty()) {
        return;
    }
    // Taken before the insert: with 8 vertices already in the list, mesh index 2 becomes 10.
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), mesh->vertices.begin(), mesh->vertices.end());
    for (const int i : mesh->indices) {
        indices.push_back(first + i);
    }
}

} // namespace engine
