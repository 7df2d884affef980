// The hub's combat services: trail pieces, damage routing, the explosion's fall-off, its one hit per unit and its
// reactions, the checks of the three peer messages, and two scenes: a man shot at 10 m, and dynamite among three men.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "characters/class_damage.hpp"
#include "characters/sc_explosion_events.hpp"
#include "characters/sc_projectile.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "tests/game/characters/combat_fixture.hpp"

namespace {

using engine::Vector3;
using kvtest::DamageTarget;
using TQ::SC_Man;

// Gives the hub the layer masks and explosion kinds that shots and explosions look up, since a
// bare hub in a test has no scene to supply them.
class CombatTest : public kvtest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // Masks are bit sets, so 1 is layer 0, where newly created objects sit. Both masks include
        // the men's layer; the explosion's also takes layer 10.
        hub->physics.layer_mask.shot = 1 | (1 << kManLayer);
        hub->physics.layer_mask.explosion = 1 | (1 << kManLayer) | (1 << 10);
        // Two entries make 1 a usable kind and 2 the first one past the end, which the peer
        // message test relies on.
        hub->explosions.resize(2);
    }

    // Steps ten frames after spawning, so the man has been through his first updates before a test
    // acts on him.
    SC_Man* Standing(const Vector3& position)
    {
        SC_Man* man = SpawnMan(position);
        Frames(10);
        return man;
    }
};

TEST_F(CombatTest, A_trail_is_cut_to_80_units_and_online_ends_at_the_hit)
{
    const TQ::Game::ClassBulletTrail trail;
    struct Case
    {
        float distance;
        bool hit;
        bool online;
        std::vector<std::pair<float, float>> pieces;
    };
    // The first piece starts 0.75 from the muzzle and ends at the hit or at 80: 80 - 0.75 = 79.25,
    // and 10 - 0.75 = 9.25. Online, a hit farther off adds a piece of up to 80 that ends there: at
    // 200 it starts at 120, at 100 it covers the 20 left over. Very short pieces are dropped, such
    // as the 2 left over at 82 and the 2.15 at 2.9.
    const Case cases[] = {
        {1000.0f, false, false, {{0.75f, 79.25f}}},
        {1000.0f, false, true, {{0.75f, 79.25f}}},
        {200.0f, true, true, {{0.75f, 79.25f}, {120.0f, 80.0f}}},
        {100.0f, true, true, {{0.75f, 79.25f}, {80.0f, 20.0f}}},
        {82.0f, true, true, {{0.75f, 79.25f}}},
        {200.0f, true, false, {{0.75f, 79.25f}}},
        {10.0f, true, false, {{0.75f, 9.25f}}},
        {2.9f, true, true, {}},
    };
    for (const Case& c : cases) {
        const auto pieces = trail.Segments(c.distance, c.hit, c.online);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.distance << c.online;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].start, c.pieces[i].first, 1e-4f) << c.distance;
            EXPECT_NEAR(pieces[i].length, c.pieces[i].second, 1e-4f) << c.distance;
        }
    }
}

TEST_F(CombatTest, A_shot_reaches_the_parent_before_the_root_and_an_explosion_the_root_before_the_parent)
{
    // Only the root and the middle object can take damage, so the struck child has to pass it on
    // and the test sees which of the two is asked first.
    engine::Object* root = engine::Object::Create("Root");
    auto* at_root = root->AddComponent<DamageTarget>();
    engine::Object* parent = engine::Object::Create("Parent", root->transform);
    auto* at_parent = parent->AddComponent<DamageTarget>();
    engine::Object* child = engine::Object::Create("Child", parent->transform);

    hub->Damage(&child->transform, 7, Vector3(0, 0, 1), nullptr);
    EXPECT_EQ(at_parent->hits, (std::vector<int>{7}));
    EXPECT_TRUE(at_root->hits.empty());
    EXPECT_EQ(TQ::ClassDamage::GetDamageComponent(&child->transform), static_cast<TQ::IDamage*>(at_root));

    // its own comes first either way; a tree without any takes nothing
    auto* own = child->AddComponent<DamageTarget>();
    EXPECT_EQ(TQ::ClassDamage::GetDamageComponent(&child->transform), static_cast<TQ::IDamage*>(own));
    engine::Object* bare = engine::Object::Create("Bare");
    EXPECT_EQ(TQ::ClassDamage::GetDamageComponent(&bare->transform), nullptr);
    // With no receiver in the tree the call has to return quietly.
    hub->Damage(&bare->transform, 7, Vector3::zero, nullptr);
}

TEST_F(CombatTest, An_explosion_falls_off_from_the_lowered_centre_and_hits_a_unit_once)
{
    struct Case
    {
        float distance;
        int damage;
    };
    // radius 10, damage 100; the distance is from the point one unit below the centre
    const Case cases[] = {{1.0f, 80}, {5.0f, 50}, {10.0f, 0}, {12.0f, 0}};
    const Vector3 centre(0, 1, 0);
    for (const Case& c : cases) {
        DamageTarget* target = kvtest::Target({c.distance, 0, 0});
        engine::Collider* collider = target->GetComponent<engine::Collider>();
        hub->ExplosionDamage({collider}, centre, 10, 1000, 100, nullptr);
        // The colliders are handed in directly, so even a target at or beyond the radius is called
        // once, with a damage of 0.
        ASSERT_EQ(target->hits.size(), 1u) << c.distance;
        EXPECT_EQ(target->hits[0], c.damage) << c.distance;
        EXPECT_EQ(target->types[0], TQ::EnumDamageType::Explosion);
        // The target is removed at once so that it is gone before the next distance is tried.
        engine::DestroyImmediate(&target->GetObject());
    }
    // a unit whose two colliders the sphere reaches takes the damage once
    DamageTarget* unit = kvtest::Target({1, 0, 0});
    engine::Object* arm = engine::Object::Create("Arm", unit->GetTransform());
    auto* arm_collider = arm->AddComponent<engine::BoxCollider>();
    // The arm hangs below the unit and has no receiver of its own, so both colliders lead to the
    // same one.
    hub->ExplosionDamage({unit->GetComponent<engine::Collider>(), arm_collider}, centre, 10, 1000, 100, nullptr);
    EXPECT_EQ(unit->hits.size(), 1u);
}

TEST_F(CombatTest, A_reaction_with_min_force_100_fires_within_9_units_of_an_explosion_of_force_1000)
{
    struct Case
    {
        float distance;
        bool fired;
    };
    // The force falls off in a line to 0 at the radius: 1000 * (1 - 8.9 / 10) = 110 is enough for
    // a minimum of 100, and at 9.1 only 90 is left. 11 is outside the radius altogether.
    const Case cases[] = {{2.0f, true}, {8.9f, true}, {9.1f, false}, {11.0f, false}};
    for (const Case& c : cases) {
        engine::Object* o = engine::Object::Create("Sign");
        o->transform.SetPosition({0, 0, c.distance});
        auto* events = o->AddComponent<TQ::SC_Explosion_Events>();
        int fired = 0;
        events->events.AddListener([&] { ++fired; });
        // The frame lets the new component start and enter itself with the hub before the
        // explosion looks for it.
        Frames(1);
        hub->ExplosionEvents(Vector3::zero, 10, 1000);
        EXPECT_EQ(fired > 0, c.fired) << c.distance;
        engine::DestroyImmediate(o);
        Frames(1);
    }
    // Each sign has to leave the hub's list when it is destroyed; an entry left behind would lead
    // the next explosion to an object that no longer exists.
    EXPECT_TRUE(hub->explosion_events.empty());
}

TEST_F(CombatTest, Peer_combat_messages_are_checked_and_never_hurt_anyone)
{
    SC_Man* man = Standing({0, 0, 10});
    const int health = man->health;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The same sender data goes with every message, so a message is dropped for its own values and
    // nothing else.
    const engine::NetMessageInfo from{2, false, false};
    struct Case
    {
        std::function<void()> send;
        bool dropped;
    };
    // Each refused row changes one value of a message. Refused are a NaN in a vector, a shot
    // without direction, negative strengths, explosion kind 0, a kind past the hub's list, a
    // radius of 0 or 51, and a projectile index that does not exist.
    const Case cases[] = {
        {[&] {
             hub->Shot_NET({0, 1.2f, 0}, {0, 0, 1}, 500, from);
         },
         false},
        {[&] {
             hub->Shot_NET({nan, 1.2f, 0}, {0, 0, 1}, 500, from);
         },
         true},
        {[&] {
             hub->Shot_NET({0, 1.2f, 0}, {0, 0, 0}, 500, from);
         },
         true},
        {[&] {
             hub->Shot_NET({0, 1.2f, 0}, {0, 0, 1}, -1, from);
         },
         true},
        {[&] {
             hub->Explosion_NET(1, {0, 1, 10}, 10, 1000, from);
         },
         false},
        {[&] {
             hub->Explosion_NET(0, {0, 1, 10}, 10, 1000, from);
         },
         true},
        {[&] {
             hub->Explosion_NET(2, {0, 1, 10}, 10, 1000, from);
         },
         true},
        {[&] {
             hub->Explosion_NET(1, {0, nan, 10}, 10, 1000, from);
         },
         true},
        {[&] {
             hub->Explosion_NET(1, {0, 1, 10}, 0, 1000, from);
         },
         true},
        {[&] {
             hub->Explosion_NET(1, {0, 1, 10}, 51, 1000, from);
         },
         true},
        {[&] {
             hub->Explosion_NET(1, {0, 1, 10}, 10, -5, from);
         },
         true},
        {[&] {
             hub->CreateProjectile_NET(99, {0, 1, 5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, from);
         },
         true},
        {[&] {
             hub->CreateProjectile_NET(0, {0, 1, 5}, {0, 0, 0}, {0, nan, 0}, {0, 0, 0}, from);
         },
         true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The capture lives for one turn of the loop, so each message is judged by its own
        // warnings: exactly one when dropped, none when accepted.
        engine::LogCapture log;
        cases[i].send();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), cases[i].dropped ? 1 : 0) << i;
    }
    Frames(5);
    // The accepted shot runs through the man and the accepted explosion goes off where he stands,
    // so his unchanged health shows that these messages bring no damage with them.
    EXPECT_EQ(man->health, health);
}

TEST_F(CombatTest, A_man_shot_at_10_m_is_hurt_and_falls_into_his_ragdoll)
{
    SC_Man* man = Standing({0, 0, 10});
    const int health = man->health;
    // The ray starts at 1.2 so that it meets the man's body 10 units down the z axis; the full 35
    // arrives, with no loss over the distance.
    hub->Shot({0, 1.2f, 0}, {0, 0, 1}, 35, 450, nullptr);
    EXPECT_EQ(man->health, health - 35);
    EXPECT_TRUE(man->IsRagdoll());
    // a shot into the sky past him hurts nobody
    const int after = man->health;
    hub->Shot({0, 1.2f, 0}, {0, 1, 0}, 35, 450, nullptr);
    EXPECT_EQ(man->health, after);
    // nor does a pellet without a direction
    hub->Shot({0, 1.2f, 0}, Vector3::zero, 35, 450, nullptr);
    EXPECT_EQ(man->health, after);
}

TEST_F(CombatTest, A_shot_pushes_a_body_through_its_solid_collider_never_through_a_trigger_or_one_switched_off)
{
    struct Case
    {
        bool trigger;
        bool enabled;
        bool pushed;
    };
    // The body is pushed only when the collider is both solid and enabled; each other row breaks
    // one of the two conditions.
    const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        engine::Object* crate = engine::Object::Create("Crate");
        crate->transform.SetPosition({0, 1.2f, 10});
        auto* body = crate->AddComponent<engine::Rigidbody>();
        // Without gravity the crate stays in place while the frame is stepped.
        body->SetUseGravity(false);
        auto* box = crate->AddComponent<engine::BoxCollider>();
        box->SetTrigger(c.trigger);
        Frames(1);
        // The hit is filled in by hand so that ForceShot can also be given a collider that was
        // switched off after the ray had found it.
        engine::RaycastHit hit;
        hit.collider = box;
        box->SetEnabled(c.enabled);
        hub->ForceShot(hit, Vector3(0, 0, 450));
        EXPECT_EQ(body->Velocity().z > 0.0f, c.pushed) << c.trigger << c.enabled;
        engine::DestroyImmediate(crate);
    }
}

TEST_F(CombatTest, Dynamite_among_three_men_hurts_them_by_distance_once_its_fuse_runs_out)
{
    // The men stand at 1.5, 4, 8 and 14 units from the stick, in different directions so that none
    // shields another.
    SC_Man* near = Standing({1.5f, 0, 0});
    SC_Man* middle = Standing({-4.0f, 0, 0});
    SC_Man* far = Standing({0, 0, 8.0f});
    SC_Man* beyond = Standing({0, 0, 14.0f});
    hub->explosions.resize(2);
    TQ::SC_Projectile* stick = hub->CreateProjectile(0, nullptr, {0, 0.3f, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    ASSERT_NE(stick, nullptr);
    // The projectile names its explosion by index into the hub's list, so the list must already
    // hold an entry 1.
    EXPECT_EQ(stick->explosion, 1);
    // The raw pointer must not be used once the fuse has run out; this reference turns null when
    // the stick is destroyed.
    engine::Ref<TQ::SC_Projectile> watched = stick;
    // nothing before the fuse runs out
    Frames(60);
    EXPECT_EQ(near->health, 100);
    Frames(200);
    EXPECT_EQ(watched.Get(), nullptr);
    // the near one takes at least the core's 80; the push grows with the distance (so a farther man may fall
    // harder), but each of the three is hurt and the one past the radius is not
    EXPECT_LE(near->health, 20);
    EXPECT_LT(middle->health, 100);
    EXPECT_LT(far->health, 100);
    EXPECT_EQ(beyond->health, 100);
    EXPECT_TRUE(near->IsRagdoll() || !near->IsAlive());
    EXPECT_TRUE(middle->IsRagdoll() || !middle->IsAlive());
}

TEST_F(CombatTest, A_fake_projectile_and_one_without_a_kind_go_silently)
{
    SC_Man* man = Standing({1.0f, 0, 0});
    // Each turn has just one reason to stay silent: the first stick is fake but has a valid kind,
    // the second is real but has kind 0.
    for (const bool fake : {true, false}) {
        TQ::SC_Projectile* stick = hub->CreateProjectile(0, nullptr, {0, 0.3f, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
        ASSERT_NE(stick, nullptr);
        stick->fake = fake;
        stick->explosion = fake ? 1 : 0;
        // Ends the stick directly instead of waiting for the fuse; the frames after it give an
        // explosion time to reach the man one unit away, if there were one.
        stick->Destroy();
        Frames(2);
    }
    EXPECT_EQ(man->health, 100);
}

} // namespace
