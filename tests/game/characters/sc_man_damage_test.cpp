// Damage, the ragdoll and standing up: a hit pushes a man into the ragdoll, he lies still and gets up; a killed man
// stays down and is removed; another client's damage is checked before it is used.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/sc_ragdoll.hpp"
#include "engine/core/log.hpp"
#include "player_ui/player.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;

// Steps SC_Man through the frames of the CharacterTest fixture and checks what Damage, Damage_NET
// and Death leave in his health, action, ragdoll and animator. The tests get their men from
// Standing and hit them, then assert at once for what the call itself changes, or step frames for
// what physics and timers bring about. Where the frame of a change isn't fixed, RunUntil polls for
// it under a limit. Men who share a test stand several units apart.
class DamageTest : public kvtest::CharacterTest
{
protected:
    // Ten frames pass before the man is handed out, so a test hits a man who has settled on the
    // ground and not one just spawned.
    SC_Man* Standing(const engine::Vector3& position = engine::Vector3::zero)
    {
        SC_Man* man = SpawnMan(position);
        Frames(10);
        return man;
    }

    static TQ::SC_Ragdoll* Ragdoll(const SC_Man& man) { return man.script_body.Get()->ragdoll.Get(); }

    // frames until the condition holds, at most limit; true when it held
    bool RunUntil(const std::function<bool()>& condition, int limit)
    {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame and one that comes true on the very last frame still
        // counts.
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            Frames(1);
        }
        return condition();
    }
};

TEST_F(DamageTest, A_push_longer_than_300_knocks_the_man_down)
{
    struct Case
    {
        float push;
        bool down;
    };
    // The pushes lie on either side of the limit: 300 itself leaves the man standing, 301 knocks
    // him down. Both men lose the same 30 health, so only the push can make the difference.
    const Case cases[] = {{300.0f, false}, {301.0f, true}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SC_Man* man = Standing({x, 0, 0});
        x += 10.0f;
        man->Damage(30, {0, 0, c.push}, TQ::EnumDamageType::Impulse, nullptr);
        EXPECT_EQ(man->health, 70);
        EXPECT_EQ(man->IsRagdoll(), c.down) << c.push;
        EXPECT_EQ(man->action == SC_Man::EnumAction::ragdoll, c.down) << c.push;
    }
}

TEST_F(DamageTest, A_knocked_down_man_is_pushed_by_the_hit_lies_still_and_stands_up)
{
    SC_Man* man = Standing();
    const engine::Vector3 chest_before = man->b_spine1.Get()->transform.Position();
    man->Damage(20, {0, 0, 900}, TQ::EnumDamageType::Impulse, nullptr);
    ASSERT_TRUE(man->IsRagdoll());
    // the physical parts exist while the ragdoll is on; the man's body weighs 10 meanwhile
    TQ::SC_Ragdoll* ragdoll = Ragdoll(*man);
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->activate);
    EXPECT_TRUE(std::all_of(ragdoll->bones.begin(), ragdoll->bones.end(),
                            [](const auto& bone) { return bone.rigid_body.Get() != nullptr; }));
    EXPECT_FLOAT_EQ(man->rigid_body.Get()->Mass(), 10.0f);
    EXPECT_FALSE(man->animator.Get()->Enabled());
    Frames(25);
    // The bone has to travel more than 0.3 along the push. A man who merely collapsed on the spot
    // would fail here.
    EXPECT_GT(man->b_spine1.Get()->transform.Position().z, chest_before.z + 0.3f);

    // still, then 3 s later the stand-up: the lying pose blends in, then the get-up animation ends the action
    ASSERT_TRUE(RunUntil([man] { return man->action == SC_Man::EnumAction::stand_up; }, 1500));
    // The ragdoll is off and the mass is back at 90 as soon as stand_up begins, before the get-up
    // has finished.
    EXPECT_FALSE(man->IsRagdoll());
    EXPECT_FLOAT_EQ(man->rigid_body.Get()->Mass(), 90.0f);
    ASSERT_TRUE(RunUntil([man] { return man->action == SC_Man::EnumAction::none; }, 600));
    EXPECT_EQ(man->bones_pose, 0);
    // the hit, and the bones where they struck the ground
    EXPECT_LE(man->health, 80);
    EXPECT_FALSE(man->dead);
    EXPECT_TRUE(man->animator.Get()->Enabled());
    EXPECT_TRUE(man->collider_move.Get()->Enabled());
    EXPECT_FALSE(man->collider_move.Get()->IsTrigger());
    EXPECT_FALSE(man->rigid_body.Get()->IsKinematic());
    // An up vector with y above 0.99 leans by about 8 degrees at most, so his root is upright
    // again.
    EXPECT_GT(man->GetTransform().Up().y, 0.99f);
    EXPECT_FALSE(ragdoll->activate);
    // on his feet again: he walks
    man->move.input->axis = {0, 0, 1};
    Frames(50);
    EXPECT_GT(HorizontalSpeed(*man), 1.0f);
}

TEST_F(DamageTest, A_downed_man_hit_again_is_pushed_on_ragdoll_bone_2_alone)
{
    SC_Man* man = Standing();
    man->Damage(10, {0, 0, 400}, TQ::EnumDamageType::Impulse, nullptr);
    // The velocities read after these frames are the baseline, so the checks measure what the
    // second hit adds and not what is left of the first.
    Frames(100);
    const TQ::SC_Ragdoll* ragdoll = Ragdoll(*man);
    const auto velocity = [ragdoll](int bone) { return ragdoll->bones[bone].rigid_body.Get()->Velocity(); };
    const engine::Vector3 chest = velocity(2);
    const engine::Vector3 foot = velocity(11);
    // This push runs along x, the first ran along z, so a jump in x velocity belongs to this hit.
    man->Damage(10, {600, 0, 0}, TQ::EnumDamageType::Impulse, nullptr);
    Frames(1);
    EXPECT_GT(velocity(2).x - chest.x, 5.0f);
    // The foot may be dragged along by the rest of the body, so its change needn't be zero, only
    // smaller than that of bone 2.
    EXPECT_LT(std::abs(velocity(11).x - foot.x), velocity(2).x - chest.x);
    EXPECT_TRUE(man->IsRagdoll());
}

TEST_F(DamageTest, A_killed_man_dies_once_stays_down_and_is_removed)
{
    SC_Man* man = Standing();
    SC_Man* attacker = Standing({5, 0, 0});
    // 150 damage against 100 health must stop at 0, not at -50. The push of 100 is below the
    // knock-down limit of 300, so it is the death that puts him into the ragdoll.
    man->Damage(150, {0, 0, 100}, TQ::EnumDamageType::Impulse, attacker);
    EXPECT_TRUE(man->dead);
    EXPECT_EQ(man->health, 0);
    EXPECT_TRUE(man->IsRagdoll());
    EXPECT_EQ(man->killer.Get(), attacker);
    // A second death and further damage must leave a dead man as he is, and the 500 frames that
    // follow must not start a stand-up.
    man->Death({0, 0, 0});
    man->Damage(10, {}, TQ::EnumDamageType::Impulse, nullptr);
    EXPECT_EQ(man->health, 0);
    Frames(500);
    EXPECT_TRUE(man->IsRagdoll());
    EXPECT_EQ(man->action, SC_Man::EnumAction::ragdoll);

    const engine::Ref<SC_Man> body = man;
    man->Destroy();
    Frames(1);
    EXPECT_EQ(body.Get(), nullptr);
    EXPECT_EQ(std::count(hub->mans.begin(), hub->mans.end(), body), 0);
    // Two men were spawned, so one unit is left once the body is out of the hub's lists.
    EXPECT_EQ(hub->units.size(), 1u);
    EXPECT_EQ(hub->FindMans(true, nullptr), (std::vector<SC_Man*>{attacker}));
}

TEST_F(DamageTest, Unkillable_men_and_damage_of_zero_or_less_are_ignored)
{
    SC_Man* man = Standing();
    man->unkillable = true;
    // A push of 1000 would knock down any man it reached, so his staying up shows that the whole
    // hit is dropped, not just its damage.
    man->Damage(50, {0, 0, 1000}, TQ::EnumDamageType::Impulse, nullptr);
    EXPECT_EQ(man->health, 100);
    EXPECT_FALSE(man->IsRagdoll());
    man->unkillable = false;
    man->Damage(0, {0, 0, 1000}, TQ::EnumDamageType::Impulse, nullptr);
    man->Damage(-20, {0, 0, 1000}, TQ::EnumDamageType::Impulse, nullptr);
    EXPECT_EQ(man->health, 100);
    EXPECT_FALSE(man->IsRagdoll());
}

TEST_F(DamageTest, Damage_from_another_client_is_checked_before_it_is_used)
{
    struct Case
    {
        int damage;
        engine::Vector3 push;
        bool unkillable;
        int health;
        int warnings;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first four cases are refused with one warning each: negative damage, zero damage, a push
    // with a NaN component and an unkillable man. The last is accepted without a warning and
    // leaves 100 - 30 = 70.
    const Case cases[] = {
        {-40, {}, false, 100, 1}, {0, {}, false, 100, 1}, {30, {nan, 0, 0}, false, 100, 1},
        {30, {}, true, 100, 1},   {30, {}, false, 70, 0},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SC_Man* man = Standing({x, 0, 0});
        x += 5.0f;
        man->unkillable = c.unkillable;
        // A new capture for each case keeps the warnings of earlier cases out of the count.
        engine::LogCapture log;
        man->Damage_NET(c.damage, c.push);
        EXPECT_EQ(man->health, c.health) << c.damage;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Damage_NET"), c.warnings) << c.damage;
    }
}

TEST_F(DamageTest, Hurting_a_man_makes_him_pursue_the_player_who_did_it)
{
    auto* controller = engine::Object::Create("Player")->AddComponent<TQ::Player>();
    SC_Man* player = Standing({3, 0, 0});
    player->player = true;
    controller->player = player;
    SC_Man* man = Standing();
    man->Damage(10, {}, TQ::EnumDamageType::Impulse, player);
    EXPECT_EQ(man->enemy_target.Get(), player);
    EXPECT_TRUE(man->HavePlayerEnemyTarget());
    // the player's own man ignores every enemy target
    player->SetEnemyTarget(man);
    EXPECT_EQ(player->enemy_target.Get(), nullptr);
}

} // namespace
