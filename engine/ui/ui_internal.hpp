#pragma once
// Shared between the UI's own sources: the walk over canvases that drawing and pointer hits both use. Not for
// game code.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Canvas;
class Component;
class Graphic;
class Mask;
class RectMask2D;

namespace ui_detail {

// What a component is to the UI, found once per component type: the walks over every UI object each frame test
// these bits instead of casting every component to every UI interface.
enum KindBits : std::uint32_t
{
    kKindRectTransform = 1 << 0,
    kKindCanvas = 1 << 1,
    kKindCanvasGroup = 1 << 2,
    kKindMask = 1 << 3,
    kKindRectMask = 1 << 4,
    kKindGraphic = 1 << 5,
    kKindMeshEffect = 1 << 6,
    kKindLayoutElement = 1 << 7,
    kKindLayoutGroup = 1 << 8,
    kKindLayoutSelfController = 1 << 9,
    kKindLayoutIgnorer = 1 << 10,
    kKindBehaviour = 1 << 11,
};
std::uint32_t KindsOf(const Component& component);

// a mask a raycast target lies inside
struct ClipRef
{
    const Mask* mask = nullptr;
    const RectMask2D* rect_mask = nullptr;
};

struct RaycastTarget
{
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sort_order = 0;
    int depth = 0;
    // the masks above it: clips[clip_begin .. clip_begin + clip_count)
    int clip_begin = 0;
    int clip_count = 0;
};

struct RaycastTargets
{
    // in drawing order; the last is on top
    std::vector<RaycastTarget> targets;
    std::vector<ClipRef> clips;
};

void CollectRaycastTargets(RaycastTargets& out);
bool HitsTarget(const RaycastTargets& all, const RaycastTarget& target, const Vector2& screen_point);

} // namespace ui_detail
} // namespace engine
