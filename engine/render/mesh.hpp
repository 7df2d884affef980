#pragma once
// Meshes: vertex streams (positions, normals, tangents, two UV sets, colours, bone weights), bind poses and
// sub-meshes of indices. A stream is used when it has one entry per vertex; a shorter or longer one is ignored
// by backends. Meshes are shared (std::shared_ptr); every change bumps Version() so that a backend uploads again.
//
// Indices are 16-bit until a mesh has more than 65,535 vertices; then the mesh switches to 32-bit indices (a warning
// when the vertices were set directly on a mesh asked to stay 16-bit; combining switches silently).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

enum class IndexFormat
{
    UInt16,
    UInt32
};

enum class MeshTopology
{
    Triangles,
    Lines,
    Points
};

// Up to four bones per vertex; weights sum to 1 for a skinned vertex.
struct BoneWeight
{
    float weight0 = 0;
    float weight1 = 0;
    float weight2 = 0;
    float weight3 = 0;
    int bone_index0 = 0;
    int bone_index1 = 0;
    int bone_index2 = 0;
    int bone_index3 = 0;

    bool operator==(const BoneWeight& other) const = default;
};

class Mesh;

// One mesh (one of its sub-meshes) placed by a matrix, for CombineMeshes.
struct CombineInstance
{
    std::shared_ptr<const Mesh> mesh;
    int sub_mesh_index = 0;
    Matrix4x4 transform = Matrix4x4::identity;
};

class Mesh
{
public:
    static constexpr int kMax16BitVertices = 65535;

    Mesh();
    explicit Mesh(std::string mesh_name);
    // A copy of the data under a new identity.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::string name;
    // the resource path it was loaded from ("Models/Town/Saloon#Roof"), kept by copies; empty for a mesh made in
    // code. Scene data refers to the mesh by it.
    std::string resource_path;

    // vertex streams
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    // xyz the tangent, w the sign of the bitangent (+1 or -1)
    const std::vector<Vector4>& Tangents() const { return tangents_; }
    void SetTangents(std::vector<Vector4> tangents);
    const std::vector<Vector2>& UV() const { return uv_; }
    void SetUV(std::vector<Vector2> uv);
    const std::vector<Vector2>& UV2() const { return uv2_; }
    void SetUV2(std::vector<Vector2> uv2);
    // channel 0 is UV, 1 is UV2; other channels are ignored with a warning
    const std::vector<Vector2>& GetUVs(int channel) const;
    void SetUVs(int channel, std::vector<Vector2> uvs);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<BoneWeight>& BoneWeights() const { return bone_weights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    // per bone: the inverse of the bone's pose, relative to the mesh, when the mesh was bound to it
    const std::vector<Matrix4x4>& BindPoses() const { return bind_poses_; }
    void SetBindPoses(std::vector<Matrix4x4> bind_poses);

    // sub-meshes
    int SubMeshCount() const { return static_cast<int>(sub_meshes_.size()); }
    // Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    const std::vector<std::uint32_t>& GetIndices(int sub_mesh) const;
    MeshTopology GetTopology(int sub_mesh) const;
    int GetIndexCount(int sub_mesh) const { return static_cast<int>(GetIndices(sub_mesh).size()); }
    // all triangle indices of all sub-meshes, in order
    std::vector<int> Triangles() const;
    std::vector<int> GetTriangles(int sub_mesh) const;
    // One sub-mesh (the only one when sub_mesh is 0 and the mesh has none yet). Rejected, with an error naming the
    // mesh, when an index lies outside the vertices or the count is not a multiple of three.
    bool SetTriangles(std::span<const int> triangles, int sub_mesh = 0, bool calculate_bounds = true);
    bool SetIndices(std::span<const std::uint32_t> indices, MeshTopology topology, int sub_mesh = 0,
                    bool calculate_bounds = true);

    IndexFormat GetIndexFormat() const { return index_format_; }
    // 16-bit on a mesh of more than 65,535 vertices is refused with a warning.
    void SetIndexFormat(IndexFormat format);

    // local bounds of the vertices
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds);
    void RecalculateBounds();
    // Area-weighted face normals summed per vertex (vertices shared by index only).
    void RecalculateNormals();
    // Tangents from the first UV set and the normals.
    void RecalculateTangents();

    // Merges the instances into this mesh, replacing what it held. With use_matrices each instance's vertices (and
    // normals, tangents) are transformed by its matrix. With merge_sub_meshes all indices go into one sub-mesh,
    // else each instance becomes a sub-mesh. Every instance brings all its vertices; bind poses are concatenated and
    // each instance's bone indices are offset by the bind poses that came before it, so that every vertex stays
    // bound to its own bones. A stream held by some instances is filled with defaults for the others.
    void CombineMeshes(std::span<const CombineInstance> instances, bool merge_sub_meshes = true,
                       bool use_matrices = true);

    // Drops all data (keep_vertex_layout is accepted for symmetry; the streams are emptied either way).
    void Clear(bool keep_vertex_layout = true);

    // A hint that the mesh changes often (backends may keep it in a dynamic buffer).
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }
    // Asks the backend to upload now; with mark_no_longer_readable the data is only for the GPU from now on.
    void UploadMeshData(bool mark_no_longer_readable);
    bool IsReadable() const { return readable_; }

    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }

private:
    struct SubMesh
    {
        std::vector<std::uint32_t> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };

    void Changed() { ++version_; }
    void FitIndexFormat(bool warn);
    bool ValidIndices(std::span<const std::uint32_t> indices, MeshTopology topology, const char* what) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> bone_weights_;
    std::vector<Matrix4x4> bind_poses_;
    std::vector<SubMesh> sub_meshes_;
    IndexFormat index_format_ = IndexFormat::UInt16;
    Bounds bounds_;
    bool dynamic_ = false;
    bool readable_ = true;
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 1;
};

} // namespace engine
