// The sample town's loot, ammunition box, work basket, sacks and pickaxe as the game loads them: a man wears the
// basket and fills it with a sack, takes the cartridges, swings the pickaxe, and the loot table has laid out its
// loot.

#include <gtest/gtest.h>

#include <string>

#include "characters/register_characters.hpp"
#include "characters/sc_man.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_loot_creator.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"

namespace {

// Fixture that loads the sample scene with its component types registered, then works on the
// objects found there by name. Choose drives them as a player would, through the options of their
// use, so each test also depends on which options an object offers at that moment.
class LootContentTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        // The engine and the component types have to be in place before the scene loads, because
        // its objects are built from registered types.
        engine::App::InstallEngine(true);
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterUseComponents();
        TQ::RegisterShopComponents();
        // Seeded before the load, since the loot is drawn when the scene starts.
        engine::Random::InitState(3);
        ASSERT_TRUE(engine::SceneManager::LoadScene("SC_World_Map_01"));
        // Lets the loaded objects start up before a test looks at them.
        Frames(2);
    }

    // Gives null both when no object has the name and when it has no pickup component, so the
    // tests check once for either case.
    static TQ::SC_Object_Pickup* Pickup(const std::string& name)
    {
        engine::Object* object = engine::Object::Find(name);
        return object != nullptr ? object->GetComponent<TQ::SC_Object_Pickup>() : nullptr;
    }

    static TQ::SC_Man* Man(const engine::Vector3& position)
    {
        const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man");
        engine::Object* object =
            prefab ? engine::Instantiate(*prefab, position, engine::Quaternion::identity) : nullptr;
        return object != nullptr ? object->GetComponent<TQ::SC_Man>() : nullptr;
    }

    // Turns an option's name into its index and lets the man use it, which keeps the tests
    // independent of the order of the list. A missing option fails the test but returns from this
    // helper only, so the steps after it still run.
    static void Choose(TQ::SC_Man* man, TQ::SC_Object_Pickup* pickup, const std::string& option)
    {
        TQ::ClassUse& use = pickup->use.Get()->use;
        ASSERT_NE(use.GetOption(option), nullptr) << pickup->GetObject().Name() << " " << option;
        man->UseObject(&use, use.GetOptionIndex(option), 0);
    }
};

TEST_F(LootContentTest, A_man_wears_the_work_basket_and_puts_a_sack_into_it)
{
    TQ::SC_Object_Pickup* basket = Pickup("Basket_Work");
    TQ::SC_Object_Pickup* sack = Pickup("Sack_Work_1");
    ASSERT_NE(basket, nullptr);
    ASSERT_NE(sack, nullptr);
    // Puts the man one unit from the basket, near what he is to use.
    TQ::SC_Man* man = Man(basket->GetTransform().Position() + engine::Vector3(0, 0, -1));
    ASSERT_NE(man, nullptr);
    Frames(2);

    Choose(man, basket, "PickUp");
    EXPECT_EQ(man->GetPickUp(), basket);
    // Equipping moves the basket from his hands to his body. His hands must be free again before
    // he can pick up the sack.
    Choose(man, basket, "Equip");
    EXPECT_EQ(man->GetEquipment(TQ::SC_Object_Pickup::kBasketWork, false), basket);
    Choose(man, sack, "PickUp");
    EXPECT_EQ(man->GetPickUp(), sack);
    // An option of the sack, though it is the worn basket that receives it. His hands are then
    // empty and the basket's cargo names the sack.
    Choose(man, sack, "ToCargo");
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_EQ(basket->GetComponent<TQ::SC_Cargo>()->cargo.GetItemObject(), sack);
    // it glides onto a point inside the basket
    Frames(60);
    EXPECT_NE(sack->GetTransform().Parent(), nullptr);
    // Having some parent does not say where the sack is, so the distance shows that it reached the
    // basket.
    EXPECT_LT(engine::Vector3::Distance(sack->GetTransform().Position(), basket->GetTransform().Position()), 0.5f);

    // The worn basket has to come back into his hands before it can be dropped. Afterwards he
    // neither carries nor wears anything.
    Choose(man, basket, "Take");
    EXPECT_EQ(man->GetPickUp(), basket);
    Choose(man, basket, "Drop");
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_FALSE(man->IsEquipment(false));
}

TEST_F(LootContentTest, The_cartridges_are_taken_and_the_pickaxe_is_swung)
{
    TQ::SC_Object_Pickup* box = Pickup("Ammo_Box");
    TQ::SC_Object_Pickup* pickaxe = Pickup("Pickaxe_Use");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(pickaxe, nullptr);
    TQ::SC_Man* man = Man(box->GetTransform().Position() + engine::Vector3(0, 0, -1));
    ASSERT_NE(man, nullptr);
    Frames(2);
    // The man may already have cartridges, so the gain is measured against this count.
    const int before = man->weapon.GetAmmo(0);
    engine::Object* box_object = &box->GetObject();
    Choose(man, box, "Use");
    Frames(1);
    EXPECT_GT(man->weapon.GetAmmo(0), before);
    EXPECT_EQ(engine::Ref<engine::Object>(box_object).Get(), nullptr);

    Choose(man, pickaxe, "PickUp");
    ASSERT_EQ(man->GetPickUp(), pickaxe);
    // carried, the pickaxe offers its swing, preselected
    TQ::ClassUse& use = pickaxe->use.Get()->use;
    // Checked after the pickup, because the swing is an option of a carried pickaxe.
    EXPECT_FALSE(use.GetOption("Use")->hide);
    EXPECT_EQ(use.index, use.GetOptionIndex("Use"));
    Choose(man, pickaxe, "Use");
    Frames(1);
    EXPECT_EQ(man->animation, TQ::SC_Man::EnumAnim::pickaxe);
}

TEST_F(LootContentTest, The_loot_table_lays_out_loot_that_is_theft_to_take)
{
    engine::Object* table = engine::Object::Find("Loot_Table");
    ASSERT_NE(table, nullptr);
    const auto* creator = table->GetComponent<TQ::SC_Loot_Creator>();
    ASSERT_NE(creator, nullptr);
    ASSERT_FALSE(creator->loots.empty());
    int found = 0;
    for (const auto* pickup : engine::Object::FindObjectsOfType<TQ::SC_Object_Pickup>()) {
        const engine::Transform* point = pickup->GetTransform().Parent();
        // The loot hangs on a point, and the point on the container of the creator's first entry.
        // Testing the grandparent leaves out the other pickups of the town.
        if (point != nullptr && point->Parent() == &creator->loots[0].points.Get()->transform) {
            ++found;
            EXPECT_TRUE(pickup->pickup_crime);
        }
    }
    // three points at 70 %: this seed lays out at least one
    EXPECT_GE(found, 1);
}

} // namespace
