// The body pieces from the men's models: a skinned piece binds to the body's skeleton by the bone names of its
// skin and, at rest, stands where its model put it; it moves with the bones; pieces of one skin share its
// material; rigid pieces draw their own mesh on the bone they sit on; a name the skeleton lacks is one warning per
// piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_assets.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;
using Part = TQ::SC_Man::EnumBodyPart;
using Slot = TQ::SC_Man::EnumClothes;

class BodyTest : public kvtest::CharacterTest
{
protected:
    // a man in an open shirt, trousers, boots, a hat and a tie, with hair and a beard, held at his rest pose
    SC_Man* Dressed(std::string_view path = "Prefabs/Man")
    {
        SC_Man* man = SpawnMan(engine::Vector3::zero, path);
        man->animator.Get()->SetEnabled(false);
        man->body.SetClothes(1, 6, 10, 13, 18);
        man->body.SetHairs(2);
        man->body.SetBeard(9);
        Frames(1);
        return man;
    }

    static std::vector<engine::SkinnedMeshRenderer*> Pieces(const SC_Man& man) { return man.body.GetAllRenderers(0); }

    static engine::SkinnedMeshRenderer* PieceRenderer(const engine::Ref<engine::Object>& link)
    {
        return link.Get() != nullptr ? link.Get()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
    }

    // the piece's vertices as its bones place them now, in the man's space
    static std::vector<engine::Vector3> Posed(engine::SkinnedMeshRenderer& renderer, const SC_Man& man)
    {
        engine::Mesh baked("Baked");
        renderer.BakeMesh(baked);
        const engine::Matrix4x4 to_man =
            man.GetTransform().WorldToLocalMatrix() * renderer.GetTransform().LocalToWorldMatrix();
        std::vector<engine::Vector3> points;
        for (const engine::Vector3& v : baked.Vertices()) {
            points.push_back(to_man.MultiplyPoint3x4(v));
        }
        return points;
    }
};

TEST_F(BodyTest, Skinned_pieces_bind_to_the_skeleton_by_the_bone_names_of_their_model)
{
    SC_Man* man = Dressed();
    const std::vector<engine::SkinnedMeshRenderer*> pieces = Pieces(*man);
    // head, chest and hands; shirt, trousers and boots
    ASSERT_EQ(pieces.size(), 6u);
    for (engine::SkinnedMeshRenderer* piece : pieces) {
        const std::string name = piece->GetObject().Name();
        ASSERT_NE(piece->SharedMesh(), nullptr) << name;
        EXPECT_EQ(piece->SharedMesh()->resource_path.rfind("Models/Man/", 0), 0u) << name;
        const std::vector<std::string> names = engine::RenderAssets::BoneNames(*piece->SharedMesh());
        ASSERT_EQ(names.size(), 20u) << name;
        ASSERT_EQ(piece->BoneCount(), 20) << name;
        ASSERT_EQ(piece->SharedMesh()->BindPoses().size(), 20u) << name;
        const std::vector<engine::Transform*> bones = piece->Bones();
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_NE(bones[i], nullptr) << name << " " << names[i];
            EXPECT_EQ(bones[i]->GetObject().Name(), names[i]) << name;
            EXPECT_TRUE(bones[i]->IsChildOf(man->script_body.Get()->GetTransform())) << name;
        }
        EXPECT_EQ(piece->RootBone(), &man->b_pelvis.Get()->transform) << name;
        // at rest the skeleton's bones stand where the model's joints stood: the piece is drawn as authored
        const std::vector<engine::Vector3> posed = Posed(*piece, *man);
        const std::vector<engine::Vector3>& authored = piece->SharedMesh()->Vertices();
        ASSERT_EQ(posed.size(), authored.size()) << name;
        float worst = 0.0f;
        for (std::size_t i = 0; i < posed.size(); ++i) {
            worst = std::max(worst, (posed[i] - authored[i]).Magnitude());
        }
        EXPECT_LT(worst, 1e-3f) << name;
    }
}

TEST_F(BodyTest, The_pieces_stand_where_a_man_is_and_move_with_his_bones)
{
    SC_Man* man = Dressed();
    engine::SkinnedMeshRenderer* hands = PieceRenderer(man->body.links.parts[static_cast<int>(Part::hand)]);
    engine::SkinnedMeshRenderer* head = PieceRenderer(man->body.links.parts[static_cast<int>(Part::head)]);
    engine::SkinnedMeshRenderer* boots = PieceRenderer(man->body.links.clothes[static_cast<int>(Slot::shoes)]);
    ASSERT_NE(hands, nullptr);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(boots, nullptr);
    struct Span
    {
        engine::SkinnedMeshRenderer* piece;
        float low;
        float high;
    };
    // a man of about 1.8 m: boots on the ground, hands hanging at the thighs, the head on top
    for (const Span& span : {Span{boots, 0.0f, 0.4f}, Span{hands, 0.75f, 0.95f}, Span{head, 1.44f, 1.85f}}) {
        float low = 10.0f;
        float high = -10.0f;
        for (const engine::Vector3& p : Posed(*span.piece, *man)) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_NEAR(low, span.low, 0.05f) << span.piece->GetObject().Name();
        EXPECT_NEAR(high, span.high, 0.05f) << span.piece->GetObject().Name();
    }

    // his left forearm raised forward: the left hand comes up in front of him, the right one still hangs
    man->b_left_forearm.Get()->transform.SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    int left_in_front = 0;
    int right_hanging = 0;
    for (const engine::Vector3& p : Posed(*hands, *man)) {
        if (p.x < 0.0f && p.z > 0.15f && p.y > 1.05f) {
            ++left_in_front;
        }
        if (p.x > 0.0f && p.z < 0.08f && p.y < 0.95f) {
            ++right_hanging;
        }
    }
    const int half = hands->SharedMesh()->VertexCount() / 2;
    EXPECT_GT(left_in_front, half * 3 / 4);
    EXPECT_EQ(right_hanging, half);
}

TEST_F(BodyTest, Pieces_of_one_skin_share_its_material_and_each_garment_has_its_own)
{
    SC_Man* man = Dressed();
    const auto material = [](const engine::Ref<engine::Object>& link) { return PieceRenderer(link)->SharedMaterial(); };
    const auto skin = material(man->body.links.parts[static_cast<int>(Part::head)]);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(material(man->body.links.parts[static_cast<int>(Part::hand)]), skin);
    EXPECT_EQ(material(man->body.links.parts[static_cast<int>(Part::torso)]), skin);
    const auto shirt = material(man->body.links.clothes[static_cast<int>(Slot::shirt)]);
    const auto pants = material(man->body.links.clothes[static_cast<int>(Slot::pants)]);
    EXPECT_NE(shirt, skin);
    EXPECT_NE(pants, shirt);
    // the woman's body has a skin of its own
    SC_Man* woman = Dressed("Prefabs/Man_Woman");
    const auto her_skin = material(woman->body.links.parts[static_cast<int>(Part::head)]);
    ASSERT_NE(her_skin, nullptr);
    EXPECT_NE(her_skin, skin);
    EXPECT_EQ(PieceRenderer(woman->body.links.parts[static_cast<int>(Part::head)])->SharedMesh()->resource_path,
              "Models/Man/Body_W#Body_Head");
}

TEST_F(BodyTest, Rigid_pieces_draw_their_own_mesh_on_their_bone_or_socket)
{
    SC_Man* man = Dressed();
    struct Case
    {
        const engine::Ref<engine::Object>* link;
        std::string mesh;
        const engine::Object* holder;
    };
    const SC_Man::ClassBodyLinks& links = man->body.links;
    const Case cases[] = {
        {&links.clothes[static_cast<int>(Slot::hat)], "Models/Man/Hats#Hat_Cowboy", man->b_head.Get()},
        {&links.clothes[static_cast<int>(Slot::tie)], "Models/Man/Hats#Tie", man->b_neck.Get()},
        {&links.hairs, "Models/Man/Hair#Hair_Short", man->script_body.Get()->sockets.hairs_hat.Get()},
        {&links.beard, "Models/Man/Hair#Beard_Full", man->script_body.Get()->sockets.beards.Get()},
    };
    for (const Case& c : cases) {
        engine::Object* piece = c.link->Get();
        ASSERT_NE(piece, nullptr) << c.mesh;
        EXPECT_EQ(piece->transform.Parent(), &c.holder->transform) << c.mesh;
        const auto* filter = piece->GetComponentInChildren<engine::MeshFilter>(true);
        ASSERT_NE(filter, nullptr) << c.mesh;
        ASSERT_NE(filter->SharedMesh(), nullptr) << c.mesh;
        EXPECT_EQ(filter->SharedMesh()->resource_path, c.mesh);
        EXPECT_GT(filter->SharedMesh()->VertexCount(), 24) << c.mesh;
        const auto* renderer = filter->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << c.mesh;
        EXPECT_NE(renderer->SharedMaterial(), nullptr) << c.mesh;
        EXPECT_EQ(piece->GetComponentInChildren<engine::SkinnedMeshRenderer>(true), nullptr) << c.mesh;
    }
}

TEST_F(BodyTest, A_bone_the_skeleton_lacks_stays_unbound_with_one_warning_per_renderer)
{
    SC_Man* man = SpawnMan();
    auto& bones = man->script_body.Get()->bones;
    bones.erase(std::remove_if(bones.begin(), bones.end(),
                               [](const engine::Ref<engine::Object>& bone) {
                                   return bone.Get() != nullptr && bone.Get()->Name() == "LeftHand";
                               }),
                bones.end());
    man->body.SetClothes(0, 0, 0, 0, 0);
    const engine::LogCapture log;
    Frames(1);
    // the body's eight parts, three levels of detail each, share one skin over the whole skeleton: each renderer
    // says once what it cannot bind
    EXPECT_EQ(man->body.GetAllRenderers(0).size(), 8u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'LeftHand'"), 8 * 3);
    const auto* hands = PieceRenderer(man->body.links.parts[static_cast<int>(Part::hand)]);
    ASSERT_NE(hands, nullptr);
    const std::vector<std::string> names = engine::RenderAssets::BoneNames(*hands->SharedMesh());
    const auto at = std::find(names.begin(), names.end(), "LeftHand") - names.begin();
    EXPECT_EQ(hands->Bones()[static_cast<std::size_t>(at)], nullptr);
    EXPECT_EQ(hands->Bones()[0], &man->b_pelvis.Get()->transform);
}

} // namespace
