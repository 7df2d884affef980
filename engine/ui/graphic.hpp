#pragma once
// Graphics: UI components that draw. Each builds its triangles in its rectangle's local space (VertexHelper);
// mesh effects on the same object (Shadow, Outline) change them; the UI's draw pass then carries them to the
// screen with the object's transform, its tint and the alpha of its canvas groups, and clips them by the masks
// above. A graphic with raycast_target set is also what pointer events hit.

#include <cstdint>
#include <vector>

#include "engine/ui/draw_data.hpp"
#include "engine/ui/ui_behaviour.hpp"

namespace engine {

class Canvas;
class FontAtlas;

// Triangles in a rectangle's local space.
class VertexHelper
{
public:
    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    int VertexCount() const { return static_cast<int>(vertices.size()); }
    void AddVert(const Vector3& position, const Color32& color, const Vector2& uv)
    {
        vertices.push_back({position, color, uv});
    }
    void AddTriangle(int a, int b, int c)
    {
        indices.push_back(static_cast<std::uint32_t>(a));
        indices.push_back(static_cast<std::uint32_t>(b));
        indices.push_back(static_cast<std::uint32_t>(c));
    }
    // A quad from four corners in order (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const Vector2 corners[4], const Color32& color, const Vector2 uvs[4]);
    void AddRect(const Rect& rect, const Color32& color, const Rect& uv);

    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
};

class Graphic : public UIBehaviour
{
    KV_COMPONENT(Graphic, UIBehaviour)

public:
    Color color = Color::white;
    // pointer events hit this graphic
    bool raycast_target = true;

    KV_FIELDS(Graphic, color, raycast_target)

    // The tint of selectable transitions and toggles, applied on top of color (instant).
    void CrossFadeColor(const Color& target, float duration, bool ignore_time_scale, bool use_alpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignore_time_scale);
    const Color& CanvasRendererColor() const { return renderer_color_; }
    void SetCanvasRendererColor(const Color& c) { renderer_color_ = c; }

    // The canvas this graphic draws in (the nearest enabled one above, itself included); null outside one.
    Canvas* GetCanvas() const;
    // Drawing order within its canvas at the last draw or raycast pass; -1 when not drawn.
    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    // Vertices change every pass anyway; kept so that calls read alike.
    void SetAllDirty() {}
    void SetVerticesDirty() {}
    void SetLayoutDirty() {}
    virtual void SetNativeSize() {}

    // what the triangles sample: a texture, the glyph atlas, or neither (plain colour)
    virtual TextureRef MainTexture() const { return {}; }
    virtual const FontAtlas* Atlas() const { return nullptr; }
    // Builds the triangles in local space with the vertex colour of color; pixel_scale is screen pixels per
    // local unit (texts rasterise at that size).
    virtual void OnPopulateMesh(VertexHelper& vh, float pixel_scale);
    // Whether a screen point hits the graphic (it is already known to be inside the rectangle).
    virtual bool IsRaycastLocationValid(const Vector2& screen_point) const
    {
        (void)screen_point;
        return true;
    }

protected:
    Color32 VertexColor() const { return Color32(color); }

private:
    Color renderer_color_ = Color::white;
    int depth_ = -1;
};

// Changes the triangles of the graphic on the same object before they are drawn.
class BaseMeshEffect : public UIBehaviour
{
    KV_COMPONENT(BaseMeshEffect, UIBehaviour)

public:
    virtual void ModifyMesh(VertexHelper& vh) { (void)vh; }
};

// A copy of the graphic behind it, offset and tinted.
class Shadow : public BaseMeshEffect
{
    KV_COMPONENT(Shadow, BaseMeshEffect)

public:
    Color effect_color{0, 0, 0, 0.5f};
    Vector2 effect_distance{1, -1};
    // the copy's alpha is also multiplied by the graphic's vertex alpha
    bool use_graphic_alpha = true;

    KV_FIELDS(Shadow, effect_color, effect_distance, use_graphic_alpha)

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Puts copies of the original triangles, moved by the offsets, before them.
    void AddCopies(VertexHelper& vh, const std::vector<Vector2>& offsets) const;
};

// Four shadows, one per diagonal: an outline around texts and shapes.
class Outline : public Shadow
{
    KV_COMPONENT(Outline, Shadow)

public:
    KV_FIELDS_DERIVED(Outline, Shadow)

    Outline() { effect_distance = {1, -1}; }
    void ModifyMesh(VertexHelper& vh) override;
};

} // namespace engine
