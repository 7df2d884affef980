/*
 * Builds the triangles of a plain graphic and rewrites them for shadows and outlines.
 * OnPopulateMesh fills a VertexHelper with one rectangle, and ModifyMesh then works on whatever
 * the helper holds, so effects run after it and a second effect also copies what the first one
 * added. The cross-fade tint is kept apart and does not enter the vertices here.
 */
#include "engine/ui/graphic.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

void VertexHelper::AddQuad(const Vector2 corners[4], const Color32& color, const Vector2 uvs[4])
{
    // Indices count from the vertices already present, so quads can be appended: with 4 there, the
    // triangles are 4, 5, 6 and 6, 7, 4.
    const int start = VertexCount();
    for (int i = 0; i < 4; ++i) {
        AddVert({corners[i].x, corners[i].y, 0}, color, uvs[i]);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddRect(const Rect& rect, const Color32& color, const Rect& uv)
{
    const Vector2 corners[4] = {
        {rect.XMin(), rect.YMin()}, {rect.XMin(), rect.YMax()}, {rect.XMax(), rect.YMax()}, {rect.XMax(), rect.YMin()}};
    const Vector2 uvs[4] = {
        {uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
    AddQuad(corners, color, uvs);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignore_time_scale, bool use_alpha)
{
    (void)duration;
    (void)ignore_time_scale;
    // The tint is replaced, not multiplied; without use_alpha the alpha of an earlier fade stays.
    renderer_color_ = Color(target.r, target.g, target.b, use_alpha ? target.a : renderer_color_.a);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignore_time_scale)
{
    (void)duration;
    (void)ignore_time_scale;
    renderer_color_.a = alpha;
}

Canvas* Graphic::GetCanvas() const
{
    for (Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (Canvas* c = o->GetComponent<Canvas>(); c != nullptr && c->Enabled()) {
            return c;
        }
    }
    return nullptr;
}

void Graphic::OnPopulateMesh(VertexHelper& vh, float pixel_scale)
{
    (void)pixel_scale;
    vh.AddRect(GetRectTransform().GetRect(), VertexColor(), Rect(0, 0, 1, 1));
}

void Shadow::AddCopies(VertexHelper& vh, const std::vector<Vector2>& offsets) const
{
    // Copied first because the helper is cleared and refilled. The original goes last, so
    // triangles drawn in index order put it on top of its copies. An outlined quad becomes 20
    // vertices, the original starting at 16.
    const std::vector<UIVertex> original = vh.vertices;
    const std::vector<std::uint32_t> original_indices = vh.indices;
    const std::uint32_t n = static_cast<std::uint32_t>(original.size());
    vh.Clear();
    for (std::size_t copy = 0; copy < offsets.size(); ++copy) {
        for (UIVertex v : original) {
            // With an effect alpha of 0.5, a vertex alpha of 51 gives 0.5 * 51 / 255 = 0.1, so the
            // copies fade along with the graphic.
            const float alpha =
                use_graphic_alpha ? effect_color.a * (static_cast<float>(v.color.a) / 255.0f) : effect_color.a;
            v.position.x += offsets[copy].x;
            v.position.y += offsets[copy].y;
            v.color = Color32(Color(effect_color.r, effect_color.g, effect_color.b, alpha));
            vh.vertices.push_back(v);
        }
        for (const std::uint32_t i : original_indices) {
            vh.indices.push_back(i + n * static_cast<std::uint32_t>(copy));
        }
    }
    for (const UIVertex& v : original) {
        vh.vertices.push_back(v);
    }
    for (const std::uint32_t i : original_indices) {
        vh.indices.push_back(i + n * static_cast<std::uint32_t>(offsets.size()));
    }
}

void Shadow::ModifyMesh(VertexHelper& vh)
{
    AddCopies(vh, {effect_distance});
}

void Outline::ModifyMesh(VertexHelper& vh)
{
    const Vector2 d = effect_distance;
    AddCopies(vh, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

} // namespace engine
