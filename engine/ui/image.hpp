#pragma once
// Images: a sprite (or a plain colour) drawn simple, sliced by the sprite's border, or filled part way
// (horizontally, vertically or radially, as progress bars and timers show), and raw images of a whole texture.

#include <memory>

#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/sprites.hpp"

namespace engine {

class Image : public Graphic, public ILayoutElement
{
    KV_COMPONENT(Image, Graphic)

public:
    enum class Type
    {
        Simple,
        Sliced,
        // drawn as sliced: the border stays and the centre stretches
        Tiled,
        Filled,
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial90,
        Radial180,
        Radial360,
    };
    // fill_origin values by method
    enum class OriginHorizontal
    {
        Left,
        Right,
    };
    enum class OriginVertical
    {
        Bottom,
        Top,
    };
    enum class Origin90
    {
        BottomLeft,
        TopLeft,
        TopRight,
        BottomRight,
    };
    enum class Origin180
    {
        Bottom,
        Left,
        Top,
        Right,
    };
    enum class Origin360
    {
        Bottom,
        Right,
        Top,
        Left,
    };

    // null: a plain rectangle of color
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    // Simple and Filled: the sprite keeps its aspect ratio inside the rectangle
    bool preserve_aspect = false;
    // Sliced: draw the centre part
    bool fill_center = true;
    FillMethod fill_method = FillMethod::Radial360;
    // 0..1
    float fill_amount = 1;
    bool fill_clockwise = true;
    // a value of the Origin enumeration of fill_method
    int fill_origin = 0;
    // Sliced: scales the border
    float pixels_per_unit_multiplier = 1;

    KV_FIELDS_DERIVED(Image, Graphic, sprite, type, preserve_aspect, fill_center, fill_method, fill_amount,
                      fill_clockwise, fill_origin, pixels_per_unit_multiplier)

    bool HasBorder() const;
    // canvas units per sprite pixel's worth (sprite pixels per unit against the canvas's reference)
    float PixelsPerUnit() const;
    void SetNativeSize() override;

    TextureRef MainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh, float pixel_scale) override;

    // layout: the sprite's size (its border for sliced images)
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override;
    float MinHeight() const override;
};

class RawImage : public Graphic
{
    KV_COMPONENT(RawImage, Graphic)

public:
    TextureRef texture;
    // the part of the texture shown (0..1)
    Rect uv_rect{0, 0, 1, 1};

    KV_FIELDS_DERIVED(RawImage, Graphic)

    TextureRef MainTexture() const override { return texture; }
    void OnPopulateMesh(VertexHelper& vh, float pixel_scale) override;
    void SetNativeSize() override;
};

// The shapes images draw, as functions of rectangle and sprite (used by Image; tested on their own).
namespace ImageGeometry {

void Simple(VertexHelper& vh, const Rect& rect, const Rect& uv, const Color32& color);
// border: left, bottom, right, top in local units (already scaled from sprite pixels); uv_border likewise in
// texture coordinates of the sprite's UV rectangle.
void Sliced(VertexHelper& vh, const Rect& rect, const Rect& uv, const Vector4& border, const Vector4& uv_border,
            bool fill_center, const Color32& color);
void Filled(VertexHelper& vh, const Rect& rect, const Rect& uv, Image::FillMethod method, int origin, float amount,
            bool clockwise, const Color32& color);
// The largest rectangle of the sprite's aspect inside rect, placed by the pivot.
Rect PreserveAspect(const Rect& rect, const Vector2& sprite_size, const Vector2& pivot);

} // namespace ImageGeometry

} // namespace engine
