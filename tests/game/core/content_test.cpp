// The core content as the game reads it: the catalogue, the sound tables with every clip they name, and the
// language files. A failure names the file and the place.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/library.hpp"
#include "core/sc_localization.hpp"
#include "core/so_clothes_info.hpp"
#include "core/sounds.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/data/json.hpp"

namespace {

using TQ::Library;
using Collection = Library::EnumCollection;

// The root is found once, on the first call, and the reference stays valid for the rest of the
// run.
const std::filesystem::path& ContentRoot()
{
    static const std::filesystem::path root = engine::Resources::ContentRoot();
    return root;
}

// the record read strictly from its file: every type error is a failure naming the field
template <class T> std::shared_ptr<T> ReadRecord(const std::string& file)
{
    // The caller gets a record even when the read fails. The check has to be an EXPECT because
    // googletest's fatal assertions work only in functions that return void, so callers assert the
    // sizes they depend on.
    auto record = std::make_shared<T>();
    std::string error;
    EXPECT_TRUE(engine::ReadJsonFile(ContentRoot() / "Resources" / file, *record, &error)) << error;
    return record;
}

// No engine is started here. Each test reads the files it needs through ReadRecord or Language and
// shares nothing with the others.
class CoreContent : public ::testing::Test
{
protected:
    static TQ::SC_Localization::Table Language(const std::string& code)
    {
        const auto text = engine::Resources::LoadText("Localization/Kolvane/" + code);
        EXPECT_TRUE(text.has_value()) << "Localization/Kolvane/" << code;
        // A missing file has already been reported above; the empty text lets the helper still
        // return a table.
        return TQ::SC_Localization::Parse(text.value_or(""));
    }
};

TEST_F(CoreContent, The_catalogue_has_every_collection_at_its_position)
{
    const auto library = ReadRecord<Library>("SO_Library.json");
    // The other tests, like this loop, use the enum value directly as the index into collections,
    // so the count must match exactly and not just be large enough.
    ASSERT_EQ(library->collections.size(), static_cast<std::size_t>(Library::kCollectionCount));
    for (int i = 0; i < Library::kCollectionCount; ++i) {
        // The type written in the record must equal the position: the entry at index 3 must say 3.
        // An entry inserted or moved in the file shows up here.
        EXPECT_EQ(static_cast<int>(library->collections[static_cast<std::size_t>(i)].type), i)
            << "SO_Library.json: collections[" << i << "].type";
    }
}

TEST_F(CoreContent, The_starting_shop_is_stocked)
{
    const auto library = ReadRecord<Library>("SO_Library.json");
    // Counts slots, not filled entries. Clothes keeps its entry 0 empty, so a count of 3 there
    // means at most two pieces.
    const auto count = [&library](Collection c) {
        return library->collections[static_cast<std::size_t>(c)].objects.size();
    };
    for (const Collection c : {Collection::Weapon, Collection::Food, Collection::Medicines, Collection::Clothes,
                               Collection::Hairs_Beards, Collection::Vehicle, Collection::Kits, Collection::Alcohol}) {
        EXPECT_GE(count(c), 3u) << "SO_Library.json: collection " << static_cast<int>(c);
    }
    // ammunition by kind: Revolver 0, Rifle 1, Shotgun 2, each with its rounds per item
    const auto& ammo = library->collections[static_cast<std::size_t>(Collection::Ammo)].objects;
    // Exactly three, because an item's position is its ammunition kind.
    ASSERT_EQ(ammo.size(), 3u);
    for (std::size_t i = 0; i < ammo.size(); ++i) {
        // Entries may be null, so this is fatal before the item is read.
        ASSERT_TRUE(ammo[i]);
        ASSERT_FALSE(ammo[i]->parameters.empty()) << "SO_Library.json: Ammo[" << i << "].parameters";
        EXPECT_GT(ammo[i]->parameters[0], 0);
    }
    // the clothes slots use index 0 as none; every other entry is clothing of a known slot
    const auto& clothes = library->collections[static_cast<std::size_t>(Collection::Clothes)].objects;
    EXPECT_FALSE(clothes[0]);
    std::set<int> slots;
    for (std::size_t i = 1; i < clothes.size(); ++i) {
        // The cast gives null both for an empty entry and for an item of another class, so one
        // check refuses both.
        const auto* piece = dynamic_cast<const TQ::SO_Clothes_Info*>(clothes[i].get());
        ASSERT_NE(piece, nullptr) << "SO_Library.json: Clothes[" << i << "] is not SO_Clothes_Info";
        EXPECT_GE(piece->clothes_type, 0);
        EXPECT_LE(piece->clothes_type, 4);
        slots.insert(piece->clothes_type);
    }
    // A set drops repeats, so several pieces may share a slot but none may be left out: types 0,
    // 0, 1, 2, 3 collapse to four values and fail for want of 4.
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4})) << "a piece for every slot";
    // the barbershop reads beard 21 as a clean shave
    const auto& hairs = library->collections[static_cast<std::size_t>(Collection::Hairs_Beards)].objects;
    // Index 21 exists only from 22 entries on, hence the strict comparison.
    ASSERT_GT(hairs.size(), 21u);
    EXPECT_EQ(hairs[21]->type, 1);
    // Body group 0 per body part (8), group 1 per torso type (4)
    const auto& body = library->collections[static_cast<std::size_t>(Collection::Body)];
    ASSERT_GE(body.groups.size(), 2u);
    EXPECT_EQ(body.groups[0].objects.size(), 8u);
    EXPECT_EQ(body.groups[1].objects.size(), 4u);
    for (const auto& group : body.groups) {
        for (const int index : group.objects) {
            // Groups hold positions in the collection's object list, not the objects themselves.
            // With 40 objects the highest valid index is 39.
            EXPECT_LT(index, static_cast<int>(body.objects.size())) << "SO_Library.json: Body group " << group.name;
        }
    }
}

TEST_F(CoreContent, Every_catalogue_title_is_an_English_line)
{
    const auto library = ReadRecord<Library>("SO_Library.json");
    const TQ::SC_Localization::Table english = Language("en");
    std::string text;
    for (std::size_t c = 0; c < library->collections.size(); ++c) {
        const auto& objects = library->collections[c].objects;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Empty entries, such as the first of Clothes, have no title to look up.
            if (!objects[i]) {
                continue;
            }
            const TQ::LocText& title = objects[i]->title;
            // Only the result of the look-up counts; text is a scratch buffer used again for each
            // title and attribute.
            EXPECT_TRUE(TQ::SC_Localization::TryGet(&english, title.block, title.line, text))
                << "SO_Library.json: collections[" << c << "].objects[" << i << "].title " << title.block << ":"
                << title.line;
            for (const auto& attribute : objects[i]->attributes) {
                EXPECT_TRUE(TQ::SC_Localization::TryGet(&english, attribute.title.block, attribute.title.line, text))
                    << "SO_Library.json: collections[" << c << "].objects[" << i << "] attribute title";
            }
        }
    }
}

TEST_F(CoreContent, Every_sound_of_the_tables_is_a_readable_clip)
{
    const auto sounds = ReadRecord<TQ::Sounds>("SO_Sounds.json");
    // Clips are gathered by key first, so one named in several tables is read from disk only once.
    // The loops below differ because the tables nest differently: some hold clips directly in
    // sets, others wrap each clip in an entry of its own.
    std::set<std::string> keys;
    for (const auto& set : sounds->interface_sounds) {
        for (const auto& clip : set.clips) {
            keys.insert(clip.clip.key);
        }
    }
    for (const auto* table : {&sounds->voice, &sounds->effects, &sounds->foot_step, &sounds->surface_hit}) {
        for (const auto& group : *table) {
            for (const auto& set : group.clips) {
                // The key loop at the end cannot notice a set without clips, since such a set adds
                // no key, so it is caught here.
                EXPECT_FALSE(set.clips.empty()) << "SO_Sounds.json: " << group.name << "/" << set.name;
                for (const auto& clip : set.clips) {
                    keys.insert(clip.key);
                }
            }
        }
    }
    for (const auto* table : {&sounds->animal, &sounds->weapon}) {
        for (const auto& group : *table) {
            for (const auto& array : group.arrays) {
                for (const auto& clip : array.clips) {
                    keys.insert(clip.clip.key);
                }
            }
        }
    }
    ASSERT_GE(sounds->interface_sounds.size(), 5u) << "money, click, death, release and reward sounds";
    ASSERT_EQ(sounds->voice.size(), 2u) << "one voice table per gender";
    // Sets are numbered from 0, so reaching set 8 takes at least 9.
    EXPECT_GE(sounds->voice[0].clips.size(), 9u) << "the jump line is voice set 8";
    ASSERT_FALSE(sounds->surface_hit.empty());
    EXPECT_EQ(sounds->surface_hit[0].clips.size(), 10u) << "one hit per physics-material index";
    ASSERT_EQ(sounds->animal.size(), 9u) << "one table per animal kind";
    for (const std::string& key : keys) {
        // The key is resolved to a file first, which tells a missing clip apart from one that
        // exists but cannot be read as a WAV.
        const auto file = engine::Resources::Locate(key);
        ASSERT_TRUE(file.has_value()) << "SO_Sounds.json names " << key << ", which is not in content/Resources";
        EXPECT_TRUE(engine::AudioClip::LoadWav(*file)) << key;
    }
}

TEST_F(CoreContent, Every_language_reads_and_keeps_to_the_English_numbering)
{
    const TQ::SC_Localization::Table english = Language("en");
    for (const char* block : {"warnings", "other", "establishments", "main_menu", "wanted", "buttons", "use",
                              "interface", "tips", "Tasks", "settings"}) {
        EXPECT_TRUE(english.contains(block)) << "en: block " << block;
    }
    EXPECT_GE(english.at("warnings").size(), 10u);
    EXPECT_GE(english.at("tips").size(), 50u) << "the tasks hint is tips line 49";
    EXPECT_GE(english.at("wanted").size(), 20u) << "the fine line is wanted line 19";
    EXPECT_GE(english.at("establishments").size(), 21u);
    EXPECT_GE(english.at("main_menu").size(), 11u) << "lobby status lines 9 and 10";
    for (const std::string& code : TQ::SC_Localization::LANGUAGES) {
        const TQ::SC_Localization::Table table = Language(code);
        // These three blocks must be complete in every language: as many lines as in English, and
        // none of them empty.
        for (const char* block : {"main_menu", "warnings", "settings"}) {
            ASSERT_TRUE(table.contains(block)) << code << ": block " << block;
            EXPECT_EQ(table.at(block).size(), english.at(block).size()) << code << ": block " << block;
            for (std::size_t i = 0; i < table.at(block).size(); ++i) {
                EXPECT_FALSE(table.at(block)[i].empty()) << code << ": " << block << ":" << i;
            }
        }
        for (const auto& [name, lines] : table) {
            // Fatal, because at() on the next line would throw for a block that English lacks.
            ASSERT_TRUE(english.contains(name)) << code << ": block " << name << " is not in English";
            // Outside the three strict blocks a translation may be shorter than English but not
            // longer. Against 50 English lines, 48 pass and 51 fail, since the extra line would
            // have no English counterpart.
            EXPECT_LE(lines.size(), english.at(name).size()) << code << ": block " << name;
        }
    }
}

} // namespace
