#pragma once
// A mesh collider: triangles given as vertex and index arrays (the render meshes give theirs through the same
// record). A convex collider is the convex hull of the vertices and may move with a body; a triangle mesh is
// for static or kinematic geometry (on a moving body it is replaced by its hull, with a warning).

#include <memory>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

// Triangles in the object's local space: three indices into vertices per triangle.
struct PhysicsMesh
{
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    // An empty text when the mesh is usable, else what is wrong with it (counts, indices, non-finite values).
    std::string Problem() const;
};

class MeshCollider : public Collider
{
    KV_COMPONENT(MeshCollider, Collider)

public:
    const std::shared_ptr<const PhysicsMesh>& Mesh() const { return mesh_; }
    // Shared, not copied: colliders of one mesh hold one record. A mesh that is empty or malformed is refused
    // with a warning when the collider is built.
    void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);
    bool Convex() const { return convex; }
    void SetConvex(bool value);

    KV_FIELDS_DERIVED(MeshCollider, Collider, convex)

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    bool convex = false;
    std::shared_ptr<const PhysicsMesh> mesh_;
};

} // namespace engine
