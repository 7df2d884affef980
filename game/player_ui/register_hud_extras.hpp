#pragma once
// The registration of the HUD's passing information (notifications, one-time hints, chat, frame counter), the
// world markers and the direction arrow, the small UI behaviours and the gameplay screen effects of the main
// camera (grey screen, drunk effect), so that templates and scenes create them by name. Call once at program
// start, after the engine modules are installed and before the first scene.

namespace TQ {

void RegisterHudExtrasComponents();

} // namespace TQ
