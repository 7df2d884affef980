// The weapon kinds: a ranged weapon's magazine, pellets, spread, aim point, reload and texts; a melee trigger's one
// hit per swing and its facing test; a grenade's count and throw force.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "characters/sc_grenade.hpp"
#include "characters/sc_melee_weapon.hpp"
#include "characters/sc_ranged_weapon.hpp"
#include "characters/sc_weapon_collider.hpp"
#include "characters/sc_weapon_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "tests/game/characters/combat_fixture.hpp"

namespace {

using engine::Vector3;
using kvtest::DamageTarget;
using TQ::SC_Man;

class WeaponTest : public kvtest::CharacterTest
{
protected:
    // The shot mask holds bit 0 and the man layer's bit. The man stands at z = -20, behind the
    // weapons that are placed at z = 0 and fire along +z, so their shots cannot meet his body.
    void SetUp() override
    {
        CharacterTest::SetUp();
        hub->physics.layer_mask.shot = 1 | (1 << kManLayer);
        man = SpawnMan({0, 0, -20});
        Frames(5);
        ASSERT_NE(man, nullptr);
    }

    // a drawn revolver in the man's hand at the origin, its muzzle along +z
    TQ::SC_Ranged_Weapon* Ranged(TQ::SC_Man* carrier, int pellets = 1, float accuracy = 100.0f)
    {
        engine::Object* o = engine::Object::Create("Ranged");
        o->transform.SetPosition({0, 1, 0});
        auto* weapon = o->AddComponent<TQ::SC_Ranged_Weapon>();
        kvtest::AddModel(*weapon);
        weapon->max_bullets = 6;
        weapon->bullets = 6;
        weapon->bullets_count = pellets;
        weapon->accuracy = accuracy;
        weapon->fire_rate = 0.5f;
        // The timer starts at the full rate, so the first shot need not wait out the 0.5 s.
        weapon->fire_timer = weapon->fire_rate;
        weapon->damage = 20;
        weapon->ready = weapon->activate = true;
        // Load ties the weapon to its man. With a null carrier it is skipped, and the weapon then
        // has no ammo text and its Fire neither spends a cartridge nor hits.
        if (carrier != nullptr) {
            weapon->Load(carrier, nullptr);
        }
        return weapon;
    }

    TQ::SC_Man* man = nullptr;
};

TEST_F(WeaponTest, An_empty_magazine_clicks_resets_the_timer_and_spends_nothing)
{
    TQ::SC_Ranged_Weapon* weapon = Ranged(man);
    DamageTarget* target = kvtest::Target({0, 1, 10});
    weapon->bullets = 0;
    // UpdateFire sets the aim point that Fire then uses, so it has to come first.
    weapon->UpdateFire(Vector3(0, 1, 10));
    weapon->Fire();
    Frames(2);
    EXPECT_EQ(weapon->bullets, 0);
    // Two frames after the click the timer is still short of the rate, which shows that an empty
    // magazine also costs the waiting time.
    EXPECT_LT(weapon->fire_timer, weapon->fire_rate);
    EXPECT_TRUE(target->hits.empty());
    EXPECT_FALSE(weapon->CanFire());
}

TEST_F(WeaponTest, A_shot_spends_one_cartridge_and_traces_every_pellet)
{
    struct Case
    {
        int pellets;
        float accuracy;
        int hits;
    };
    // accuracy 100 with the man's factor 1: no spread, so every pellet hits the box ahead
    const Case cases[] = {{1, 100.0f, 1}, {8, 100.0f, 8}};
    for (const Case& c : cases) {
        TQ::SC_Ranged_Weapon* weapon = Ranged(man, c.pellets, c.accuracy);
        DamageTarget* target = kvtest::Target({0, 1, 10});
        Frames(2);
        weapon->UpdateFire(Vector3(0, 1, 10));
        weapon->Fire();
        // The magazine counts shots and not pellets: 6 becomes 5 for one pellet and for eight
        // alike.
        EXPECT_EQ(weapon->bullets, 5) << c.pellets;
        ASSERT_EQ(static_cast<int>(target->hits.size()), c.hits) << c.pellets;
        // The weapon's damage of 20 is only a base that varies by pellet, so each hit is checked
        // against a range, both ends included.
        for (const int damage : target->hits) {
            EXPECT_GE(damage, 15);
            EXPECT_LE(damage, 24);
        }
        // Both rounds put their box at the same point, so the old target has to be gone at once,
        // or it could take the pellets of the next round.
        engine::DestroyImmediate(&target->GetObject());
        engine::DestroyImmediate(&weapon->GetObject());
    }
}

TEST_F(WeaponTest, The_spread_stays_within_its_bound_and_a_perfect_aim_has_none)
{
    struct Case
    {
        float accuracy;
        float max_degrees;
    };
    // pitch and yaw each up to 10 x (1 - a): the combined turn is at most that times the square root of 2
    const Case cases[] = {{100.0f, 0.0f}, {150.0f, 0.0f}, {50.0f, 5.0f}, {0.0f, 10.0f}, {-20.0f, 10.0f}};
    // For accuracy 50 the bound is 10 x (1 - 0.5) = 5 degrees a axis, about 7.07 combined, and the
    // widest of 200 draws must also exceed 2.5, so a missing spread fails too. Accuracy is
    // clamped: 150 behaves as 100, and -20 as 0.
    for (const Case& c : cases) {
        float widest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            const Vector3 turned = TQ::SC_Ranged_Weapon::CalculateAccuracy(Vector3(0, 0, 3), c.accuracy);
            // The direction goes in with length 3 and comes out with length 1, so callers cannot
            // rely on its magnitude being kept.
            EXPECT_NEAR(turned.Magnitude(), 1.0f, 1e-4f);
            widest = std::max(widest, Vector3::Angle(turned, Vector3::forward));
        }
        EXPECT_LE(widest, c.max_degrees * std::sqrt(2.0f) + 0.01f) << c.accuracy;
        if (c.max_degrees > 0.0f) {
            EXPECT_GT(widest, c.max_degrees * 0.5f) << c.accuracy;
        }
    }
    // A zero direction has nothing to turn or normalize and comes back as zero, even at the widest
    // spread.
    EXPECT_EQ(TQ::SC_Ranged_Weapon::CalculateAccuracy(Vector3::zero, 0.0f), Vector3::zero);
}

TEST_F(WeaponTest, A_zero_aim_point_shoots_straight_ahead_of_the_muzzle)
{
    TQ::SC_Ranged_Weapon* weapon = Ranged(man);
    // A zero vector means that there is no aim point. The weapon then takes the point 100 ahead of
    // its muzzle, (0, 1, 0) + 100 x (0, 0, 1); any other point, as below, is kept unchanged.
    weapon->UpdateFire(Vector3::zero);
    EXPECT_LT(Vector3::Distance(weapon->fire_position, Vector3(0, 1, 100)), 1e-3f);
    weapon->UpdateFire(Vector3(3, 1, 7));
    EXPECT_EQ(weapon->fire_position, Vector3(3, 1, 7));
}

TEST_F(WeaponTest, Replenish_fills_only_an_empty_magazine)
{
    struct Case
    {
        int loaded;
        int count;
        int after;
    };
    // A magazine that still holds 2 stays at 2. For an empty one a count of 0 means a full load of
    // max_bullets, hence 6, while a positive count such as 3 is loaded as given.
    const Case cases[] = {{2, 6, 2}, {0, 6, 6}, {0, 0, 6}, {0, 3, 3}};
    TQ::SC_Ranged_Weapon* weapon = Ranged(man);
    for (const Case& c : cases) {
        weapon->bullets = c.loaded;
        weapon->Replenish(c.count);
        EXPECT_EQ(weapon->bullets, c.after) << c.loaded << " " << c.count;
    }
}

TEST_F(WeaponTest, A_reload_discards_what_was_loaded_and_the_texts_show_magazine_and_reserve)
{
    TQ::SC_Ranged_Weapon* weapon = Ranged(man);
    weapon->bullets = 4;
    man->weapon.ammo = {18, 0, 0};
    EXPECT_EQ(weapon->GetAmmoText(), "4/18");
    // The full text is the sum of magazine and reserve, 4 + 18.
    EXPECT_EQ(weapon->GetAmmoTextFull(), "22");
    EXPECT_TRUE(weapon->CanReload());
    // The reserve pays for a whole magazine, 18 - 6 = 12, and the 4 loaded cartridges are lost, so
    // the total falls from 22 to 18. Firing stays blocked until ReloadFinished clears the flag,
    // although the magazine is already full.
    weapon->Reload();
    EXPECT_EQ(weapon->bullets, 6);
    EXPECT_EQ(man->weapon.GetAmmo(0), 12);
    EXPECT_TRUE(weapon->reload);
    EXPECT_FALSE(weapon->CanFire());
    weapon->ReloadFinished();
    EXPECT_FALSE(weapon->reload);

    // an empty reserve: the reload still starts, and no count changes
    man->weapon.ammo = {0, 0, 0};
    weapon->bullets = 2;
    weapon->Reload();
    EXPECT_EQ(weapon->bullets, 2);
    EXPECT_FALSE(weapon->CanReload());
    // without a man there is no text
    TQ::SC_Ranged_Weapon* loose = Ranged(nullptr);
    EXPECT_EQ(loose->GetAmmoText(), "");
    EXPECT_EQ(loose->GetAmmoTextFull(), "");
}

TEST_F(WeaponTest, A_copy_that_is_not_its_mans_owner_only_plays_the_shot)
{
    // a weapon no client's man owns stands for the remote copy: it shows the shot and never spends or hits
    TQ::SC_Ranged_Weapon* weapon = Ranged(nullptr);
    DamageTarget* target = kvtest::Target({0, 1, 10});
    Frames(2);
    weapon->UpdateFire(Vector3(0, 1, 10));
    weapon->Fire();
    EXPECT_EQ(weapon->bullets, 6);
    EXPECT_TRUE(target->hits.empty());
}

TEST_F(WeaponTest, The_aim_cone_takes_targets_within_20_of_the_muzzle)
{
    TQ::SC_Ranged_Weapon* weapon = Ranged(man);
    EXPECT_TRUE(weapon->CanFireTarget(Vector3(0, 1, 10)));
    // The point lies atan(2 / 10), about 11.3 degrees, off the muzzle's axis and so inside the
    // cone; the next two lie 90 and 180 degrees off.
    EXPECT_TRUE(weapon->CanFireTarget(Vector3(2, 1, 10)));
    EXPECT_FALSE(weapon->CanFireTarget(Vector3(10, 1, 0)));
    EXPECT_FALSE(weapon->CanFireTarget(Vector3(0, 1, -10)));
}

TEST_F(WeaponTest, A_melee_swing_hits_once_however_many_colliders_its_trigger_touches)
{
    auto* melee = man->GetObject().AddComponent<TQ::SC_Melee_Weapon>();
    melee->damage = 15;
    kvtest::AddModel(*melee);
    engine::Object* trigger_object = engine::Object::Create("Trigger", melee->weapon_object.Get()->GetTransform());
    auto* trigger = trigger_object->AddComponent<TQ::SC_Weapon_Collider>();
    trigger->collider = trigger_object->AddComponent<engine::BoxCollider>();
    trigger->man = man;
    melee->weapon_object.Get()->collision = trigger;
    melee->Load(man, nullptr);
    melee->ready = melee->activate = true;
    man->weapon.weapons.emplace_back(melee);
    // The weapon is put in the hand directly, without SelectWeapon and its draw animation, so the
    // pointer and the index have to be set together and name the same entry, the last one.
    man->weapon.current_weapon = melee;
    man->weapon.current_weapon_index = static_cast<int>(man->weapon.weapons.size()) - 1;

    DamageTarget* first = kvtest::Target({0, 1, 30});
    DamageTarget* second = kvtest::Target({0, 1, 40});
    engine::Collider* own_body = man->collider_move.Get();
    ASSERT_NE(own_body, nullptr);
    // The trigger events are called by hand, so the distance to the targets plays no part. The
    // second swing shows that StartKick and EndKick together make the trigger ready for a new hit;
    // otherwise the first target would have just one.
    for (int swing = 0; swing < 2; ++swing) {
        man->StartKick();
        // his own body does not count as the swing's hit
        trigger->OnTriggerEnter(*own_body);
        trigger->OnTriggerEnter(*first->GetComponent<engine::Collider>());
        trigger->OnTriggerEnter(*second->GetComponent<engine::Collider>());
        man->EndKick();
    }
    // each swing deals its one hit to the first collider it touched
    EXPECT_EQ(first->hits, (std::vector<int>{15, 15}));
    EXPECT_TRUE(second->hits.empty());
}

TEST_F(WeaponTest, The_melee_facing_test_folds_across_0_and_360)
{
    auto* melee = engine::Object::Create("Knife")->AddComponent<TQ::SC_Melee_Weapon>();
    melee->Load(man, nullptr);
    struct Case
    {
        float man_yaw;
        float target_yaw;
        bool facing;
    };
    // Yaws 350 and 10 differ by 340 as plain numbers but by 20 once folded, so they count as
    // facing. The pairs with 80 and 100 degrees place the limit between those two angles.
    const Case cases[] = {{350.0f, 10.0f, true}, {10.0f, 350.0f, true},   {0.0f, 80.0f, true},
                          {0.0f, 100.0f, false}, {350.0f, 180.0f, false}, {90.0f, 270.0f, false}};
    const Vector3 at = man->GetTransform().Position();
    for (const Case& c : cases) {
        man->GetTransform().SetRotation(engine::Quaternion::Euler(0, c.man_yaw, 0));
        const Vector3 point = at + engine::Quaternion::Euler(0, c.target_yaw, 0) * Vector3(0, 0, 5);
        EXPECT_EQ(melee->CanFireTarget(point), c.facing) << c.man_yaw << " " << c.target_yaw;
    }
    man->GetTransform().SetRotation(engine::Quaternion::identity);
}

TEST_F(WeaponTest, Grenades_count_down_with_throws_and_replenish_by_one_or_by_the_count)
{
    auto* grenade = engine::Object::Create("Dynamite")->AddComponent<TQ::SC_Grenade>();
    grenade->GetTransform().SetPosition({0, 1, 0});
    grenade->ready = grenade->activate = true;
    grenade->Load(man, nullptr);
    grenade->count = 1;
    EXPECT_TRUE(grenade->CanFire());
    grenade->StartFire();
    // Fire is the step that takes the stick from the count; StartFire and EndFire only frame the
    // throw.
    grenade->Fire();
    EXPECT_EQ(grenade->count, 0);
    grenade->EndFire();
    Frames(40);
    EXPECT_FALSE(grenade->fire);
    EXPECT_FALSE(grenade->CanFire());
    struct Case
    {
        int n;
        int after;
    };
    // The rows build on each other, so their order matters: 0 adds one stick to the empty count, 1
    // makes it 2, and 5 makes it 7.
    const Case cases[] = {{0, 1}, {1, 2}, {5, 7}};
    for (const Case& c : cases) {
        grenade->Replenish(c.n);
        EXPECT_EQ(grenade->count, c.after) << c.n;
    }
    EXPECT_EQ(grenade->GetAmmoText(), "7");

    // an aim point level with the hand: 500 along the aim and 150 up
    grenade->UpdateFire(Vector3(0, 1, 10));
    EXPECT_LT(Vector3::Distance(grenade->CalculateForce(), Vector3(0, 150, 500)), 1e-3f);
    // Unlike the ranged weapon, the grenade keeps a zero aim point as it is and puts no point
    // ahead in its place.
    grenade->UpdateFire(Vector3::zero);
    EXPECT_EQ(grenade->fire_position, Vector3::zero);

    // a throw without a man throws nothing
    auto* loose = engine::Object::Create("Loose")->AddComponent<TQ::SC_Grenade>();
    loose->count = 2;
    loose->Fire();
    EXPECT_EQ(loose->count, 2);
}

} // namespace

namespace {

TEST_F(WeaponTest, A_drawn_knife_swung_at_a_man_in_front_hurts_him_once_a_swing)
{
    SC_Man* cutter = SpawnMan({30, 0, 0});
    SC_Man* victim = SpawnMan({30, 0, 0.9f});
    Frames(10);
    cutter->AddWeapon(10, 0);
    cutter->SelectWeapon(cutter->GetWeaponIndex(10));
    // the draw animation's events draw the knife and make it ready
    Frames(60);
    // The cast gives null unless the current weapon is a melee one, so the next check also proves
    // that the selection took effect.
    auto* knife = dynamic_cast<TQ::SC_Melee_Weapon*>(cutter->CurrentWeapon());
    ASSERT_NE(knife, nullptr);
    ASSERT_TRUE(knife->IsReadyActivate());
    const int health = victim->health;
    int swings = 0;
    bool was_swinging = false;
    // The loop ends with the first loss of health, or after 60 frames. A loss of exactly one knife
    // damage then shows that no second hit landed in that same frame.
    for (int frame = 0; frame < 60 && victim->health == health; ++frame) {
        cutter->FirePose(victim->GetTransform().Position() + Vector3(0, 1.2f, 0), true);
        Frames(1);
        // Only the change of fire from false to true is counted, so a swing that lasts many frames
        // adds one.
        swings += knife->fire && !was_swinging ? 1 : 0;
        was_swinging = knife->fire;
    }
    EXPECT_GE(swings, 1);
    EXPECT_EQ(victim->health, health - knife->damage);
    EXPECT_EQ(cutter->health, cutter->health_max);
}

} // namespace

namespace {

TEST_F(WeaponTest, A_thrown_stick_of_dynamite_flies_ahead_and_explodes_after_its_fuse)
{
    hub->physics.layer_mask.explosion = 1 | (1 << kManLayer);
    hub->explosions.resize(2);
    SC_Man* thrower = SpawnMan({-30, 0, 0});
    SC_Man* target = SpawnMan({-30, 0, 7});
    Frames(10);
    thrower->AddWeapon(13, 2);
    thrower->SelectWeapon(thrower->GetWeaponIndex(13));
    Frames(60);
    auto* dynamite = dynamic_cast<TQ::SC_Grenade*>(thrower->CurrentWeapon());
    ASSERT_NE(dynamite, nullptr);
    ASSERT_TRUE(dynamite->CanFire());
    const int count = dynamite->count;
    // the brain's request: the throw animation's fire event throws one stick
    for (int frame = 0; frame < 40 && dynamite->count == count; ++frame) {
        thrower->FirePose(target->GetTransform().Position(), false);
        Frames(1);
    }
    EXPECT_EQ(dynamite->count, count - 1);
    thrower->FirePoseFalse();
    // the fuse of 3 s: the target, a few metres from where it lands, is hurt, and the thrower 7 m back less or not
    Frames(200);
    EXPECT_LT(target->health, 100);
    EXPECT_LE(target->health, thrower->health);
}

TEST_F(WeaponTest, A_force_added_once_in_the_plain_mode_gives_F_dt_over_m_in_one_step)
{
    engine::Object* o = engine::Object::Create("Body");
    o->transform.SetPosition({0, 50, 0});
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetMass(0.5f);
    body->SetUseGravity(false);
    o->AddComponent<engine::BoxCollider>();
    Frames(1);
    // This is the forward part of the force that the grenade's CalculateForce gives for a level
    // aim.
    body->AddForce(Vector3(0, 0, 500), engine::ForceMode::Force);
    Frames(1);
    // one fixed step of 0.02 s: 500 x 0.02 / 0.5
    EXPECT_NEAR(body->Velocity().z, 20.0f, 0.01f);
    // The force was used up by the step before: were it still acting, this second step would bring
    // the speed to 40.
    Frames(1);
    EXPECT_NEAR(body->Velocity().z, 20.0f, 0.01f);
}

} // namespace
