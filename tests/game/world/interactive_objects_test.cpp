// The interactive world objects: a cabinet's elements opened in turn with their state text and first-open loot, a
// sliding drawer toggled back before it settles, the piano's shuffle, pause and received piece, a breakable prop's
// hits and received "Dam", a tree's logs, an inventory box that refuses a carried object when full, and a box that
// shares the player's own list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "player_ui/player.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_furniture.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_object_damageble.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_piano.hpp"
#include "world/sc_tree_usable.hpp"

namespace kvtest {
namespace {

using TQ::SC_Furniture;

// counts the loot and use events it is bound to
class LootProbe : public engine::Component
{
    // The events reach these methods by name, so the strings passed to Call below must match the
    // class and method names here.
    KV_COMPONENT(LootProbe, engine::Component)
    KV_METHODS(KV_METHOD(Loot), KV_METHOD(Used))

public:
    std::vector<int> loots;
    int used = 0;
    // Loot stores this value with each call. It stays 0 in these tests, so they read the length of
    // loots and not its contents.
    int next = 0;

    void Loot() { loots.push_back(next); }
    void Used() { ++used; }
};

// Fixture whose Cabinet builds furniture wired two ways: its events report to the shared probe,
// and its sync component reads and writes the doors through SyncState. A test can therefore act on
// the furniture and judge the result by the state text and by the probe's counts.
class InteractiveObjectsTest : public UseTest
{
protected:
    // The probe must exist before Cabinet is called, because Cabinet takes its object as the
    // target of the loot and use events.
    void SetUp() override
    {
        UseTest::SetUp();
        engine::AudioSystem::Install(engine::AudioOutput::None);
        // A fixed seed makes random draws, such as the piano's order of pieces, the same on each
        // run.
        engine::Random::InitState(3);
        probe = engine::Object::Create("Probe")->AddComponent<LootProbe>();
    }

    // Builds a call that passes on the event's own arguments. A caller that binds a method without
    // parameters has to clear dynamic afterwards, as Cabinet does for Loot and Used.
    engine::PersistentCall Call(engine::Object* target, const char* component, const char* method) const
    {
        engine::PersistentCall call;
        call.target = target;
        call.component = component;
        call.method = method;
        call.dynamic = true;
        return call;
    }

    // a cabinet of `count` doors that turn 90 degrees about y, each state entry bound to the furniture's handler
    SC_Furniture* Cabinet(int count, SC_Furniture::ClassElementOpen::EnumType type, float speed)
    {
        engine::Object* o = engine::Object::Create("Cabinet");
        // Kept in the fixture so that a test can read and set the state text. A second call of
        // Cabinet would replace it.
        sync = o->AddComponent<TQ::SC_Object_Sync>();
        auto* furniture = o->AddComponent<SC_Furniture>();
        for (int i = 0; i < count; ++i) {
            SC_Furniture::ClassElement element;
            element.element = engine::Object::Create("Door " + std::to_string(i), o->transform);
            element.open.type = type;
            element.open.axis = type == SC_Furniture::ClassElementOpen::EnumType::rotate ? engine::Vector3(0, 1, 0)
                                                                                         : engine::Vector3(0, 0, 1);
            // The same field is an angle for a turning door and a distance for a sliding one: 90
            // degrees about y, or 0.4 along z.
            element.open.open_target = type == SC_Furniture::ClassElementOpen::EnumType::rotate ? 90.0f : 0.4f;
            element.open.speed = speed;
            element.loot_event.persistent_calls.push_back(Call(&probe->GetObject(), "LootProbe", "Loot"));
            // Loot takes no arguments, so the call must not hand it those of the event.
            element.loot_event.persistent_calls.back().dynamic = false;
            furniture->elements.push_back(element);
            TQ::SC_Object_Sync::State state;
            // The index is what SyncState is given, so piece i of the text speaks for door i.
            state.index = i;
            state.Event.persistent_calls = {Call(o, "SC_Furniture", "SyncState")};
            sync->states.push_back(state);
        }
        // One use event serves the whole cabinet, while each door has a loot event of its own.
        // That is why the counts below differ, 3 loots against 1 use.
        furniture->use_events.persistent_calls.push_back(Call(&probe->GetObject(), "LootProbe", "Used"));
        furniture->use_events.persistent_calls.back().dynamic = false;
        return furniture;
    }

    LootProbe* probe = nullptr;
    // Null until Cabinet has run, so a test that builds no cabinet must not use it.
    TQ::SC_Object_Sync* sync = nullptr;
};

TEST_F(InteractiveObjectsTest, A_cabinet_opens_its_elements_in_turn_and_loots_each_once)
{
    // The speed is high enough for a door to settle within the 10 frames waited below.
    SC_Furniture* cabinet = Cabinet(3, SC_Furniture::ClassElementOpen::EnumType::rotate, 900.0f);
    TQ::ClassUse use;
    EXPECT_EQ(sync->GetDefaultState(), "0|0|0|");
    // An index of -1 means the next element in turn, taken from the use's own index. That is 0
    // here, so door 0 opens and the index moves on to 1.
    cabinet->Use(&use, -1, nullptr, TQ::ClassUse::EnumState::Start);
    // The text shows the new state at once, before a frame has passed. IsOpen and the angle are
    // checked after the door has had time to turn.
    EXPECT_EQ(sync->GetDefaultState(), "1|0|0|");
    EXPECT_EQ(use.GetIndex(), 1);
    Frames(10);
    EXPECT_TRUE(cabinet->elements[0].IsOpen());
    EXPECT_NEAR(cabinet->elements[0].element->transform.LocalEulerAngles().y, 90.0f, 1.0f);
    // Doors 1 and 2 open in turn without a wait between them, and the index goes from 1 to 2 and
    // then round to 0.
    cabinet->Use(&use, -1, nullptr, TQ::ClassUse::EnumState::Start);
    cabinet->Use(&use, -1, nullptr, TQ::ClassUse::EnumState::Start);
    EXPECT_EQ(sync->GetDefaultState(), "1|1|1|");
    EXPECT_EQ(use.GetIndex(), 0) << "back to the first after the last";
    // The turn is at door 0 again, which is open, so this use closes it.
    cabinet->Use(&use, -1, nullptr, TQ::ClassUse::EnumState::Start);
    EXPECT_EQ(sync->GetDefaultState(), "0|1|1|");
    Frames(10);
    EXPECT_FALSE(cabinet->elements[0].IsOpen());
    // opening the first again loots nothing more; the use events fired once in all
    cabinet->Use(&use, 0, nullptr, TQ::ClassUse::EnumState::Start);
    // There were four openings, of doors 0, 1, 2 and 0 again, but a door's loot event fires on its
    // first one only.
    EXPECT_EQ(probe->loots.size(), 3u);
    EXPECT_EQ(probe->used, 1);

    // a received state toggles only what differs from the settled condition; out of range does nothing
    Frames(10);
    // All three doors stand open and settled at this point, so this text closes doors 0 and 2 and
    // leaves door 1 alone.
    sync->SetState("0|1|0|");
    EXPECT_FALSE(cabinet->elements[0].open_state);
    EXPECT_TRUE(cabinet->elements[1].open_state);
    EXPECT_FALSE(cabinet->elements[2].open_state);
    // The doors are numbered 0 to 2, so 7 and 9 name none. Neither call may fail or change the
    // text.
    cabinet->SyncState(7, 1, nullptr);
    cabinet->Use(&use, 9, nullptr, TQ::ClassUse::EnumState::Start);
    EXPECT_EQ(sync->GetDefaultState(), "0|1|0|");
}

TEST_F(InteractiveObjectsTest, A_drawer_closed_before_it_settles_ends_open_but_records_closed)
{
    SC_Furniture* chest = Cabinet(1, SC_Furniture::ClassElementOpen::EnumType::move, 1.0f);
    chest->OpenElement(0);
    // Five frames are too few for the drawer to settle, so the second call catches it on its way
    // out.
    Frames(5);
    // This call flips the recorded state but not the movement already under way, which leaves
    // place and record in disagreement.
    chest->OpenElement(0);
    Frames(60);
    const engine::Object* drawer = chest->elements[0].element.Get();
    EXPECT_NEAR(drawer->transform.LocalPosition().z, 0.4f, 0.011f) << "it kept moving to its open place";
    EXPECT_FALSE(chest->elements[0].IsOpen());
    // The second call recorded a closing, so the first opening remains the only one that gave
    // loot.
    EXPECT_EQ(probe->loots.size(), 1u);
    // so the next toggle only records it as open
    chest->OpenElement(0);
    Frames(60);
    EXPECT_TRUE(chest->elements[0].IsOpen());
}

TEST_F(InteractiveObjectsTest, The_piano_plays_every_piece_once_pauses_30_s_and_plays_a_received_piece)
{
    engine::Object* o = engine::Object::Create("Piano");
    o->AddComponent<engine::AudioSource>();
    auto* piano = o->AddComponent<TQ::SC_Piano>();
    for (int i = 0; i < 3; ++i) {
        TQ::ClassAudioClip piece;
        // The three pieces share one clip and so last equally long. They are told apart by their
        // index in current_music.
        piece.clip.key = "Sounds/fx_bell.wav";
        piano->musics.push_back(piece);
    }
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::ClassUse use;
    piano->Use(&use, 0, man, TQ::ClassUse::EnumState::Start);
    // Collects the index of each piece started. The use above has already started the first.
    std::set<int> played = {piano->current_music};
    ASSERT_TRUE(piano->isPlaying);
    EXPECT_EQ(man->GetAnimCondition(), 1);
    // The first piece and two more rounds make three. Each round waits for the end of a piece,
    // checks the silence and sees the next piece start.
    for (int round = 0; round < 2; ++round) {
        // the bell lasts 1.5 s, then 30 s of silence
        int frames = 0;
        // The limit of 100 frames, 2 s, turns a piece that never ends into a failed check instead
        // of an endless loop.
        for (; piano->isPlaying && frames < 100; ++frames) {
            Frames(1, 0.02);
        }
        ASSERT_FALSE(piano->isPlaying) << round << ": the piece has ended";
        EXPECT_LE(frames * 0.02, 1.55) << round;
        // 1450 frames of 0.02 s are 29 s, just inside the pause. The 60 frames after the next
        // check add 1.2 s, which takes it past 30 s but leaves the new piece still sounding.
        Frames(1450, 0.02);
        EXPECT_FALSE(piano->isPlaying) << round << ": still waiting";
        Frames(60, 0.02);
        ASSERT_TRUE(piano->isPlaying) << round;
        played.insert(piano->current_music);
    }
    // Three starts giving three different indexes means that no piece came twice before the others
    // were heard. The list still to be drawn from is then used up.
    EXPECT_EQ(played, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(piano->random_musics.empty());

    piano->Use(&use, 0, man, TQ::ClassUse::EnumState::End);
    EXPECT_FALSE(piano->isPlaying);
    EXPECT_EQ(piano->user.Get(), nullptr);
    TQ::SC_Object_Sync::StateOut out;
    // With a null last argument SyncState applies the value, and with a StateOut it writes the
    // current one there. The value is the piece's index plus one, so 3 selects index 2 and 0
    // stands for no piece, index -1.
    piano->SyncState(0, 3, nullptr);
    piano->SyncState(0, 0, &out);
    EXPECT_EQ(out.state, 3);
    EXPECT_EQ(piano->current_music, 2);
    // 4 would be index 3, one past the last of the three pieces.
    piano->SyncState(0, 4, nullptr);
    EXPECT_EQ(piano->current_music, 2) << "a value beyond the pieces is ignored";
    piano->SyncState(0, 0, nullptr);
    EXPECT_EQ(piano->current_music, -1);
}

TEST_F(InteractiveObjectsTest, A_prop_of_100_dies_once_from_60_and_60_locally_or_received)
{
    // Both routes must end alike. The first hit takes 100 to 40, the second would give -20 but
    // health stops at 0, and the third finds the prop already dead.
    for (const bool received : {false, true}) {
        SCOPED_TRACE(received ? "received" : "local");
        engine::Object* o = engine::Object::Create("Bottle");
        auto* prop = o->AddComponent<TQ::SC_Object_Damageble>();
        prop->death_object = "Prefabs/Effects/Explosion";
        for (int hit = 0; hit < 3; ++hit) {
            if (received) {
                prop->SyncFunction(TQ::SC_Object_Damageble::kFunctionDamage, 60);
            } else {
                prop->Damage(60, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
            }
        }
        EXPECT_EQ(prop->health, 0);
        EXPECT_FALSE(o->ActiveSelf());
    }
    engine::Object* o = engine::Object::Create("Lamp");
    auto* prop = o->AddComponent<TQ::SC_Object_Damageble>();
    // Starts listening before the bad values are sent, so the count below covers just this prop's
    // calls.
    engine::LogCapture log;
    for (const int bad : {0, -40}) {
        prop->SyncFunction(TQ::SC_Object_Damageble::kFunctionDamage, bad);
        prop->Damage(bad, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    }
    prop->SyncFunction("Heal", 50);
    EXPECT_EQ(prop->health, 100);
    // Two bad values by two routes make four calls, of which two leave this warning. None of them,
    // nor the unknown function name, moves the health from 100.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, TQ::SC_Object_Damageble::kLogBadDamage), 2);
    // a received health of 0 hides a prop with a broken form, with nothing shown in its place
    prop->death_object = "Prefabs/Effects/Explosion";
    prop->SyncState(0, 0, nullptr);
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(InteractiveObjectsTest, Cutting_a_trees_logs_drops_each_once_and_counts_them)
{
    engine::Object* o = engine::Object::Create("Tree");
    auto* tree = o->AddComponent<TQ::SC_Tree_Usable>();
    tree->cut_points_on_start = true;
    std::vector<engine::Object*> logs;
    for (int i = 0; i < 2; ++i) {
        engine::Object* log = engine::Object::Create("Log " + std::to_string(i), o->transform);
        engine::Object* point = engine::Object::Create(TQ::SC_Tree_Usable::kCutPoint, log->transform);
        // Switched off here, so that finding the point active later shows that the tree switched
        // it on.
        point->SetActive(false);
        tree->logs.emplace_back(log);
        logs.push_back(log);
    }
    // Gives the tree a frame to start up with its logs in place before the first cut.
    Frames(1);
    struct Case
    {
        int log;
        int count;
    };
    // Log 0 counts once and its second cut adds nothing. Index 5 is beyond the two logs and is
    // ignored, and log 1 brings the count to 2.
    for (const Case& c : {Case{0, 1}, Case{0, 1}, Case{5, 1}, Case{1, 2}}) {
        tree->CutLog(c.log);
        EXPECT_EQ(tree->logs_count, c.count) << c.log;
        EXPECT_EQ(tree->GetState(), c.count) << c.log;
    }
    // A cut log has gained a body of its own and left the tree's hierarchy, but keeps its cut
    // point as its first child.
    for (engine::Object* log : logs) {
        ASSERT_NE(log->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NEAR(log->GetComponent<engine::Rigidbody>()->Mass(), 200.0f, 1e-3f);
        EXPECT_EQ(log->transform.Parent(), nullptr);
        EXPECT_TRUE(log->transform.GetChild(0)->GetObject().ActiveSelf());
    }
    // the options switch the cut points only when they change their switch
    tree->IOO_SetOption(1);
    tree->IOO_SetOption(2);
    EXPECT_FALSE(logs[0]->transform.GetChild(0)->GetObject().ActiveSelf());
    EXPECT_FALSE(logs[1]->transform.GetChild(0)->GetObject().ActiveSelf());
    tree->IOO_SetOption(2);
    tree->IOO_SetOption(1);
    EXPECT_TRUE(logs[1]->transform.GetChild(0)->GetObject().ActiveSelf());
    // The cut logs are no longer children of the tree, so they do not go merely because their
    // parent does. The frame after this lets the removal take effect.
    engine::Destroy(o);
    Frames(1);
    EXPECT_EQ(engine::Object::Find("Log 0"), nullptr) << "the logs go with the tree";
}

TEST_F(InteractiveObjectsTest, A_full_box_leaves_the_carried_object_in_the_mans_hands_and_an_open_one_takes_it)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "room");
        TQ::SC_Man* man = SpawnMan({0, 0, 0});
        ASSERT_NE(man, nullptr);
        TQ::SC_Use_Object* usable = Usable("Chest", {0, 0, 2});
        auto* box = usable->GetObject().AddComponent<TQ::SC_Inventory>();
        box->inventory.limited = true;
        // A limited box of length 0 is full without holding anything, and a length of 4 leaves
        // room for the one bottle.
        box->inventory.lenght = full ? 0 : 4;
        usable->use.options.push_back(Option(TQ::SC_Inventory::kPickupToInventory));
        // The kept bottle outlives the first round, so each round needs its own name for Find to
        // answer about the right object.
        const std::string name = full ? "Kept Bottle" : "Stored Bottle";
        engine::Object* bottle = engine::Object::Create(name);
        bottle->transform.SetPosition({0, 0.25f, 1});
        bottle->AddComponent<engine::Rigidbody>();
        auto* pickup = bottle->AddComponent<TQ::SC_Object_Pickup>();
        pickup->pickup = true;
        pickup->load_type = TQ::SC_Object_Pickup::EnumLoadType::Inventory;
        // This is the entry that goes into the box's list in place of the object itself.
        pickup->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Food, 1);
        man->PickupObject(pickup);
        ASSERT_EQ(man->GetPickUp(), pickup);
        box->Use(&usable->use, 0, man, TQ::ClassUse::EnumState::Start);
        EXPECT_EQ(man->GetPickUp() == pickup, full);
        EXPECT_EQ(box->inventory.items->size(), full ? 0u : 1u);
        // A stored bottle is looked for after a frame has passed, so that its removal has taken
        // effect.
        Frames(1);
        EXPECT_EQ(engine::Object::Find(name) != nullptr, full);
    }
}

TEST_F(InteractiveObjectsTest, A_box_of_the_players_list_shares_it_so_what_goes_in_is_in_the_record)
{
    using Type = TQ::SC_Inventory_Load::EnumType;
    using Data = TQ::PlayerData::Data;
    struct Case
    {
        Type type;
        // A pointer to member lets one loop body reach three different lists of the player's
        // record.
        std::shared_ptr<TQ::ClassInventory::Items> Data::*list;
    };
    for (const Case& c : std::vector<Case>{{Type::Player, &Data::inventory},
                                           {Type::Wardrobe, &Data::wardrobe_inventory},
                                           {Type::Chest, &Data::chest_inventory}}) {
        auto* player = engine::Object::Create("Player")->AddComponent<TQ::Player>();
        // This copies the pointer and not the list, so record and the player's data speak of the
        // same items.
        const std::shared_ptr<TQ::ClassInventory::Items> record = player->player_data.data.*c.list;
        // Added before the box exists, so the box can show it only by taking over the list.
        record->push_back(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Clothes, 3));
        engine::Object* o = engine::Object::Create("Box");
        auto* box = o->AddComponent<TQ::SC_Inventory>();
        o->AddComponent<TQ::SC_Inventory_Load>()->type = c.type;
        Frames(3);
        // Compares the pointers. A box holding an equal copy would fail here, and would lose later
        // changes to the record.
        ASSERT_EQ(box->inventory.items, record) << static_cast<int>(c.type);
        EXPECT_EQ(box->inventory.Size(), 1) << "the saved item is in the box";
        box->inventory.Add(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Food, 2), false, false);
        EXPECT_EQ(record->size(), 2u) << "what goes in is in the record";
        // Removed at once and not at the end of a frame, so the next round starts without this
        // player and box.
        engine::DestroyImmediate(&player->GetObject());
        engine::DestroyImmediate(o);
    }
}

} // namespace
} // namespace kvtest
