/*
 * Holds the process-wide screen state as plain statics, so readers and writers share one copy.
 */
#include "engine/core/screen.hpp"

namespace engine {

int Screen::width = 1280;
int Screen::height = 720;
float Screen::dpi = 96.0f;
bool Screen::full_screen = false;
ScreenOrientation Screen::orientation = ScreenOrientation::LandscapeLeft;
bool Screen::safe_area_set_ = false;
Rect Screen::safe_area_;

// Until an area is set, the result is computed per call and follows later size changes.
Rect Screen::SafeArea()
{
    if (!safe_area_set_) {
        return Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    }
    return safe_area_;
}

void Screen::SetSafeArea(const Rect& area)
{
    safe_area_ = area;
    safe_area_set_ = true;
}

// Zero or negative sizes become 1, so 0x720 is stored as 1x720.
void Screen::SetSize(int new_width, int new_height)
{
    width = new_width > 0 ? new_width : 1;
    height = new_height > 0 ? new_height : 1;
}

void Screen::Reset()
{
    width = 1280;
    height = 720;
    dpi = 96.0f;
    full_screen = false;
    orientation = ScreenOrientation::LandscapeLeft;
    safe_area_set_ = false;
    safe_area_ = Rect();
}

} // namespace engine
