#pragma once
// SC_Body_Piece: the simple geometry of a body part, clothing, hair or beard template: a box around a point of one
// bone. A skinned piece builds its mesh when the man binds it to his skeleton (every vertex on that bone); a rigid
// piece builds a plain mesh on its own object when it wakes. Pieces that name the same material share it, so that
// the combined body groups them. Editor data of the piece templates; the built mesh lives with the piece.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Material;
class Mesh;
} // namespace engine

namespace TQ {

class SC_Body_Piece : public engine::Component
{
    KV_COMPONENT(SC_Body_Piece, engine::Component)

public:
    // the piece deforms with the skeleton (a skinned renderer on this object)
    bool skinned = true;
    // the humanoid bone (engine::HumanBodyBones) the box follows
    int bone = 0;
    // the box, in the bone's space (skinned) or the object's space (rigid)
    engine::Vector3 center;
    engine::Vector3 size = engine::Vector3(0.1f, 0.1f, 0.1f);
    engine::Color color = engine::Color(1, 1, 1, 1);
    // pieces naming the same material share one; empty gives the piece its own
    std::string material;

    KV_FIELDS(SC_Body_Piece, skinned, bone, center, size, color, material)

    void Awake() override;
    // a skinned piece: the mesh over the renderer's bones as they stand now
    void Build();

    // a box of 24 vertices (4 per face, with normals and UVs in 0..1) and 12 triangles
    static std::shared_ptr<engine::Mesh> BoxMesh(const engine::Vector3& center, const engine::Vector3& size);

private:
    std::shared_ptr<engine::Material> SharedMaterial() const;
};

} // namespace TQ
