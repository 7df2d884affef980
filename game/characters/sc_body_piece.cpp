/*
 * Builds a box-shaped piece and gives it a material that pieces can share by name. A rigid piece
 * is finished when it wakes: it gets its mesh, filter, renderer and material at once. A skinned
 * piece gets only its renderer and material then; its mesh waits for Build, which reads the
 * renderer's bone list, so the bones have to be bound first. Both kinds start from the same box
 * generator.
 */
#include "characters/sc_body_piece.hpp"

#include <map>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace TQ {

namespace {
constexpr std::string_view kPieceShader = "Standard";

// the materials pieces share by name, alive while some piece holds them
std::map<std::string, std::weak_ptr<engine::Material>>& SharedMaterials()
{
    // The weak pointers keep no material alive by themselves. When the last holder lets go the
    // entry stays but its lock fails, and the next piece of that name puts a fresh material in its
    // place.
    static std::map<std::string, std::weak_ptr<engine::Material>> materials;
    return materials;
}
} // namespace

std::shared_ptr<engine::Mesh> SC_Body_Piece::BoxMesh(const engine::Vector3& center, const engine::Vector3& size)
{
    // Half the extents, since corners are laid out from -1 to 1 around the center: a size of 0.1
    // puts them 0.05 to either side.
    const engine::Vector3 h = size * 0.5f;
    // each face: its normal and two axes across it
    const engine::Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const engine::Vector3 us[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> vertex_normals;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
    for (int f = 0; f < 6; ++f) {
        const engine::Vector3 n = normals[f];
        const engine::Vector3 u = us[f];
        // The third axis of the face. For the first face n = (1, 0, 0) and u = (0, 0, -1) give v =
        // (0, 1, 0). Deriving it, not listing it, gives every face the same handedness, so one
        // index order suits all six.
        const engine::Vector3 v = engine::Vector3::Cross(n, u);
        const int base = static_cast<int>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // Every component of p is 1 or -1, a corner of a cube of side 2. On the first face the
            // corner (-1, -1) gives (1, -1, 1), which h then scales to the real box.
            const engine::Vector3 p = n + u * c[0] + v * c[1];
            vertices.push_back(center + engine::Vector3::Scale(p, h));
            vertex_normals.push_back(n);
            uv.emplace_back((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f);
        }
        // Two triangles that share the diagonal from corner 0 to corner 2. Both wind the same way;
        // swapping two indices in one would turn it to face the other side.
        for (const int i : {0, 2, 1, 0, 3, 2}) {
            triangles.push_back(base + i);
        }
    }
    auto mesh = std::make_shared<engine::Mesh>("Body Piece");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(vertex_normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(triangles);
    return mesh;
}

// The first piece to ask for a name decides the colour: later pieces get the held material back
// and their own color is not used while it lives.
std::shared_ptr<engine::Material> SC_Body_Piece::SharedMaterial() const
{
    if (!material.empty()) {
        if (auto held = SharedMaterials()[material].lock()) {
            return held;
        }
    }
    auto made = std::make_shared<engine::Material>(kPieceShader);
    made->name = material.empty() ? GetObject().Name() : material;
    made->SetColor("_Color", color);
    if (!material.empty()) {
        SharedMaterials()[material] = made;
    }
    return made;
}

void SC_Body_Piece::Awake()
{
    engine::Object& object = GetObject();
    if (skinned) {
        auto* renderer = object.GetComponent<engine::SkinnedMeshRenderer>();
        if (renderer == nullptr) {
            renderer = object.AddComponent<engine::SkinnedMeshRenderer>();
        }
        // No mesh is set here, because the bind poses depend on where the bones stand when Build
        // runs.
        renderer->SetSharedMaterial(SharedMaterial());
        return;
    }
    auto* filter = object.GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = object.AddComponent<engine::MeshFilter>();
    }
    filter->SetSharedMesh(BoxMesh(center, size));
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = object.AddComponent<engine::MeshRenderer>();
    }
    renderer->SetSharedMaterial(SharedMaterial());
}

void SC_Body_Piece::Build()
{
    auto* renderer = GetComponent<engine::SkinnedMeshRenderer>();
    if (!skinned || renderer == nullptr) {
        return;
    }
    const std::vector<engine::Transform*> skeleton = renderer->Bones();
    const engine::Matrix4x4 renderer_to_world = GetTransform().LocalToWorldMatrix();
    const engine::Matrix4x4 world_to_renderer = GetTransform().WorldToLocalMatrix();
    std::vector<engine::Matrix4x4> bind_poses;
    bind_poses.reserve(skeleton.size());
    for (const engine::Transform* b : skeleton) {
        // A bind pose takes a point from the renderer's space to the bone's. A null bone gets the
        // identity so that the list stays index for index with the skeleton.
        bind_poses.push_back(b != nullptr ? b->WorldToLocalMatrix() * renderer_to_world : engine::Matrix4x4::identity);
    }
    const engine::Transform* carrier =
        bone >= 0 && bone < static_cast<int>(skeleton.size()) ? skeleton[static_cast<std::size_t>(bone)] : nullptr;
    // The box is given in bone space but mesh vertices live in renderer space. A bone index
    // outside the skeleton, or a null bone, leaves the box around the renderer's own origin.
    const engine::Matrix4x4 bone_to_renderer =
        carrier != nullptr ? world_to_renderer * carrier->LocalToWorldMatrix() : engine::Matrix4x4::identity;

    std::shared_ptr<engine::Mesh> mesh = BoxMesh(center, size);
    std::vector<engine::Vector3> vertices = mesh->Vertices();
    std::vector<engine::Vector3> vertex_normals = mesh->Normals();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = bone_to_renderer.MultiplyPoint3x4(vertices[i]);
        // Scale in the bone's matrix would change the length of a normal, so it is brought back to
        // 1.
        vertex_normals[i] = bone_to_renderer.MultiplyVector(vertex_normals[i]).Normalized();
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(vertex_normals));
    engine::BoneWeight weight;
    weight.weight0 = 1.0f;
    // All vertices follow this one bone at full weight; without a carrier they fall back to index
    // 0.
    weight.bone_index0 = carrier != nullptr ? bone : 0;
    mesh->SetBoneWeights(std::vector<engine::BoneWeight>(static_cast<std::size_t>(mesh->VertexCount()), weight));
    mesh->SetBindPoses(std::move(bind_poses));
    mesh->RecalculateBounds();
    renderer->SetSharedMesh(mesh);
}

} // namespace TQ
