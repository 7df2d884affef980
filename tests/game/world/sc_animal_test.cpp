// The animal unit: damage and its crime, death once, collisions with heavy bodies, skinning once, the doings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/game/world/animal_fixture.hpp"
#include "world/class_use.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_use_object.hpp"

namespace {

using TQ::SC_Animal;
using Doing = TQ::SC_Animal::EnumDoing;

// Tests call the unit's methods directly and run frames only where components need to start or
// settle. The hub, Animal and Frames come from the base fixture.
class SC_AnimalTest : public kvtest::AnimalTest
{
protected:
    // One counter for the whole test: if two animals went through Counted, their events would add
    // up in the same number.
    int damage_events = 0;

    // Returns the animal it was given, so a test can wrap the creation in it and have the listener
    // in place before the first hit.
    SC_Animal* Counted(SC_Animal* animal)
    {
        animal->OnDamage.Subscribe([this] { ++damage_events; });
        return animal;
    }
};

TEST_F(SC_AnimalTest, Damage_of_0_or_less_changes_nothing_and_raises_no_event)
{
    SC_Animal* deer = Counted(Animal(engine::Vector3(0, 1, 0)));
    Frames(1);
    // 0 is the border case. A plain subtraction of -5 would raise the health to 105, which the
    // check for 100 would catch.
    for (const int value : {0, -5}) {
        deer->Damage(value, engine::Vector3(0, 0, 100), TQ::EnumDamageType::Impulse, nullptr);
    }
    EXPECT_EQ(deer->health, 100);
    EXPECT_EQ(damage_events, 0);
    EXPECT_FALSE(deer->dead);
}

TEST_F(SC_AnimalTest, The_hit_equal_to_the_health_kills_and_files_the_crime_of_the_man_who_fired_after_the_death)
{
    hub->wanted.levels[0].type = TQ::ClassWanted::EnumLevelType::Wanted;
    SC_Animal* deer = Counted(Animal(engine::Vector3(0, 1, 0)));
    // The type is set on the animal so that the crime filed below can be traced back to this
    // field.
    deer->dead_crime_type = TQ::ClassWanted::EnumCrimeType::Murder;
    TQ::SC_Man* hunter = engine::Object::Create("Hunter")->AddComponent<TQ::SC_Man>();
    Frames(1);
    // The deer starts with 100, so this leaves 40 and the next hit of 40 brings it to exactly 0.
    // That pins the border: health equal to the damage is a death, not a survival.
    deer->Damage(60, engine::Vector3::zero, TQ::EnumDamageType::Impulse, hunter);
    EXPECT_FALSE(deer->dead);
    EXPECT_TRUE(hub->wanted.crimes.empty()) << "a hit that does not kill files no crime";
    deer->Damage(40, engine::Vector3::zero, TQ::EnumDamageType::Impulse, hunter);
    EXPECT_TRUE(deer->dead);
    EXPECT_EQ(deer->health, 0);
    // Both hits raise the event, the killing one included.
    EXPECT_EQ(damage_events, 2);
    ASSERT_EQ(hub->wanted.crimes.size(), 1u);
    EXPECT_EQ(hub->wanted.crimes[0]->criminal.Get(), hunter);
    EXPECT_EQ(hub->wanted.crimes[0]->victim.Get(), deer);
    EXPECT_EQ(hub->wanted.crimes[0]->type, TQ::ClassWanted::EnumCrimeType::Murder);
}

TEST_F(SC_AnimalTest, A_second_death_and_a_late_network_hit_change_nothing)
{
    SC_Animal* deer = Animal(engine::Vector3(0, 1, 0));
    Frames(1);
    deer->Damage(100, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    ASSERT_TRUE(deer->dead);
    ASSERT_TRUE(deer->ragdoll);
    // The ragdoll is switched off by hand while dead stays true. If Death ran its body again it
    // would switch the ragdoll back on, and the check below would see it.
    deer->RagDoll(false);
    deer->Death();
    // The health is already 0 here, so a late hit of 30 that got through would show as -30.
    deer->Damage_NET(30, engine::Vector3::zero, engine::NetMessageInfo{});
    EXPECT_FALSE(deer->ragdoll) << "the second death did not run again";
    EXPECT_EQ(deer->health, 0);
}

TEST_F(SC_AnimalTest, A_network_hit_of_0_or_a_force_that_is_not_a_number_is_dropped_with_one_warning)
{
    // A NaN compares false with every number, so a plain range check on the force lets it through.
    // Its case carries a valid damage of 50, which leaves the force as the sole reason for
    // dropping the hit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int damage;
        engine::Vector3 force;
    };
    for (const Case& c :
         {Case{0, engine::Vector3::zero}, Case{-10, engine::Vector3::zero}, Case{50, engine::Vector3(nan, 0, 0)}}) {
        // Each case gets a fresh animal and a fresh log capture, so one dropped hit cannot hide
        // behind another and the count of exactly one warning holds per case.
        SC_Animal* deer = Animal(engine::Vector3(0, 1, 0));
        const engine::LogCapture log;
        deer->Damage_NET(c.damage, c.force, engine::NetMessageInfo{});
        EXPECT_EQ(deer->health, 100) << c.damage;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.damage;
    }
    // The counterpart: a valid hit over the same path does land, 100 - 30 = 70.
    SC_Animal* deer = Animal(engine::Vector3(0, 1, 0));
    deer->Damage_NET(30, engine::Vector3(0, 0, 5), engine::NetMessageInfo{});
    EXPECT_EQ(deer->health, 70);
}

TEST_F(SC_AnimalTest, A_collision_at_6_with_a_500_kg_body_moving_at_6_deals_150)
{
    SC_Animal* buffalo = Animal(engine::Vector3(0, 1, 0));
    // More than the 150 expected, so the animal survives and the 50 left over shows the exact
    // damage.
    buffalo->health = 200;
    engine::Object* wagon = engine::Object::Create("Wagon");
    auto* body = wagon->AddComponent<engine::Rigidbody>();
    body->SetMass(500.0f);
    body->SetUseGravity(false);
    body->SetVelocity(engine::Vector3(6, 0, 0));
    Frames(1);
    // Set again because the frame in between steps the body; the collision must see it moving at
    // exactly 6.
    body->SetVelocity(engine::Vector3(6, 0, 0));
    // The collision is filled in by hand, so no real contact is needed. It holds a pointer to the
    // body, so the mass and velocity changed further down are seen through this same hit, while
    // its relative velocity stays 6.
    engine::Collision hit;
    hit.rigidbody = body;
    hit.relative_velocity = engine::Vector3(6, 0, 0);
    buffalo->OnCollisionEnter(hit);
    EXPECT_EQ(buffalo->health, 50);
    // a lighter body, or one moving slowly, hurts nothing
    body->SetMass(50.0f);
    buffalo->OnCollisionEnter(hit);
    // The mass goes back to 500 so that the last call differs from the first one only in the
    // body's own speed, 3 instead of 6.
    body->SetMass(500.0f);
    body->SetVelocity(engine::Vector3(3, 0, 0));
    buffalo->OnCollisionEnter(hit);
    EXPECT_EQ(buffalo->health, 50);
}

// Gives the deer what skinning touches: two use options, a renderer among the LODs and a skin
// material. The tests address the options by index, 0 for Skinning and 1 for Butcher, so the order
// of the names below matters.
class SkinningTest : public SC_AnimalTest
{
protected:
    void SetUp() override
    {
        SC_AnimalTest::SetUp();
        deer = Animal(engine::Vector3(0, 1, 0));
        usable = deer->GetObject().AddComponent<TQ::SC_Use_Object>();
        for (const char* name : {"Skinning", "Butcher"}) {
            TQ::ClassUse::ClassOption option;
            option.name = name;
            // Before skinning only the first option is on; Skinned swaps the two.
            option.activate = std::string(name) == "Skinning";
            usable->use.options.push_back(option);
        }
        renderer = deer->GetObject().AddComponent<engine::MeshRenderer>();
        // Skinning reaches the renderer through this list. No material is set on it here, so a
        // null material later on means the look was not touched.
        deer->controller.LODS.push_back(renderer);
        deer->controller.skin_material = std::make_shared<engine::Material>("Standard");
        Frames(1);
    }

    SC_Animal* deer = nullptr;
    TQ::SC_Use_Object* usable = nullptr;
    engine::MeshRenderer* renderer = nullptr;
};

TEST_F(SkinningTest, Skinning_twice_changes_the_look_and_the_options_once)
{
    deer->Skinned();
    EXPECT_TRUE(deer->skinned);
    EXPECT_EQ(renderer->SharedMaterial(), deer->controller.skin_material);
    EXPECT_FALSE(usable->use.options[0].activate);
    EXPECT_TRUE(usable->use.options[1].activate);
    // a second report leaves the body as it is, even when its options were changed since
    renderer->SetSharedMaterial(nullptr);
    // Together with the cleared material this undoes by hand what the first skinning did. A second
    // run would put both back.
    usable->use.options[1].activate = false;
    deer->Skinned_NET();
    EXPECT_EQ(renderer->SharedMaterial(), nullptr);
    EXPECT_FALSE(usable->use.options[1].activate);
}

TEST_F(SkinningTest, A_body_without_both_options_warns_and_stays_unskinned)
{
    // Removes Butcher and leaves Skinning. The method must refuse before it changes anything, so
    // the material is checked as well as the flag.
    usable->use.options.pop_back();
    const engine::LogCapture log;
    deer->Skinned();
    EXPECT_FALSE(deer->skinned);
    EXPECT_EQ(renderer->SharedMaterial(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(SkinningTest, A_skinning_report_from_a_member_who_does_not_own_the_animal_is_dropped)
{
    auto* view = deer->GetObject().AddComponent<engine::NetworkView>();
    // Every member has a block of kNetViewIdsPerMember ids, so this id falls into the block of
    // member 2. The report from member 3 is dropped and the one from member 2 is accepted.
    view->view_id = 2 * engine::kNetViewIdsPerMember + 1;
    deer->network_view = view;
    const engine::LogCapture log;
    deer->Skinned_Remote(engine::NetMessageInfo{3, false, false});
    EXPECT_FALSE(deer->skinned);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    deer->Skinned_Remote(engine::NetMessageInfo{2, false, false});
    EXPECT_TRUE(deer->skinned);
}

TEST_F(SkinningTest, Skinning_gives_the_man_the_yield_and_empties_it_and_butchering_removes_the_body)
{
    auto* yield = deer->GetObject().AddComponent<TQ::SC_Inventory>();
    yield->inventory.items->push_back(
        std::make_shared<TQ::ClassInventory::ClassItem>(TQ::LibraryCollection::Object, 0));
    // Links the yield to the option, which is how Use at index 0 finds the items to hand over.
    usable->use.options[0].inventory = yield;
    TQ::SC_Man* hunter = engine::Object::Create("Hunter")->AddComponent<TQ::SC_Man>();
    Frames(1);
    deer->Use(&usable->use, 0, hunter, TQ::EnumUseState::Start);
    EXPECT_TRUE(deer->skinned);
    EXPECT_EQ(hunter->GetInventory().items->size(), 1u);
    EXPECT_TRUE(yield->inventory.items->empty());
    // A Ref reads null once its object is destroyed. The plain deer pointer does not, so it must
    // not be used after the butchering.
    const engine::Ref<engine::Object> body = &deer->GetObject();
    deer->Use(&usable->use, 1, hunter, TQ::EnumUseState::Start);
    Frames(1);
    EXPECT_EQ(body.Get(), nullptr);
}

TEST_F(SC_AnimalTest, Doings_follow_the_switches)
{
    struct Case
    {
        Doing from;
        void (SC_Animal::*call)(bool);
        bool value;
        Doing expected;
    };
    const Case cases[] = {
        {Doing::Sleep, &SC_Animal::Sleep, false, Doing::Move},
        {Doing::Sleep, &SC_Animal::Roar, true, Doing::Roar},
        {Doing::Move, &SC_Animal::Eat, true, Doing::Eat},
        {Doing::Eat, &SC_Animal::Rest, true, Doing::Rest},
    };
    SC_Animal* deer = Animal(engine::Vector3(0, 1, 0));
    for (const Case& c : cases) {
        // The starting state is forced for every row, so no case depends on the one before it.
        deer->doing = c.from;
        (deer->*c.call)(c.value);
        EXPECT_EQ(deer->doing, c.expected) << static_cast<int>(c.from);
    }
    // The last row left the deer in Rest, so this shows a doing being ended back to Move.
    deer->EndDoing();
    EXPECT_EQ(deer->doing, Doing::Move);
}

TEST_F(SC_AnimalTest, The_blow_of_an_attack_hurts_the_enemy_by_the_attack_values)
{
    SC_Animal* wolf = Animal(engine::Vector3(0, 1, 0));
    SC_Animal* deer = Animal(engine::Vector3(0, 1, 1.5f));
    wolf->attack.damage = 25;
    Frames(1);
    // The enemy has to be set before the blow, since Attack takes only an index and finds its
    // victim through the unit.
    wolf->SetEnemy(deer);
    wolf->Attack(0);
    EXPECT_EQ(deer->health, 75);
    int ends = 0;
    // AttackEnd is called by hand here, so the end of the attack is checked apart from the blow:
    // 100 - 25 = 75 was already dealt by Attack.
    wolf->OnAttackEnd.Subscribe([&ends] { ++ends; });
    wolf->AttackEnd();
    EXPECT_EQ(ends, 1);
}

} // namespace
