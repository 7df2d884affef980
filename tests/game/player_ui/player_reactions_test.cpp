// How the men around the player's man react to him and to his shots, and the dialog box of a man next to him.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/class_dialog.hpp"
#include "tests/game/player_ui/player_fixture.hpp"

namespace {

using Kind = TQ::SC_Man::EnumInteraction;

// Checks how the men around the player's man react to him and to his shots, and whose dialog the
// box shows. A test places other men at a signed offset along x from the spawned man, calls one of
// the controller's update methods directly, and reads the outcome from the blocked interaction
// slots or from the box. The kinds listed here fill both the hub's settings table and the slots
// given to a placed man, so the two cover the same set.
const Kind kKinds[] = {Kind::Hellow,  Kind::Hit,     Kind::Bad_Action, Kind::Taking_Damage,
                       Kind::Threats, Kind::Service, Kind::Grenade,    Kind::Task};

class PlayerReactionsTest : public kvtest::PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // every kind of the table cools down for a minute and never speaks, so a reaction shows as a blocked kind
        hub->unit.interactions.resize(16);
        // The table is indexed by the numeric value of the kind, so it is sized before this loop
        // writes to it.
        for (const Kind kind : kKinds) {
            auto& data = hub->unit.interactions[static_cast<std::size_t>(kind)];
            data.type = kind;
            data.probability = 0;
            data.time = 60.0f;
        }
        // Spawned last, once the table is filled. The result may be null, which is why the tests
        // assert it before using it.
        man = Spawn();
    }

    // a registered man at `distance` along +x from the player's man, standing still
    TQ::SC_Man* Neighbour(float distance)
    {
        TQ::SC_Man* other = SpawnMan(man->GetTransform().Position() + engine::Vector3(distance, 0, 0));
        Frames(1);
        // Placed again because the frame just run may have moved either man; the boundary checks
        // need the exact offset.
        Place(other, distance);
        return other;
    }

    // Sets the offset from where the player's man stands now and gives the other man fresh slots.
    // Without the clearing, a kind blocked by an earlier case would stay blocked for its minute
    // and count as a new reaction. A negative distance puts him on the other side.
    void Place(TQ::SC_Man* other, float distance)
    {
        other->GetTransform().SetPosition(man->GetTransform().Position() + engine::Vector3(distance, 0, 0));
        other->interactions.clear();
        other->LoadInteractions(std::vector<Kind>(std::begin(kKinds), std::end(kKinds)));
    }

    // Collects the kinds whose slot is blocked; an empty set means the man did not react.
    static std::set<Kind> Reacted(const TQ::SC_Man& other)
    {
        std::set<Kind> kinds;
        for (const auto& [kind, slot] : other.interactions) {
            if (slot.blocked) {
                kinds.insert(kind);
            }
        }
        return kinds;
    }

    // a dialog box with its speech and caption texts and its button, bound to the controller's HUD
    TQ::DialogUI* DialogBox()
    {
        auto* hud = engine::Object::Create("HUD")->AddComponent<TQ::SC_Input>();
        engine::Object* box = engine::Object::Create("Dialog", hud->GetTransform());
        auto* ui = box->AddComponent<TQ::DialogUI>();
        ui->text = engine::Object::Create("Text", box->transform)->AddComponent<engine::Text>();
        engine::Object* button = engine::Object::Create("Button", box->transform);
        ui->button = button->AddComponent<engine::Button>();
        ui->button_text = engine::Object::Create("Caption", button->transform)->AddComponent<engine::Text>();
        // The box starts hidden, so a test that finds it active knows the controller opened it.
        box->SetActive(false);
        hud->dialog = box;
        controller->script_input = hud;
        return ui;
    }

    // Puts a new dialog on the speaker in place of the one he had. The caption is the speech with
    // a question mark, "Howdy" and "Howdy?", so swapped texts would show. The listener keeps the
    // raw counter pointer, so the counter must outlive the clicks.
    static std::shared_ptr<TQ::ClassDialog> Offer(TQ::SC_Man* speaker, const std::string& speech, int* clicks)
    {
        auto dialog = std::make_shared<TQ::ClassDialog>();
        dialog->speech = speech;
        dialog->button.text = speech + "?";
        dialog->button.action.AddListener([clicks] { ++*clicks; });
        dialog->character = speaker;
        speaker->dialog = dialog;
        return dialog;
    }

    TQ::SC_Man* man = nullptr;
};

// The rows fix the order of the rules. An enemy under 30 units threatens if armed and otherwise
// reacts as one taking damage, even when the player runs right beside him at 0.5. For the rest, a
// runner under 1 unit counts as a hit, and anyone else under 3 units is greeted. The limits are
// exclusive: 29.9 reacts and 30.0 does not.
TEST_F(PlayerReactionsTest, Each_man_reacts_by_the_first_rule_that_matches_at_its_distance_boundary)
{
    ASSERT_NE(man, nullptr);
    TQ::SC_Man* other = Neighbour(2.0f);
    ASSERT_NE(other, nullptr);
    const std::set<Kind> greeting = {Kind::Hellow, Kind::Service, Kind::Task};
    struct Case
    {
        float distance;
        bool enemy;
        bool armed;
        bool running;
        std::set<Kind> reacted;
    };
    const Case cases[] = {
        {29.9f, true, false, false, {Kind::Taking_Damage}},
        {29.9f, true, true, false, {Kind::Threats}},
        {30.0f, true, true, false, {}},
        {0.5f, true, false, true, {Kind::Taking_Damage}},
        {0.9f, false, false, true, {Kind::Hit}},
        {1.0f, false, false, true, greeting},
        {0.5f, false, false, false, greeting},
        {2.99f, false, true, false, greeting},
        {3.0f, false, false, false, {}},
    };
    for (const Case& c : cases) {
        Place(other, c.distance);
        other->enemy = c.enemy ? man : nullptr;
        // Adds a weapon only if he has none, so two armed rows in a row do not stack weapons.
        if (c.armed && !other->HaveAnyWeapon()) {
            other->AddWeapon(1, 0);
        }
        ASSERT_EQ(other->HaveAnyWeapon() || !c.armed, true);
        if (!c.armed) {
            // Keeps only the entry at index 0, which drops the weapon an earlier armed row added.
            other->weapon.weapons.resize(1);
        }
        // Written straight into the man's input, with no frame before the update, so the
        // controller's own key reading cannot overwrite it.
        man->move.input->axis = c.running ? engine::Vector3(0, 0, 1) : engine::Vector3::zero;
        man->move.input->speed_level = c.running ? 1 : 0;
        controller->UpdateReactions();
        EXPECT_EQ(Reacted(*other), c.reacted)
            << c.distance << (c.enemy ? " enemy" : "") << (c.armed ? " armed" : "") << (c.running ? " running" : "");
    }
}

TEST_F(PlayerReactionsTest, A_shot_makes_living_men_under_twenty_units_react_and_no_one_at_twenty)
{
    ASSERT_NE(man, nullptr);
    TQ::SC_Man* near_man = Neighbour(19.9f);
    TQ::SC_Man* far_man = Neighbour(20.0f);
    TQ::SC_Man* dead_man = Neighbour(5.0f);
    ASSERT_NE(dead_man, nullptr);
    // The later Neighbour calls ran more frames, so the first two men are placed again. The far
    // one goes to the opposite side, at exactly the limit of 20.
    Place(near_man, 19.9f);
    Place(far_man, -20.0f);
    dead_man->dead = true;
    controller->PlayerShooting();
    EXPECT_EQ(Reacted(*near_man), std::set<Kind>{Kind::Bad_Action});
    EXPECT_TRUE(Reacted(*far_man).empty());
    EXPECT_TRUE(Reacted(*dead_man).empty());
    // The shooter does not react to his own shot.
    EXPECT_TRUE(Reacted(*man).empty());
}

TEST_F(PlayerReactionsTest, The_first_registered_speaker_within_two_units_shows_the_box_and_the_next_follows_it)
{
    ASSERT_NE(man, nullptr);
    TQ::DialogUI* box = DialogBox();
    TQ::SC_Man* first = Neighbour(1.5f);
    TQ::SC_Man* second = Neighbour(-2.0f);
    int first_clicks = 0;
    int second_clicks = 0;
    auto first_dialog = Offer(first, "Howdy", &first_clicks);
    Offer(second, "Evening", &second_clicks);

    controller->UpdateDialogs();
    EXPECT_EQ(controller->dialog, first_dialog);
    EXPECT_TRUE(box->GetObject().ActiveSelf());
    EXPECT_EQ(box->text->text, "Howdy");
    EXPECT_EQ(box->button_text->text, "Howdy?");
    // Clicked twice to show that the action stays attached after its first run.
    box->button->on_click.Invoke();
    box->button->on_click.Invoke();
    EXPECT_EQ(first_clicks, 2);

    // withheld by its mission: the box closes, and the next search finds the other speaker
    first_dialog->hide = true;
    controller->UpdateDialogs();
    EXPECT_EQ(controller->dialog, nullptr);
    EXPECT_FALSE(box->GetObject().ActiveSelf());
    controller->UpdateDialogs();
    ASSERT_NE(controller->dialog, nullptr);
    EXPECT_EQ(box->text->text, "Evening");
    // the button now runs only the shown dialog's action
    box->button->on_click.Invoke();
    // Still 2: opening the second dialog took the first one's action off the button.
    EXPECT_EQ(first_clicks, 2);
    EXPECT_EQ(second_clicks, 1);
}

// Each row starts with the dialog shown at 1 unit, changes one condition, and looks at what is
// left after two updates.
TEST_F(PlayerReactionsTest, A_dialog_shows_only_while_its_speaker_is_near_alive_friendly_and_still_offers_it)
{
    ASSERT_NE(man, nullptr);
    DialogBox();
    TQ::SC_Man* speaker = Neighbour(2.0f);
    int clicks = 0;
    auto offered = Offer(speaker, "Howdy", &clicks);
    struct Case
    {
        const char* what;
        float distance;
        bool enemy;
        bool dead;
        bool replaced;
        bool shown;
    };
    const Case cases[] = {
        {"at two units", 2.0f, false, false, false, true},
        {"beyond two units", 2.05f, false, false, false, false},
        {"an enemy", 1.0f, true, false, false, false},
        {"dead", 1.0f, false, true, false, false},
        {"offering another dialog", 1.0f, false, false, true, true},
    };
    for (const Case& c : cases) {
        // Restores the offer that the replacing row swaps out.
        speaker->dialog = offered;
        Place(speaker, 1.0f);
        speaker->enemy = nullptr;
        speaker->dead = false;
        controller->UpdateDialogs();
        ASSERT_EQ(controller->dialog, offered) << c.what;
        Place(speaker, c.distance);
        speaker->enemy = c.enemy ? man : nullptr;
        speaker->dead = c.dead;
        if (c.replaced) {
            Offer(speaker, "Later", &clicks);
        }
        // the shown dialog is checked, then a new search runs
        controller->UpdateDialogs();
        // For the replaced offer, the first update drops the old dialog and this one finds
        // "Later", so that row still ends with a dialog shown.
        controller->UpdateDialogs();
        EXPECT_EQ(controller->dialog != nullptr, c.shown) << c.what;
        if (c.replaced) {
            EXPECT_EQ(controller->dialog, speaker->dialog) << c.what;
        }
        // Leaves no dialog open for the next row, whose first update would otherwise only close
        // the old one and fail its assertion.
        controller->DeactivateDialog();
    }
}

} // namespace
