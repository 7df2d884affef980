#pragma once
// A screen of 1280x720, a scripted input source and a root canvas, with helpers that build UI objects.

#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

class UiTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::UI::Install();
        engine::UI::Reset();
        engine::Input::Reset();
        engine::Screen::Reset();
        script = &engine::Input::UseScriptedSource();
        canvas = engine::UI::CreateCanvas("Canvas");
    }
    void TearDown() override
    {
        engine::Screen::Reset();
        engine::UI::Reset();
        EngineTest::TearDown();
    }

    engine::RectTransform& Root() const { return *canvas->GetComponent<engine::RectTransform>(); }

    // A rectangle under parent (the canvas by default) with both anchors at anchor, placed by pivot.
    engine::RectTransform* MakeRect(const char* name, engine::Vector2 anchor, engine::Vector2 position,
                                    engine::Vector2 size, engine::RectTransform* parent = nullptr)
    {
        engine::Object* o = engine::UI::CreateObject(name, &(parent ? parent : &Root())->GetObject().transform);
        auto* rect = o->GetComponent<engine::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    // The same with an image that takes pointer events.
    engine::Image* ImageAt(const char* name, engine::Vector2 position, engine::Vector2 size,
                           engine::RectTransform* parent = nullptr)
    {
        engine::RectTransform* rect = MakeRect(name, {0, 0}, position, size, parent);
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(position);
        return rect->GetObject().AddComponent<engine::Image>();
    }

    // A press, moves and a release of the left mouse button, one frame each.
    void MouseDrag(std::initializer_list<engine::Vector2> points)
    {
        auto it = points.begin();
        script->MouseDown(0, *it);
        script->NextFrame();
        for (++it; it != points.end(); ++it) {
            script->MouseMove(*it);
            script->NextFrame();
        }
        script->MouseUp(0, *(points.end() - 1));
        script->NextFrame();
        Frames(static_cast<int>(points.size()) + 1);
    }

    void Click(engine::Vector2 at) { MouseDrag({at}); }

    engine::ScriptedInputSource* script = nullptr;
    engine::Canvas* canvas = nullptr;
};

// World corners 0 (bottom-left) and 2 (top-right) as a rectangle.
inline engine::Rect ScreenRectOf(const engine::RectTransform& rect)
{
    engine::Vector3 c[4];
    rect.GetWorldCorners(c);
    return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

} // namespace kvtest
