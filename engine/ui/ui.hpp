#pragma once
// The UI module's entry points: its install (frame hooks, component types), the update that lays out every
// canvas, and the draw data a renderer reads.
//
// Each frame: in the input phase, after the input hook, the event system routes pointer events; in the draw
// phase the canvases are scaled to the screen, their layouts rebuilt and their rectangles written into the
// transforms (dimension-changed callbacks run here), then the immediate-mode panels record their calls. The
// window's renderer then calls BuildDrawData() and draws the lists in order, and the panels over them.

#include <string>

#include "engine/ui/draw_data.hpp"

namespace engine {

class Canvas;
class Object;
class Transform;

class UI
{
public:
    // Idempotent: installs the input module, adds the UI's hooks once and registers its component types.
    static void Install();
    // Pointers, selection, panels and sprite hooks back to the start (tests).
    static void Reset();

    // Scales the canvases to the screen, rebuilds their layouts, writes rectangles into transforms and raises
    // dimension-changed callbacks; the draw hook runs it every frame.
    static void UpdateCanvases();
    // The triangles of every canvas in drawing order, as of now. Valid until the next call.
    static const UIDrawData& BuildDrawData();
    static const UIDrawData& LastDrawData();

    // A new UI object (with its rectangle) under a parent, or at the root of the active scene.
    static Object* CreateObject(std::string name, Transform* parent = nullptr);
    // A new screen-space canvas at the root of the active scene.
    static Canvas* CreateCanvas(std::string name = "Canvas", int sort_order = 0);

    // hook order in FramePhase::Draw: before renderers draw (they use order 0 and above)
    static constexpr int kLayoutHookOrder = -100;
};

} // namespace engine
