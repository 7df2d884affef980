/*
 * Runs the per-frame work of the UI: scaling and laying out canvases, building draw lists and
 * collecting pointer targets. Drawing and pointer collection share one recursive walk over a
 * canvas's objects, which carries alpha, clip and stencil level downward and reports to a visitor,
 * so both number graphics in the same order. UpdateCanvases has to run before draw data is built
 * if the lists are to show the current layout. The draw data and one scratch mesh live in a single
 * static state that is reused from frame to frame.
 */
#include "engine/ui/ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scratch.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/debug_gui.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_internal.hpp"

namespace engine {

namespace {

// The scratch mesh is shared by all graphics: DrawBuilder clears it, fills it and copies it out
// for one graphic before the next one may use it.
struct UiState
{
    bool installed = false;
    UIDrawData draw_data;
    VertexHelper scratch;
};

UiState& U()
{
    static UiState state;
    return state;
}

// What the walk carries down the hierarchy.
struct WalkState
{
    float alpha = 1;
    bool blocks_raycasts = true;
    bool clip_enabled = false;
    Rect clip;
    int stencil = 0;
};

Rect Intersect(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::max(x0, std::min(a.XMax(), b.XMax()));
    const float y1 = std::max(y0, std::min(a.YMax(), b.YMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Visitor interface of the walk: drawing and raycast collection.
class CanvasVisitor
{
public:
    virtual ~CanvasVisitor() = default;
    virtual void VisitGraphic(Graphic& graphic, const WalkState& state) = 0;
    // Both mask calls receive the same outer state, taken before the mask narrows the clip and
    // raises the stencil level, so a visitor can pair the two.
    virtual void PushMask(const Mask& mask, const WalkState& outer) = 0;
    virtual void PopMask(const Mask& mask, const WalkState& outer) = 0;
    virtual void PushRectMask(const RectMask2D& mask) { (void)mask; }
    virtual void PopRectMask() {}
};

// Visits an object's own graphics first and its children after, so children are drawn on top. The
// state is passed by value: what a group or mask changes reaches the object's descendants but not
// its siblings.
void Walk(Object& object, WalkState state, bool is_root, CanvasVisitor& visitor)
{
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    bool own_list = false;
    const Mask* mask = nullptr;
    const RectMask2D* rect_mask = nullptr;
    std::uint32_t all_kinds = 0;
    object.ForEachComponent([&](Component* c) {
        const std::uint32_t kinds = ui_detail::KindsOf(*c);
        all_kinds |= kinds;
        if (!is_root && (kinds & ui_detail::kKindCanvas) != 0) {
            const auto* canvas = static_cast<const Canvas*>(c);
            // Only an enabled nested canvas with override_sorting ends the walk here; other nested
            // canvases are drawn as part of this one. The starting canvas is exempt through
            // is_root, otherwise it would skip itself.
            own_list = own_list || (canvas->Enabled() && canvas->override_sorting);
        }
    });
    if (own_list) {
        // drawn in a list of its own
        return;
    }
    // Groups and masks are gathered in a pass of their own before graphics are visited, so a group
    // affects the graphics beside it whatever the component order.
    if ((all_kinds & (ui_detail::kKindCanvasGroup | ui_detail::kKindMask | ui_detail::kKindRectMask)) != 0) {
        object.ForEachComponent([&](Component* c) {
            const std::uint32_t kinds = ui_detail::KindsOf(*c);
            if ((kinds & (ui_detail::kKindCanvasGroup | ui_detail::kKindMask | ui_detail::kKindRectMask)) == 0 ||
                !c->IsActiveAndEnabled()) {
                return;
            }
            if ((kinds & ui_detail::kKindCanvasGroup) != 0) {
                const auto* group = static_cast<const CanvasGroup*>(c);
                // With an inherited alpha of 0.5 and a group alpha of 0.4, the result is 0.2; a
                // group that ignores its parents gives 0.4 and can also turn raycast blocking back
                // on.
                if (group->ignore_parent_groups) {
                    state.alpha = group->alpha;
                    state.blocks_raycasts = group->blocks_raycasts;
                } else {
                    state.alpha *= group->alpha;
                    state.blocks_raycasts = state.blocks_raycasts && group->blocks_raycasts;
                }
            } else if ((kinds & ui_detail::kKindMask) != 0) {
                mask = static_cast<const Mask*>(c);
            } else {
                rect_mask = static_cast<const RectMask2D*>(c);
            }
        });
    }
    if ((all_kinds & ui_detail::kKindGraphic) != 0) {
        object.ForEachComponent([&](Component* c) {
            if ((ui_detail::KindsOf(*c) & ui_detail::kKindGraphic) == 0) {
                return;
            }
            auto* graphic = static_cast<Graphic*>(c);
            if (!graphic->IsActiveAndEnabled()) {
                return;
            }
            if (mask != nullptr && mask->MaskEnabled() && graphic == mask->MaskGraphic() && !mask->show_mask_graphic) {
                // the shape only: it masks, and still takes pointer events
                WalkState hidden = state;
                hidden.alpha = 0;
                visitor.VisitGraphic(*graphic, hidden);
                return;
            }
            visitor.VisitGraphic(*graphic, state);
        });
    }
    // Taken after the groups are applied but before the mask is, so the mask's shape is itself
    // placed under the outer clip and stencil level.
    const WalkState outer = state;
    const bool masking = mask != nullptr && mask->MaskEnabled();
    if (masking) {
        visitor.PushMask(*mask, outer);
        // Besides the stencil, the mask's bounding rectangle narrows the clip, which lets
        // DrawBuilder drop graphics that lie wholly outside it before building their meshes.
        const Rect bounds = RectTransformUtility::ScreenRect(mask->GetRectTransform());
        state.clip = state.clip_enabled ? Intersect(state.clip, bounds) : bounds;
        state.clip_enabled = true;
        ++state.stencil;
    }
    if (rect_mask != nullptr) {
        visitor.PushRectMask(*rect_mask);
        const Rect bounds = rect_mask->ScreenClipRect();
        state.clip = state.clip_enabled ? Intersect(state.clip, bounds) : bounds;
        state.clip_enabled = true;
    }
    // nothing here creates or destroys children (destruction waits for the end of the frame); walking by index
    // stays valid even if a child were added
    for (std::size_t i = 0; i < object.Children().size(); ++i) {
        Walk(*object.Children()[i], state, false, visitor);
    }
    // Popped in the reverse order of the pushes, because the raycast collector keeps both mask
    // kinds on one stack and removes just its last entry.
    if (rect_mask != nullptr) {
        visitor.PopRectMask();
    }
    if (masking) {
        visitor.PopMask(*mask, outer);
    }
}

// The walk starts at the canvas, so the effect of groups above it has to be fetched here. Clip and
// stencil begin empty: a canvas with a list of its own is not clipped by masks above it.
WalkState StartState(const Canvas& canvas)
{
    WalkState state;
    if (const Object* parent = canvas.GetObject().Parent()) {
        state.alpha = CanvasGroup::EffectiveAlpha(*parent);
        state.blocks_raycasts = CanvasGroup::EffectiveBlocksRaycasts(*parent);
    }
    return state;
}

// ------------------------------------------------------------------------------------------------------------
// drawing

class DrawBuilder : public CanvasVisitor
{
public:
    DrawBuilder(UIDrawList& list, const Canvas& canvas) : list_(list), canvas_(canvas) {}

    void VisitGraphic(Graphic& graphic, const WalkState& state) override
    {
        // Counts visited graphics from 0 for each canvas. RaycastCollector counts the same way, so
        // whichever walk ran last leaves the same depths behind.
        graphic.SetDepth(depth_++);
        Append(graphic, state, UIMaskOp::Draw, state.stencil);
    }
    void PushMask(const Mask& mask, const WalkState& outer) override
    {
        // The mask's graphic is emitted again as a shape around its contents. For an outermost
        // mask the push is at level 0, the contents are drawn at level 1 and the pop is at level
        // 1.
        if (Graphic* g = mask.MaskGraphic()) {
            Append(*g, outer, UIMaskOp::PushMask, outer.stencil);
        }
    }
    void PopMask(const Mask& mask, const WalkState& outer) override
    {
        if (Graphic* g = mask.MaskGraphic()) {
            Append(*g, outer, UIMaskOp::PopMask, outer.stencil + 1);
        }
    }

private:
    // Builds one graphic's mesh, moves it into world space, applies its tint and adds it to the
    // list, extending the last command when nothing that matters to drawing differs.
    void Append(Graphic& graphic, const WalkState& state, UIMaskOp op, int stencil)
    {
        const Transform& transform = graphic.GetObject().transform;
        const bool world = canvas_.render_mode == RenderMode::WorldSpace;
        const Matrix4x4& m = transform.LocalToWorldMatrix();
        // a graphic whose rectangle lies wholly outside the clip is not built at all
        if (op == UIMaskOp::Draw && state.clip_enabled && !world) {
            const Rect r = graphic.GetRectTransform().GetRect();
            const Vector3 corners[4] = {
                m.MultiplyPoint3x4({r.XMin(), r.YMin(), 0}), m.MultiplyPoint3x4({r.XMin(), r.YMax(), 0}),
                m.MultiplyPoint3x4({r.XMax(), r.YMax(), 0}), m.MultiplyPoint3x4({r.XMax(), r.YMin(), 0})};
            const Rect bounds = RectTransformUtility::BoundsOfCorners(corners);
            // The comparisons are strict, so a graphic that merely touches the clip's edge is
            // still built.
            if (bounds.XMax() < state.clip.XMin() || bounds.XMin() > state.clip.XMax() ||
                bounds.YMax() < state.clip.YMin() || bounds.YMin() > state.clip.YMax()) {
                return;
            }
        }
        VertexHelper& vh = U().scratch;
        vh.Clear();
        // The absolute value keeps a mirrored transform, with negative x scale, from passing a
        // negative pixel scale.
        const float pixel_scale = world ? 1.0f : std::abs(transform.LossyScale().x);
        graphic.OnPopulateMesh(vh, pixel_scale);
        // Mesh effects run for drawn graphics only; a mask's shape is the plain mesh without them.
        if (op == UIMaskOp::Draw) {
            graphic.GetObject().ForEachComponent([&vh](Component* c) {
                if ((ui_detail::KindsOf(*c) & ui_detail::kKindMeshEffect) != 0 && c->IsActiveAndEnabled()) {
                    static_cast<BaseMeshEffect*>(c)->ModifyMesh(vh);
                }
            });
        }
        if (vh.indices.empty()) {
            return;
        }
        // tint and group alpha as 0..255 multipliers
        const Color tint = graphic.CanvasRendererColor();
        const Color32 factor(Color(tint.r, tint.g, tint.b, tint.a * state.alpha));
        const bool untinted = factor == Color32(255, 255, 255, 255);
        // Adding 127 before the division rounds to the nearest value instead of down: 200 by 128
        // gives (25600 + 127) / 255 = 100. A factor of 255 leaves the value unchanged and 0 gives
        // 0.
        auto scale = [](std::uint8_t value, std::uint8_t by) {
            return static_cast<std::uint8_t>((static_cast<unsigned>(value) * by + 127) / 255);
        };
        // Mesh indices count from 0 within the graphic and are shifted by the vertices already in
        // the list: with 8 vertices present, indices 0..3 become 8..11. It must be read before the
        // vertices are appended.
        const std::uint32_t base = static_cast<std::uint32_t>(list_.vertices.size());
        for (const UIVertex& local : vh.vertices) {
            UIVertex v = local;
            v.position = m.MultiplyPoint3x4(v.position);
            if (!untinted) {
                v.color = Color32(scale(v.color.r, factor.r), scale(v.color.g, factor.g), scale(v.color.b, factor.b),
                                  scale(v.color.a, factor.a));
            }
            list_.vertices.push_back(v);
        }
        const std::uint32_t first = static_cast<std::uint32_t>(list_.indices.size());
        for (const std::uint32_t i : vh.indices) {
            list_.indices.push_back(base + i);
        }
        const TextureRef texture = graphic.MainTexture();
        const FontAtlas* atlas = graphic.Atlas();
        const auto count = static_cast<std::uint32_t>(vh.indices.size());
        if (!list_.commands.empty()) {
            UIDrawCommand& last = list_.commands.back();
            // Only the last command is considered, so batching never changes the drawing order.
            // Mask operations are never merged, and the clip rectangles are compared only when
            // clipping is on, as they mean nothing otherwise. The index check makes sure that the
            // merged range has no gap.
            const bool same = last.op == UIMaskOp::Draw && op == UIMaskOp::Draw && last.texture == texture &&
                              last.font_atlas == atlas && last.clip_enabled == state.clip_enabled &&
                              (!state.clip_enabled || last.clip_rect == state.clip) && last.stencil_level == stencil &&
                              last.first_index + last.index_count == first;
            if (same) {
                last.index_count += count;
                return;
            }
        }
        UIDrawCommand command;
        command.op = op;
        command.texture = texture;
        command.font_atlas = atlas;
        command.clip_enabled = state.clip_enabled;
        command.clip_rect = state.clip;
        command.stencil_level = stencil;
        command.first_index = first;
        command.index_count = count;
        list_.commands.push_back(command);
    }

    UIDrawList& list_;
    const Canvas& canvas_;
    int depth_ = 0;
};

// ------------------------------------------------------------------------------------------------------------
// raycast targets

ScratchVectors<ui_detail::ClipRef>& ClipStacks()
{
    static ScratchVectors<ui_detail::ClipRef> pool;
    return pool;
}

// Callers lease a list of their own from this pool instead of sharing one vector, as target
// collection, layout and drawing each hold theirs while they walk the canvases.
ScratchVectors<Canvas*>& CanvasLists()
{
    static ScratchVectors<Canvas*> pool;
    return pool;
}

class RaycastCollector : public CanvasVisitor
{
public:
    RaycastCollector(ui_detail::RaycastTargets& out, Canvas& canvas) : out_(out), canvas_(canvas) {}

    void VisitGraphic(Graphic& graphic, const WalkState& state) override
    {
        graphic.SetDepth(depth_);
        // A graphic that takes no pointer events still raises the depth below, which keeps the
        // numbers equal to those DrawBuilder gives.
        if (graphic.raycast_target && state.blocks_raycasts) {
            ui_detail::RaycastTarget t;
            t.graphic = &graphic;
            t.canvas = &canvas_;
            t.sort_order = canvas_.sort_order;
            t.depth = depth_;
            // The current mask stack is copied because it changes as the walk goes on. With 3
            // clips stored and 2 masks open, the target gets clip_begin 3 and clip_count 2,
            // meaning clips[3] and clips[4].
            t.clip_begin = static_cast<int>(out_.clips.size());
            t.clip_count = static_cast<int>(stack_->size());
            out_.clips.insert(out_.clips.end(), stack_->begin(), stack_->end());
            out_.targets.push_back(t);
        }
        ++depth_;
    }
    void PushMask(const Mask& mask, const WalkState& outer) override
    {
        (void)outer;
        // Exactly one of the two pointers is set in each entry, and HitsTarget uses that to pick
        // the test. The mask's own graphic was visited before this push, so it is not clipped by
        // its own mask.
        stack_->push_back({&mask, nullptr});
    }
    void PopMask(const Mask& mask, const WalkState& outer) override
    {
        (void)mask;
        (void)outer;
        stack_->pop_back();
    }
    void PushRectMask(const RectMask2D& mask) override { stack_->push_back({nullptr, &mask}); }
    void PopRectMask() override { stack_->pop_back(); }

private:
    ui_detail::RaycastTargets& out_;
    Canvas& canvas_;
    ScratchVectors<ui_detail::ClipRef>::Leased stack_ = ClipStacks().Lease();
    int depth_ = 0;
};

// Goes from parent to child and only records the rectangles whose size changed, leaving callbacks
// to UpdateCanvases. An object without a RectTransform ends the descent, so rectangles below it
// are not synced from here.
void SyncTree(Object& object, std::vector<RectTransform*>& resized)
{
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    rect->SyncTransform();
    if (rect->TakeSizeChange()) {
        resized.push_back(rect);
    }
    for (const auto& child : object.Children()) {
        SyncTree(*child, resized);
    }
}

template <class T> void Register()
{
    ComponentTypes::Register<T>();
}

} // namespace

namespace ui_detail {

// Refills the caller's buffers, so earlier targets and clip indices become invalid. World-space
// canvases contribute no targets.
void CollectRaycastTargets(RaycastTargets& out)
{
    out.targets.clear();
    out.clips.clear();
    auto canvases = CanvasLists().Lease();
    Canvas::DrawingCanvases(*canvases);
    for (Canvas* canvas : *canvases) {
        if (canvas->render_mode == RenderMode::WorldSpace) {
            continue;
        }
        RaycastCollector collector(out, *canvas);
        Walk(canvas->GetObject(), StartState(*canvas), true, collector);
    }
    // topmost last: by sort order, then drawing order (stable keeps canvases of one order apart)
    StableSortInPlace(out.targets,
                      [](const RaycastTarget& a, const RaycastTarget& b) { return a.sort_order < b.sort_order; });
}

// A point hits when the graphic's rectangle, its own location test and every recorded mask accept
// it. The target must come from the same collection as the clips passed in, because clip_begin
// indexes into them; the graphic and masks are raw pointers that must still be alive.
bool HitsTarget(const RaycastTargets& all, const RaycastTarget& target, const Vector2& screen_point)
{
    const Graphic& graphic = *target.graphic;
    if (!RectTransformUtility::RectangleContainsScreenPoint(graphic.GetRectTransform(), screen_point) ||
        !graphic.IsRaycastLocationValid(screen_point)) {
        return false;
    }
    for (int i = 0; i < target.clip_count; ++i) {
        const ClipRef& clip = all.clips[static_cast<std::size_t>(target.clip_begin + i)];
        if (clip.mask != nullptr && !clip.mask->IsRaycastLocationValid(screen_point)) {
            return false;
        }
        if (clip.rect_mask != nullptr && !clip.rect_mask->IsRaycastLocationValid(screen_point)) {
            return false;
        }
    }
    return true;
}

} // namespace ui_detail

void UI::Install()
{
    auto& u = U();
    if (u.installed) {
        return;
    }
    // Set before the work below, so a repeated call returns early and the hooks are not added
    // twice. Reset leaves it set, since the hooks stay in place.
    u.installed = true;
    Input::Install();
    Loop::AddHook(
        FramePhase::Input, [] { EventSystem::Process(); }, EventSystem::kHookOrder);
    Loop::AddHook(
        FramePhase::Draw, [] { UpdateCanvases(); }, kLayoutHookOrder);
    Loop::AddHook(
        FramePhase::Draw, [] { DebugGui::RunFrame(); }, DebugGui::kHookOrder);

    Register<RectTransform>();
    Register<Canvas>();
    Register<CanvasScaler>();
    Register<CanvasGroup>();
    Register<Image>();
    Register<RawImage>();
    Register<Text>();
    Register<TextAdvanced>();
    Register<Mask>();
    Register<RectMask2D>();
    Register<Shadow>();
    Register<Outline>();
    Register<Button>();
    Register<Toggle>();
    Register<ToggleGroup>();
    Register<Slider>();
    Register<Scrollbar>();
    Register<ScrollRect>();
    Register<Dropdown>();
    Register<InputField>();
    Register<LayoutElement>();
    Register<HorizontalLayoutGroup>();
    Register<VerticalLayoutGroup>();
    Register<GridLayoutGroup>();
    Register<ContentSizeFitter>();
}

void UI::Reset()
{
    EventSystem::Reset();
    DebugGui::Reset();
    Sprites::Reset();
    // Replaces the contents of the shared draw data, so a reference obtained earlier from
    // BuildDrawData or LastDrawData now shows an empty result.
    U().draw_data = UIDrawData{};
    RectTransform::InvalidateAll();
}

// Works in passes over all canvases: scaling, layout and transforms, size callbacks, then
// selectable transitions. Finishing each pass first means that a callback on one canvas finds the
// others already laid out.
void UI::UpdateCanvases()
{
    auto drawing = CanvasLists().Lease();
    Canvas::DrawingCanvases(*drawing);
    const std::vector<Canvas*>& canvases = *drawing;
    for (Canvas* canvas : canvases) {
        // Nested canvases are skipped here and in the layout pass, as they are covered by the tree
        // of their root canvas.
        if (!canvas->IsRootCanvas()) {
            continue;
        }
        if (CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>();
            scaler != nullptr && scaler->IsActiveAndEnabled()) {
            scaler->Handle();
        }
    }
    RectTransform::InvalidateAll();
    static ScratchVectors<RectTransform*> resized_lists;
    auto resized_lease = resized_lists.Lease();
    std::vector<RectTransform*>& resized = *resized_lease;
    for (Canvas* canvas : canvases) {
        if (!canvas->IsRootCanvas()) {
            continue;
        }
        RectTransform& root = canvas->GetRectTransform();
        // The root is synced before the rebuild so that layout starts from its current rectangle;
        // SyncTree then visits it again with its descendants to write out what the rebuild
        // changed.
        root.SyncTransform();
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        SyncTree(canvas->GetObject(), resized);
    }
    for (RectTransform* rect : resized) {
        // A callback may destroy the object it is raised for. The reference is tested after
        // Invoke, and the component loop is skipped when the rectangle is gone.
        const Ref<RectTransform> alive(rect);
        rect->dimensions_changed.Invoke();
        if (!alive) {
            continue;
        }
        for (Component* c : rect->GetObject().AllComponents()) {
            if ((ui_detail::KindsOf(*c) & ui_detail::kKindBehaviour) != 0 && c->IsActiveAndEnabled()) {
                static_cast<UIBehaviour*>(c)->OnRectTransformDimensionsChange();
            }
        }
    }
    for (Selectable* s : Selectable::AllSelectables()) {
        if (s->IsActiveAndEnabled()) {
            s->UpdateTransition();
        }
    }
}

// Refills the one shared result, so the reference returned earlier shows the new contents. It
// reads transforms as they are and does not run layout.
const UIDrawData& UI::BuildDrawData()
{
    auto& u = U();
    FontAtlas& atlas = FontAtlas::Shared();
    // an atlas that grew or was emptied while the lists were built moved earlier glyphs: build once more
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Both values are noted before the walk, because building text meshes can add glyphs to
        // the atlas. If either differs afterwards, texture coordinates written early in the pass
        // may be stale; the second pass starts with those glyphs already requested once. There is
        // no third pass.
        const int width = atlas.Width();
        const int resets = atlas.ResetCount();
        UIDrawData& data = u.draw_data;
        data.screen_width = Screen::width;
        data.screen_height = Screen::height;
        data.frame = Time::frame_count;
        auto canvases = CanvasLists().Lease();
        Canvas::DrawingCanvases(*canvases);
        // the lists of the last frame are refilled, keeping what their vectors hold
        data.lists.resize(canvases->size());
        // List i belongs to canvas i, so the lists keep the order in which DrawingCanvases
        // returned the canvases.
        for (std::size_t i = 0; i < canvases->size(); ++i) {
            Canvas* canvas = (*canvases)[i];
            UIDrawList& list = data.lists[i];
            list.vertices.clear();
            list.indices.clear();
            list.commands.clear();
            list.canvas_name = canvas->GetObject().Name().c_str();
            list.sort_order = canvas->sort_order;
            list.world_space = canvas->render_mode == RenderMode::WorldSpace;
            DrawBuilder builder(list, *canvas);
            Walk(canvas->GetObject(), StartState(*canvas), true, builder);
        }
        if (atlas.Width() == width && atlas.ResetCount() == resets) {
            break;
        }
    }
    return u.draw_data;
}

// Returns the stored result without rebuilding it; it is empty before the first build and after
// Reset.
const UIDrawData& UI::LastDrawData()
{
    return U().draw_data;
}

Object* UI::CreateObject(std::string name, Transform* parent)
{
    // Only one branch runs, so the name is moved from once.
    Object* object = parent != nullptr ? Object::Create(std::move(name), *parent) : Object::Create(std::move(name));
    object->AddComponent<RectTransform>();
    return object;
}

Canvas* UI::CreateCanvas(std::string name, int sort_order)
{
    Object* object = CreateObject(std::move(name));
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sort_order = sort_order;
    // Syncs the new rectangle at once, so the caller need not wait for the next UpdateCanvases.
    object->GetComponent<RectTransform>()->SyncTransform();
    return canvas;
}

} // namespace engine
