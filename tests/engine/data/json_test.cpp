/*
 * Checks that records described by KV_FIELDS go to JSON text and back without loss, and that bad
 * input is reported with its source and place. The records at the top cover numbers, strings,
 * nested lists, inherited fields and an enum; FilledRecord gives one whose values differ from the
 * defaults. Reading fills an object that already exists, so what the text leaves out or gets wrong
 * is checked against the values held before. Towards the end a codec for a local type draws on
 * outside data through the reader's user pointer.
 */
#include "engine/data/json.hpp"

#include "engine/core/math.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
namespace {

// Stored in JSON as its number, Armor as 7; the gap after 1 tells the value from the position in
// the list.
enum class EnumKind
{
    Health = 0,
    Stamina = 1,
    Armor = 7
};

struct ClassInner
{
    int amount = 0;
    float ratio = 0;
    std::string label;
    Vector3 offset;
    KV_FIELDS(ClassInner, amount, ratio, label, offset)
};

// KV_FIELDS sets the order in which the fields are written, so a field added here has to be added
// there too to reach the JSON.
struct ClassRecord
{
    int count = 0;
    std::int64_t big = 0;
    std::uint8_t small = 0;
    float tenth = 0;
    float tiny = 0;
    double precise = 0;
    bool flag = false;
    EnumKind kind = EnumKind::Health;
    std::string name;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::array<float, 3> weights{};
    std::vector<std::vector<int>> masks;
    ClassInner inner;
    std::vector<ClassInner> list;
    Vector2 point;
    Vector4 plane;
    Quaternion rotation;
    Color tint;
    KV_FIELDS(ClassRecord, count, big, small, tenth, tiny, precise, flag, kind, name, numbers, switches, weights, masks,
              inner, list, point, plane, rotation, tint)
};

// Fields with defaults that are not zero, to see that what is missing keeps them.
struct ClassStamina
{
    int max = 100;
    float value = 100;
    float factor = 1;
    bool set_speed_min = false;
    KV_FIELDS(ClassStamina, max, value, factor, set_speed_min)
};

class SaveBase
{
public:
    virtual ~SaveBase() = default;
    virtual void Load() {}
    bool saved = false;
    KV_FIELDS(SaveBase, saved)
};

class PlayerSave : public SaveBase
{
public:
    void Load() override {}
    int money = 500;
    std::string nick = "Игрок";
    // Naming the base brings in its fields, so saved is handled without being listed here.
    KV_FIELDS_DERIVED(PlayerSave, SaveBase, money, nick)
};

ClassRecord FilledRecord()
{
    ClassRecord record;
    record.count = -42;
    // Values at the edges of their types, and text with quotes, a line break and non-ASCII
    // letters, go in so that a loss shows up in the round trip.
    record.big = std::numeric_limits<std::int64_t>::min();
    record.small = 255;
    record.tenth = 0.1f;
    record.tiny = 1e-7f;
    record.precise = 0.1;
    record.flag = true;
    record.kind = EnumKind::Armor;
    record.name = "Привет, мир — \"цитата\"\n";
    record.numbers = {3, -1, 2};
    record.switches = {true, false, true};
    record.weights = {0.25f, 1.0f / 3.0f, -2.5f};
    record.masks = {{1, 2}, {}, {3}};
    record.inner = {5, 0.7f, "внутри", {1.5f, -2, 3.25f}};
    record.list = {{1, 0.2f, "a", {}}, {2, 0.3f, "б", {0, 1, 0}}};
    record.point = {0.1f, 0.2f};
    record.plane = {1, 2, 3, 4};
    record.rotation = {0, 0.70710677f, 0, 0.70710677f};
    record.tint = {1, 0.5f, 0.25f, 0.125f};
    return record;
}

TEST(Json, A_nested_record_reads_back_as_it_was_written)
{
    const ClassRecord original = FilledRecord();
    const std::string text = WriteJson(original);

    ClassRecord read;
    std::string error;
    ASSERT_TRUE(ReadJson(text, read, &error)) << error;
    // The written text determines every value exactly (each float has one shortest form), so equal texts are equal
    // records.
    EXPECT_EQ(WriteJson(read), text);
    EXPECT_EQ(read.tenth, 0.1f);
    EXPECT_EQ(read.tiny, 1e-7f);
    EXPECT_EQ(read.kind, EnumKind::Armor);
    EXPECT_EQ(read.name, original.name);
    EXPECT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[1].label, "б");
    EXPECT_EQ(read.inner.offset.z, 3.25f);
    EXPECT_EQ(read.masks, original.masks);
}

TEST(Json, Fields_are_written_in_declaration_order_with_short_floats)
{
    const ClassInner inner{3, 0.1f, "Ёж", {1, 2, 3}};
    EXPECT_EQ(WriteJson(inner), R"({"amount":3,"ratio":0.1,"label":"Ёж","offset":{"x":1.0,"y":2.0,"z":3.0}})");

    const ClassRecord record = FilledRecord();
    const std::string text = WriteJson(record);
    std::size_t last = 0;
    // last moves along the text: a field found before its predecessor means that the order was
    // broken.
    ForEachField(record, [&](std::string_view name, const auto&) {
        const std::size_t at = text.find("\"" + std::string(name) + "\":");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GE(at, last) << name;
        last = at;
    });
    // 0.1f widened to a double would print with these digits; the shortest form that reads back to
    // the same float is wanted instead.
    EXPECT_EQ(text.find("0.10000000149"), std::string::npos);
    EXPECT_NE(text.find(R"("kind":7)"), std::string::npos);
    EXPECT_NE(text.find(R"("rotation":{"x":0.0,"y":0.70710677,"z":0.0,"w":0.70710677})"), std::string::npos);
    EXPECT_NE(text.find(R"("tint":{"r":1.0,"g":0.5,"b":0.25,"a":0.125})"), std::string::npos);
}

TEST(Json, A_derived_record_writes_its_base_fields_first)
{
    PlayerSave save;
    save.saved = true;
    EXPECT_EQ(WriteJson(save), R"({"saved":true,"money":500,"nick":"Игрок"})");

    PlayerSave read;
    // money is absent and keeps 500. The error pointer may be null when the message is not needed.
    ASSERT_TRUE(ReadJson(R"({"nick":"Ник","saved":true})", read, nullptr));
    EXPECT_TRUE(read.saved);
    EXPECT_EQ(read.money, 500);
    EXPECT_EQ(read.nick, "Ник");
}

TEST(Json, Every_float_reads_back_to_the_same_bits)
{
    struct Case
    {
        float value;
        const char* text; // the written form, when it matters
    };
    const std::vector<Case> cases = {
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {-0.0f, "-0.0"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216.0"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), nullptr},
        {std::numeric_limits<float>::denorm_min(), nullptr},
        // The nearest double of its shortest decimal narrows to the neighbouring float.
        {std::bit_cast<float>(0x15ae43fdu), nullptr},
        {std::bit_cast<float>(0x95ae43fdu), nullptr},
        {3.14159274f, "3.1415927"},
    };
    for (const Case& c : cases) {
        const std::string text = WriteJson(c.value);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        float read = 12345.0f;
        ASSERT_TRUE(ReadJson(text, read, nullptr)) << text;
        // Bits are compared because -0.0f == 0.0f holds and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(c.value)) << text;
    }
}

// Reads the limits of T back, then checks that values outside them are refused and leave the
// target alone. For unsigned char the near texts are 256 and -1, for signed char 128 and -129.
template <class T>
void ExpectIntegerLimits()
{
    // A failure in here looks alike for the different types, so the trace names the one at hand.
    SCOPED_TRACE(typeid(T).name());
    using Limits = std::numeric_limits<T>;
    for (const T value : {Limits::min(), Limits::max(), T(1)}) {
        T read = T(0);
        ASSERT_TRUE(ReadJson(WriteJson(value), read, nullptr)) << WriteJson(value);
        EXPECT_EQ(read, value);
    }
    // One past each end (up to 64 bits; beyond, the text is already a float) and far past both ends.
    const auto max = static_cast<std::uint64_t>(Limits::max());
    std::vector<std::string> outside = {"1e30", "-1e30"};
    // For the widest unsigned type max + 1 would wrap to 0, which is a valid value.
    if (max < std::numeric_limits<std::uint64_t>::max()) {
        outside.push_back(std::to_string(max + 1));
    }
    if (!std::is_signed_v<T>) {
        outside.push_back("-1");
    } else if (max < static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // The minimum is -(max + 1), so one below it is -(max + 2): 127 gives -129. The 64-bit
        // signed types are skipped, as the result no longer fits a 64-bit integer.
        outside.push_back("-" + std::to_string(max + 2));
    }
    for (const std::string& text : outside) {
        T read = T(7);
        std::string error;
        EXPECT_FALSE(ReadJson(text, read, &error)) << text;
        EXPECT_NE(error.find("expected an integer in "), std::string::npos) << error;
        EXPECT_EQ(read, T(7));
    }
    T read = T(0);
    // A number written with an exponent counts as an integer when its value is whole: 1.2e1 is 12.
    EXPECT_TRUE(ReadJson("1.2e1", read, nullptr));
    EXPECT_EQ(read, T(12));
}

TEST(Json, Every_integer_type_keeps_its_whole_range_and_refuses_what_is_outside)
{
    ExpectIntegerLimits<signed char>();
    ExpectIntegerLimits<unsigned char>();
    ExpectIntegerLimits<short>();
    ExpectIntegerLimits<unsigned short>();
    ExpectIntegerLimits<int>();
    ExpectIntegerLimits<unsigned int>();
    // long has the width of int or of long long depending on the platform, and char may be signed
    // or not; they are distinct types and get their own runs.
    ExpectIntegerLimits<long>();
    ExpectIntegerLimits<unsigned long>();
    ExpectIntegerLimits<long long>();
    ExpectIntegerLimits<unsigned long long>();
    ExpectIntegerLimits<char>();
}

TEST(Json, Nan_and_infinity_are_written_as_null_and_read_back_as_the_default)
{
    for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()}) {
        ClassStamina stamina;
        stamina.value = value;
        const std::string text = WriteJson(stamina);
        EXPECT_EQ(text, R"({"max":100,"value":null,"factor":1.0,"set_speed_min":false})");
        ClassStamina read;
        // null leaves the float as it is: the result is this 42 and not the 100 that the class
        // starts with.
        read.value = 42;
        std::string error;
        EXPECT_TRUE(ReadJson(text, read, &error)) << error;
        EXPECT_EQ(read.value, 42.0f);
    }
    EXPECT_EQ(WriteJson(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(Json, Missing_keys_keep_defaults_and_unknown_keys_are_ignored)
{
    ClassStamina stamina;
    std::string error;
    ASSERT_TRUE(ReadJson(R"({"unknown":{"deep":[1,2]},"value":12.5,"later":"x"})", stamina, &error)) << error;
    EXPECT_EQ(stamina.max, 100);
    EXPECT_EQ(stamina.value, 12.5f);
    EXPECT_EQ(stamina.factor, 1.0f);

    // Keys in any order are found.
    ASSERT_TRUE(ReadJson(R"({"set_speed_min":true,"max":30})", stamina, &error)) << error;
    EXPECT_EQ(stamina.max, 30);
    EXPECT_TRUE(stamina.set_speed_min);

    ClassInner inner;
    // A nested object is read in place as well: y is replaced, while x and z keep 7 and 9.
    inner.offset = {7, 8, 9};
    ASSERT_TRUE(ReadJson(R"({"offset":{"y":1}})", inner, &error)) << error;
    EXPECT_EQ(inner.offset.x, 7.0f);
    EXPECT_EQ(inner.offset.y, 1.0f);
    EXPECT_EQ(inner.offset.z, 9.0f);
}

TEST(Json, A_value_of_the_wrong_type_names_the_file_and_place_and_leaves_the_field)
{
    struct Case
    {
        const char* text;
        const char* error;
        // False where the right elements around the wrong one are stored, which changes the
        // record.
        bool record_unchanged;
    };
    // 1e300 fits a double but not a float, and 3000000000 lies above the int maximum of
    // 2147483647: both are refused rather than cut to fit.
    const std::vector<Case> cases = {
        {R"({"count":"seven"})", "count: expected an integer, got string", true},
        {R"({"count":2.5})", "count: expected an integer, got 2.5", true},
        {R"({"count":3000000000})", "count: expected an integer in -2147483648..2147483647, got 3000000000", true},
        {R"({"small":-1})", "small: expected an integer in 0..255, got -1", true},
        {R"({"small":300})", "small: expected an integer in 0..255, got 300", true},
        {R"({"tenth":"0.5"})", "tenth: expected a number, got string", true},
        {R"({"tenth":1e300})", "tenth: expected a number within the range of a float, got 1e+300", true},
        {R"({"flag":1})", "flag: expected a boolean, got number", true},
        {R"({"name":5})", "name: expected a string, got number", true},
        {R"({"kind":"Armor"})", "kind: expected an integer, got string", true},
        {R"({"numbers":{}})", "numbers: expected an array, got object", true},
        {R"({"inner":[]})", "inner: expected an object, got array", true},
        {R"({"inner":{"offset":{"y":"up"}}})", "inner.offset.y: expected a number, got string", true},
        {R"({"weights":[1,"x"]})", "weights[1]: expected a number, got string", false},
        {R"({"list":[{"amount":1},{"amount":true}]})", "list[1].amount: expected an integer, got boolean", false},
        {R"({"masks":[[1],[2,null]]})", "masks[1][1]: expected an integer, got null", false},
        {R"([1,2])", "expected an object, got array", true},
    };
    const std::string source = "content/Resources/SO_Library.json";
    const std::string original = WriteJson(FilledRecord());
    for (const Case& c : cases) {
        ClassRecord record = FilledRecord();
        std::string error;
        EXPECT_FALSE(ReadJson(c.text, record, &error, source)) << c.text;
        EXPECT_EQ(error, source + ": " + c.error);
        if (c.record_unchanged) {
            EXPECT_EQ(WriteJson(record), original) << c.text;
        }
    }

    // What is right around a wrong value is still read.
    ClassRecord record;
    EXPECT_FALSE(
        ReadJson(R"({"weights":[1,"x",3],"list":[{"amount":1},{"amount":true,"label":"b"}]})", record, nullptr));
    // The wrong element keeps its default 0 while its neighbours 1 and 3 are stored; in the list,
    // the label after the wrong amount is still read.
    EXPECT_EQ(record.weights, (std::array<float, 3>{1, 0, 3}));
    ASSERT_EQ(record.list.size(), 2u);
    EXPECT_EQ(record.list[0].amount, 1);
    EXPECT_EQ(record.list[1].amount, 0);
    EXPECT_EQ(record.list[1].label, "b");
}

TEST(Json, The_reader_collects_every_error_or_stops_at_the_first)
{
    const Json json = Json::parse(R"({"count":"a","flag":2,"name":[]})");
    ClassRecord record;

    JsonReader all("a.json");
    EXPECT_FALSE(FromJson(json, record, all));
    EXPECT_EQ(all.ErrorCount(), 3u);
    EXPECT_EQ(all.ErrorText(), "a.json: count: expected an integer, got string\n"
                               "a.json: flag: expected a boolean, got number\n"
                               "a.json: name: expected a string, got array");

    // With true as the second argument, reading ends at the first error, so flag and name go
    // unreported.
    JsonReader first("a.json", true);
    EXPECT_FALSE(FromJson(json, record, first));
    EXPECT_EQ(first.Errors(), (std::vector<std::string>{"a.json: count: expected an integer, got string"}));
}

TEST(Json, Text_that_is_not_json_is_an_error_with_its_place)
{
    struct Case
    {
        const char* text;
        const char* place;
    };
    // Columns count from 1. In {"count": } the closing brace is the 11th character; in the third
    // text the @ is the 11th on its own line, as the count starts afresh there.
    const std::vector<Case> cases = {
        {"", "line 1, column 1"},
        {R"({"count": })", "line 1, column 11"},
        {"{\n  \"count\": 1,\n  \"name\": @\n}", "line 3, column 11"},
        {"{\"name\":\"\xFF\"}", "line 1, column"},
    };
    for (const Case& c : cases) {
        ClassRecord record;
        std::string error;
        EXPECT_FALSE(ReadJson(c.text, record, &error, "saves/slot.json"));
        // rfind with position 0 finds the text at the very start or not at all.
        EXPECT_EQ(error.rfind("saves/slot.json: parse error at ", 0), 0u) << error;
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        EXPECT_FALSE(ParseJson(c.text, nullptr, ""));
    }
}

TEST(Json, Files_are_read_with_their_path_in_every_message)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kolvane_json_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path good = folder / "good.json";
    const std::filesystem::path bad = folder / "bad.json";
    // The unnamed stream closes at the end of the statement, so the content is in the file before
    // it is read.
    std::ofstream(good) << R"({"max":5,"value":"full"})";
    // The comma calls for another key, so parsing fails at the brace on the third line.
    std::ofstream(bad) << "{\n\"max\": 5,\n}";

    ClassStamina stamina;
    std::string error;
    EXPECT_FALSE(ReadJsonFile(good, stamina, &error));
    EXPECT_EQ(error, good.string() + ": value: expected a number, got string");
    // The failed call still stored the field that was right.
    EXPECT_EQ(stamina.max, 5);

    Json json;
    EXPECT_FALSE(ReadJsonFile(bad, json, &error));
    EXPECT_EQ(error.rfind(bad.string() + ": parse error at line 3", 0), 0u) << error;

    EXPECT_FALSE(ReadJsonFile(folder / "missing.json", json, &error));
    EXPECT_EQ(error, (folder / "missing.json").string() + ": cannot read the file");
    EXPECT_FALSE(ReadJsonFile(folder, json, &error));
    // The checks above do not end the test when they fail, so the folder is removed in either
    // case.
    std::filesystem::remove_all(folder);
}

TEST(Json, Text_that_is_not_utf8_is_written_without_failing)
{
    ClassInner inner;
    inner.label = "ab\xFF";
    const std::string text = WriteJson(inner);
    ClassInner read;
    ASSERT_TRUE(ReadJson(text, read, nullptr)) << text;
    EXPECT_EQ(read.label, "ab\xEF\xBF\xBD");
}

// A codec defined elsewhere: a reference to an asset written by its path, resolved through the reader's user slot.
struct AssetRef
{
    int id = -1;
};

struct AssetTable
{
    std::vector<std::string> paths;
};

struct ClassLoadout
{
    AssetRef weapon;
    std::vector<AssetRef> extras;
    KV_FIELDS(ClassLoadout, weapon, extras)
};

} // namespace

// A specialisation has to stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and reopened after. It must also be declared before the first use
// that needs it.
template <> struct JsonCodec<AssetRef>
{
    static void Write(Json& json, const AssetRef& value) { json = "asset/" + std::to_string(value.id); }
    // Turns a path into its index in the table. reader.user must point to an AssetTable when a
    // string is read. On a wrong type or an unknown path an error is recorded and value keeps its
    // id.
    static void Read(const Json& json, AssetRef& value, JsonReader& reader)
    {
        auto* table = static_cast<AssetTable*>(reader.user);
        if (!json.is_string()) {
            reader.ExpectedError("an asset path", json);
            return;
        }
        for (std::size_t i = 0; i < table->paths.size(); ++i) {
            if (table->paths[i] == json.get<std::string>()) {
                value.id = static_cast<int>(i);
                return;
            }
        }
        reader.Error("no asset " + json.get<std::string>());
    }
};

namespace {

TEST(Json, Codecs_of_other_modules_compose_with_records_and_lists)
{
    static_assert(HasJsonCodec<ClassLoadout>);
    static_assert(HasJsonCodec<std::vector<std::array<Vector3, 2>>>);
    // The check looks through a container to its element type: std::string_view has no codec, so a
    // vector of it has none either.
    static_assert(!HasJsonCodec<std::vector<std::string_view>>);

    // Path and index must agree, asset/2 at index 2, because writing builds the path from the id
    // while reading returns the index.
    AssetTable table{{"asset/0", "asset/1", "asset/2"}};
    const ClassLoadout loadout{{2}, {{0}, {1}}};
    const Json json = ToJson(loadout);
    EXPECT_EQ(DumpJson(json), R"({"weapon":"asset/2","extras":["asset/0","asset/1"]})");

    ClassLoadout read;
    JsonReader reader("Templates/Man.json");
    reader.user = &table;
    ASSERT_TRUE(FromJson(json, read, reader)) << reader.ErrorText();
    EXPECT_EQ(read.weapon.id, 2);
    ASSERT_EQ(read.extras.size(), 2u);
    EXPECT_EQ(read.extras[1].id, 1);

    // The reader is the one used above and keeps its list of errors, so the newest message is
    // looked for at the end.
    EXPECT_FALSE(FromJson(Json::parse(R"({"extras":["asset/9"]})"), read, reader));
    EXPECT_EQ(reader.Errors().back(), "Templates/Man.json: extras[0]: no asset asset/9");
}

} // namespace
} // namespace engine
