#pragma once
// A 1280x720 screen with a root canvas and scripted input (the engine's UI fixture), the HUD's component types
// registered, and helpers that build one HUD element on an image that takes pointer events.

#include <string>

#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "player_ui/register_hud.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace kvtest {

class HudTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        TQ::RegisterHudComponents();
    }

    // an element of type T on a 200x200 image with its lower-left corner at position (screen pixels, y up)
    template <class T> T* Element(const char* name, engine::Vector2 position = {100, 100})
    {
        engine::Image* image = ImageAt(name, position, {200, 200});
        return image->GetObject().template AddComponent<T>();
    }

    // touches: script->touch_screen, and the mouse absent, so that the pointers are fingers
    void UseTouches()
    {
        script->touch_screen = true;
        script->mouse_present = false;
    }
};

} // namespace kvtest
