#pragma once
// The screen the game draws to: the window's drawable area in pixels, its density, the safe area (the part not
// covered by notches and rounded corners) and its orientation. The window runner writes it; headless runs and
// tests keep or set the defaults. Shared by rendering (cameras without a target texture) and the UI (canvas
// scaling, safe-area panels).

#include "engine/core/math.hpp"

namespace engine {

enum class ScreenOrientation
{
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

struct Screen
{
    static int width;
    static int height;
    // dots per inch; 0 when the platform does not know
    static float dpi;
    static bool full_screen;
    static ScreenOrientation orientation;

    // The safe area in pixels; the whole screen unless set.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);

    static void SetSize(int new_width, int new_height);
    // 1280x720 landscape at 96 dpi, the whole screen safe.
    static void Reset();

private:
    static bool safe_area_set_;
    static Rect safe_area_;
};

} // namespace engine
