/*
 * Turns an image's settings into textured quads and triangles, and reports the sizes that layout
 * asks for. Image::OnPopulateMesh looks up the sprite's description, derives the UV rectangle and
 * border from it, and hands plain values to the ImageGeometry functions, which append vertices to
 * the VertexHelper and keep no state of their own. Partial fills cut position and texture
 * coordinate by the same amount, so the picture is revealed rather than squeezed. The size queries
 * convert sprite pixels to local units through PixelsPerUnit. RawImage needs no sprite and
 * stretches its uv_rect over the whole rectangle.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/canvas.hpp"

namespace engine {

namespace ImageGeometry {

namespace {

// Normalised point of the rectangle to its position and texture coordinate.
void AddPoint(VertexHelper& vh, const Rect& rect, const Rect& uv, Vector2 n, const Color32& color)
{
    // The same n drives both position and texture coordinate, which keeps the picture in place
    // however the shape is cut: n = (0.5, 1) is the middle of the top edge in both.
    vh.AddVert({rect.x + n.x * rect.width, rect.y + n.y * rect.height, 0}, color,
               {uv.x + n.x * uv.width, uv.y + n.y * uv.height});
}

// Where the ray from c at angle (degrees) leaves the unit square.
Vector2 SquareExit(Vector2 c, float degrees)
{
    // Solves for the distance t at which the ray meets the lines x = 0, x = 1, y = 0 and y = 1,
    // and keeps the smallest positive one. From (0.5, 0.5) at 0 degrees the x lines give -0.5 and
    // 0.5, so the exit is (1, 0.5).
    const float rad = degrees * Mathf::Deg2Rad;
    const Vector2 d{std::cos(rad), std::sin(rad)};
    float t = std::numeric_limits<float>::max();
    auto consider = [&](float numerator, float denominator) {
        // A ray parallel to a side never meets it, and the division would blow up.
        if (std::abs(denominator) < 1e-7f) {
            return;
        }
        const float candidate = numerator / denominator;
        // Drops sides behind the start and the side the start lies on. From the corner (0, 0) at
        // 45 degrees the near sides give 0 and the far ones about 1.414, which leads to (1, 1).
        if (candidate > 1e-6f && candidate < t) {
            t = candidate;
        }
    };
    consider(0 - c.x, d.x);
    consider(1 - c.x, d.x);
    consider(0 - c.y, d.y);
    consider(1 - c.y, d.y);
    if (t == std::numeric_limits<float>::max()) {
        return c;
    }
    // Rounding can put the point a hair outside the square, which would sample beyond the sprite's
    // UV rectangle.
    return {std::clamp(c.x + d.x * t, 0.0f, 1.0f), std::clamp(c.y + d.y * t, 0.0f, 1.0f)};
}

// The centre and the angle range (degrees, ascending) a radial fill sweeps.
void RadialFrame(Image::FillMethod method, int origin, Vector2& centre, float& low, float& high)
{
    // Angles are counter-clockwise from the positive x axis. Each low is where the inside of the
    // square begins as seen from the chosen centre: the corner (0, 0) sees 0 to 90, the corner (0,
    // 1) sees -90 to 0.
    switch (method) {
    case Image::FillMethod::Radial90: {
        static constexpr std::array<Vector2, 4> corners = {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}};
        static constexpr std::array<float, 4> lows = {0, -90, 180, 90};
        // An origin outside the table takes the nearest entry, so a value left over from another
        // fill method cannot index past the end.
        const int o = std::clamp(origin, 0, 3);
        centre = corners[static_cast<std::size_t>(o)];
        low = lows[static_cast<std::size_t>(o)];
        high = low + 90;
        return;
    }
    case Image::FillMethod::Radial180: {
        static constexpr std::array<Vector2, 4> edges = {Vector2{0.5f, 0}, Vector2{0, 0.5f}, Vector2{0.5f, 1},
                                                         Vector2{1, 0.5f}};
        // From the middle of an edge the square spans half a turn: the bottom edge sees 0 to 180,
        // the left edge -90 to 90.
        static constexpr std::array<float, 4> lows = {0, -90, 180, 90};
        const int o = std::clamp(origin, 0, 3);
        centre = edges[static_cast<std::size_t>(o)];
        low = lows[static_cast<std::size_t>(o)];
        high = low + 180;
        return;
    }
    default: {
        // Radial360: the fill starts pointing at the origin's edge
        static constexpr std::array<float, 4> starts = {-90, 0, 90, 180};
        centre = {0.5f, 0.5f};
        low = starts[static_cast<std::size_t>(std::clamp(origin, 0, 3))];
        high = low + 360;
        return;
    }
    }
}

void Radial(VertexHelper& vh, const Rect& rect, const Rect& uv, Image::FillMethod method, int origin, float amount,
            bool clockwise, const Color32& color)
{
    // Builds a triangle fan from the centre through the point where the sweep starts, the corners
    // it passes, and the point where it ends. For Radial90 at origin 0, clockwise with amount 0.5,
    // the sweep runs from 90 down to 45, the points are (0, 1) and (1, 1), and one triangle covers
    // half the square.
    Vector2 centre;
    float low = 0;
    float high = 0;
    RadialFrame(method, origin, centre, low, high);
    const float sweep = (high - low) * amount;
    // clockwise runs from the top of the range down (angles grow counter-clockwise, y up)
    const float from = clockwise ? high : low;
    const float to = clockwise ? high - sweep : low + sweep;
    std::vector<Vector2> points;
    points.push_back(SquareExit(centre, from));
    // the square's corners strictly inside the sweep, in sweep order
    struct CornerAngle
    {
        Vector2 point;
        float angle;
    };
    std::vector<CornerAngle> inside;
    for (const Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
        const Vector2 d = corner - centre;
        // For Radial90 the centre is itself a corner; it has no direction from itself and is
        // already in the fan.
        if (d.SqrMagnitude() < 1e-10f) {
            continue;
        }
        // atan2 answers between -180 and 180, but a sweep may lie beyond that. With the centre
        // (0.5, 1) and low 180, the corner (1, 0) comes out near -63.4 and has to become 296.6 to
        // compare correctly.
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // into the sweep's range [low, low + 360)
        while (a < low) {
            a += 360;
        }
        while (a >= low + 360) {
            a -= 360;
        }
        // The small margin leaves out a corner lying on the start or end of the sweep, since
        // SquareExit already supplies that point.
        const bool within = clockwise ? (a < from - 1e-4f && a > to + 1e-4f) : (a > from + 1e-4f && a < to - 1e-4f);
        if (within) {
            inside.push_back({corner, a});
        }
    }
    // The corners were tested in the square's own order; the fan needs them in the order the sweep
    // meets them, or its triangles would overlap.
    std::sort(inside.begin(), inside.end(), [clockwise](const CornerAngle& x, const CornerAngle& y) {
        return clockwise ? x.angle > y.angle : x.angle < y.angle;
    });
    for (const auto& c : inside) {
        points.push_back(c.point);
    }
    points.push_back(SquareExit(centre, to));

    // The helper may already hold vertices, so the fan's indices count from its current size. The
    // centre takes index start and the points follow it.
    const int start = vh.VertexCount();
    AddPoint(vh, rect, uv, centre, color);
    for (const Vector2 p : points) {
        AddPoint(vh, rect, uv, p, color);
    }
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
        vh.AddTriangle(start, start + 1 + i, start + 2 + i);
    }
}

} // namespace

void Simple(VertexHelper& vh, const Rect& rect, const Rect& uv, const Color32& color)
{
    vh.AddRect(rect, color, uv);
}

// Four cut lines on each axis make a grid of nine cells. Corner cells keep the border's size, edge
// cells stretch along one axis and the centre stretches along both.
void Sliced(VertexHelper& vh, const Rect& rect, const Rect& uv, const Vector4& border, const Vector4& uv_border,
            bool fill_center, const Color32& color)
{
    // a rectangle smaller than its borders shrinks them in proportion
    Vector4 b = border;
    // With a width of 30 and borders of 20 and 40 the factor is 0.5, giving 10 and 20 and no
    // middle column. The UV border is left alone, so the whole border still shows, only smaller.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? rect.width : rect.height;
        const float sum = axis == 0 ? b.x + b.z : b.y + b.w;
        if (sum > size && sum > 0) {
            const float f = size / sum;
            if (axis == 0) {
                b.x *= f;
                b.z *= f;
            } else {
                b.y *= f;
                b.w *= f;
            }
        }
    }
    // Positions and texture coordinates share their indices: column i runs from xs[i] to xs[i + 1]
    // and from us[i] to us[i + 1]. A change to the order of one array needs the same change in the
    // other.
    const float xs[4] = {rect.XMin(), rect.XMin() + b.x, rect.XMax() - b.z, rect.XMax()};
    const float ys[4] = {rect.YMin(), rect.YMin() + b.y, rect.YMax() - b.w, rect.YMax()};
    const float us[4] = {uv.x, uv.x + uv_border.x, uv.x + uv.width - uv_border.z, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv_border.y, uv.y + uv.height - uv_border.w, uv.y + uv.height};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!fill_center && i == 1 && j == 1) {
                continue;
            }
            // A side without a border, or a middle squeezed to nothing, leaves a cell with no
            // area, which would only add empty quads.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) {
                continue;
            }
            vh.AddRect(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), color,
                       Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]));
        }
    }
}

void Filled(VertexHelper& vh, const Rect& rect, const Rect& uv, Image::FillMethod method, int origin, float amount,
            bool clockwise, const Color32& color)
{
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // Next to nothing counts as empty, and no vertices are added.
    if (a <= 0.001f) {
        return;
    }
    switch (method) {
    case Image::FillMethod::Horizontal: {
        // Any origin other than Right's value fills from the left. A rectangle 200 wide at amount
        // 0.25 from the right keeps its last 50 units and the last quarter of the texture.
        const bool from_right = origin == static_cast<int>(Image::OriginHorizontal::Right);
        Rect r = rect;
        Rect t = uv;
        r.width *= a;
        t.width *= a;
        if (from_right) {
            r.x = rect.XMax() - r.width;
            t.x = uv.x + uv.width - t.width;
        }
        vh.AddRect(r, color, t);
        return;
    }
    case Image::FillMethod::Vertical: {
        const bool from_top = origin == static_cast<int>(Image::OriginVertical::Top);
        Rect r = rect;
        Rect t = uv;
        r.height *= a;
        t.height *= a;
        if (from_top) {
            r.y = rect.YMax() - r.height;
            t.y = uv.y + uv.height - t.height;
        }
        vh.AddRect(r, color, t);
        return;
    }
    default:
        // A nearly complete sweep is drawn as one quad. At a full turn the start and end of a
        // Radial360 sweep would be the same point.
        if (a >= 0.999f) {
            vh.AddRect(rect, color, uv);
            return;
        }
        Radial(vh, rect, uv, method, origin, a, clockwise, color);
        return;
    }
}

Rect PreserveAspect(const Rect& rect, const Vector2& sprite_size, const Vector2& pivot)
{
    // Without a positive size on both sides there is no ratio to compute, and the rectangle comes
    // back unchanged.
    if (sprite_size.x <= 0 || sprite_size.y <= 0 || rect.width <= 0 || rect.height <= 0) {
        return rect;
    }
    const float sprite_ratio = sprite_size.x / sprite_size.y;
    const float rect_ratio = rect.width / rect.height;
    Rect r = rect;
    // The side that would overflow decides. A 200 by 100 sprite in a 100 by 100 rectangle has
    // ratio 2 against 1, so the height becomes 50, and a pivot.y of 0.5 puts half of the spare 50
    // below it.
    if (sprite_ratio > rect_ratio) {
        const float h = rect.width / sprite_ratio;
        r.y += (rect.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = rect.height * sprite_ratio;
        r.x += (rect.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

} // namespace ImageGeometry

// ------------------------------------------------------------------------------------------------------------

bool Image::HasBorder() const
{
    const SpriteInfo info = Sprites::Describe(sprite);
    return info.valid && (info.border.x > 0 || info.border.y > 0 || info.border.z > 0 || info.border.w > 0);
}

float Image::PixelsPerUnit() const
{
    // A sprite of 200 pixels per unit against a reference of 100 gives 2, so 64 sprite pixels
    // measure 32 local units. Without a canvas the reference is 100, and without a valid sprite
    // its own density is taken as 100.
    const SpriteInfo info = Sprites::Describe(sprite);
    float reference = 100;
    if (const Canvas* canvas = GetCanvas()) {
        reference = canvas->reference_pixels_per_unit;
    }
    const float ppu = info.valid ? info.pixels_per_unit : 100;
    // Callers divide by this result, so a reference of zero or less yields 1 instead of an
    // unusable factor.
    return reference > 0 ? ppu / reference : 1.0f;
}

TextureRef Image::MainTexture() const
{
    return Sprites::Describe(sprite).texture;
}

void Image::SetNativeSize()
{
    const SpriteInfo info = Sprites::Describe(sprite);
    if (!info.valid) {
        return;
    }
    const float ppu = PixelsPerUnit();
    RectTransform& rt = GetRectTransform();
    // Bringing the anchors together lets the size delta stand for the size itself, independent of
    // the parent's extent.
    rt.SetAnchorMax(rt.AnchorMin());
    rt.SetSizeDelta(info.Size() / ppu);
}

void Image::OnPopulateMesh(VertexHelper& vh, float pixel_scale)
{
    (void)pixel_scale;
    // Without a valid sprite the rectangle gets the full 0 to 1 UV range, and border and aspect
    // handling are skipped.
    const SpriteInfo info = Sprites::Describe(sprite);
    const Rect uv = info.valid ? info.UV() : Rect(0, 0, 1, 1);
    Rect rect = GetRectTransform().GetRect();
    const Color32 c = VertexColor();
    switch (type) {
    case Type::Sliced:
    case Type::Tiled:
        if (info.valid && HasBorder()) {
            // A larger multiplier makes a thinner border: 20 pixels at PixelsPerUnit 1 and
            // multiplier 2 become 10 units. The lower bound keeps a zero multiplier from dividing
            // by zero.
            const float scale = PixelsPerUnit() * std::max(pixels_per_unit_multiplier, 0.0001f);
            const Vector4 border = info.border / scale;
            // Texture coordinates refer to the whole texture, not to the sprite's part of it, so
            // the border is divided by the texture's size: 16 pixels of 256 are 0.0625.
            const float tw = static_cast<float>(std::max(info.texture.width, 1));
            const float th = static_cast<float>(std::max(info.texture.height, 1));
            const Vector4 uv_border = info.texture.width > 0 ? Vector4(info.border.x / tw, info.border.y / th,
                                                                       info.border.z / tw, info.border.w / th)
                                                             : Vector4();
            ImageGeometry::Sliced(vh, rect, uv, border, uv_border, fill_center, c);
            return;
        }
        ImageGeometry::Simple(vh, rect, uv, c);
        return;
    case Type::Filled:
        // The aspect is fitted before the fill, so fill_amount is a share of the fitted picture
        // and not of the outer rectangle.
        if (preserve_aspect && info.valid) {
            rect = ImageGeometry::PreserveAspect(rect, info.Size(), GetRectTransform().Pivot());
        }
        ImageGeometry::Filled(vh, rect, uv, fill_method, fill_origin, fill_amount, fill_clockwise, c);
        return;
    case Type::Simple:
        if (preserve_aspect && info.valid) {
            rect = ImageGeometry::PreserveAspect(rect, info.Size(), GetRectTransform().Pivot());
        }
        ImageGeometry::Simple(vh, rect, uv, c);
        return;
    }
}

float Image::MinWidth() const
{
    // The width at which left and right border just fit: 12 and 8 pixels at PixelsPerUnit 2 need
    // 10 units. Types without slicing can shrink to nothing.
    if (type == Type::Sliced || type == Type::Tiled) {
        const SpriteInfo info = Sprites::Describe(sprite);
        return info.valid ? (info.border.x + info.border.z) / PixelsPerUnit() : 0;
    }
    return 0;
}

float Image::MinHeight() const
{
    if (type == Type::Sliced || type == Type::Tiled) {
        const SpriteInfo info = Sprites::Describe(sprite);
        return info.valid ? (info.border.y + info.border.w) / PixelsPerUnit() : 0;
    }
    return 0;
}

float Image::PreferredWidth() const
{
    // Sliced images prefer no more than their border, because the centre stretches to whatever is
    // given. The 0 for a missing sprite is a real answer to LayoutProperty, which passes over
    // negative values only.
    const SpriteInfo info = Sprites::Describe(sprite);
    if (!info.valid) {
        return 0;
    }
    return type == Type::Sliced || type == Type::Tiled ? MinWidth() : info.Size().x / PixelsPerUnit();
}

float Image::PreferredHeight() const
{
    const SpriteInfo info = Sprites::Describe(sprite);
    if (!info.valid) {
        return 0;
    }
    return type == Type::Sliced || type == Type::Tiled ? MinHeight() : info.Size().y / PixelsPerUnit();
}

void RawImage::OnPopulateMesh(VertexHelper& vh, float pixel_scale)
{
    (void)pixel_scale;
    vh.AddRect(GetRectTransform().GetRect(), VertexColor(), uv_rect);
}

void RawImage::SetNativeSize()
{
    // With no texture size to go by, the rectangle keeps the size it has.
    if (texture.width <= 0 || texture.height <= 0) {
        return;
    }
    RectTransform& rt = GetRectTransform();
    rt.SetAnchorMax(rt.AnchorMin());
    // Counts only the part shown: a texture 512 wide with a uv_rect width of 0.5 gives 256.
    rt.SetSizeDelta({texture.width * uv_rect.width, texture.height * uv_rect.height});
}

} // namespace engine
