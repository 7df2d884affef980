/*
 * Turns plain arguments into results for angles, wrapping and packed integers, scene hierarchy,
 * pose blending, curves and separated text, with no data kept between calls. Random draws come
 * from the engine's generator and the frame time from its clock; the hierarchy and pose helpers
 * write straight into the transforms they are given. The angle functions all rest on one fold, and
 * both text-list functions cut their input with the same splitter, so a part has the same index in
 * each. Most bad input is answered with a fallback such as zero, an empty list or the unchanged
 * text.
 */
#include "core/functions.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/data/utf8.hpp"

namespace TQ {

namespace {

// a direction of this length or less counts as the zero vector
constexpr float kTinyLength = 1e-5f;

// Also true for empty text. The text-list functions test this first, because splitting empty text
// would still yield one empty part.
bool IsBlank(std::string_view text)
{
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
            return false;
        }
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// the parts of text between separators, empty parts kept
std::vector<std::string_view> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    // An empty separator is found at every position and would never move start forward, so the
    // whole text becomes the single part.
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, found - start));
        // After a separator at the very end, start equals the text's size; substr accepts that and
        // gives a last empty part, so "4|" splits into "4" and "".
        start = found + separator.size();
    }
}

// a decimal 32-bit integer with an optional sign and surrounding blanks
bool ParseInt(std::string_view part, int& value)
{
    std::string_view digits = TrimBlanks(part);
    // from_chars reads a minus sign but not a plus, so the plus is removed here; the second test
    // keeps "+-5" from passing as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return false;
        }
    }
    if (digits.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters such as "12x", and the error check refuses numbers
    // that do not fit an int.
    return error == std::errc() && end == digits.data() + digits.size();
}

} // namespace

// angles and directions

float Functions::AngleSingle180(float a)
{
    // Both comparisons are strict, so 180 and -180 each stay as they are; 270 becomes -90.
    if (a > 180.0f) {
        return a - 360.0f;
    }
    if (a < -180.0f) {
        return a + 360.0f;
    }
    return a;
}

float Functions::AngleSingle180Abs(float a)
{
    return std::fabs(AngleSingle180(a));
}

engine::Vector3 Functions::Angle180(const engine::Vector3& v)
{
    return {AngleSingle180(v.x), AngleSingle180(v.y), AngleSingle180(v.z)};
}

engine::Vector3 Functions::Angle180Abs(const engine::Vector3& v)
{
    return {AngleSingle180Abs(v.x), AngleSingle180Abs(v.y), AngleSingle180Abs(v.z)};
}

float Functions::DotToAngle(const engine::Vector3& a, const engine::Vector3& b)
{
    // The 0 to 180 range holds only for unit vectors. In between it is not the true angle: vectors
    // 60 degrees apart have a dot product of 0.5 and give 45.
    return std::fabs(engine::Vector3::Dot(a, b) - 1.0f) * 90.0f;
}

engine::Vector3 Functions::GetDirection(EnumDirection direction)
{
    switch (direction) {
    case EnumDirection::Forward:
        return engine::Vector3::forward;
    case EnumDirection::Back:
        return engine::Vector3::back;
    case EnumDirection::Left:
        return engine::Vector3::left;
    case EnumDirection::Right:
        return engine::Vector3::right;
    case EnumDirection::Up:
        return engine::Vector3::up;
    case EnumDirection::Down:
        return engine::Vector3::down;
    }
    return engine::Vector3::forward;
}

EnumDirection Functions::IntToDirection(int value)
{
    // This is not a plain cast to the enum: 4 and 5, the values of Up and Down, come out as
    // Forward.
    switch (value) {
    case 1:
        return EnumDirection::Back;
    case 2:
        return EnumDirection::Left;
    case 3:
        return EnumDirection::Right;
    default:
        return EnumDirection::Forward;
    }
}

engine::Vector3 Functions::RandomPointOnCircle(const engine::Vector3& centre, float radius)
{
    const float theta = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
    return {centre.x + std::cos(theta) * radius, centre.y, centre.z + std::sin(theta) * radius};
}

engine::Vector3 Functions::RandomDirectionSquare(const engine::Vector3& direction, float angle)
{
    const engine::Vector3 n = direction.Magnitude() <= kTinyLength ? engine::Vector3::zero : direction.Normalized();
    const float r1 = engine::Random::Range(-angle, angle);
    const float r2 = engine::Random::Range(-angle, angle);
    // The spread is built around the local z axis and then turned onto the direction. The two
    // angles are drawn independently, so the corners reach further than the sides: with 20 degrees
    // both offsets can be tan 20 = 0.364, about 27 degrees off the axis.
    const engine::Vector3 local(std::tan(r1 * engine::Mathf::Deg2Rad), std::tan(r2 * engine::Mathf::Deg2Rad), 1.0f);
    const engine::Vector3 v = engine::Quaternion::LookRotation(n, engine::Vector3::up) * local;
    return v.Magnitude() <= kTinyLength ? engine::Vector3::zero : v.Normalized();
}

// numbers

int Functions::ValueLimitMax(int value, int min, int max)
{
    // The overshoot is not carried over: with 0..4, both 5 and 7 give 0. Values below min pass
    // through unchanged.
    return value > max ? min : value;
}

int Functions::ValueLimitMin(int value, int min, int max)
{
    return value < min ? max : value;
}

int Functions::Clamp(int value, int min, int max)
{
    if (max < min) {
        max = min;
    }
    return value < min ? min : (value > max ? max : value);
}

float Functions::Clamp(float value, float min, float max)
{
    if (max < min) {
        max = min;
    }
    return value < min ? min : (value > max ? max : value);
}

float Functions::MoveTowards(float value, float target, float speed)
{
    return engine::Mathf::MoveTowards(value, target, speed * engine::Time::delta_time);
}

bool Functions::RandomPercent(int p)
{
    // With p = 30 the draws 0 to 29 succeed; p of 0 or less never succeeds and p of 100 or more
    // always does.
    return engine::Random::Range(0, 100) < p;
}

int Functions::RandomInt(const std::vector<int>& values)
{
    if (values.empty()) {
        return 0;
    }
    return values[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(values.size())))];
}

float Functions::Distance(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& m)
{
    return (engine::Vector3::Scale(p1, m) - engine::Vector3::Scale(p2, m)).Magnitude();
}

// packing

int Functions::IntPack(int a, int b)
{
    // The mask keeps a negative b from overwriting the high half with its sign bits, and the
    // unsigned casts let a negative a be shifted as plain bits. IntPack(-1, 3) is 0xFFFF0003,
    // which unpacks to -1 and 3. Only the low 16 bits of a survive.
    const std::uint32_t packed = (static_cast<std::uint32_t>(a) << 16) | (static_cast<std::uint32_t>(b) & 0xFFFFu);
    return static_cast<int>(packed);
}

int Functions::IntUnpackA(int value)
{
    // arithmetic shift: the sign of the high half comes back
    return value >> 16;
}

int Functions::IntUnpackB(int value)
{
    // No sign is restored here, so a b packed as -1 comes back as 65535.
    return value & 0xFFFF;
}

// hierarchy and scene

void Functions::SetParent(engine::Transform& t, engine::Transform* parent)
{
    t.SetParent(parent, true);
    // The reset must follow the reparenting, since it overwrites the local values that result from
    // keeping the world placement.
    TransformResetLocalOrientation(t);
}

void Functions::SetParent(engine::Transform& t, engine::Transform* parent, const engine::Vector3& position,
                          const engine::Vector3& rotation)
{
    t.SetParent(parent, true);
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles(rotation);
}

void Functions::TransformResetLocalOrientation(engine::Transform& t)
{
    t.SetLocalPosition(engine::Vector3::zero);
    t.SetLocalEulerAngles(engine::Vector3::zero);
    t.SetLocalScale(engine::Vector3::one);
}

void Functions::SetLayerToChilds(engine::Transform& parent, int layer)
{
    parent.GetObject().SetLayer(layer);
    for (const auto& child : parent.GetObject().Children()) {
        // An inactive child ends the descent, so objects below it keep their layer even if they
        // are active themselves. The starting object gets the layer without this test.
        if (child->ActiveSelf()) {
            SetLayerToChilds(child->transform, layer);
        }
    }
}

std::vector<engine::Transform*> Functions::GetChilds(const engine::Transform& t)
{
    std::vector<engine::Transform*> children;
    const int count = t.ChildCount();
    children.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        children.push_back(t.GetChild(i));
    }
    return children;
}

std::vector<engine::Transform*> Functions::GetParents(const engine::Transform& t)
{
    std::vector<engine::Transform*> parents;
    for (engine::Transform* p = t.Parent(); p != nullptr; p = p->Parent()) {
        parents.push_back(p);
    }
    return parents;
}

// physics material names

int Functions::GetPhysicsMaterialIndexByName(std::string_view material_name)
{
    struct Entry
    {
        std::string_view name;
        int index;
    };
    // Names are compared whole, so an instance suffix needs a row of its own: "Player (Instance)"
    // is found, while "Brick (Instance)" gives 0.
    static constexpr Entry kTable[] = {
        {"Concrete", 1}, {"Brick", 2},  {"Metall", 3},
        {"Wood", 4},     {"Glass", 5},  {"Grass", 6},
        {"Flesh", 7},    {"Player", 7}, {"Player (Instance)", 7},
        {"Ground", 8},   {"Water", 9},
    };
    for (const Entry& entry : kTable) {
        if (entry.name == material_name) {
            return entry.index;
        }
    }
    return 0;
}

std::vector<float> Functions::Navmesh::SearchRadii(float distance_min, float distance_max, float step)
{
    std::vector<float> radii;
    // Written as a negation so that a NaN step is refused along with zero and negative ones,
    // before the division.
    if (!(step > 0.0f)) {
        return radii;
    }
    // With 1 to 2 in steps of 0.4 the span is 2.5, so the count is 3 and the radii are 1, 1.4 and
    // 1.8; the maximum is tried only when a step lands on it.
    const double span = (static_cast<double>(distance_max) - distance_min) / step;
    const long long count = static_cast<long long>(std::trunc(span)) + 1;
    // a search wider than this is a broken caller, not a search
    constexpr long long kMaxRadii = 10000;
    for (long long k = 0; k < count && k < kMaxRadii; ++k) {
        // Each radius is computed from k rather than added to the previous one, so rounding errors
        // do not pile up.
        radii.push_back(distance_min + static_cast<float>(k) * step);
    }
    return radii;
}

// colours and texts

engine::Color Functions::ColorMoveTowards(const engine::Color& current, const engine::Color& target, float max_delta)
{
    return {engine::Mathf::MoveTowards(current.r, target.r, max_delta),
            engine::Mathf::MoveTowards(current.g, target.g, max_delta),
            engine::Mathf::MoveTowards(current.b, target.b, max_delta),
            engine::Mathf::MoveTowards(current.a, target.a, max_delta)};
}

std::string Functions::ColorFirstLetter(std::string_view text, const engine::Color& color)
{
    if (text.empty()) {
        return std::string(text);
    }
    // the first character is the first UTF-8 sequence, never half of one
    const std::string first = engine::Utf8Truncate(text, 1);
    // The size of first is in bytes, so the rest starts after the whole sequence even when the
    // character takes several bytes.
    return "<color=#" + engine::ToHtmlStringRGB(color) + ">" + first + "</color>" +
           std::string(text.substr(first.size()));
}

// animation

float Functions::BonePose(const std::vector<engine::Transform*>& bones, const std::vector<engine::Vector3>& positions,
                          const std::vector<engine::Vector3>& rotations, float t)
{
    float sum = 0.0f;
    // The shortest of the three lists sets the count; surplus bones or pose entries are ignored.
    const std::size_t count = std::min({bones.size(), positions.size(), rotations.size()});
    for (std::size_t i = 0; i < count; ++i) {
        engine::Transform* bone = bones[i];
        // A null bone is skipped but still uses up its index, which keeps later bones matched to
        // their own pose entries.
        if (bone == nullptr) {
            continue;
        }
        const engine::Quaternion target = engine::Quaternion::Euler(rotations[i]);
        const engine::Quaternion current = bone->LocalRotation();
        // A quaternion and its negation are the same rotation, so the sign of the dot product is
        // dropped to measure the shorter way round.
        const float dot = std::fabs(engine::Quaternion::Dot(current, target));
        // Differences below roughly 0.16 degrees add nothing, so the sum can reach exactly 0 once
        // the bones have settled. Above that, a dot of 0.7071 adds 2 * 45 = 90 degrees.
        if (dot <= 0.999999f) {
            sum += 2.0f * std::acos(std::min(dot, 1.0f)) * engine::Mathf::Rad2Deg;
        }
        bone->SetLocalPosition(engine::Vector3::Slerp(bone->LocalPosition(), positions[i], t));
        bone->SetLocalRotation(engine::Quaternion::Slerp(current, target, t));
    }
    return sum;
}

engine::AnimationCurve Functions::NormalizeCurve(const engine::AnimationCurve* curve)
{
    if (curve == nullptr || curve->keys.empty()) {
        return engine::AnimationCurve();
    }
    const float last = curve->keys.back().time;
    // Dividing by a last time of about 0 would give useless key times, so the keys are copied as
    // they are.
    if (engine::Mathf::Approximately(last, 0.0f)) {
        return engine::AnimationCurve(curve->keys);
    }
    std::vector<engine::Keyframe> keys = curve->keys;
    for (engine::Keyframe& key : keys) {
        // Times are scaled but not shifted: 0, 0.5, 2 become 0, 0.25, 1, while 1, 2 become 0.5, 1.
        key.time /= last;
    }
    return engine::AnimationCurve(std::move(keys));
}

// text lists

std::vector<int> Functions::TextParseIntArray(std::string_view text, std::string_view separator)
{
    std::vector<int> values;
    if (IsBlank(text)) {
        return values;
    }
    for (const std::string_view part : Split(text, separator)) {
        int value = 0;
        // Unreadable parts are dropped without a placeholder, so "1||x|3" gives 1, 3 and later
        // values move up; indices here can differ from those TextChangeParseValue uses.
        if (ParseInt(part, value)) {
            values.push_back(value);
        }
    }
    return values;
}

std::string Functions::TextChangeParseValue(std::string_view text, int index, int value, std::string_view separator)
{
    if (IsBlank(text) || separator.empty()) {
        return std::string(text);
    }
    std::string_view body = text;
    // The trailing separator is set aside before splitting so that it does not count as an extra
    // empty part. For "5|7|" the valid indices are 0 and 1, and setting index 1 to 9 gives "5|9|".
    const bool trailing = body.size() >= separator.size() && body.substr(body.size() - separator.size()) == separator;
    if (trailing) {
        body.remove_suffix(separator.size());
    }
    const std::vector<std::string_view> parts = Split(body, separator);
    if (index < 0 || index >= static_cast<int>(parts.size())) {
        return std::string(text);
    }
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        if (static_cast<int>(i) == index) {
            result += std::to_string(value);
        } else {
            result += parts[i];
        }
    }
    if (trailing) {
        result += separator;
    }
    return result;
}

std::string Functions::TextLimitCharacters(std::string_view text, int max_length)
{
    // The limit must be tested before the cast below, which would turn a negative one into a huge
    // length.
    if (text.empty() || max_length <= 0) {
        return {};
    }
    return engine::Utf8Truncate(text, static_cast<std::size_t>(max_length));
}

} // namespace TQ
