// The man's named messages in a room: this process's engine and another member on a loopback server. Only the
// man's owner may restyle, raise or make him jump; a late message after a death or a knock-down is refused even
// from him; the owner's appearance values are checked; the killer record comes from the member who drives the
// killer; damage done by a client that does not own the victim reaches every other copy.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "characters/sc_ranged_weapon.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/net/engine_room.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using engine::NetValue;
using engine::net_test::TestClient;
using TQ::SC_Man;
using Slot = TQ::SC_Man::EnumClothes;

// the man's template with a network view, as the online game instantiates him
constexpr const char* kNetMan = "NetMan";
constexpr const char* kRoom = "Hub";

// Send speaks as the other member, so who made the man decides the sender's standing: on a man
// from OwnMan he is a stranger, on one from OthersMan he is the owner. Restyle gives the man a
// known look, so a changed or refused appearance can be read from his state text.
class ManNetworkTest : public kvtest::CharacterTest, protected engine::net_test::EngineRoom
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        engine::Net::Install();
        RegisterNetMan();
        ASSERT_TRUE(OpenRoom(kRoom, "Engine", "Other"));
    }

    void TearDown() override
    {
        // The scene goes down while the room is still open; the registry is cleared last so that
        // the NetMan template does not stay for the next test.
        CharacterTest::TearDown();
        CloseRoom();
        engine::TemplateRegistry::Clear();
    }

    static void RegisterNetMan()
    {
        const auto man = engine::Resources::LoadTemplate("Prefabs/Man");
        ASSERT_TRUE(man);
        // The prefab is edited as JSON: a network view goes in front of the first object's
        // components, and the result is registered under its own name beside the plain prefab.
        engine::Json json = man->ToJson();
        json["objects"][0]["components"].insert(
            json["objects"][0]["components"].begin(),
            engine::Json{{"type", "NetworkView"}, {"id", 900001}, {"enabled", true}, {"fields", {{"view_id", 0}}}});
        std::string error;
        auto with_view = engine::Template::Parse(json, kNetMan, &error);
        ASSERT_TRUE(with_view) << error;
        engine::TemplateRegistry::Register(kNetMan, with_view);
    }

    static int ViewId(const SC_Man& man) { return man.network_view.Get()->ViewId(); }

    // a man of this client, standing on the ground
    SC_Man* OwnMan(float x)
    {
        engine::Object* object = engine::Net::Instantiate(kNetMan, {x, 0, 0}, engine::Quaternion::identity);
        SC_Man* man = object != nullptr ? object->GetComponent<SC_Man>() : nullptr;
        EXPECT_NE(man, nullptr);
        Settle();
        return man;
    }

    // this client's copy of a man the other member owns, standing on the ground
    SC_Man* OthersMan(float x)
    {
        // The other member gets the view id at once, but this engine's copy appears only as the
        // room is pumped, so the lookup is repeated until both view and man are there.
        const int view_id = (*other)->Instantiate(kNetMan, {x, 0, 0}, {});
        SC_Man* man = nullptr;
        EXPECT_TRUE(Pump([&] {
            engine::NetworkView* view = engine::Net::FindView(view_id);
            man = view != nullptr ? view->GetComponent<SC_Man>() : nullptr;
            return man != nullptr;
        }));
        Settle();
        return man;
    }

    void Settle()
    {
        int frames = 0;
        // The condition counts its own calls and turns true on the fifteenth, which gives a man
        // time to come to rest on the ground.
        Pump([&] { return ++frames >= 15; });
    }

    // one look that none of the messages below asks for
    static void Restyle(SC_Man& man)
    {
        man.SetHairs_Local(1);
        man.SetBeard_Local(0);
        man.SetColorHairs_Local(0);
        const int clothes[] = {1, 6, 10, 0, 0};
        for (int slot = 0; slot < SC_Man::kClothesCount; ++slot) {
            man.SetClothes_Local(static_cast<Slot>(slot), clothes[slot]);
        }
    }
    // The field order is hair, beard, hair colour, then the five clothes slots. The text spells
    // out what Restyle sets, 1, 0, 0 and then 1, 6, 10, 0, 0, so the two must change together.
    static constexpr const char* kRestyled = "1|0|0|1|6|10|0|0";

    // sends a message from the other member on the man's view and waits until it was taken or dropped
    void Send(SC_Man& man, const std::string& name, std::vector<NetValue> args, engine::LogCapture& log,
              const std::function<bool()>& taken)
    {
        // A refusal shows up as a new warning and an acceptance through taken, so the wait ends
        // either way and the caller checks which it was. The count is read before sending, or a
        // quick refusal could be missed.
        const int warnings = log.Count(engine::LogLevel::Warning);
        ASSERT_TRUE((*other)->SendToOthers(ViewId(man), name, std::move(args)));
        EXPECT_TRUE(Pump([&] { return log.Count(engine::LogLevel::Warning) > warnings || taken(); })) << name;
    }

    std::unique_ptr<engine::RoomServer> server;
};

// One message that only the man's owner may send. Its predicate serves both as the end of the wait
// and as the verdict, so it must be false before the message arrives.
struct OwnerOnly
{
    std::string name;
    std::vector<NetValue> args;
    // what the man shows once the message is applied
    std::function<bool(const SC_Man&)> applied;
};

std::vector<OwnerOnly> OwnerOnlyMessages()
{
    // The order matters to the owner's test, which keeps one man for the whole list. The state
    // text also sets hair colour 2, so if it came before SetColorHairs_NET, that predicate would
    // hold already.
    return {
        {"SetClothes_NET", {std::int32_t{0}, std::int32_t{2}}, [](const SC_Man& m) { return m.body.clothes[0] == 2; }},
        {"SetHairs_NET", {std::int32_t{3}}, [](const SC_Man& m) { return m.body.face.hairs == 3; }},
        {"SetBeard_NET", {std::int32_t{9}}, [](const SC_Man& m) { return m.body.face.beard == 9; }},
        {"SetColorHairs_NET", {std::int32_t{2}}, [](const SC_Man& m) { return m.body.face.color_hairs == 2; }},
        {"NET_SetStates",
         {std::string("4|12|2|3|7|11|15|19")},
         [](const SC_Man& m) { return m.NET_GetStates() == "4|12|2|3|7|11|15|19"; }},
        {"Jump_NET", {}, [](const SC_Man& m) { return m.jump; }},
        {"StandUp_NET", {}, [](const SC_Man& m) { return m.action == SC_Man::EnumAction::stand_up; }},
    };
}

TEST_F(ManNetworkTest, A_member_who_does_not_own_the_man_cannot_restyle_raise_or_make_him_jump)
{
    SC_Man* mine = OwnMan(0);
    ASSERT_NE(mine, nullptr);
    Restyle(*mine);
    for (const OwnerOnly& c : OwnerOnlyMessages()) {
        engine::LogCapture log;
        Send(*mine, c.name, c.args, log, [&] { return c.applied(*mine); });
        EXPECT_FALSE(c.applied(*mine)) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.name), 1) << c.name;
        // One warning in total, and it names the message: the refusal is neither silent nor
        // accompanied by another.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.name;
    }
    // A single predicate can miss a side effect; the full look and the action show that no refused
    // message left a partial change.
    EXPECT_EQ(mine->NET_GetStates(), kRestyled);
    EXPECT_EQ(mine->action, SC_Man::EnumAction::none);
}

TEST_F(ManNetworkTest, The_owner_of_a_man_restyles_raises_and_makes_him_jump_on_every_copy)
{
    SC_Man* his = OthersMan(0);
    ASSERT_NE(his, nullptr);
    Restyle(*his);
    for (const OwnerOnly& c : OwnerOnlyMessages()) {
        engine::LogCapture log;
        Send(*his, c.name, c.args, log, [&] { return c.applied(*his); });
        EXPECT_TRUE(c.applied(*his)) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << c.name;
    }
}

TEST_F(ManNetworkTest, A_late_jump_or_stand_up_after_a_death_or_a_knock_down_is_refused_even_from_the_owner)
{
    struct Case
    {
        const char* what;
        bool dead;
        const char* message;
    };
    const Case cases[] = {
        {"dead", true, "Jump_NET"},
        {"dead", true, "StandUp_NET"},
        {"down", false, "Jump_NET"},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SC_Man* his = OthersMan(x);
        x += 5.0f;
        ASSERT_NE(his, nullptr);
        if (c.dead) {
            his->Death(engine::Vector3::zero);
        } else {
            his->RagDollForce(engine::Vector3::zero, false, TQ::SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
        }
        // He must lie at rest before the message goes out. The fall was started with zero force,
        // so the check on upward speed below speaks for the jump and not for the knock-down.
        Settle();
        engine::LogCapture log;
        // Either a jump or leaving the ragdoll action would count as taken. The frames run
        // afterwards give a delayed effect time to show before the checks.
        Send(*his, c.message, {}, log, [&] { return his->jump || his->action != SC_Man::EnumAction::ragdoll; });
        Settle();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.message), 1) << c.what << ' ' << c.message;
        EXPECT_FALSE(his->jump) << c.what << ' ' << c.message;
        EXPECT_LT(his->rigid_body.Get()->Velocity().y, 1.0f) << c.what << ' ' << c.message;
        EXPECT_TRUE(his->IsRagdoll()) << c.what << ' ' << c.message;
        EXPECT_EQ(his->action, SC_Man::EnumAction::ragdoll) << c.what << ' ' << c.message;
        EXPECT_EQ(his->bones_pose, 0) << c.what << ' ' << c.message;
    }
}

TEST_F(ManNetworkTest, The_owners_appearance_values_are_checked_and_a_bad_state_text_is_refused_whole)
{
    struct Case
    {
        std::string name;
        std::vector<NetValue> args;
        // the look afterwards; kRestyled when the message must change nothing
        std::string look;
    };
    const auto state = [](const char* text) { return std::vector<NetValue>{std::string(text)}; };
    // A look other than kRestyled marks a message that must be applied. The refused ones name a
    // slot beyond the five, a value out of range, or a text with too few fields, too many, or one
    // that is no number. In the text ending in 999 the seven fields before it are valid, so taking
    // fields one by one would leave hair 4 behind.
    const std::vector<Case> cases = {
        {"SetClothes_NET", {std::int32_t{7}, std::int32_t{2}}, kRestyled},
        {"SetClothes_NET", {std::int32_t{0}, std::int32_t{5000}}, kRestyled},
        {"SetHairs_NET", {std::int32_t{-3}}, kRestyled},
        {"SetColorHairs_NET", {std::int32_t{99}}, kRestyled},
        {"SetClothes_NET", {std::int32_t{0}, std::int32_t{2}}, "1|0|0|2|6|10|0|0"},
        {"SetHairs_NET", {std::int32_t{3}}, "3|0|0|1|6|10|0|0"},
        {"NET_SetStates", state("4|12|2|3|7|11|15|19"), "4|12|2|3|7|11|15|19"},
        {"NET_SetStates", state("4|12|2|3|7|11|15"), kRestyled},
        {"NET_SetStates", state("4|12|2|3|7|11|15|19|1"), kRestyled},
        {"NET_SetStates", state("4|12|2|3|7|11|15|19|x"), kRestyled},
        {"NET_SetStates", state("4||12|2|3|7|11|15|19"), kRestyled},
        {"NET_SetStates", state("4|12|2|3|7|11|15|999"), kRestyled},
        {"NET_SetStates", state("4|12|-1|3|7|11|15|19"), kRestyled},
        {"NET_SetStates", state("4|12|2|3|x|11|15|19"), kRestyled},
        {"NET_SetStates", state(""), kRestyled},
    };
    SC_Man* his = OthersMan(0);
    ASSERT_NE(his, nullptr);
    for (const Case& c : cases) {
        // The accepted cases change the look, so it is reset before each message; otherwise a
        // refusal could not be told from an earlier change.
        Restyle(*his);
        engine::LogCapture log;
        const std::string look = c.look;
        Send(*his, c.name, c.args, log, [&] { return his->NET_GetStates() != kRestyled; });
        EXPECT_EQ(his->NET_GetStates(), look) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), look == kRestyled ? 1 : 0) << c.name;
    }
}

TEST_F(ManNetworkTest, The_victims_owner_takes_as_killer_only_a_man_the_sender_drives)
{
    SC_Man* mine = OwnMan(0);
    SC_Man* bystander = OwnMan(5);
    SC_Man* his = OthersMan(10);
    ASSERT_TRUE(mine != nullptr && bystander != nullptr && his != nullptr);
    struct Case
    {
        SC_Man* victim;
        SC_Man* named;
        SC_Man* killer_after;
        int warnings;
    };
    // The cases build on each other: the first leaves his as the killer of mine, and the refused
    // second must keep that record, not clear it. In the third the sender does drive the named
    // man, but this client does not own the victim, so it takes no record and killer stays null.
    const Case cases[] = {
        {mine, his, his, 0},       // the other member's own man killed mine
        {mine, bystander, his, 1}, // he cannot blame a man of this client
        {his, his, nullptr, 1},    // the record belongs to the victim's owner, not to this copy
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        Send(*c.victim, "Killer_NET", {std::int32_t{ViewId(*c.named)}}, log,
             [&] { return c.victim->killer.Get() == c.named; });
        EXPECT_EQ(c.victim->killer.Get(), c.killer_after) << c.named->GetObject().Name();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Killer_NET"), c.warnings);
    }
}

TEST_F(ManNetworkTest, Damage_done_by_a_client_that_does_not_own_the_victim_reaches_every_other_copy)
{
    SC_Man* his = OthersMan(0);
    SC_Man* mine = OwnMan(5);
    ASSERT_TRUE(his != nullptr && mine != nullptr);
    const engine::Vector3 push(0, 0, 40);
    for (SC_Man* victim : {his, mine}) {
        // The count is taken before the blow so that the wait ends on a new message, not on one
        // heard earlier; the newest is then read from the back.
        const std::size_t heard = other->heard.messages.size();
        victim->Damage(30, push, TQ::EnumDamageType::Impulse, nullptr);
        // The health drops here at once, from 100 to 70, without waiting for the room, for the
        // other member's man as for this client's own.
        EXPECT_EQ(victim->health, 70);
        ASSERT_TRUE(Pump([&] { return other->heard.messages.size() > heard; }));
        const engine::NetMessage& message = other->heard.messages.back();
        EXPECT_EQ(message.name, "Damage_NET");
        EXPECT_EQ(message.view_id, ViewId(*victim));
        // The pointer is asserted before it is read, so an absent argument ends the test instead
        // of being dereferenced. Damage comes first, force second.
        ASSERT_NE(message.Arg<std::int32_t>(0), nullptr);
        EXPECT_EQ(*message.Arg<std::int32_t>(0), 30);
        ASSERT_NE(message.Arg<engine::NetVector3>(1), nullptr);
        EXPECT_EQ(message.Arg<engine::NetVector3>(1)->z, 40.0f);
    }
}

// a drawn revolver with a full magazine and a reserve
TQ::SC_Ranged_Weapon* DrawRevolver(SC_Man& man)
{
    man.AddWeapon(1, 6);
    man.weapon.ammo = {18, 0, 0};
    man.SelectWeapon(man.GetWeaponIndex(1));
    man.ActivateWeapon(true);
    man.ReadyWeapon(true);
    // Null when the current weapon is not a ranged one; the callers assert on it.
    return dynamic_cast<TQ::SC_Ranged_Weapon*>(man.CurrentWeapon());
}

TEST_F(ManNetworkTest, Fire_and_reload_from_a_member_who_does_not_own_the_man_are_dropped)
{
    SC_Man* mine = OwnMan(0);
    ASSERT_NE(mine, nullptr);
    TQ::SC_Ranged_Weapon* revolver = DrawRevolver(*mine);
    ASSERT_NE(revolver, nullptr);
    // Three of six rounds make one condition enough for both messages: a shot would lower the
    // count and a reload would raise it. With a full magazine a reload could go unnoticed.
    revolver->bullets = 3;
    for (const char* name : {"StartFire", "Reload"}) {
        engine::LogCapture log;
        Send(*mine, name, {}, log, [&] { return revolver->bullets != 3; });
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, name), 1) << name;
    }
    EXPECT_EQ(revolver->bullets, 3);
    EXPECT_EQ(mine->weapon.GetAmmo(0), 18);
}

TEST_F(ManNetworkTest, The_owners_shot_and_reload_play_on_his_copy_without_changing_its_magazine)
{
    SC_Man* his = OthersMan(0);
    ASSERT_NE(his, nullptr);
    TQ::SC_Ranged_Weapon* revolver = DrawRevolver(*his);
    ASSERT_NE(revolver, nullptr);
    revolver->bullets = 3;
    engine::LogCapture log;
    // The magazine must not change on this copy, so the animator has to tell that the messages
    // arrived: the fire flag here, a positive reload number below.
    Send(*his, "StartFire", {}, log, [&] { return his->animator.Get()->GetBool("fire"); });
    EXPECT_TRUE(his->animator.Get()->GetBool("fire"));
    Send(*his, "Reload", {}, log, [&] { return his->animator.Get()->GetInteger("reload") > 0; });
    EXPECT_EQ(his->animator.Get()->GetInteger("reload"), revolver->anim_reload);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(revolver->bullets, 3);
    EXPECT_EQ(his->weapon.GetAmmo(0), 18);
}

} // namespace
