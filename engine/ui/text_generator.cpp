/*
 * Lays out text: decodes UTF-8, splits it into styled characters, breaks them into lines, cuts
 * what does not fit and places each glyph relative to the box's top-left corner, y growing
 * downwards. A Builder parses the text once, and its Layout can then run at several base sizes,
 * which best fit uses for its search. The preferred sizes run the same Layout with limits switched
 * off, so measuring and drawing agree on line breaks. In Layout's limits, zero or less means no
 * limit.
 */
#include "engine/ui/text_generator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rich_text.hpp"

namespace engine {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kEllipsis = 0x2026;
// Fake bold widens each character by this share of the size.
constexpr float kFauxBoldWidening = 0.04f;
// Rounding slack when comparing widths and heights with the rectangle.
constexpr float kFitSlack = 0.01f;
// A tab advances as far as this many spaces.
constexpr int kTabSpaces = 4;

// The style is an index into the Builder's styles_ and into the resolved copy that Layout makes.
struct StyledChar
{
    char32_t code;
    int style;
};

// One character on a line. char_index points into chars_, and x counts from the start of the line
// before alignment.
struct Item
{
    int char_index;
    float x;
    float advance;
};

struct ResolvedStyle
{
    TextStyle style;
    const Font* font;
    bool faux_bold;
};

bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

bool IsInvisible(char32_t c)
{
    return IsSpace(c) || c == kZeroWidthSpace;
}

// The default font steps in only when the style's font is loaded, lacks the glyph, and the default
// has it. Measuring and placing both choose through here, so an advance belongs to the font that
// is drawn.
const Font& FontFor(const ResolvedStyle& style, char32_t code)
{
    if (style.font->IsLoaded() && !style.font->HasGlyph(code) && !IsInvisible(code)) {
        const Font& fallback = *Font::Default();
        if (fallback.HasGlyph(code)) {
            return fallback;
        }
    }
    return *style.font;
}

class Builder
{
public:
    // Keeps a reference to the settings, so they must outlive the builder.
    Builder(std::string_view text, const TextGenerationSettings& settings) : settings_(settings)
    {
        font_ = settings.font ? settings.font : Font::Default();
        TextStyle base;
        base.color = settings.color;
        base.bold = settings.font_style == FontStyle::Bold || settings.font_style == FontStyle::BoldAndItalic;
        base.italic = settings.font_style == FontStyle::Italic || settings.font_style == FontStyle::BoldAndItalic;
        base.size = settings.font_size;
        std::vector<TextRun> runs;
        if (settings.rich_text) {
            runs = RichText::Parse(text, base);
        } else {
            runs.push_back({std::string(text), base});
        }
        for (std::size_t r = 0; r < runs.size(); ++r) {
            styles_.push_back(runs[r].style);
            // sizes equal to the base size follow best fit; sizes set by tags stay as they are
            sized_by_base_.push_back(runs[r].style.size == settings.font_size);
            // The run number serves as the style index, so one entry must go into styles_ for each
            // run, even an empty one.
            for (const char32_t c : DecodeUtf8(runs[r].text)) {
                chars_.push_back({c, static_cast<int>(r)});
            }
        }
    }

    // Runs in fixed steps: resolve styles, break lines, measure, cut by height, add ellipses,
    // place. The limits for wrapping and height come as arguments so that callers can switch them
    // off, while alignment and ellipsis still use the extents in the settings.
    TextLayout Layout(float base_size, float wrap_width, float max_height, bool ellipsis) const
    {
        std::vector<ResolvedStyle> styles;
        styles.reserve(styles_.size());
        for (std::size_t i = 0; i < styles_.size(); ++i) {
            ResolvedStyle r;
            r.style = styles_[i];
            if (sized_by_base_[i]) {
                r.style.size = base_size;
            }
            r.font = font_.get();
            r.faux_bold = false;
            if (r.style.bold) {
                // A real bold face is preferred; without one the normal face is kept and each
                // character widened.
                if (auto bold = font_->Bold()) {
                    r.font = bold.get();
                } else {
                    r.faux_bold = true;
                }
            }
            styles.push_back(r);
        }

        auto advance_of = [&](const StyledChar& c) {
            const ResolvedStyle& s = styles[static_cast<std::size_t>(c.style)];
            if (c.code == kZeroWidthSpace) {
                return 0.0f;
            }
            if (c.code == '\t') {
                // A tab is a fixed advance and not a jump to a tab stop: with spaces 4 wide it
                // adds 16 wherever the pen is.
                return FontFor(s, ' ').Advance(' ', s.style.size) * kTabSpaces;
            }
            float a = FontFor(s, c.code).Advance(c.code, s.style.size);
            if (s.faux_bold) {
                a += s.style.size * kFauxBoldWidening;
            }
            return a;
        };

        // break into lines
        std::vector<std::vector<Item>> lines;
        std::vector<Item> items;
        // Index in items of the latest space on the current line, -1 for none. It must be reset
        // whenever items starts a new line.
        int last_break = -1;
        float pen = 0;
        auto finish = [&](std::vector<Item> line) { lines.push_back(std::move(line)); };
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            const StyledChar& c = chars_[i];
            if (c.code == '\n') {
                // The newline gets no item, but an empty line is still kept: "a\n" makes two
                // lines, the second empty.
                finish(std::move(items));
                items.clear();
                pen = 0;
                last_break = -1;
                continue;
            }
            // Other control characters are dropped, so "\r\n" breaks the line once.
            if (c.code < 0x20 && c.code != '\t') {
                continue;
            }
            const float adv = advance_of(c);
            // A space never starts a new line; it may hang past the edge. The first character of a
            // line is accepted even if it is too wide, so a very narrow box still gets one
            // character per line.
            if (wrap_width > 0 && !IsSpace(c.code) && !items.empty() && pen + adv > wrap_width + kFitSlack) {
                // The word begun after the last space moves down whole. With a width of 50 and
                // characters 10 wide, "ab cdef" overflows at e (50 + 10): "ab " is finished, c and
                // d move to x 0 and 10, and e follows at 20.
                if (last_break >= 0 && last_break + 1 < static_cast<int>(items.size())) {
                    std::vector<Item> tail(items.begin() + last_break + 1, items.end());
                    items.resize(static_cast<std::size_t>(last_break + 1));
                    finish(std::move(items));
                    items.clear();
                    pen = 0;
                    for (Item t : tail) {
                        t.x = pen;
                        pen += t.advance;
                        items.push_back(t);
                    }
                } else if (last_break + 1 == static_cast<int>(items.size())) {
                    // the line ends in the space before this word
                    finish(std::move(items));
                    items.clear();
                    pen = 0;
                } else {
                    // one word wider than the line: it breaks between characters
                    finish(std::move(items));
                    items.clear();
                    pen = 0;
                }
                // The old index belonged to the finished line, and the characters carried over
                // contain no space.
                last_break = -1;
            }
            // Kerning moves the pen before this character's x is stored. It is skipped at the
            // start of a line and between differing fonts or sizes.
            if (!items.empty()) {
                const StyledChar& prev = chars_[static_cast<std::size_t>(items.back().char_index)];
                const ResolvedStyle& ps = styles[static_cast<std::size_t>(prev.style)];
                const ResolvedStyle& cs = styles[static_cast<std::size_t>(c.style)];
                if (ps.font == cs.font && ps.style.size == cs.style.size) {
                    pen += FontFor(cs, c.code).Kerning(prev.code, c.code, cs.style.size);
                }
            }
            items.push_back({static_cast<int>(i), pen, adv});
            pen += adv;
            if (IsSpace(c.code)) {
                last_break = static_cast<int>(items.size()) - 1;
            }
        }
        // The last line is added even when empty, so empty text still has one line and a preferred
        // height.
        finish(std::move(items));

        // line metrics
        TextLayout layout;
        layout.font_size_used = base_size;
        struct LineMetrics
        {
            float height;
            float ascent;
            float width;
        };
        std::vector<LineMetrics> metrics;
        for (const auto& line : lines) {
            LineMetrics m{0, 0, 0};
            for (const Item& item : line) {
                const StyledChar& c = chars_[static_cast<std::size_t>(item.char_index)];
                const ResolvedStyle& s = styles[static_cast<std::size_t>(c.style)];
                const Font& f = FontFor(s, c.code);
                // The tallest character sets the line's height and ascent. Spaces count for these
                // but not for the width, so trailing ones do not disturb alignment.
                m.height = std::max(m.height, f.LineHeight(s.style.size));
                m.ascent = std::max(m.ascent, f.Ascent(s.style.size));
                if (!IsSpace(c.code)) {
                    m.width = std::max(m.width, item.x + item.advance);
                }
            }
            // A blank line has no character to measure and takes the base font and size.
            if (line.empty()) {
                m.height = font_->LineHeight(base_size);
                m.ascent = font_->Ascent(base_size);
            }
            // Only the height is scaled, not the ascent, so the extra spacing falls below the
            // line's text.
            m.height *= settings_.line_spacing;
            metrics.push_back(m);
        }

        // vertical truncation
        std::size_t shown = lines.size();
        if (max_height > 0) {
            float top = 0;
            shown = 0;
            for (const auto& m : metrics) {
                if (top + m.height > max_height + kFitSlack) {
                    break;
                }
                top += m.height;
                ++shown;
            }
            layout.truncated = shown < lines.size();
        }
        // Both lists are cut together, as the steps below use one index for the two.
        lines.resize(shown);
        metrics.resize(shown);

        // ellipsis: the last shown line gives up characters until "…" fits
        const float limit = settings_.extents.x;
        bool overflow_x = false;
        for (const auto& m : metrics) {
            overflow_x = overflow_x || (limit > 0 && m.width > limit + kFitSlack);
        }
        std::vector<char> with_ellipsis(lines.size(), 0);
        if (ellipsis && !lines.empty() && (layout.truncated || overflow_x)) {
            // The last line matters only after a cut by height. Lines that are too wide can be
            // anywhere, so then the loop looks at all of them and skips those that need no dots.
            const std::size_t last = layout.truncated ? lines.size() - 1 : 0;
            for (std::size_t l = overflow_x ? 0 : last; l < lines.size(); ++l) {
                if (!(layout.truncated && l == last) && !(limit > 0 && metrics[l].width > limit + kFitSlack)) {
                    continue;
                }
                auto& line = lines[l];
                // A line without characters borrows the first style for its dots.
                const int style = line.empty() ? 0 : chars_[static_cast<std::size_t>(line.back().char_index)].style;
                const ResolvedStyle& s = styles.empty() ? ResolvedStyle{TextStyle{}, font_.get(), false}
                                                        : styles[static_cast<std::size_t>(std::max(style, 0))];
                const float dots = FontFor(s, kEllipsis).Advance(kEllipsis, s.style.size);
                // Trailing spaces go first so that the dots touch a letter, then characters go
                // until the dots fit. With a limit of 50 and everything 10 wide, "abcdef" loses f
                // and e and becomes "abcd…", exactly 50. Without a width limit only spaces are
                // removed.
                while (!line.empty() &&
                       (IsSpace(chars_[static_cast<std::size_t>(line.back().char_index)].code) ||
                        (limit > 0 && line.back().x + line.back().advance + dots > limit + kFitSlack))) {
                    line.pop_back();
                }
                metrics[l].width = (line.empty() ? 0 : line.back().x + line.back().advance) + dots;
                with_ellipsis[l] = 1;
                // Also set when a line was only too wide, so callers see that text was left out.
                layout.truncated = true;
            }
        }

        // place
        float total_height = 0;
        for (const auto& m : metrics) {
            total_height += m.height;
        }
        const float box_height = settings_.extents.y;
        float top = 0;
        switch (settings_.alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            // Text higher than the box gives a negative top and sticks out equally on both sides:
            // 50 in a box of 30 starts at -10.
            top = (box_height - total_height) * 0.5f;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = box_height - total_height;
            break;
        default:
            break;
        }
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const LineMetrics& m = metrics[l];
            float x0 = 0;
            switch (settings_.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
                x0 = (limit - m.width) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                x0 = limit - m.width;
                break;
            default:
                break;
            }
            TextLine info;
            info.top = top;
            info.height = m.height;
            info.width = m.width;
            info.first_glyph = static_cast<int>(layout.glyphs.size());
            // Characters of different sizes on a line share this baseline, set by the largest
            // ascent.
            const float baseline = top + m.ascent;
            auto place = [&](char32_t code, const ResolvedStyle& s, float x, float advance) {
                PlacedGlyph g;
                g.code = code;
                g.font = &FontFor(s, code);
                g.size = s.style.size;
                g.color = s.style.color;
                g.italic = s.style.italic;
                g.faux_bold = s.faux_bold;
                g.x = x0 + x;
                g.baseline = baseline;
                g.advance = advance;
                g.line = static_cast<int>(l);
                // Spaces still get a glyph with position and advance; the flag only marks them as
                // having nothing to draw.
                g.visible = !IsInvisible(code);
                layout.glyphs.push_back(g);
            };
            for (const Item& item : lines[l]) {
                const StyledChar& c = chars_[static_cast<std::size_t>(item.char_index)];
                place(c.code, styles[static_cast<std::size_t>(c.style)], item.x, item.advance);
                // Counts spaces as well, but not the added dots.
                ++layout.visible_character_count;
            }
            if (with_ellipsis[l]) {
                const int style =
                    lines[l].empty() ? 0 : chars_[static_cast<std::size_t>(lines[l].back().char_index)].style;
                const ResolvedStyle s = styles.empty() ? ResolvedStyle{TextStyle{}, font_.get(), false}
                                                       : styles[static_cast<std::size_t>(std::max(style, 0))];
                const float x = lines[l].empty() ? 0 : lines[l].back().x + lines[l].back().advance;
                place(kEllipsis, s, x, FontFor(s, kEllipsis).Advance(kEllipsis, s.style.size));
            }
            // Taken after the dots are placed, so the line's range includes them.
            info.glyph_count = static_cast<int>(layout.glyphs.size()) - info.first_glyph;
            layout.lines.push_back(info);
            layout.width = std::max(layout.width, m.width);
            top += m.height;
        }
        layout.height = total_height;
        return layout;
    }

    // Meant for layouts made without ellipsis, where truncated can only mean that lines were cut
    // by height. The width is checked separately because unwrapped lines, or one very wide
    // character, can still exceed the box.
    bool Fits(const TextLayout& layout) const
    {
        if (layout.truncated) {
            return false;
        }
        return settings_.extents.x <= 0 || layout.width <= settings_.extents.x + kFitSlack;
    }

private:
    const TextGenerationSettings& settings_;
    std::shared_ptr<const Font> font_;
    std::vector<TextStyle> styles_;
    // Parallel to styles_. With a base size of 14, a run tagged 20 keeps its 20 during best fit,
    // while a run tagged 14 scales with the base.
    std::vector<bool> sized_by_base_;
    std::vector<StyledChar> chars_;
};

float WrapWidth(const TextGenerationSettings& s)
{
    return s.horizontal_overflow == HorizontalWrapMode::Wrap ? s.extents.x : 0.0f;
}

float TruncateHeight(const TextGenerationSettings& s)
{
    return s.vertical_overflow == VerticalWrapMode::Truncate ? s.extents.y : 0.0f;
}

} // namespace

// A malformed sequence yields one U+FFFD and skips a single byte, so decoding picks up again at
// the next valid character: 0xC3 0x28 becomes U+FFFD and "(". A valid pair such as 0xC3 0xA9 gives
// (0x03 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (b0 < 0x80) {
            length = 1;
            code = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            code = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            code = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            code = b0 & 0x07;
        }
        // A length of 0 means the byte cannot start a character. The bounds check comes first, so
        // a sequence cut off by the end of the text is never read past it.
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (b & 0xC0) == 0x80;
            code = (code << 6) | (b & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF are not characters
        if (ok) {
            // The smallest code that needs this many bytes. 0xC0 0x80 decodes to 0, below 0x80,
            // and is rejected.
            const char32_t min = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            ok = code >= min && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

TextLayout TextGenerator::Generate(std::string_view text, const TextGenerationSettings& settings)
{
    const Builder builder(text, settings);
    const float wrap = WrapWidth(settings);
    const float height = TruncateHeight(settings);
    if (settings.best_fit) {
        // the largest whole size that fits; the smallest when none does
        int lo = static_cast<int>(std::ceil(std::max(settings.min_size, 1.0f)));
        // The minimum is rounded up and the maximum down, so 10.5 to 40.9 searches 11 to 40. The
        // maximum is raised to the minimum if lower, so at least one size is tried.
        int hi = static_cast<int>(std::floor(std::max(settings.max_size, static_cast<float>(lo))));
        int best = lo;
        // The search respects the box height even when vertical overflow is allowed; only the
        // final layout follows that setting.
        const float fit_height = settings.extents.y;
        // Binary search, which takes it that sizes above one that fails fail too. From 10 to 40
        // with 22 the largest fit, it tries 25, 17, 21, 23 and 22.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            // No ellipsis in the trials: shortening a line to make room for dots would hide that
            // it was too wide.
            const TextLayout trial = builder.Layout(static_cast<float>(mid), wrap, fit_height, false);
            if (builder.Fits(trial)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return builder.Layout(static_cast<float>(best), wrap, height, settings.ellipsis);
    }
    return builder.Layout(settings.font_size, wrap, height, settings.ellipsis);
}

// With both limits off, only newlines break lines, so this is the width of the widest one. It
// measures at font_size even when best fit is on.
float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& settings)
{
    const Builder builder(text, settings);
    return builder.Layout(settings.font_size, 0, 0, false).width;
}

// Wraps at the given width if wrapping is on, but drops no line, so the whole text counts. Like
// the width, it ignores best fit.
float TextGenerator::PreferredHeight(std::string_view text, const TextGenerationSettings& settings)
{
    const Builder builder(text, settings);
    return builder.Layout(settings.font_size, WrapWidth(settings), 0, false).height;
}

} // namespace engine
