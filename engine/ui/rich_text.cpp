/*
 * Turns marked-up text into runs of uniform style. Tokenize cuts the text into plain pieces and
 * tags, ReadTag decides whether a bracketed piece is a known, well-formed tag, and a second pass
 * pairs opening with closing tags. Parse then walks the tokens with a stack of styles, pushing on
 * a paired opening tag and popping on its closing one, while unpaired tags are added as ordinary
 * text. Strip is built on Parse, so both agree on what counts as markup.
 */
#include "engine/ui/rich_text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

struct NamedColor
{
    std::string_view name;
    Color32 color;
};

// The colour names rich text knows, with their values.
constexpr NamedColor kNamedColors[] = {
    {"aqua", {0x00, 0xff, 0xff, 0xff}},      {"black", {0x00, 0x00, 0x00, 0xff}},
    {"blue", {0x00, 0x00, 0xff, 0xff}},      {"brown", {0xa5, 0x2a, 0x2a, 0xff}},
    {"cyan", {0x00, 0xff, 0xff, 0xff}},      {"darkblue", {0x00, 0x00, 0xa0, 0xff}},
    {"fuchsia", {0xff, 0x00, 0xff, 0xff}},   {"green", {0x00, 0x80, 0x00, 0xff}},
    {"grey", {0x80, 0x80, 0x80, 0xff}},      {"gray", {0x80, 0x80, 0x80, 0xff}},
    {"lightblue", {0xad, 0xd8, 0xe6, 0xff}}, {"lime", {0x00, 0xff, 0x00, 0xff}},
    {"magenta", {0xff, 0x00, 0xff, 0xff}},   {"maroon", {0x80, 0x00, 0x00, 0xff}},
    {"navy", {0x00, 0x00, 0x80, 0xff}},      {"olive", {0x80, 0x80, 0x00, 0xff}},
    {"orange", {0xff, 0xa5, 0x00, 0xff}},    {"purple", {0x80, 0x00, 0x80, 0xff}},
    {"red", {0xff, 0x00, 0x00, 0xff}},       {"silver", {0xc0, 0xc0, 0xc0, 0xff}},
    {"teal", {0x00, 0x80, 0x80, 0xff}},      {"white", {0xff, 0xff, 0xff, 0xff}},
    {"yellow", {0xff, 0xff, 0x00, 0xff}},
};

// Largest <size> accepted; beyond it the tag is shown as text.
constexpr float kMaxTagSize = 500.0f;

enum class TokenKind
{
    Text,
    Open,
    Close,
};

enum class TagName
{
    None,
    Bold,
    Italic,
    Size,
    Color,
};

// A tag's source is the complete "<...>", so an unpaired tag can be shown exactly as typed. It is
// a view into the text given to Tokenize, and that text must outlive the tokens.
struct Token
{
    TokenKind kind = TokenKind::Text;
    std::string_view source;
    TagName tag = TagName::None;
    Color color;
    float size = 0;
    // tags: whether it pairs with its partner (unpaired tags are shown as text)
    bool paired = false;
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Unquote(std::string_view v)
{
    // Only a matching pair is removed; a single quote mark on its own or two different ones stay
    // and make the value fail later.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\''))) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

bool ReadHexColor(std::string_view hex, Color& out)
{
    if (hex.empty() || hex[0] != '#') {
        return false;
    }
    hex.remove_prefix(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) {
        return false;
    }
    const bool short_form = hex.size() <= 4;
    const std::size_t digits = short_form ? 1 : 2;
    // Alpha is preset to opaque, so the forms with three channels leave it at 255.
    std::uint8_t channel[4] = {0, 0, 0, 255};
    const std::size_t count = hex.size() / digits;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned value = 0;
        const char* begin = hex.data() + i * digits;
        const auto [ptr, ec] = std::from_chars(begin, begin + digits, value, 16);
        // Both digits must be consumed: "1g" would otherwise pass as 1.
        if (ec != std::errc() || ptr != begin + digits) {
            return false;
        }
        // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes 255.
        // "#f80" thus reads as 255, 136, 0, 255.
        channel[i] = static_cast<std::uint8_t>(short_form ? value * 17 : value);
    }
    out = Color(Color32(channel[0], channel[1], channel[2], channel[3]));
    return true;
}

// "<...>" without the brackets; fills token.tag (None when it is no tag rich text knows).
void ReadTag(std::string_view inside, Token& token)
{
    // The tag is set only at the successful exits below, so each early return leaves None and the
    // piece stays plain text.
    token.tag = TagName::None;
    bool closing = false;
    if (!inside.empty() && inside[0] == '/') {
        closing = true;
        inside.remove_prefix(1);
    }
    const std::size_t eq = inside.find('=');
    // Without '=' the position is npos and substr takes the whole piece. Names match in any letter
    // case, but spaces are not trimmed, so "< b>" is no tag.
    const std::string name = Lower(inside.substr(0, eq));
    const bool has_value = eq != std::string_view::npos;
    const std::string_view value = has_value ? Unquote(inside.substr(eq + 1)) : std::string_view();
    TagName tag = TagName::None;
    if (name == "b") {
        tag = TagName::Bold;
    } else if (name == "i") {
        tag = TagName::Italic;
    } else if (name == "size") {
        tag = TagName::Size;
    } else if (name == "color") {
        tag = TagName::Color;
    }
    if (tag == TagName::None) {
        return;
    }
    if (closing) {
        // A closing tag takes no value: "</size=3>" is left as text.
        if (has_value) {
            return;
        }
        token.kind = TokenKind::Close;
        token.tag = tag;
        return;
    }
    switch (tag) {
    case TagName::Bold:
    case TagName::Italic:
        if (has_value) {
            return;
        }
        break;
    case TagName::Size: {
        float size = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The end pointer check rejects trailing characters as in "20px". Writing !(size > 0)
        // instead of size <= 0 also rejects NaN, which from_chars can produce, and infinity fails
        // the upper limit.
        if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || !(size > 0) ||
            size > kMaxTagSize) {
            return;
        }
        token.size = size;
        break;
    }
    case TagName::Color:
        if (!RichText::ParseColor(value, token.color)) {
            return;
        }
        break;
    case TagName::None:
        return;
    }
    token.kind = TokenKind::Open;
    token.tag = tag;
}

// First cuts the text, then pairs the tags. Joined in order, the tokens' sources give back the
// whole input, which lets Parse show rejected markup unchanged.
std::vector<Token> Tokenize(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t text_start = 0;
    std::size_t i = 0;
    auto flush_text = [&](std::size_t end) {
        if (end > text_start) {
            Token t;
            t.source = text.substr(text_start, end - text_start);
            tokens.push_back(t);
        }
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        const std::size_t next_open = text.find('<', i + 1);
        // This '<' can't start a tag if no '>' follows or another '<' comes first. Only one
        // character is skipped, so in "1<2 <b>x</b>" the first '<' is text and "<b>" is still
        // found.
        if (close == std::string_view::npos || (next_open != std::string_view::npos && next_open < close)) {
            ++i;
            continue;
        }
        Token tag;
        ReadTag(text.substr(i + 1, close - i - 1), tag);
        if (tag.tag == TagName::None) {
            // text_start is left alone, so the unknown tag becomes part of the text piece around
            // it.
            i = close + 1;
            continue;
        }
        flush_text(i);
        tag.source = text.substr(i, close - i + 1);
        tokens.push_back(tag);
        i = close + 1;
        text_start = i;
    }
    flush_text(text.size());

    // pair tags in order; a closing tag must close the innermost open one
    std::vector<std::size_t> open;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (tokens[t].kind == TokenKind::Open) {
            open.push_back(t);
        } else if (tokens[t].kind == TokenKind::Close) {
            // A closing tag that doesn't match the innermost open one stays unpaired and removes
            // nothing. In "<b><i>x</b></i>" the "</b>" meets the open "<i>" and fails, "</i>" then
            // pairs, and "<b>" is left over: the result is a plain "<b>" followed by an italic
            // "x</b>".
            if (!open.empty() && tokens[open.back()].tag == tokens[t].tag) {
                tokens[open.back()].paired = true;
                tokens[t].paired = true;
                open.pop_back();
            }
        }
    }
    return tokens;
}

} // namespace

// Quotes are optional and names match in any letter case. A leading '#' commits to the hex form,
// and out is written only on success.
bool RichText::ParseColor(std::string_view value, Color& out)
{
    value = Unquote(value);
    if (!value.empty() && value[0] == '#') {
        return ReadHexColor(value, out);
    }
    const std::string name = Lower(value);
    for (const auto& named : kNamedColors) {
        if (named.name == name) {
            out = Color(named.color);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view text, const TextStyle& base)
{
    std::vector<TextRun> runs;
    // The bottom entry is the base style and is never popped, so back() is valid throughout.
    std::vector<TextStyle> stack{base};
    auto append = [&](std::string_view piece) {
        if (piece.empty()) {
            return;
        }
        const TextStyle& style = stack.back();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Pieces of equal style are joined, so a rejected tag doesn't split its surroundings
            // and "a<b></b>c" comes out as the single run "ac".
            if (last.style.color == style.color && last.style.bold == style.bold && last.style.italic == style.italic &&
                last.style.size == style.size) {
                last.text.append(piece);
                return;
            }
        }
        runs.push_back({std::string(piece), style});
    };
    for (const Token& token : Tokenize(text)) {
        if (token.kind == TokenKind::Text || !token.paired) {
            append(token.source);
            continue;
        }
        if (token.kind == TokenKind::Close) {
            if (stack.size() > 1) {
                stack.pop_back();
            }
            continue;
        }
        // Starts from a copy of the enclosing style, so nested tags combine: italic inside bold is
        // both.
        TextStyle style = stack.back();
        switch (token.tag) {
        case TagName::Bold:
            style.bold = true;
            break;
        case TagName::Italic:
            style.italic = true;
            break;
        case TagName::Size:
            style.size = token.size;
            break;
        case TagName::Color:
            // the tag gives the hue; the text's own alpha still fades it
            style.color = token.color;
            // Uses the base alpha, not the enclosing tag's, so nested colours don't fade one
            // another. A base alpha of 0.5 with a tag alpha of 0.5 gives 0.25.
            style.color.a *= base.color.a;
            break;
        case TagName::None:
            break;
        }
        stack.push_back(style);
    }
    return runs;
}

std::string RichText::Strip(std::string_view text)
{
    std::string out;
    // The style passed in has no effect on the result, since only the runs' text is kept.
    for (const TextRun& run : Parse(text, TextStyle{})) {
        out += run.text;
    }
    return out;
}

std::string RichText::Escape(std::string_view text)
{
    // The UTF-8 bytes of U+200B. Placed after '<' they become part of the name ReadTag sees, so
    // "b" no longer matches, and a '/' is no longer the first character. Each '<' makes the output
    // three bytes longer, and escaping twice inserts the space twice.
    static constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(c);
        if (c == '<') {
            out.append(kZeroWidthSpace);
        }
    }
    return out;
}

} // namespace engine
