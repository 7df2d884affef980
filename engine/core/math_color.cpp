// Colours: conversions, HSV and the HTML colour texts.
#include "engine/core/math.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Clamping comes before the cast because converting a float outside 0 to 255 to a byte is
// undefined. 0.2 gives 51, and 1.7 gives 255.
std::uint8_t ToByte(float channel)
{
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

// Returns -1 for a character that is not a hex digit, which ParseHtmlColor uses to reject the
// text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and char may be signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

struct NamedColor
{
    std::string_view name;
    Color32 value;
};

// The colour names the game writes in texts and data, with their HTML values.
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"yellow", {255, 255, 0, 255}},
    {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"orange", {255, 165, 0, 255}},  {"clear", {0, 0, 0, 0}},
};

} // namespace

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f)
{
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a))
{
}

float& Color::operator[](int index)
{
    switch (index) {
    case 0:
        return r;
    case 1:
        return g;
    case 2:
        return b;
    case 3:
        return a;
    default:
        // A bad index is reported, and if the report returns, the caller gets a reference to
        // alpha, so a write through it changes a.
        detail::ReportBadIndex("Color", index);
        return a;
    }
}

float Color::operator[](int index) const
{
    // Casting const away lets both overloads share one switch; the element is read and returned by
    // value, so the object stays unmodified.
    return const_cast<Color&>(*this)[index];
}

float Color::MaxColorComponent() const
{
    return Mathf::Max(Mathf::Max(r, g), b);
}

Color Color::Lerp(const Color& x, const Color& y, float t)
{
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(const Color& x, const Color& y, float t)
{
    return x + (y - x) * t;
}

// Hue is a fraction of a full turn and wraps, so 1.25 means the same as 0.25. The result has alpha
// 1.
Color Color::HSVToRGB(float h, float s, float v)
{
    if (s <= 0.0f) {
        return {v, v, v, 1.0f};
    }
    const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    // The cap at 5 keeps the index in the last sector if rounding brings sector up to 6.
    const int i = Mathf::Min(static_cast<int>(sector), 5);
    const float f = sector - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // Each sixth of the hue circle holds one channel at v and one at p while the third ramps. For
    // h = 0.25, s = 1, v = 1, sector is 1.5, so i = 1, f = 0.5, q = 0.5 and the colour is (0.5, 1,
    // 0).
    switch (i) {
    case 0:
        return {v, t, p, 1.0f};
    case 1:
        return {q, v, p, 1.0f};
    case 2:
        return {p, v, t, 1.0f};
    case 3:
        return {p, q, v, 1.0f};
    case 4:
        return {t, p, v, 1.0f};
    default:
        return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v)
{
    const float max = c.MaxColorComponent();
    const float min = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    const float delta = max - min;
    v = max;
    // Black has max 0, so the test avoids dividing by zero and gives saturation 0.
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; returning 0 here also keeps delta out of the divisions below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (max == c.r) {
        hue = (c.g - c.b) / delta;
    } else if (max == c.g) {
        hue = 2.0f + (c.b - c.r) / delta;
    } else {
        hue = 4.0f + (c.r - c.g) / delta;
    }
    // Between red and magenta the raw hue is negative, and Repeat wraps it. For (1, 0, 0.5) it is
    // -0.5, and -0.5 / 6 becomes about 0.917.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
}

bool operator==(const Color& x, const Color& y)
{
    return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a);
}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t)
{
    t = Mathf::Clamp01(t);
    const auto mix = [t](std::uint8_t from, std::uint8_t to) {
        // The cast drops the fraction, unlike ToByte, which rounds: halfway from 0 to 255 gives
        // 127.
        return static_cast<std::uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
    };
    return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
}

// Accepts a known colour name in any letter case, or # followed by 3, 4, 6 or 8 hex digits. When
// it returns false, color is left unchanged.
bool ParseHtmlColor(std::string_view text, Color& color)
{
    if (text.empty()) {
        return false;
    }
    if (text[0] != '#') {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsNoCase(text, named.name)) {
                color = Color(named.value);
                return true;
            }
        }
        return false;
    }
    const std::string_view digits = text.substr(1);
    int values[8];
    // Stops at 8 so a longer text cannot overrun values; the switch on the length rejects such a
    // text later.
    for (std::size_t i = 0; i < digits.size() && i < 8; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) {
            return false;
        }
    }
    // Alpha starts at 255, so the forms without alpha digits come out opaque.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    switch (digits.size()) {
    case 3:
    case 4:
        // Short form: each digit doubled (#F80 is #FF8800).
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // Multiplying by 17 equals d * 16 + d, so digit 8 becomes 136, which is 0x88.
            channels[i] = static_cast<std::uint8_t>(values[i] * 17);
        }
        break;
    case 6:
    case 8:
        for (std::size_t i = 0; i < digits.size() / 2; ++i) {
            channels[i] = static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
        }
        break;
    default:
        return false;
    }
    color = Color(Color32(channels[0], channels[1], channels[2], channels[3]));
    return true;
}

// The result has no leading #, so one must be put in front before ParseHtmlColor can read it back.
// Channels outside 0 to 1 are clamped by the Color32 conversion.
std::string ToHtmlStringRGB(const Color& color)
{
    const Color32 c(color);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

std::string ToHtmlStringRGBA(const Color& color)
{
    const Color32 c(color);
    char text[12];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return text;
}

std::string ToString(const Color& c)
{
    char text[128];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

} // namespace engine
