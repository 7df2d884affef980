// The man's life cycle and set-up: made from a template he registers with the hub and carries its records; the
// player's saved record is checked as it is restored; boosts and intoxication; removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "characters/sc_man_ai_sheriff.hpp"
#include "characters/sc_weapon.hpp"
#include "core/library.hpp"
#include "core/player_data.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;

// Spawns a man into the fixture's scene, changes him through his own calls and fields, lets frames
// run and reads back his state. Frames count because part of the work, such as building saved
// weapons, noticing that health is gone and removing objects, shows only after a frame has passed,
// so a check made too early would see the old state. Values set for the first frame to pick up
// must be written between SpawnMan and Frames. The ammunition test also puts templates into a
// shared registry and empties it when it ends.
class ManTest : public kvtest::CharacterTest
{
};

// a weapon that keeps its loaded ammunition
class TestGun : public TQ::SC_Weapon
{
    // The templates parsed further down name this component as "TestGun", so the type has to be
    // registered before such a template is used.
    KV_COMPONENT(TestGun, TQ::SC_Weapon)

public:
    // Starts at -1 so that a gun which was never given ammunition can't be mistaken for one loaded
    // with 0.
    int loaded = -1;
    // The base type is listed too: the templates below set index, which is not declared here and
    // has to come from the base's fields.
    KV_FIELDS_DERIVED(TestGun, TQ::SC_Weapon, loaded)

    void SetAmmo(int value) override { loaded = value; }
    int GetAmmo() const override { return loaded; }
};

TEST_F(ManTest, A_man_made_from_a_template_registers_with_the_hub_and_carries_its_records)
{
    SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    const TQ::Game::ClassCharacter& sheriff = Character("Sheriff");
    man->LoadCharacter(sheriff);
    man->SetCharacter(sheriff);
    Frames(2);

    // The hub keeps two lists, one of men and one of units, and a man must be in both.
    EXPECT_NE(std::find(hub->mans.begin(), hub->mans.end(), man), hub->mans.end());
    EXPECT_NE(std::find(hub->units.begin(), hub->units.end(), man), hub->units.end());
    EXPECT_EQ(man->social_type, TQ::EnumUnitSocialType::Cop);
    EXPECT_EQ(man->relation_type, TQ::EnumUnitRelationType::Cop);
    // The cast succeeds only if the AI script made for him is the sheriff's own type or derived
    // from it.
    EXPECT_NE(dynamic_cast<TQ::SC_Man_AI_Sheriff*>(man->script_AI.Get()), nullptr);
    EXPECT_TRUE(man->map_icon.Has());
    // the template always arms a sheriff: its accuracy, its weapons and its reserve
    EXPECT_EQ(man->accuracy, sheriff.accuracy);
    EXPECT_EQ(man->weapon.ammo, (std::vector<int>{24, 10, 6}));
    ASSERT_FALSE(man->weapon.weapons.empty());
    EXPECT_EQ(man->weapon.weapons[0]->index, 0);
    // Having weapons doesn't mean holding one: the current weapon is still the first slot, whose
    // index is 0.
    EXPECT_EQ(man->CurrentWeapon(), man->weapon.weapons[0].Get());
    // dressed from the template's lists
    EXPECT_EQ(man->body.clothes, (std::array<int, 5>{4, 9, 12, 14, 19}));
    EXPECT_TRUE(man->HaveHat());
    for (const TQ::SC_Man::EnumInteraction kind : sheriff.interactions) {
        EXPECT_TRUE(man->interactions.contains(kind)) << static_cast<int>(kind);
    }
    // Without this check, a man who was simply given every interaction would pass the loop above.
    EXPECT_FALSE(man->interactions.contains(TQ::SC_Man::EnumInteraction::Service));
    // the skeleton is cached in the humanoid order
    ASSERT_EQ(man->bones.size(), 20u);
    EXPECT_TRUE(std::all_of(man->bones.begin(), man->bones.end(), [](const auto& b) { return b.Get() != nullptr; }));
    EXPECT_EQ(man->b_pelvis.Get()->Name(), "Hips");
    EXPECT_EQ(man->b_right_foot.Get()->Name(), "RightFoot");
    // The template's sum is an upper limit that is not reached; the exact amount is left open.
    EXPECT_LT(man->money, sheriff.money);
}

TEST_F(ManTest, A_template_with_empty_choice_lists_leaves_those_pieces_unchanged)
{
    SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    // Gives him values that are easy to recognise, so that a piece overwritten with a default
    // would show up below.
    man->body.SetClothes(3, 7, 11, 0, 0);
    man->body.face.hairs = 2;
    TQ::Game::ClassCharacter empty;
    // A probability of 0 rules out the weapon roll, which keeps the result the same on every run.
    empty.weapon.probability = 0;
    man->SetCharacter(empty);
    Frames(1);
    EXPECT_EQ(man->body.clothes, (std::array<int, 5>{3, 7, 11, 0, 0}));
    EXPECT_EQ(man->body.face.hairs, 2);
    // no weapon roll: bare hands and normal aim
    EXPECT_EQ(man->accuracy, 100);
    EXPECT_EQ(man->weapon.weapons.size(), 1u);
}

TEST_F(ManTest, The_saved_health_and_stamina_are_kept_within_their_bounds)
{
    struct Case
    {
        int health;
        int stamina;
        int expected_health;
        float expected_stamina;
    };
    // Each bound is tried from outside and then a value between them: 0 is raised to 10, 500 and
    // 900 are lowered to 100, and 64 and 41 pass through unchanged.
    const Case cases[] = {{0, 0, 10, 10.0f}, {500, 900, 100, 100.0f}, {64, 41, 64, 41.0f}};
    for (const Case& c : cases) {
        SC_Man* man = SpawnMan();
        TQ::PlayerData::Stats stats;
        stats.health = c.health;
        stats.stamina = c.stamina;
        stats.boosts = {{true, 0, 1, 30, 10}, {false, 7, 0, 5, 5}};
        man->SetPlayerStats(stats);
        EXPECT_EQ(man->health, c.expected_health) << c.health;
        EXPECT_FLOAT_EQ(man->stamina.value, c.expected_stamina) << c.stamina;
        // the stored boost of an unknown kind is left out
        EXPECT_EQ(man->boosts.size(), 1u);
        EXPECT_TRUE(man->IsHealthBoost());
    }
}

TEST_F(ManTest, A_slow_boost_restores_its_portions_every_ten_seconds_until_it_runs_out)
{
    SC_Man* man = SpawnMan();
    Frames(1);
    man->health = 20;
    TQ::ClassBoost slow;
    slow.type = TQ::ClassBoost::EnumType::Health;
    slow.action = TQ::ClassBoost::EnumAction::Slow;
    slow.amount = 30;
    slow.value = 10;
    TQ::ClassBoost instant = slow;
    instant.action = TQ::ClassBoost::EnumAction::Instant;
    instant.amount = 5;
    // The slow boost pays its first portion at once and the instant one its whole amount, not the
    // value of 10 it copied: 20 + 10 + 5 = 35. Only the slow boost stays queued, with 20 left.
    man->ApplyBoosts({slow, instant});
    EXPECT_EQ(man->health, 35);
    EXPECT_EQ(man->boosts.size(), 1u);
    const int expected[] = {45, 55, 55};
    for (const int health : expected) {
        // 51 frames of 0.2 s make 10.2 s, just past one interval. The first two rounds pay 10
        // each; the third pays nothing, since the amount of 30 is already spent.
        Frames(51, 0.2);
        EXPECT_EQ(man->health, health);
    }
    EXPECT_TRUE(man->boosts.empty());
}

TEST_F(ManTest, Saved_ammunition_goes_to_its_own_weapon_when_an_earlier_weapon_is_refused)
{
    // A static initialiser runs once per process, so repeating the test does not register the type
    // again.
    static const bool registered = [] {
        engine::ComponentTypes::Register<TestGun>();
        return true;
    }();
    (void)registered;
    // catalogue weapons 2 and 3 are guns that keep their ammunition
    for (const int index : {2, 3}) {
        const std::string path = "Tests/Gun" + std::to_string(index);
        std::string error;
        const auto gun = engine::Template::Parse(
            engine::Json::parse(R"({"objects": [{"id": 1, "name": "Gun", "components": [{"type": "TestGun", "id": 2, )"
                                R"("fields": {"index": )" +
                                std::to_string(index) + "}}]}]}"),
            path, &error);
        ASSERT_TRUE(gun) << error;
        engine::TemplateRegistry::Register(path, gun);
        TQ::SO_Object_Info* entry = TQ::Library::Get(TQ::LibraryCollection::Weapon, index);
        ASSERT_NE(entry, nullptr);
        // Points the catalogue entry at the template registered above, so that weapon 2 or 3 is
        // made as a TestGun.
        entry->prefab_resources = {TQ::SC_Resources_Prefab{path}};
    }
    // the player's saved weapons: 2, one that is not in the catalogue, 3; each with its loaded ammunition
    SC_Man* man = SpawnMan();
    man->player = true;
    // The two lists match by position, and both must be filled before the first frame builds the
    // weapons.
    man->weapon.preload_weapons = {2, 999, 3};
    man->weapon.preload_ammo = {5, 9, 7};
    Frames(1);
    ASSERT_EQ(man->weapon.weapons.size(), 2u);
    std::map<int, int> ammo;
    for (const auto& held : man->weapon.weapons) {
        ammo[held->index] = held->GetAmmo();
    }
    // Gun 3 must get 7. If ammunition were handed out by position among the weapons he ended up
    // with, it would get the 9 saved for the refused 999.
    EXPECT_EQ(ammo, (std::map<int, int>{{2, 5}, {3, 7}}));
    engine::TemplateRegistry::Clear();
}

TEST_F(ManTest, Saved_boosts_out_of_range_are_refused_with_a_warning)
{
    struct Case
    {
        TQ::PlayerData::Boost boost;
        bool queued;
    };
    const Case cases[] = {
        {{true, 0, 1, 30, 10}, true},    // health in portions
        {{false, 1, 1, 30, 10}, true},   // stamina in portions
        {{false, 0, 1, 0, 10}, true},    // run out, removed at the next check
        {{false, 0, 1, 30, 0}, false},   // a portion of 0 never runs out
        {{false, 0, 1, 30, -10}, false}, // a portion below 0 drains
        {{false, 0, 1, -5, 5}, false},   // an amount below 0
        {{false, 7, 1, 5, 5}, false},    // an unknown kind
        {{false, 0, 0, 5, 5}, false},    // an instant boost is never queued
        {{false, 0, 2, 5, 5}, false},    // an unknown action
    };
    for (const Case& c : cases) {
        SC_Man* man = SpawnMan();
        TQ::PlayerData::Stats stats;
        stats.boosts = {c.boost};
        // The capture has to exist before the record is restored, and a new one per case keeps the
        // warning counts apart.
        engine::LogCapture log;
        man->SetPlayerStats(stats);
        const std::string name = std::to_string(c.boost.type) + "/" + std::to_string(c.boost.action) + "/" +
                                 std::to_string(c.boost.amount) + "/" + std::to_string(c.boost.value);
        EXPECT_EQ(man->boosts.size(), c.queued ? 1u : 0u) << name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "a saved boost is refused"), c.queued ? 0 : 1) << name;
        engine::Destroy(&man->GetObject());
        Frames(1);
    }
}

TEST_F(ManTest, A_man_whose_health_reaches_0_by_any_path_dies)
{
    struct Case
    {
        const char* path;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*drain)(SC_Man&);
    };
    const Case cases[] = {
        {"a value copied in", [](SC_Man& man) { man.health = 0; }},
        {"a draining boost",
         [](SC_Man& man) {
             TQ::ClassBoost drain;
             drain.action = TQ::ClassBoost::EnumAction::Slow;
             drain.amount = 100;
             // The first portion is applied at once, and 150 is more than the 100 that full health
             // was restored to above, so one portion is enough.
             drain.value = -150;
             man.ApplyBoosts({drain});
         }},
    };
    for (const Case& c : cases) {
        SC_Man* man = SpawnMan();
        Frames(2);
        c.drain(*man);
        // Neither path calls for death directly; the next frame must notice it.
        Frames(1);
        EXPECT_TRUE(man->dead) << c.path;
        EXPECT_TRUE(man->IsRagdoll()) << c.path;
        engine::Destroy(&man->GetObject());
        Frames(1);
    }
}

TEST_F(ManTest, A_boost_interval_that_lands_exactly_on_ten_seconds_applies_the_portion)
{
    SC_Man* man = SpawnMan();
    Frames(1);
    man->health = 20;
    TQ::ClassBoost slow;
    slow.action = TQ::ClassBoost::EnumAction::Slow;
    slow.amount = 30;
    slow.value = 10;
    man->ApplyBoosts({slow});
    ASSERT_EQ(man->health, 30);
    // 40 frames of a quarter second are exactly 10 s
    Frames(40, 0.25);
    EXPECT_EQ(man->health, 40);
}

TEST_F(ManTest, Intoxication_is_capped_at_one_and_wears_off)
{
    SC_Man* man = SpawnMan();
    Frames(1);
    TQ::ClassBoostEffect alcohol;
    alcohol.value = 80;
    man->ApplyBoostEffects({alcohol, alcohol});
    EXPECT_FLOAT_EQ(man->GetAlcoholEffect(), 1.0f);
    // 50 frames of 0.2 s are 10 s, in which the effect falls by about 0.1, or 0.01 a second.
    Frames(50, 0.2);
    EXPECT_NEAR(man->GetAlcoholEffect(), 0.9f, 0.01f);
}

TEST_F(ManTest, Names_that_are_blank_are_ignored)
{
    SC_Man* man = SpawnMan();
    man->SetName("Jesse");
    man->SetName("   ");
    man->SetName("");
    EXPECT_EQ(man->player_name, "Jesse");
}

TEST_F(ManTest, A_destroyed_man_leaves_the_men_list_and_Destroy_also_leaves_the_unit_list)
{
    SC_Man* kept = SpawnMan({5, 0, 0});
    SC_Man* gone = SpawnMan();
    Frames(1);
    // A Ref can still be asked after its target is destroyed and then gives null, while the plain
    // pointer would dangle.
    const engine::Ref<SC_Man> gone_ref = gone;
    gone->Destroy();
    Frames(1);
    EXPECT_EQ(gone_ref.Get(), nullptr);
    EXPECT_EQ(hub->mans.size(), 1u);
    EXPECT_EQ(hub->mans[0].Get(), kept);
    EXPECT_EQ(hub->units.size(), 1u);
}

TEST_F(ManTest, A_preview_man_becomes_a_still_figure_on_the_preview_layer)
{
    SC_Man* man = SpawnMan();
    Frames(1);
    // Taken before Viewport, because that call leads to the man component being removed; from then
    // on only the object may be used, not man.
    engine::Object& object = man->GetObject();
    man->Viewport();
    Frames(2);
    EXPECT_EQ(object.GetComponent<SC_Man>(), nullptr);
    EXPECT_EQ(object.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(object.Layer(), 23);
    // The child is checked as well, since a layer set on the root alone would leave the child on
    // its old one.
    EXPECT_EQ(object.transform.GetChild(0)->GetObject().Layer(), 23);
    EXPECT_NE(object.transform.GetChild(0)->GetObject().GetComponent<engine::Animator>(), nullptr);
}

} // namespace
