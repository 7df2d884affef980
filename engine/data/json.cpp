#include "engine/data/json.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// Texts of the reader's messages.
constexpr std::string_view kExpected = "expected ";
constexpr std::string_view kGot = ", got ";
constexpr std::string_view kAnInteger = "an integer";
constexpr std::string_view kANumber = "a number";
constexpr std::string_view kAnObject = "an object";
constexpr std::string_view kAnArray = "an array";
constexpr std::string_view kFloatRange = "a number within the range of a float";
constexpr std::string_view kMoreErrors = " more errors";
constexpr std::string_view kCannotRead = "cannot read the file";

std::string Describe(const Json& json)
{
    // Numbers are shown as they are, so that a range error shows the value; anything else by its type.
    return json.is_number() ? json.dump() : std::string(json.type_name());
}

} // namespace

// reader

JsonReader::JsonReader(std::string_view source, bool stop_at_first_error)
    : source_(source), stop_at_first_error_(stop_at_first_error)
{
}

std::string JsonReader::Path() const
{
    std::string path;
    for (const Segment& segment : path_) {
        if (segment.is_index) {
            path += '[';
            path += std::to_string(segment.index);
            path += ']';
        } else {
            if (!path.empty()) {
                path += '.';
            }
            path += segment.key;
        }
    }
    return path;
}

std::string JsonReader::Place() const
{
    const std::string path = Path();
    return path.empty() ? source_ : source_ + ": " + path;
}

void JsonReader::Error(std::string_view message)
{
    if (Stopped()) {
        return;
    }
    ++error_count_;
    if (errors_.size() >= kMaxKeptErrors) {
        return;
    }
    std::string line;
    if (!source_.empty()) {
        line += source_;
        line += ": ";
    }
    const std::string path = Path();
    if (!path.empty()) {
        line += path;
        line += ": ";
    }
    line += message;
    errors_.push_back(std::move(line));
}

void JsonReader::ExpectedError(std::string_view what, const Json& got)
{
    std::string message;
    message += kExpected;
    message += what;
    message += kGot;
    message += got.type_name();
    Error(message);
}

bool JsonReader::ExpectObject(const Json& json)
{
    if (json.is_object()) {
        return true;
    }
    ExpectedError(kAnObject, json);
    return false;
}

bool JsonReader::ExpectArray(const Json& json)
{
    if (json.is_array()) {
        return true;
    }
    ExpectedError(kAnArray, json);
    return false;
}

std::string JsonReader::ErrorText() const
{
    std::string text;
    for (const std::string& error : errors_) {
        if (!text.empty()) {
            text += '\n';
        }
        text += error;
    }
    if (error_count_ > errors_.size()) {
        text += "\n(";
        text += std::to_string(error_count_ - errors_.size());
        text += kMoreErrors;
        text += ')';
    }
    return text;
}

// numbers

namespace json_detail {

namespace {

void RangeError(JsonReader& reader, std::string_view range, const Json& got)
{
    std::string message;
    message += kExpected;
    message += range;
    message += kGot;
    message += Describe(got);
    reader.Error(message);
}

std::string IntegerRange(std::string_view min, std::string_view max)
{
    return std::string(kAnInteger) + " in " + std::string(min) + ".." + std::string(max);
}

// A number written with a fraction part or an exponent ("3.0", "1e3") still counts as an integer when it is one.
bool WholeNumber(const Json& json, double& out)
{
    const double value = json.get<double>();
    if (!std::isfinite(value) || std::trunc(value) != value) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

bool ReadSigned(const Json& json, JsonReader& reader, std::int64_t min, std::int64_t max, std::int64_t& out)
{
    if (!json.is_number()) {
        reader.ExpectedError(kAnInteger, json);
        return false;
    }
    bool in_range = false;
    std::int64_t value = 0;
    if (json.is_number_unsigned()) {
        const std::uint64_t unsigned_value = json.get<std::uint64_t>();
        in_range = unsigned_value <= static_cast<std::uint64_t>(max);
        value = static_cast<std::int64_t>(unsigned_value);
    } else if (json.is_number_integer()) {
        value = json.get<std::int64_t>();
        in_range = value >= min && value <= max;
    } else {
        double whole = 0;
        if (!WholeNumber(json, whole)) {
            RangeError(reader, kAnInteger, json);
            return false;
        }
        // max + 1 is a power of two, so both bounds are exact doubles.
        in_range = whole >= static_cast<double>(min) && whole < static_cast<double>(max) + 1.0;
        value = in_range ? static_cast<std::int64_t>(whole) : 0;
    }
    if (!in_range) {
        RangeError(reader, IntegerRange(std::to_string(min), std::to_string(max)), json);
        return false;
    }
    out = value;
    return true;
}

bool ReadUnsigned(const Json& json, JsonReader& reader, std::uint64_t max, std::uint64_t& out)
{
    if (!json.is_number()) {
        reader.ExpectedError(kAnInteger, json);
        return false;
    }
    bool in_range = false;
    std::uint64_t value = 0;
    if (json.is_number_unsigned()) {
        value = json.get<std::uint64_t>();
        in_range = value <= max;
    } else if (json.is_number_integer()) {
        in_range = false; // a negative number: nlohmann keeps non-negative integers unsigned
    } else {
        double whole = 0;
        if (!WholeNumber(json, whole)) {
            RangeError(reader, kAnInteger, json);
            return false;
        }
        in_range = whole >= 0.0 && whole < static_cast<double>(max) + 1.0;
        value = in_range ? static_cast<std::uint64_t>(whole) : 0;
    }
    if (!in_range) {
        RangeError(reader, IntegerRange("0", std::to_string(max)), json);
        return false;
    }
    out = value;
    return true;
}

bool ReadDouble(const Json& json, JsonReader& reader, double& out)
{
    if (json.is_null()) {
        return false; // a NaN or infinity was written: keep the default
    }
    if (!json.is_number()) {
        reader.ExpectedError(kANumber, json);
        return false;
    }
    out = json.get<double>();
    return true;
}

bool ReadFloat(const Json& json, JsonReader& reader, float& out)
{
    double value = 0;
    if (!ReadDouble(json, reader, value)) {
        return false;
    }
    // Doubles up to half a step above the largest float still round to it (its shortest form, 3.4028235e+38, is one).
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kRoundsToLargest = 0x1.ffffffp+127;
    const double magnitude = std::fabs(value);
    if (magnitude >= kRoundsToLargest) {
        RangeError(reader, kFloatRange, json);
        return false;
    }
    out = magnitude > kLargest ? std::copysign(std::numeric_limits<float>::max(), static_cast<float>(value))
                               : static_cast<float>(value);
    return true;
}

void WriteFloat(Json& json, float value)
{
    if (!std::isfinite(value)) {
        json = nullptr;
        return;
    }
    // The shortest decimal that reads back as this float, held as the double nearest to it: the writer then prints
    // that same short decimal. Reading goes through a double and then narrows, and for two floats of all 2^32 the
    // nearest double of the short decimal narrows to a neighbour (7.038531e-26 is one): those keep their exact value
    // and are written longer.
    char text[32];
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), value);
    double shortest = value;
    std::from_chars(std::begin(text), written.ptr, shortest);
    json = static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

void WriteDouble(Json& json, double value)
{
    if (std::isfinite(value)) {
        json = value;
    } else {
        json = nullptr;
    }
}

// members

const Json* MemberCursor::Find(std::string_view key)
{
    // ordered_map is a vector of pairs, but its operator[] takes a key: walk it through iterators.
    const auto begin = members_.begin();
    if (next_ < members_.size()) {
        const auto next = begin + static_cast<std::ptrdiff_t>(next_);
        if (next->first == key) {
            ++next_;
            return &next->second;
        }
    }
    for (auto it = begin; it != members_.end(); ++it) {
        if (it->first == key) {
            next_ = static_cast<std::size_t>(it - begin) + 1;
            return &it->second;
        }
    }
    return nullptr;
}

Json::object_t& MakeObject(Json& json, std::size_t capacity)
{
    json = Json::object();
    Json::object_t& members = json.get_ref<Json::object_t&>();
    members.reserve(capacity);
    return members;
}

Json::array_t& MakeArray(Json& json, std::size_t capacity)
{
    json = Json::array();
    Json::array_t& items = json.get_ref<Json::array_t&>();
    items.reserve(capacity);
    return items;
}

} // namespace json_detail

// text

std::string DumpJson(const Json& json, int indent)
{
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> ParseJson(std::string_view text, std::string* error, std::string_view source)
{
    try {
        return Json::parse(text.data(), text.data() + text.size());
    } catch (const Json::exception& e) {
        if (error) {
            // nlohmann's messages start with "[json.exception.parse_error.101] "; the rest says where and what.
            std::string_view message = e.what();
            if (const std::size_t end = message.find("] ");
                !message.empty() && message[0] == '[' && end != std::string_view::npos) {
                message.remove_prefix(end + 2);
            }
            *error = source.empty() ? std::string(message) : std::string(source) + ": " + std::string(message);
        }
        return std::nullopt;
    }
}

bool ReadJsonFile(const std::filesystem::path& path, Json& json, std::string* error)
{
    std::error_code code;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, code)) {
        file.open(path, std::ios::binary);
    }
    std::ostringstream text;
    if (file.is_open()) {
        text << file.rdbuf();
    }
    if (!file.is_open() || file.bad()) {
        if (error) {
            *error = path.string() + ": " + std::string(kCannotRead);
        }
        return false;
    }
    std::optional<Json> parsed = ParseJson(text.view(), error, path.string());
    if (!parsed) {
        return false;
    }
    json = std::move(*parsed);
    return true;
}

} // namespace engine
