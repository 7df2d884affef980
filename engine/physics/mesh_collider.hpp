#pragma once
// A mesh collider: triangles given as vertex and index arrays (the render meshes give theirs through the same
// record). A convex collider is the convex hull of the vertices and may move with a body; a triangle mesh is
// for static or kinematic geometry (on a moving body it is replaced by its hull, with a warning).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

// Triangles in the object's local space: three indices into vertices per triangle.
struct PhysicsMesh
{
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // the resource path it was loaded from ("Models/Town/Saloon#Collider"); empty for a mesh made in code
    std::string resource_path;

    // An empty text when the mesh is usable, else what is wrong with it (counts, indices, non-finite values).
    std::string Problem() const;
};

// Collider meshes named in scene data by resource path. The physics module reads no model files: the module that
// does (engine/models) installs the loader at start-up.
class PhysicsMeshes
{
public:
    // null when the path names no mesh (the loader logs what went wrong with a file it found)
    using Loader = std::function<std::shared_ptr<const PhysicsMesh>(std::string_view path)>;
    static void SetLoader(Loader loader);
    // Null with a warning "<place>: no mesh '<path>'" when none loads.
    static std::shared_ptr<const PhysicsMesh> Load(std::string_view path, std::string_view place = "PhysicsMeshes");
};

// A collider's mesh in data: its resource path (null for a mesh made in code).
template <> struct JsonCodec<std::shared_ptr<const PhysicsMesh>>
{
    static void Write(Json& json, const std::shared_ptr<const PhysicsMesh>& mesh);
    static void Read(const Json& json, std::shared_ptr<const PhysicsMesh>& mesh, JsonReader& reader);
};

class MeshCollider : public Collider
{
    KV_COMPONENT(MeshCollider, Collider)

public:
    const std::shared_ptr<const PhysicsMesh>& Mesh() const { return mesh; }
    // Shared, not copied: colliders of one mesh hold one record. A mesh that is empty or malformed is refused
    // with a warning when the collider is built.
    void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);
    bool Convex() const { return convex; }
    void SetConvex(bool value);

    KV_FIELDS_DERIVED(MeshCollider, Collider, mesh, convex)

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    std::shared_ptr<const PhysicsMesh> mesh;
    bool convex = false;
};

} // namespace engine
