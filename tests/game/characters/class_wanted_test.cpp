// The crime and wanted model over men of the man's template: which crimes count, cases and areas, levels, the
// timers, witnesses, acquittal, the label and the game mode's arrest rules.
#include <gtest/gtest.h>

#include "characters/class_game_mod.hpp"
#include "characters/class_wanted.hpp"
#include "core/sc_localization.hpp"
#include "engine/core/log.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/sc_area.hpp"

namespace {

using Crime = TQ::ClassWanted::EnumCrimeType;
using Level = TQ::ClassWanted::EnumLevelType;
using TQ::EnumUnitSocialType;

// Gives the tests a wanted model with known tables, so the expected numbers can be worked out by
// hand. Man and Town build the scene, the tests call the model directly, and Run moves its time on
// by calling Update itself.
class WantedTest : public kvtest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        TQ::ClassWanted& w = hub->wanted;
        const auto level = [](Level type, int title, int reward, int score, int close_time) {
            TQ::ClassWanted::ClassLevel l;
            l.type = type;
            l.name = TQ::LocText("wanted", 1);
            if (title >= 0) {
                l.title = TQ::LocText("wanted", title);
            }
            l.reward = reward;
            l.score = score;
            l.close_time = close_time;
            return l;
        };
        // The index in this table is the man's level, and the score is what he must collect on it
        // to reach the next: a theft's single point takes him from 1 to 2, a murder from 2 to 3.
        // Level 1's close time of 30 seconds is the figure the timer tests count with.
        w.levels = {level(Level::Peaceful, -1, 0, 0, 0), level(Level::Witness, -1, 0, 1, 30),
                    level(Level::Wanted, 12, 200, 1, 60), level(Level::Wanted, 12, 500, 3, 90)};
        // type, score, cost
        const int table[9][2] = {{0, 0}, {1, 1}, {3, 3}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {2, 3}, {2, 3}};
        // Entries the hub already carries must go first, or push_back would append behind them and
        // entry i would no longer describe crime type i.
        w.crime_info.clear();
        for (int i = 0; i < 9; ++i) {
            TQ::ClassWanted::ClassCrimeInfo info;
            info.type = static_cast<Crime>(i);
            // Titles are texts 2 to 10, apart from the level name (1) and the level title (12), so
            // a label shows which source it used. Attack is entry 1 and so has text 3.
            info.title = TQ::LocText("wanted", 2 + i);
            info.score = table[i][0];
            info.cost = table[i][1];
            w.crime_info.push_back(info);
        }
        registry = engine::Object::Create("GameManager")->AddComponent<TQ::GameManager>();
    }

    TQ::SC_Man* Man(const engine::Vector3& position, EnumUnitSocialType type, bool player = false)
    {
        TQ::SC_Man* man = SpawnMan(position);
        man->social_type = type;
        man->player = player;
        Frames(1);
        return man;
    }

    void Town(const engine::Vector3& centre, int radius)
    {
        engine::Object* o = engine::Object::Create("Town");
        o->transform.SetPosition(centre);
        auto* circle = o->AddComponent<TQ::SC_Area_Circle>();
        circle->radius = radius;
        registry->town_areas.emplace_back(circle);
    }

    // runs the model's frame seconds long, frame by frame
    void Run(float seconds, float step = 0.5f)
    {
        // A length that is no multiple of the step is rounded up to a whole frame. With the
        // default step, 29 seconds make 58 updates and 1.5 seconds make 3; delta_time keeps the
        // last step afterwards.
        for (float t = 0.0f; t < seconds; t += step) {
            engine::Time::delta_time = step;
            hub->wanted.Update();
        }
    }

    TQ::ClassWanted& W() { return hub->wanted; }
    TQ::GameManager* registry = nullptr;
};

TEST_F(WantedTest, Which_crimes_count_unseen_out_of_town_seen_in_town_or_online)
{
    struct Case
    {
        const char* name;
        bool witness;
        bool town;
        bool online;
        bool counts;
        std::size_t witnesses;
        // The expected solved_time right after the crime: zero while a witness has yet to report,
        // level 1's 30 seconds when the case needs no witness.
        float solve_timer;
    };
    const Case cases[] = {
        {"unseen outside towns", false, false, false, false, 0, 0.0f},
        {"seen by a citizen outside towns", true, false, false, true, 1, 0.0f},
        {"in a town, unseen", false, true, false, true, 0, 30.0f},
        {"online, unseen", false, false, true, true, 0, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQ::Network::Activate = c.online;
        TQ::SC_Man* criminal = Man({200, 0, 0}, EnumUnitSocialType::None, true);
        // The victim is a citizen one unit away, yet the unseen cases expect no witness: he does
        // not count as a witness to the attack on himself.
        TQ::SC_Man* victim = Man({201, 0, 0}, EnumUnitSocialType::Citizen);
        TQ::SC_Man* seer = c.witness ? Man({205, 0, 3}, EnumUnitSocialType::Citizen) : nullptr;
        if (c.town) {
            Town({200, 5, 0}, 20);
        }
        W().Crime(Crime::Attack, victim, criminal, victim->GetTransform().Position(), true);
        EXPECT_EQ(W().crimes.size(), c.counts ? 1u : 0u);
        EXPECT_EQ(criminal->wanted->level, c.counts ? 1 : 0);
        if (c.counts) {
            EXPECT_EQ(W().crimes[0]->witnesses.size(), c.witnesses);
            EXPECT_FLOAT_EQ(criminal->wanted->solved_time, c.solve_timer);
            EXPECT_EQ(criminal->status, TQ::SC_Man::EnumStatus::Wanted);
        }
        if (seer != nullptr) {
            EXPECT_EQ(seer->witness.crimes.size(), 1u);
            EXPECT_TRUE(seer->witness.marker.Has());
        }
        TQ::Network::Activate = false;
        // The passes reuse the same positions, so nothing may carry over. A witness left from the
        // second case would spoil the third's count of 0, and a town left from the third would
        // make the online crime count without the network flag.
        W().CloseCase(criminal->wanted);
        for (auto* m : {criminal, victim, seer}) {
            if (m != nullptr) {
                engine::Destroy(&m->GetObject());
            }
        }
        registry->town_areas.clear();
        Frames(1);
    }
}

TEST_F(WantedTest, A_cheap_crime_by_a_man_with_a_level_adds_score_and_files_nothing)
{
    Town({0, 0, 0}, 100);
    TQ::SC_Man* criminal = Man({0, 0, 0}, EnumUnitSocialType::None, true);
    W().Crime(Crime::Attack, nullptr, criminal, {0, 0, 0}, true);
    ASSERT_EQ(criminal->wanted->level, 1);
    const std::size_t areas = W().crime_areas.size();
    // The theft lies 10 units from the attack, within reach of the area already there, so an
    // unchanged area count alone would not show that nothing was filed; the crime count does.
    W().Crime(Crime::Theft, nullptr, criminal, {10, 0, 0}, true);
    EXPECT_EQ(W().crimes.size(), 1u);
    EXPECT_EQ(W().crime_areas.size(), areas);
    // the Witness level (1) reaches level 2 by the theft's score of 1
    EXPECT_EQ(criminal->wanted->level, 2);
    // a murder (cost 3) is always filed and names the case
    W().Crime(Crime::Murder, nullptr, criminal, {20, 0, 0}, true);
    EXPECT_EQ(W().crimes.size(), 2u);
    EXPECT_EQ(criminal->wanted->type, Crime::Murder);
    EXPECT_EQ(criminal->wanted->level, 3);
    // the last level collects nothing more
    W().Crime(Crime::Murder, nullptr, criminal, {30, 0, 0}, true);
    EXPECT_EQ(criminal->wanted->level, 3);
    EXPECT_EQ(criminal->wanted->score, 0);
}

TEST_F(WantedTest, Crime_areas_are_reused_strictly_within_their_radius_and_their_edge_is_inside)
{
    Town({0, 0, 0}, 1000);
    struct Case
    {
        float distance;
        std::size_t areas;
    };
    // 49.9 falls within the 50-unit radius and shares the first area; exactly 50.0 is no longer
    // closer than the radius and opens a second one.
    for (const Case& c : {Case{49.9f, 1u}, Case{50.0f, 2u}}) {
        TQ::SC_Man* criminal = Man({0, 0, 0}, EnumUnitSocialType::None, true);
        W().Crime(Crime::Murder, nullptr, criminal, {0, 0, 0}, true);
        // The second crime has to be a costly one: a cheap crime by a man who already has a level
        // files nothing and would not ask for an area.
        W().Crime(Crime::Murder, nullptr, criminal, {c.distance, 0, 0}, true);
        EXPECT_EQ(W().crime_areas.size(), c.areas) << c.distance;
        ASSERT_FALSE(W().crime_areas.empty());
        EXPECT_TRUE(W().crime_areas[0]->marker.Has());
        // InArea compares differently from the reuse check: a point exactly 50 units from the
        // first crime is still inside.
        EXPECT_TRUE(W().crime_areas[0]->InArea({50.0f, 0, 0}));
        EXPECT_FALSE(W().crime_areas[0]->InArea({50.01f, 0, 0}));
        W().CloseCase(criminal->wanted);
        EXPECT_TRUE(W().crime_areas.empty());
        engine::Destroy(&criminal->GetObject());
        Frames(1);
    }
}

TEST_F(WantedTest, Staying_away_for_the_close_time_acquits_once_and_a_pursuer_keeps_the_timer_full)
{
    Town({0, 0, 0}, 10);
    TQ::SC_Man* criminal = Man({0, 0, 0}, EnumUnitSocialType::None, true);
    W().Crime(Crime::Attack, nullptr, criminal, {0, 0, 0}, true);
    ASSERT_EQ(criminal->wanted->level, 1);
    criminal->GetTransform().SetPosition({300, 0, 0});
    // a pursuer refills the timer every frame
    for (int i = 0; i < 80; ++i) {
        // 80 passes of half a second make 40 seconds, more than the 30 that would acquit him. The
        // refill comes before the update, so after the loop one step is missing: 1 - 0.5 / 30,
        // about 0.983.
        criminal->SetWantedTimer();
        Run(0.5f);
    }
    EXPECT_EQ(criminal->wanted->level, 1);
    EXPECT_FLOAT_EQ(W().GetLabelInfo(criminal).time, 1.0f - 0.5f / 30.0f);
    engine::LogCapture log;
    // With the half second already gone this makes 29.5 of 30 seconds, so he is still wanted; the
    // next 1.5 seconds carry him past the limit.
    Run(29.0f);
    EXPECT_EQ(criminal->wanted->level, 1);
    Run(1.5f);
    EXPECT_EQ(criminal->wanted->level, 0);
    EXPECT_EQ(criminal->status, TQ::SC_Man::EnumStatus::None);
    EXPECT_TRUE(W().cases.empty());
    EXPECT_TRUE(W().crimes.empty());
    Run(60.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "ClassWanted.CloseCase: player acquitted"), 1);
}

TEST_F(WantedTest, The_last_witness_killed_closes_the_crime_and_its_case)
{
    TQ::SC_Man* criminal = Man({200, 0, 0}, EnumUnitSocialType::None, true);
    TQ::SC_Man* victim = Man({201, 0, 0}, EnumUnitSocialType::Citizen);
    TQ::SC_Man* first = Man({205, 0, 3}, EnumUnitSocialType::Citizen);
    TQ::SC_Man* second = Man({206, 0, -3}, EnumUnitSocialType::Cop);
    W().Crime(Crime::Attack, victim, criminal, victim->GetTransform().Position(), true);
    ASSERT_EQ(W().crimes.size(), 1u);
    ASSERT_EQ(W().crimes[0]->witnesses.size(), 2u);
    // 1000 damage kills him. The second witness can still report, so crime and level stay until he
    // dies too.
    first->Damage(1000, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    EXPECT_EQ(W().crimes.size(), 1u);
    EXPECT_EQ(criminal->wanted->level, 1);
    second->Damage(1000, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    EXPECT_TRUE(W().crimes.empty());
    EXPECT_TRUE(W().cases.empty());
    EXPECT_TRUE(W().crime_areas.empty());
    EXPECT_EQ(criminal->wanted->level, 0);
}

TEST_F(WantedTest, A_report_raises_a_witness_level_only_while_the_criminal_is_inside_his_areas)
{
    for (const bool inside : {true, false}) {
        TQ::SC_Man* criminal = Man({200, 0, 0}, EnumUnitSocialType::None, true);
        TQ::SC_Man* seer = Man({205, 0, 3}, EnumUnitSocialType::Citizen);
        W().Crime(Crime::Attack, nullptr, criminal, {200, 0, 0}, true);
        ASSERT_EQ(criminal->wanted->level, 1);
        // the witness got away: he reports
        seer->witness.Solved();
        // Until the report the case has no running timer; the report sets it to level 1's 30
        // seconds.
        EXPECT_FLOAT_EQ(criminal->wanted->solved_time, 30.0f);
        EXPECT_FALSE(seer->witness.marker.Has());
        // The crime's area reaches 50 units from x = 200: 220 is well inside, 260 is 10 units
        // beyond the edge.
        criminal->GetTransform().SetPosition(inside ? engine::Vector3(220, 0, 0) : engine::Vector3(260, 0, 0));
        Run(29.0f);
        EXPECT_EQ(criminal->wanted->level, 1);
        Run(1.5f);
        // inside, the report raises the Witness level; outside, the close timer ran out first: acquitted
        EXPECT_EQ(criminal->wanted->level, inside ? 2 : 0) << inside;
        W().CloseCase(criminal->wanted);
        engine::Destroy(&criminal->GetObject());
        engine::Destroy(&seer->GetObject());
        Frames(1);
    }
}

TEST_F(WantedTest, Closing_a_crime_keeps_an_area_another_open_crime_uses_and_gives_a_player_crime_its_circle)
{
    TQ::SC_Man* bandit = Man({200, 0, 0}, EnumUnitSocialType::None);
    TQ::SC_Man* player = Man({205, 0, 0}, EnumUnitSocialType::None, true);
    Town({200, 0, 0}, 100);
    W().Crime(Crime::Murder, nullptr, bandit, {200, 0, 0}, true);
    ASSERT_EQ(W().crime_areas.size(), 1u);
    EXPECT_FALSE(W().crime_areas[0]->marker.Has());
    // This crime is 10 units from the bandit's, so it shares his area, which gains its marker only
    // now that a player's crime uses it.
    W().Crime(Crime::Murder, nullptr, player, {210, 0, 0}, true);
    ASSERT_EQ(W().crime_areas.size(), 1u);
    EXPECT_TRUE(W().crime_areas[0]->marker.Has());
    // The area belongs to no single case: it stays while an open crime uses it, here the player's,
    // and goes with the last one.
    W().CloseCase(bandit->wanted);
    ASSERT_EQ(W().crime_areas.size(), 1u);
    EXPECT_TRUE(W().crime_areas[0]->marker.Has());
    W().CloseCase(player->wanted);
    EXPECT_TRUE(W().crime_areas.empty());
}

TEST_F(WantedTest, The_label_shows_the_level_its_reward_or_the_case_crime_and_its_time)
{
    Town({0, 0, 0}, 100);
    TQ::SC_Man* criminal = Man({0, 0, 0}, EnumUnitSocialType::None, true);
    EXPECT_EQ(W().GetLabelInfo(criminal).time, 0.0f);
    W().Crime(Crime::Attack, nullptr, criminal, {0, 0, 0}, true);
    TQ::ClassWanted::ClassLabel label = W().GetLabelInfo(criminal);
    EXPECT_EQ(label.name, TQ::SC_Localization::Get("wanted", 1));
    EXPECT_EQ(label.title, TQ::SC_Localization::Get("wanted", 3));
    EXPECT_FALSE(label.title.empty());
    // The label's time is the share of the close time still left, so a full timer reads 1.
    EXPECT_FLOAT_EQ(label.time, 1.0f);
    // Two steps lead from level 1 to 3: the label now shows the level's own title and level 3's
    // reward of 500, not level 2's 200.
    W().NextLevel(criminal);
    W().NextLevel(criminal);
    EXPECT_EQ(W().GetLabelInfo(criminal).title, TQ::SC_Localization::Get("wanted", 12) + " 500$");
}

TEST_F(WantedTest, Editor_data_without_a_level_0_nine_crimes_or_a_pursuer_template_is_an_error)
{
    EXPECT_TRUE(W().CheckConfiguration("Scene", 8).empty());
    TQ::ClassWanted broken = W();
    broken.levels.clear();
    broken.crime_info.pop_back();
    TQ::ClassWanted::ClassLevel level;
    // Index 9 lies outside the 8 passed to CheckConfiguration. Together with the missing crime
    // entry this makes two problems, the crime entries reported first.
    level.units.push_back({9, 1});
    broken.levels.push_back(level);
    const auto problems = broken.CheckConfiguration("Scene", 8);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Scene: wanted.crime_info"), std::string::npos);
    EXPECT_NE(problems[1].find("wanted.levels[0].units[0].index"), std::string::npos);
    broken.levels.clear();
    // crime_info is still one entry short, yet the first problem named is now the empty level
    // table.
    EXPECT_NE(broken.CheckConfiguration("Scene", 8)[0].find("wanted.levels"), std::string::npos);
}

TEST_F(WantedTest, Witnesses_and_men_outliving_their_model_close_nothing)
{
    auto model = std::make_unique<TQ::ClassWanted>(W());
    EXPECT_TRUE(model->crimes.empty());
    TQ::SC_Man* criminal = Man({200, 0, 0}, EnumUnitSocialType::None, true);
    TQ::SC_Man* seer = Man({205, 0, 3}, EnumUnitSocialType::Citizen);
    model->Crime(Crime::Attack, nullptr, criminal, {200, 0, 0}, true);
    ASSERT_EQ(seer->witness.crimes.size(), 1u);
    // This shared pointer keeps the case alive past its model, so its state can be read at the
    // end.
    const std::shared_ptr<TQ::ClassWanted::ClassCase> held = criminal->wanted;
    // From here man, witness and case outlive the model. Refilling the timer and the witness's
    // death must work without it: the crime leaves his list, the level stays 1, and GetLevel gives
    // null because the level table went with the model.
    model.reset();
    criminal->SetWantedTimer();
    seer->Damage(1000, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    EXPECT_TRUE(seer->witness.crimes.empty());
    EXPECT_EQ(held->level, 1);
    EXPECT_EQ(held->GetLevel(), nullptr);
}

TEST(GameModTest, Arrest_rules_by_level)
{
    TQ::ClassGameMod mode;
    // Arrest begins at level 2; 60 seconds and a fine of 100 are multiplied by the level. Time and
    // fine do not depend on the arrest: level 1 is not arrested yet gives 60 and 100.
    mode.wanted = {2, 60, 100};
    struct Case
    {
        int level;
        bool arrested;
        float time;
        int fine;
    };
    for (const Case& c :
         {Case{0, false, 0, 0}, Case{1, false, 60, 100}, Case{2, true, 120, 200}, Case{3, true, 180, 300}}) {
        EXPECT_EQ(mode.IsArrested(c.level), c.arrested) << c.level;
        EXPECT_FLOAT_EQ(mode.GetArrestedTime(c.level), c.time);
        EXPECT_EQ(mode.GetArrestedFine(c.level), c.fine);
    }
}

} // namespace
