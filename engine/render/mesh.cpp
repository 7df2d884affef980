/*
 * Holds a mesh's vertex streams, sub-meshes and bounds, and derives normals, tangents, bounds and
 * combined meshes from them. Data setters replace a whole stream and end in Changed(). Indices are
 * checked against the vertices present when they are set, so vertices go in first, then indices,
 * then RecalculateNormals(), then RecalculateTangents(), which needs normals and UVs. A rejected
 * index call logs an error and leaves the mesh as it was.
 */
#include "engine/render/mesh.hpp"

#include "engine/core/log.hpp"
#include "engine/render/resource.hpp"

namespace engine {

namespace {

// GetIndices() and GetUVs() return references, so they need objects that outlive the call to hand
// back for a bad sub-mesh or channel.
const std::vector<std::uint32_t> kNoIndices;
const std::vector<Vector2> kNoUVs;

int IndicesPerPrimitive(MeshTopology topology)
{
    switch (topology) {
    case MeshTopology::Triangles:
        return 3;
    case MeshTopology::Lines:
        return 2;
    case MeshTopology::Points:
        return 1;
    }
    return 1;
}

} // namespace

Mesh::Mesh() : id_(detail::NextResourceId())
{
}

Mesh::Mesh(std::string mesh_name) : name(std::move(mesh_name)), id_(detail::NextResourceId())
{
}

// The copy takes an id of its own; with a shared id, destroying one mesh would report the other's
// resource as released.
Mesh::Mesh(const Mesh& other)
    : name(other.name), resource_path(other.resource_path), vertices_(other.vertices_), normals_(other.normals_),
      tangents_(other.tangents_), uv_(other.uv_), uv2_(other.uv2_), colors_(other.colors_),
      bone_weights_(other.bone_weights_), bind_poses_(other.bind_poses_), sub_meshes_(other.sub_meshes_),
      index_format_(other.index_format_), bounds_(other.bounds_), dynamic_(other.dynamic_),
      id_(detail::NextResourceId())
{
}

Mesh::~Mesh()
{
    detail::ResourceReleased(id_);
}

// Only ever widens, from 16-bit to 32-bit; a mesh that shrinks later keeps 32-bit indices until
// SetIndexFormat() is called.
void Mesh::FitIndexFormat(bool warn)
{
    if (index_format_ == IndexFormat::UInt16 && VertexCount() > kMax16BitVertices) {
        if (warn) {
            Log::Warning("Mesh '" + name + "': " + std::to_string(VertexCount()) +
                         " vertices do not fit 16-bit indices; the mesh switches to 32-bit indices");
        }
        index_format_ = IndexFormat::UInt32;
    }
}

// The bounds are not refitted here; call RecalculateBounds() afterwards, or set indices with
// calculate_bounds. Existing indices are not checked again either, so replace them when the new
// list is shorter.
void Mesh::SetVertices(std::vector<Vector3> vertices)
{
    vertices_ = std::move(vertices);
    FitIndexFormat(true);
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals)
{
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetTangents(std::vector<Vector4> tangents)
{
    tangents_ = std::move(tangents);
    Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv)
{
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetUV2(std::vector<Vector2> uv2)
{
    uv2_ = std::move(uv2);
    Changed();
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const
{
    if (channel == 0) {
        return uv_;
    }
    if (channel == 1) {
        return uv2_;
    }
    Log::Warning("Mesh '" + name + "': only UV channels 0 and 1 exist, not " + std::to_string(channel));
    return kNoUVs;
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uvs)
{
    if (channel == 0) {
        SetUV(std::move(uvs));
    } else if (channel == 1) {
        SetUV2(std::move(uvs));
    } else {
        Log::Warning("Mesh '" + name + "': only UV channels 0 and 1 exist, not " + std::to_string(channel));
    }
}

void Mesh::SetColors(std::vector<Color> colors)
{
    colors_ = std::move(colors);
    Changed();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights)
{
    bone_weights_ = std::move(weights);
    Changed();
}

void Mesh::SetBindPoses(std::vector<Matrix4x4> bind_poses)
{
    bind_poses_ = std::move(bind_poses);
    Changed();
}

// A negative count means none. Shrinking drops the last sub-meshes with their indices, and growing
// adds ones without indices that SetIndices() can then fill.
void Mesh::SetSubMeshCount(int count)
{
    sub_meshes_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    Changed();
}

const std::vector<std::uint32_t>& Mesh::GetIndices(int sub_mesh) const
{
    if (sub_mesh < 0 || sub_mesh >= SubMeshCount()) {
        Log::Warning("Mesh '" + name + "': no sub-mesh " + std::to_string(sub_mesh) + " (it has " +
                     std::to_string(SubMeshCount()) + ")");
        return kNoIndices;
    }
    return sub_meshes_[static_cast<std::size_t>(sub_mesh)].indices;
}

MeshTopology Mesh::GetTopology(int sub_mesh) const
{
    // Unlike GetIndices(), this answers a bad index with Triangles and no warning.
    if (sub_mesh < 0 || sub_mesh >= SubMeshCount()) {
        return MeshTopology::Triangles;
    }
    return sub_meshes_[static_cast<std::size_t>(sub_mesh)].topology;
}

// Joins the triangle sub-meshes in order and skips lines and points, so positions in the result do
// not match sub-mesh offsets when topologies are mixed.
std::vector<int> Mesh::Triangles() const
{
    std::vector<int> all;
    for (const SubMesh& s : sub_meshes_) {
        if (s.topology == MeshTopology::Triangles) {
            all.insert(all.end(), s.indices.begin(), s.indices.end());
        }
    }
    return all;
}

std::vector<int> Mesh::GetTriangles(int sub_mesh) const
{
    const auto& indices = GetIndices(sub_mesh);
    return {indices.begin(), indices.end()};
}

// Checks for whole primitives first, then that each index names an existing vertex. Seven triangle
// indices fail, as 7 % 3 is 1; with 4 vertices the indices 0 to 3 pass and 4 fails. An empty list
// passes, which lets a sub-mesh be emptied. what names the sub-mesh in the error text.
bool Mesh::ValidIndices(std::span<const std::uint32_t> indices, MeshTopology topology, const char* what) const
{
    const int per = IndicesPerPrimitive(topology);
    if (indices.size() % static_cast<std::size_t>(per) != 0) {
        Log::Error("Mesh '" + name + "': " + what + " has " + std::to_string(indices.size()) +
                   " indices, not a multiple of " + std::to_string(per));
        return false;
    }
    for (const std::uint32_t index : indices) {
        if (index >= vertices_.size()) {
            Log::Error("Mesh '" + name + "': " + what + " uses vertex " + std::to_string(index) + " but the mesh has " +
                       std::to_string(vertices_.size()) + " vertices");
            return false;
        }
    }
    return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles, int sub_mesh, bool calculate_bounds)
{
    std::vector<std::uint32_t> indices;
    indices.reserve(triangles.size());
    for (const int t : triangles) {
        // A negative value has to be caught before the cast, which would turn -1 into 4294967295
        // and make the later error misleading.
        if (t < 0) {
            Log::Error("Mesh '" + name + "': SetTriangles got the negative index " + std::to_string(t));
            return false;
        }
        indices.push_back(static_cast<std::uint32_t>(t));
    }
    return SetIndices(indices, MeshTopology::Triangles, sub_mesh, calculate_bounds);
}

bool Mesh::SetIndices(std::span<const std::uint32_t> indices, MeshTopology topology, int sub_mesh,
                      bool calculate_bounds)
{
    // Sub-mesh 0 is accepted on a mesh that has none yet, so a simple mesh needs no
    // SetSubMeshCount() call; any other index must already exist.
    if (sub_mesh < 0 || (sub_mesh >= SubMeshCount() && !(sub_mesh == 0 && sub_meshes_.empty()))) {
        Log::Error("Mesh '" + name + "': no sub-mesh " + std::to_string(sub_mesh) + " to set indices on (it has " +
                   std::to_string(SubMeshCount()) + "; SetSubMeshCount first)");
        return false;
    }
    const std::string what = "sub-mesh " + std::to_string(sub_mesh);
    if (!ValidIndices(indices, topology, what.c_str())) {
        return false;
    }
    // The first sub-mesh is created only after the indices pass, so a failed call does not leave
    // an empty one behind.
    if (sub_meshes_.empty()) {
        sub_meshes_.resize(1);
    }
    SubMesh& s = sub_meshes_[static_cast<std::size_t>(sub_mesh)];
    s.indices.assign(indices.begin(), indices.end());
    s.topology = topology;
    // The bounds cover all vertices of the mesh, not just those this sub-mesh uses.
    if (calculate_bounds) {
        RecalculateBounds();
    }
    Changed();
    return true;
}

void Mesh::SetIndexFormat(IndexFormat format)
{
    // Refuses to narrow a mesh that has too many vertices; exactly kMax16BitVertices still fits.
    if (format == IndexFormat::UInt16 && VertexCount() > kMax16BitVertices) {
        Log::Warning("Mesh '" + name + "': " + std::to_string(VertexCount()) +
                     " vertices need 32-bit indices; the mesh stays 32-bit");
        return;
    }
    index_format_ = format;
    Changed();
}

// Sets the bounds alone, without Changed(). A later RecalculateBounds(), or setting indices with
// calculate_bounds, overwrites them.
void Mesh::SetBounds(const Bounds& bounds)
{
    bounds_ = bounds;
}

void Mesh::RecalculateBounds()
{
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex and not from zero keeps the origin out of the box: vertices
    // between 5 and 8 on an axis give a minimum of 5, not 0.
    Vector3 min = vertices_.front();
    Vector3 max = vertices_.front();
    for (const Vector3& v : vertices_) {
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
    bounds_.SetMinMax(min, max);
}

// Gives each vertex the normalised sum of the face normals of the triangles that use it. Vertices
// are matched by index and not by position, so duplicated vertices along a seam keep separate
// normals and the edge looks hard.
void Mesh::RecalculateNormals()
{
    std::vector<Vector3> normals(vertices_.size(), Vector3::zero);
    for (const SubMesh& s : sub_meshes_) {
        if (s.topology != MeshTopology::Triangles) {
            continue;
        }
        // Written as i + 2 < size because size() - 2 would wrap around to a huge number for an
        // empty list.
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const std::uint32_t a = s.indices[i];
            const std::uint32_t b = s.indices[i + 1];
            const std::uint32_t c = s.indices[i + 2];
            // clockwise winding faces the viewer (left-handed); the cross product's length is twice the area
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The face vectors are added without normalising, which weights them by area:
            // triangles of area 1 and 3 add lengths 2 and 6, so the larger one pulls three times
            // as hard.
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    for (Vector3& n : normals) {
        n = n.Normalized();
    }
    normals_ = std::move(normals);
    Changed();
}

// Finds for each vertex the direction in which U grows across the surface, plus a sign for the V
// direction. Triangles add their tangent and bitangent to their three corners; the second loop
// makes each sum perpendicular to the normal. The normals must therefore be final before this
// runs.
void Mesh::RecalculateTangents()
{
    const std::size_t count = vertices_.size();
    if (uv_.size() != count || normals_.size() != count) {
        Log::Warning("Mesh '" + name + "': tangents need a normal and a UV per vertex");
        return;
    }
    std::vector<Vector3> tan(count, Vector3::zero);
    std::vector<Vector3> bitan(count, Vector3::zero);
    for (const SubMesh& s : sub_meshes_) {
        if (s.topology != MeshTopology::Triangles) {
            continue;
        }
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const std::uint32_t a = s.indices[i];
            const std::uint32_t b = s.indices[i + 1];
            const std::uint32_t c = s.indices[i + 2];
            const Vector3 e1 = vertices_[b] - vertices_[a];
            const Vector3 e2 = vertices_[c] - vertices_[a];
            const Vector2 d1 = uv_[b] - uv_[a];
            const Vector2 d2 = uv_[c] - uv_[a];
            // Solves e1 = d1.x * T + d1.y * B and e2 = d2.x * T + d2.y * B for T and B, with det
            // as the determinant. With d1 = (1, 0) and d2 = (0, 1), det is 1, T is e1 and B is e2;
            // with the UVs doubled det is 4 and T is e1 / 2.
            const float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle whose UVs fall on one point or line has no U direction, and dividing by
            // its determinant would blow up, so it adds nothing.
            if (Mathf::Abs(det) < 1e-12f) {
                continue;
            }
            const float r = 1.0f / det;
            const Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
            const Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
            for (const std::uint32_t v : {a, b, c}) {
                tan[v] += t;
                bitan[v] += bt;
            }
        }
    }
    std::vector<Vector4> tangents(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& n = normals_[i];
        // Takes away the part of the sum that runs along the normal, leaving a vector in the
        // surface's plane.
        Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).Normalized();
        // Reached when no triangle gave a usable direction. Any vector perpendicular to the normal
        // will do, so up is crossed with it; a normal along up makes that product vanish, and
        // right is used instead.
        if (t.SqrMagnitude() == 0.0f) {
            t = Vector3::Cross(n, Vector3::up).SqrMagnitude() > 1e-6f ? Vector3::Cross(n, Vector3::up).Normalized()
                                                                      : Vector3::right;
        }
        // w tells whether the UVs are mirrored: the bitangent can be rebuilt as cross(n, t) * w. A
        // zero bitangent sum counts as not mirrored.
        const float w = Vector3::Dot(Vector3::Cross(n, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Vector4(t.x, t.y, t.z, w);
    }
    tangents_ = std::move(tangents);
    Changed();
}

// Replaces this mesh with the joined geometry of the instances. The first pass drops instances
// that cannot be used and finds which streams the result needs; the second appends each one's
// vertices, bind poses and indices. Everything is built in local vectors and moved in at the end,
// so an instance may refer to this very mesh.
void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool merge_sub_meshes, bool use_matrices)
{
    // which optional streams the result carries: any instance that has one brings it
    bool has_normals = false;
    bool has_tangents = false;
    bool has_uv = false;
    bool has_uv2 = false;
    bool has_colors = false;
    bool has_weights = false;
    std::size_t total_vertices = 0;
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const CombineInstance& ci = instances[i];
        if (ci.mesh == nullptr) {
            Log::Warning("Mesh '" + name + "': combine instance " + std::to_string(i) + " has no mesh; skipped");
            continue;
        }
        if (ci.sub_mesh_index < 0 || ci.sub_mesh_index >= ci.mesh->SubMeshCount()) {
            Log::Warning("Mesh '" + name + "': combine instance " + std::to_string(i) + " asks for sub-mesh " +
                         std::to_string(ci.sub_mesh_index) + " of '" + ci.mesh->name + "', which has " +
                         std::to_string(ci.mesh->SubMeshCount()) + "; skipped");
            continue;
        }
        const Mesh& m = *ci.mesh;
        const std::size_t n = m.vertices_.size();
        // A stream counts only with one entry per vertex. The n > 0 test stops an empty mesh,
        // where 0 equals 0, from bringing in every stream.
        has_normals |= m.normals_.size() == n && n > 0;
        has_tangents |= m.tangents_.size() == n && n > 0;
        has_uv |= m.uv_.size() == n && n > 0;
        has_uv2 |= m.uv2_.size() == n && n > 0;
        has_colors |= m.colors_.size() == n && n > 0;
        has_weights |= m.bone_weights_.size() == n && n > 0;
        // All vertices of the source mesh are counted and copied, though just one sub-mesh is
        // used: two instances of a 100-vertex mesh make 200 vertices.
        total_vertices += n;
        usable.push_back(i);
    }

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<Matrix4x4> bind_poses;
    // Merging fills one sub-mesh made here; otherwise the loop adds one for each usable instance.
    // Without usable instances the result has none.
    std::vector<SubMesh> sub_meshes(merge_sub_meshes && !usable.empty() ? 1 : 0);
    vertices.reserve(total_vertices);

    for (const std::size_t i : usable) {
        const CombineInstance& ci = instances[i];
        const Mesh& m = *ci.mesh;
        const std::size_t n = m.vertices_.size();
        // Added to each index, since this instance's vertices land behind those already there:
        // after a mesh of 4 vertices, index 0 becomes 4.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // Has to be read before this instance's bind poses are appended below. After a mesh with
        // 20 bind poses, bone 3 of the next becomes bone 23.
        const auto bone_offset = static_cast<int>(bind_poses.size());
        const Matrix4x4& matrix = ci.transform;
        // The inverse transpose keeps normals perpendicular under uneven scale. With x scaled by
        // 2, the surface direction (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes
        // (0.5, 1, 0), whose dot product is still 0; the plain matrix would give (2, 1, 0) and a
        // dot product of 3.
        const Matrix4x4 normal_matrix = use_matrices ? matrix.Inverse().Transpose() : Matrix4x4::identity;
        // A negative determinant means the matrix mirrors, as a scale of -1 on one axis does;
        // mirroring on two axes is a rotation and leaves it positive.
        const bool mirrored = use_matrices && matrix.Determinant() < 0.0f;

        for (std::size_t v = 0; v < n; ++v) {
            vertices.push_back(use_matrices ? matrix.MultiplyPoint3x4(m.vertices_[v]) : m.vertices_[v]);
        }
        if (has_normals) {
            const bool own = m.normals_.size() == n;
            for (std::size_t v = 0; v < n; ++v) {
                const Vector3 normal = own ? m.normals_[v] : Vector3::zero;
                normals.push_back(use_matrices ? normal_matrix.MultiplyVector(normal).Normalized() : normal);
            }
        }
        if (has_tangents) {
            const bool own = m.tangents_.size() == n;
            for (std::size_t v = 0; v < n; ++v) {
                const Vector4 t = own ? m.tangents_[v] : Vector4(1, 0, 0, 1);
                // Tangents lie in the surface, so they go through the matrix itself and not
                // through the normal matrix.
                const Vector3 dir =
                    use_matrices ? matrix.MultiplyVector(Vector3(t.x, t.y, t.z)).Normalized() : Vector3(t.x, t.y, t.z);
                tangents.emplace_back(dir.x, dir.y, dir.z, t.w);
            }
        }
        if (has_uv) {
            const bool own = m.uv_.size() == n;
            for (std::size_t v = 0; v < n; ++v) {
                uv.push_back(own ? m.uv_[v] : Vector2::zero);
            }
        }
        if (has_uv2) {
            const bool own = m.uv2_.size() == n;
            for (std::size_t v = 0; v < n; ++v) {
                uv2.push_back(own ? m.uv2_[v] : Vector2::zero);
            }
        }
        if (has_colors) {
            const bool own = m.colors_.size() == n;
            for (std::size_t v = 0; v < n; ++v) {
                // White leaves the look unchanged where a shader multiplies by the vertex colour.
                colors.push_back(own ? m.colors_[v] : Color::white);
            }
        }
        if (has_weights) {
            const bool own = m.bone_weights_.size() == n;
            for (std::size_t v = 0; v < n; ++v) {
                BoneWeight w = own ? m.bone_weights_[v] : BoneWeight{};
                w.bone_index0 += bone_offset;
                w.bone_index1 += bone_offset;
                w.bone_index2 += bone_offset;
                w.bone_index3 += bone_offset;
                weights.push_back(w);
            }
        }
        bind_poses.insert(bind_poses.end(), m.bind_poses_.begin(), m.bind_poses_.end());

        const SubMesh& source = m.sub_meshes_[static_cast<std::size_t>(ci.sub_mesh_index)];
        if (!merge_sub_meshes) {
            sub_meshes.push_back(SubMesh{{}, source.topology});
        }
        // This is the one merged sub-mesh, or the one just pushed for this instance.
        SubMesh& target = sub_meshes.back();
        // Marks where this instance's indices begin, so the swap below leaves triangles from
        // earlier instances alone.
        const std::size_t first = target.indices.size();
        for (const std::uint32_t index : source.indices) {
            target.indices.push_back(index + base);
        }
        // a mirroring matrix turns the winding over; swap two corners to keep the faces facing out
        if (mirrored && source.topology == MeshTopology::Triangles) {
            for (std::size_t t = first; t + 2 < target.indices.size(); t += 3) {
                // Triangle (0, 1, 2) becomes (0, 2, 1), which reverses its winding.
                std::swap(target.indices[t + 1], target.indices[t + 2]);
            }
        }
    }

    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    tangents_ = std::move(tangents);
    uv_ = std::move(uv);
    uv2_ = std::move(uv2);
    colors_ = std::move(colors);
    bone_weights_ = std::move(weights);
    bind_poses_ = std::move(bind_poses);
    sub_meshes_ = std::move(sub_meshes);
    // Runs after the new vertices are in place, as the format and the bounds both depend on them;
    // the switch to 32-bit indices gives no warning here.
    FitIndexFormat(false);
    RecalculateBounds();
    Changed();
}

// Empties the streams, sub-meshes and bounds, while the name, id and index format stay. Sub-mesh 0
// can be set again straight away, as SetIndices() creates it.
void Mesh::Clear(bool keep_vertex_layout)
{
    (void)keep_vertex_layout;
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    uv2_.clear();
    colors_.clear();
    bone_weights_.clear();
    bind_poses_.clear();
    sub_meshes_.clear();
    bounds_ = Bounds();
    Changed();
}

void Mesh::UploadMeshData(bool mark_no_longer_readable)
{
    // Works one way: passing false does not make an unreadable mesh readable again.
    if (mark_no_longer_readable) {
        readable_ = false;
    }
    Changed();
}

} // namespace engine
