/*
 * The safe area in pixels is turned into anchors given as fractions of the screen, and this is
 * repeated whenever the area or the screen size differs from the values last recorded.
 */
#include "player_ui/ui_safe_area.hpp"

#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"

void UI_Safe_Area::Awake()
{
    rectTransform = GetObject().GetComponent<engine::RectTransform>();
    ApplySafeArea();
}

void UI_Safe_Area::Update()
{
    const engine::Rect area = engine::Screen::SafeArea();
    if (area != lastSafeArea || engine::Screen::width != lastScreenSize[0] ||
        engine::Screen::height != lastScreenSize[1]) {
        ApplySafeArea();
    }
}

void UI_Safe_Area::ApplySafeArea()
{
    const engine::Rect area = engine::Screen::SafeArea();
    // Recorded before the early return, so a screen without a size is not retried until something
    // changes.
    lastSafeArea = area;
    lastScreenSize[0] = engine::Screen::width;
    lastScreenSize[1] = engine::Screen::height;
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr || engine::Screen::width <= 0 || engine::Screen::height <= 0) {
        return;
    }
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // On a 2000 x 1000 screen, an area at x 100, y 0 of 1800 x 1000 gives anchors (0.05, 0) and
    // (0.95, 1).
    rect->SetAnchors(engine::Vector2(area.x / w, area.y / h),
                     engine::Vector2((area.x + area.width) / w, (area.y + area.height) / h));
}
