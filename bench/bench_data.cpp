// engine/data: JSON of a 1,000-field record through the reflection layer against nlohmann used by hand, and the
// preference store's set and get. Times are nanoseconds per operation; `ratio` is ours / direct.
#include "engine/data/json.hpp"
#include "engine/data/preferences.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using engine::Json;

// Ten fields of every common kind; a hundred of them make the 1,000 fields of the record.
struct BenchItem
{
    int id = 0;
    float price = 0;
    double weight = 0;
    bool active = false;
    std::string name;
    std::int64_t stamp = 0;
    float x = 0;
    float y = 0;
    int count = 0;
    std::uint8_t kind = 0;
    // The reflection layer sees only the members listed here. A new field must also go into
    // MakeRecord, DirectWrite and DirectRead, or the two sides no longer do the same work.
    KV_FIELDS(BenchItem, id, price, weight, active, name, stamp, x, y, count, kind)
};

struct BenchRecord
{
    std::array<BenchItem, 100> items;
    KV_FIELDS(BenchRecord, items)
};

// 10 listed fields times 100 items. An eleventh field would give 1100 and stop the build, which
// keeps the benchmark names true.
static_assert(engine::FieldCount<BenchItem> * std::tuple_size_v<decltype(BenchRecord::items)> == 1000);

// Values depend only on the index, so every run handles the same data. Item 7, for example, gets
// weight 10.5, active false, name "item_7", count 21 and kind 2.
BenchRecord MakeRecord()
{
    BenchRecord record;
    for (int i = 0; i < static_cast<int>(record.items.size()); ++i) {
        BenchItem& item = record.items[static_cast<std::size_t>(i)];
        item.id = i;
        item.price = 0.1f * static_cast<float>(i);
        item.weight = 1.5 * i;
        item.active = i % 2 == 0;
        item.name = "item_" + std::to_string(i);
        // Too large for 32 bits, so the 64-bit integer path is exercised.
        item.stamp = 1'700'000'000'000LL + i;
        // Dividing by 7 and by 3 mostly gives fractions that do not end, so the float conversion
        // has long digit strings to handle.
        item.x = static_cast<float>(i) / 7.0f;
        item.y = -static_cast<float>(i) / 3.0f;
        item.count = i * 3;
        item.kind = static_cast<std::uint8_t>(i % 5);
    }
    return record;
}

// The same JSON, built with nlohmann's own interface.
std::string DirectWrite(const BenchRecord& record)
{
    Json items = Json::array();
    for (const BenchItem& item : record.items) {
        Json json;
        json["id"] = item.id;
        json["price"] = item.price;
        json["weight"] = item.weight;
        json["active"] = item.active;
        json["name"] = item.name;
        json["stamp"] = item.stamp;
        json["x"] = item.x;
        json["y"] = item.y;
        json["count"] = item.count;
        json["kind"] = item.kind;
        // Moved, as is the finished array below, so the comparison is not charged for copying
        // whole JSON trees.
        items.push_back(std::move(json));
    }
    Json root;
    root["items"] = std::move(items);
    // Without an indent argument, dump gives compact text with no line breaks.
    return root.dump();
}

// Parses the whole text into a tree, then copies field by field. `at` throws on a missing key and
// `get_to` on a value of the wrong type. Surplus items in the text are ignored, and record items
// beyond its end keep their old values.
void DirectRead(const std::string& text, BenchRecord& record)
{
    const Json root = Json::parse(text);
    const Json& items = root.at("items");
    for (std::size_t i = 0; i < record.items.size() && i < items.size(); ++i) {
        const Json& json = items.at(i);
        BenchItem& item = record.items[i];
        json.at("id").get_to(item.id);
        json.at("price").get_to(item.price);
        json.at("weight").get_to(item.weight);
        json.at("active").get_to(item.active);
        json.at("name").get_to(item.name);
        json.at("stamp").get_to(item.stamp);
        json.at("x").get_to(item.x);
        json.at("y").get_to(item.y);
        json.at("count").get_to(item.count);
        json.at("kind").get_to(item.kind);
    }
}

using Clock = std::chrono::steady_clock;

// Uses a steady clock, so changes to the system time cannot distort a measurement.
template <class F> double Seconds(F&& f)
{
    const Clock::time_point start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration runs ours (the reported time) and the direct version, so the ratio compares like with like.
template <class Ours, class Direct> void Compare(benchmark::State& state, Ours&& ours, Direct&& direct)
{
    double ours_total = 0;
    double direct_total = 0;
    for (auto _ : state) {
        const double ours_seconds = Seconds(ours);
        direct_total += Seconds(direct);
        ours_total += ours_seconds;
        state.SetIterationTime(ours_seconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    // Mean per iteration: 0.5 s in total over 1000 iterations gives 500,000 ns.
    state.counters["direct_ns"] = direct_total / iterations * 1e9;
    // A ratio of 1.5 means ours takes half as long again as the direct version. If the clock
    // measured nothing for the direct side, 0 is reported in place of a division by zero.
    state.counters["ratio"] = direct_total > 0 ? ours_total / direct_total : 0;
}

void BM_JsonWrite1000Fields(benchmark::State& state)
{
    const BenchRecord record = MakeRecord();
    Compare(
        state, [&] { benchmark::DoNotOptimize(engine::WriteJson(record)); },
        [&] { benchmark::DoNotOptimize(DirectWrite(record)); });
}
BENCHMARK(BM_JsonWrite1000Fields)->UseManualTime()->Unit(benchmark::kNanosecond);

void BM_JsonRead1000Fields(benchmark::State& state)
{
    // Both readers get this same text, so the key names written by the reflection layer must match
    // those DirectRead asks for.
    const std::string text = engine::WriteJson(MakeRecord());
    // Each reader fills its own record, which is reused and overwritten in every iteration.
    BenchRecord ours;
    BenchRecord direct;
    Compare(
        state,
        [&] {
            benchmark::DoNotOptimize(engine::ReadJson(text, ours, nullptr));
            // Makes the compiler assume memory is read here, so it cannot drop the stores into the
            // record as unused.
            benchmark::ClobberMemory();
        },
        [&] {
            DirectRead(text, direct);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_JsonRead1000Fields)->UseManualTime()->Unit(benchmark::kNanosecond);

// A store in a folder of its own, removed at the end.
class TemporaryStore
{
public:
    TemporaryStore()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and
        // `pattern` afterwards holds the real folder name. If it fails, `folder_` stays empty and
        // no store is opened.
        std::string pattern = (std::filesystem::temp_directory_path() / "kolvane_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            folder_ = pattern;
            engine::Preferences::Open(folder_ / "preferences.sqlite");
        }
    }
    ~TemporaryStore()
    {
        // The store is closed first, so that its database file is no longer in use when the folder
        // goes.
        engine::Preferences::Close();
        std::error_code code;
        // The overload with an error code reports a failed removal without throwing, which matters
        // in a destructor.
        std::filesystem::remove_all(folder_, code);
    }

private:
    std::filesystem::path folder_;
};

constexpr int kKeys = 100;

// Built before the timed loops, so formatting the key strings is not part of the measured cost.
std::array<std::string, kKeys> Keys()
{
    std::array<std::string, kKeys> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys[static_cast<std::size_t>(i)] = "IHT_hint_" + std::to_string(i);
    }
    return keys;
}

void BM_PreferencesSetInt(benchmark::State& state)
{
    // Declared first, so it is destroyed last and the store stays open for the whole benchmark.
    const TemporaryStore store;
    const auto keys = Keys();
    int i = 0;
    for (auto _ : state) {
        // The keys repeat after 100 iterations while the value keeps growing: iteration 105 writes
        // 105 to key 5, which held 5. Each write thus changes the stored number.
        benchmark::DoNotOptimize(engine::Preferences::SetInt(keys[static_cast<std::size_t>(i % kKeys)], i));
        ++i;
    }
}
BENCHMARK(BM_PreferencesSetInt)->Unit(benchmark::kNanosecond);

void BM_PreferencesGetInt(benchmark::State& state)
{
    const TemporaryStore store;
    const auto keys = Keys();
    // Every key is stored beforehand, so the timed loop measures finding a value and not missing
    // one.
    for (int i = 0; i < kKeys; ++i) {
        engine::Preferences::SetInt(keys[static_cast<std::size_t>(i)], i);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Preferences::GetInt(keys[static_cast<std::size_t>(i % kKeys)]));
        ++i;
    }
}
BENCHMARK(BM_PreferencesGetInt)->Unit(benchmark::kNanosecond);

// A save slot: the Base64 text of a player record, a few kilobytes.
void BM_PreferencesSetSaveSlot(benchmark::State& state)
{
    const TemporaryStore store;
    // 8192 copies of one letter from the Base64 alphabet. The same key and text are written each
    // time, so after the first iteration this measures overwriting.
    const std::string slot(8 * 1024, 'Q');
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Preferences::SetString("Save_Data_0", slot));
    }
}
BENCHMARK(BM_PreferencesSetSaveSlot)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
