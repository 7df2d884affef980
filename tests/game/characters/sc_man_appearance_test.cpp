// Appearance: the body built from the appearance record (clothes, the parts they leave visible, the torso they ask
// for, hair under or without a hat, the hair colour) and the packed appearance text of late joiners.
#include <gtest/gtest.h>

#include "core/functions.hpp"
#include "engine/render/renderer.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;
using Part = TQ::SC_Man::EnumBodyPart;
using Slot = TQ::SC_Man::EnumClothes;

class AppearanceTest : public kvtest::CharacterTest
{
protected:
    SC_Man* Dressed(const std::array<int, 5>& clothes, int hairs = 0, int beard = 0)
    {
        SC_Man* man = SpawnMan();
        man->body.SetClothes(clothes[0], clothes[1], clothes[2], clothes[3], clothes[4]);
        man->body.SetHairs(hairs);
        man->body.SetBeard(beard);
        Frames(1);
        return man;
    }
    static bool Built(const engine::Ref<engine::Object>& link) { return link.Get() != nullptr; }
    static engine::Object* PartOf(const SC_Man& man, Part part)
    {
        return man.body.links.parts[static_cast<int>(part)].Get();
    }
};

TEST_F(AppearanceTest, Clothes_are_built_into_their_slots_and_hide_the_parts_under_them)
{
    // a shirt that leaves the chest to show (torso type chest; hides torso, upper and lower arms), trousers (hide
    // thighs and calves), boots (hide the feet), a hat on the head and a tie on the neck
    SC_Man* man = Dressed({1, 6, 10, 13, 18}, 2, 9);
    for (int slot = 0; slot < SC_Man::kClothesCount; ++slot) {
        EXPECT_TRUE(Built(man->body.links.clothes[slot])) << slot;
    }
    EXPECT_EQ(man->body.torso_type, SC_Man::EnumTorsoType::chest);
    ASSERT_NE(PartOf(*man, Part::torso), nullptr);
    EXPECT_EQ(PartOf(*man, Part::torso)->Name(), "Body_Torso_Chest");
    EXPECT_NE(PartOf(*man, Part::hand), nullptr);
    for (const Part hidden : {Part::upper_arm, Part::lower_arm, Part::thigh, Part::calf, Part::foot}) {
        EXPECT_EQ(PartOf(*man, hidden), nullptr) << static_cast<int>(hidden);
    }
    // skinned pieces are bound to the body's skeleton; rigid ones sit on their bone
    const auto* shirt = man->body.links.clothes[0].Get()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->BoneCount(), 20);
    EXPECT_EQ(shirt->RootBone(), &man->b_pelvis.Get()->transform);
    EXPECT_EQ(man->body.links.clothes[static_cast<int>(Slot::tie)].Get()->transform.Parent(),
              &man->b_neck.Get()->transform);
    // hair under the hat, a beard on its socket
    EXPECT_EQ(man->body.links.hairs.Get()->transform.Parent()->GetObject().Name(), "Socket_Hairs_Hat");
    EXPECT_EQ(man->body.links.beard.Get()->transform.Parent()->GetObject().Name(), "Socket_Beard");
}

TEST_F(AppearanceTest, Without_clothes_every_part_shows_with_the_full_torso)
{
    SC_Man* man = Dressed({0, 0, 0, 0, 0});
    EXPECT_EQ(man->body.torso_type, SC_Man::EnumTorsoType::full);
    EXPECT_EQ(PartOf(*man, Part::torso)->Name(), "Body_Torso");
    for (const Part part : {Part::upper_arm, Part::lower_arm, Part::hand, Part::thigh, Part::calf, Part::foot}) {
        EXPECT_NE(PartOf(*man, part), nullptr) << static_cast<int>(part);
    }
    EXPECT_FALSE(man->HaveHat());
}

TEST_F(AppearanceTest, The_barbershop_hides_the_hat_and_the_hair_moves_to_its_own_socket)
{
    SC_Man* man = Dressed({0, 0, 0, 14, 0}, 1);
    man->ActivateHat(false);
    EXPECT_FALSE(man->HaveHatAndActivate());
    EXPECT_EQ(man->body.links.hairs.Get()->transform.Parent()->GetObject().Name(), "Socket_Hairs");
    man->ActivateHat(true);
    EXPECT_EQ(man->body.links.hairs.Get()->transform.Parent()->GetObject().Name(), "Socket_Hairs_Hat");
    man->SetClothes(Slot::hat, 0);
    Frames(1);
    EXPECT_FALSE(man->HaveHat());
    EXPECT_FALSE(man->HasClothes(Slot::hat));
}

TEST_F(AppearanceTest, The_hair_colour_tints_the_hair_without_touching_its_material)
{
    SC_Man* man = Dressed({0, 0, 0, 0, 0}, 1, 9);
    man->SetColorHairs_Local(3);
    for (const auto* link : {&man->body.links.hairs, &man->body.links.beard}) {
        const auto renderers = TQ::Functions::GetChildsRenderers(link->Get()->transform);
        ASSERT_FALSE(renderers.empty());
        engine::MaterialPropertyBlock block;
        renderers[0]->GetPropertyBlock(block);
        EXPECT_EQ(block.GetColor("_Color"), hub->unit.color_hairs[3]);
        EXPECT_EQ(renderers[0]->SharedMaterial()->GetColor("_Color"), engine::Color(1, 1, 1, 1));
    }
}

TEST_F(AppearanceTest, A_template_dresses_a_man_from_its_choice_lists)
{
    SC_Man* man = SpawnMan();
    man->SetCharacter(Character("Bandit"));
    Frames(1);
    const auto& lists = Character("Bandit").clothes;
    const std::vector<int>* slots[] = {&lists.shirts, &lists.pants, &lists.shoes, &lists.hats, &lists.ties};
    for (int slot = 0; slot < SC_Man::kClothesCount; ++slot) {
        const int worn = man->body.clothes[slot];
        EXPECT_NE(std::find(slots[slot]->begin(), slots[slot]->end(), worn), slots[slot]->end()) << slot;
        EXPECT_EQ(Built(man->body.links.clothes[slot]), worn > 0) << slot;
    }
    EXPECT_TRUE(Built(man->body.links.hairs));
}

TEST_F(AppearanceTest, The_packed_appearance_text_carries_the_look)
{
    // what a late joiner is sent; the checks on receiving it are with the man's other messages (net/)
    SC_Man* source = Dressed({3, 7, 11, 15, 19}, 4, 12);
    source->body.SetColorHairs(2);
    EXPECT_EQ(source->NET_GetStates(), "4|12|2|3|7|11|15|19");
}

} // namespace
