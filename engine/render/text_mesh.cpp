/*
 * Turns texts into meshes of glyph quads, built only when something asks for them. GetMesh
 * compares the fields and the glyph source's generation with the snapshot in built_, and Rebuild
 * lays the text out again when they differ. If that build moved glyphs in the shared texture,
 * RebuildMoved refreshes the other registered text meshes that became stale. Size, GetBounds and
 * BuildDrawItems all go through GetMesh, so each of them can set off a build. The glyph source and
 * the default material are static state shared by all text meshes.
 */
#include "engine/render/text_mesh.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_scene.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// world units per layout pixel at character_size 1
constexpr float kUnitsPerPixel = 0.1f;
constexpr const char* kShaderName = "GUI/Text Shader";

// The material samples the source's texture, so the two belong together and are replaced together.
struct GlyphSourceState
{
    std::shared_ptr<TextMeshGlyphSource> source;
    std::shared_ptr<Material> material;
    bool warned_missing = false;
};

GlyphSourceState& Source()
{
    // Constructed on first use, so it does not depend on the initialization order of other static
    // objects.
    static GlyphSourceState state;
    return state;
}

// Where the anchor puts the block's top-left corner, relative to the origin, for a block of width w and height h
// (y up). A value that names no anchor counts as UpperLeft.
Vector2 AnchorOffset(TextAnchor anchor, float w, float h)
{
    // Relies on the anchors being numbered row by row from the upper left, three to a row. For
    // index 4 and a block of 100 x 20, column and row are both 1 and the offset is (-50, 10),
    // which centres the block on the origin.
    const int index = static_cast<int>(anchor);
    if (index < 0 || index > static_cast<int>(TextAnchor::LowerRight)) {
        return Vector2::zero;
    }
    const int column = index % 3;
    const int row = index / 3;
    return {-w * 0.5f * static_cast<float>(column), h * 0.5f * static_cast<float>(row)};
}

TextAlignment Checked(TextAlignment alignment)
{
    // A value outside the enum, as loaded data could hold, falls back to Left before it reaches
    // the glyph source.
    const int index = static_cast<int>(alignment);
    return index < 0 || index > static_cast<int>(TextAlignment::Right) ? TextAlignment::Left : alignment;
}

} // namespace

void TextMesh::SetGlyphSource(std::shared_ptr<TextMeshGlyphSource> source)
{
    GlyphSourceState& s = Source();
    s.source = std::move(source);
    // Dropped so that the next DefaultMaterial call binds the new source's texture. The warning is
    // armed again as well, in case the new source is null.
    s.material = nullptr;
    s.warned_missing = false;
}

TextMeshGlyphSource* TextMesh::GlyphSource()
{
    return Source().source.get();
}

std::shared_ptr<Material> TextMesh::DefaultMaterial()
{
    GlyphSourceState& s = Source();
    if (s.source == nullptr) {
        return nullptr;
    }
    if (s.material == nullptr) {
        s.material = std::make_shared<Material>(kShaderName);
        s.material->name = "Font Material";
        s.material->SetTexture("_MainTex", s.source->GlyphTexture());
    }
    return s.material;
}

bool TextMesh::UpToDate() const
{
    // Without a source the generation is ignored, so the empty result counts as up to date and is
    // not rebuilt on every query. Installing a source changes the pointer and makes the snapshot
    // stale.
    const Built& b = built_;
    const TextMeshGlyphSource* source = GlyphSource();
    return b.valid && b.source == source && (source == nullptr || b.generation == source->Generation()) &&
           b.text == text && b.font == font && b.font_size == font_size && b.character_size == character_size &&
           b.line_spacing == line_spacing && b.anchor == anchor && b.alignment == alignment &&
           b.rich_text == rich_text && b.color == color;
}

void TextMesh::Rebuild() const
{
    TextMeshGlyphSource* source = GlyphSource();
    // The snapshot is taken before the early return below, so a build without a source is
    // remembered too. The final 0 is the generation, filled in after the layout.
    built_ = Built{true,   text,      font,      font_size, character_size, line_spacing,
                   anchor, alignment, rich_text, color,     source,         0};
    size_ = Vector2::zero;
    if (source == nullptr) {
        mesh_ = nullptr;
        GlyphSourceState& s = Source();
        if (!s.warned_missing) {
            s.warned_missing = true;
            Log::Warning("TextMesh: no glyph source is installed; texts in the world are not drawn");
        }
        return;
    }

    TextMeshRequest request;
    request.text = text;
    request.font = font;
    request.font_size = font_size > 0 ? font_size : kDefaultFontSize;
    request.line_spacing = line_spacing;
    request.alignment = Checked(alignment);
    request.rich_text = rich_text;
    request.color = color;
    // The request only holds a view of this string, so it needs a named variable that outlives the
    // Build calls.
    const std::string place = "TextMesh on '" + GetObject().Name() + "'";
    request.place = place;
    TextMeshGlyphs glyphs;
    // a build that moved the source's glyphs (its texture grew or was emptied) is made once more
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = source->Generation();
        source->Build(request, glyphs);
        built_.generation = source->Generation();
        // Equal numbers before and after mean that no glyph moved during this layout, so the quads
        // agree with the texture.
        if (built_.generation == generation) {
            break;
        }
    }

    // The offset is in layout pixels and is added before scaling, so the anchor holds at any
    // character size. With character_size 1 a corner at 20 pixels ends up at 2 units.
    const float scale = character_size * kUnitsPerPixel;
    const Vector2 offset = AnchorOffset(anchor, glyphs.width, glyphs.height);
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> triangles;
    vertices.reserve(glyphs.quads.size() * 4);
    uvs.reserve(glyphs.quads.size() * 4);
    colors.reserve(glyphs.quads.size() * 4);
    triangles.reserve(glyphs.quads.size() * 6);
    for (const TextMeshQuad& q : glyphs.quads) {
        // Index of this glyph's first vertex: the second glyph has base 4 and the triangles 4, 5,
        // 6 and 4, 6, 7.
        const int base = static_cast<int>(vertices.size());
        for (int c = 0; c < 4; ++c) {
            const Vector2 p = q.corners[c] + offset;
            vertices.emplace_back(p.x * scale, p.y * scale, 0.0f);
            uvs.push_back(q.uvs[c]);
            colors.push_back(Color(q.color));
        }
        // clockwise seen along +z, as front faces are
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (mesh_ == nullptr) {
        mesh_ = std::make_shared<Mesh>("TextMesh " + GetObject().Name());
        mesh_->MarkDynamic();
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetUV(std::move(uvs));
    mesh_->SetColors(std::move(colors));
    mesh_->SetTriangles(triangles);
    // A negative character_size mirrors the quads, but the reported size stays positive.
    size_ = Vector2(glyphs.width, glyphs.height) * std::abs(scale);
}

const std::shared_ptr<Mesh>& TextMesh::GetMesh() const
{
    if (UpToDate()) {
        return mesh_;
    }
    TextMeshGlyphSource* source = GlyphSource();
    // Read before Rebuild, so that a move during either of its attempts is noticed below.
    const std::uint64_t before = source != nullptr ? source->Generation() : 0;
    Rebuild();
    if (source != nullptr && source->Generation() != before) {
        RebuildMoved(*source);
    }
    return mesh_;
}

void TextMesh::RebuildMoved(TextMeshGlyphSource& source)
{
    // the texts built earlier this frame point at the old places of their glyphs: build them again before anything
    // is drawn (the meshes stay the same objects, so draws already collected see the new quads)
    static bool walking = false;
    // A nested call, should a build lead back here, returns at once and leaves the work to the
    // outer walk.
    if (walking) {
        return;
    }
    walking = true;
    // each pass may move the glyphs once more (the texture grows a few times at most before it is emptied)
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::uint64_t generation = source.Generation();
        // A copy, so that a change to the scene's list during the builds cannot invalidate the
        // iteration.
        const std::vector<Renderer*> renderers = detail::Scene().renderers;
        for (Renderer* renderer : renderers) {
            if (const auto* text_mesh = dynamic_cast<const TextMesh*>(renderer);
                text_mesh != nullptr && !text_mesh->UpToDate()) {
                // Calls Rebuild rather than GetMesh, which would start this walk again. Texts
                // already built at the current generation are skipped by the check above.
                text_mesh->Rebuild();
            }
        }
        // No glyph moved during this pass, so the texts built in it still match the texture and no
        // further pass is needed.
        if (source.Generation() == generation) {
            break;
        }
    }
    walking = false;
}

Vector2 TextMesh::Size() const
{
    // Called for its side effect: a stale text is rebuilt, which also sets size_.
    GetMesh();
    return size_;
}

Bounds TextMesh::GetBounds() const
{
    const Matrix4x4& matrix = GetTransform().LocalToWorldMatrix();
    const std::shared_ptr<Mesh>& mesh = GetMesh();
    if (mesh == nullptr || mesh->VertexCount() == 0) {
        // An empty text still has a position: a box of zero size at the object's origin.
        return Bounds(matrix.GetPosition(), Vector3::zero);
    }
    return TransformBounds(mesh->GetBounds(), matrix);
}

void TextMesh::BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera)
{
    const std::shared_ptr<Mesh>& mesh = GetMesh();
    if (mesh == nullptr || mesh->VertexCount() == 0) {
        return;
    }
    // Materials set on the renderer take precedence; the shared default is used only when there
    // are none.
    if (!SharedMaterials().empty()) {
        AppendMeshItems(out, *mesh, GetTransform().LocalToWorldMatrix(), {}, camera);
        return;
    }
    const std::shared_ptr<Material> material = DefaultMaterial();
    if (material == nullptr) {
        return;
    }
    // Passes the centre of the world bounds rather than the object's origin, which lies at the
    // block's corner or edge for most anchors.
    DrawItem item = MakeItem(*material, camera, GetBounds().center);
    if (item.variant->shader == nullptr) {
        return;
    }
    // The item borrows the mesh, which stays owned by mesh_.
    item.mesh = mesh.get();
    item.local_to_world = GetTransform().LocalToWorldMatrix();
    out.push_back(item);
}

} // namespace engine
