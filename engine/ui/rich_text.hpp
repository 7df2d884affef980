#pragma once
// Rich-text markup of UI texts: <b>bold</b>, <i>italic</i>, <size=20>size in units</size> and
// <color=red>...</color> with a colour name or #RRGGBB / #RRGGBBAA (also #RGB / #RGBA). A tag counts only when
// it is well formed and closed in order; anything else (an unknown tag, a bad value, a tag never closed, a
// closing tag without its opening) is shown as the text it is.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct TextStyle
{
    Color color = Color::white;
    bool bold = false;
    bool italic = false;
    // in the text's units
    float size = 14;
};

struct TextRun
{
    std::string text;
    TextStyle style;
};

class RichText
{
public:
    // The text split into runs of one style each (empty runs are left out).
    static std::vector<TextRun> Parse(std::string_view text, const TextStyle& base);
    // The text without its markup (malformed tags stay, as Parse shows them).
    static std::string Strip(std::string_view text);
    // Text from outside (chat, player names) made safe to show in a rich text: every '<' is followed by a
    // zero-width space, so no tag in it takes effect and it reads the same.
    static std::string Escape(std::string_view text);
    // A colour value of a <color> tag: a name (red, lime, yellow, orange, aqua, ...) or a hex form.
    static bool ParseColor(std::string_view value, Color& out);
};

} // namespace engine
