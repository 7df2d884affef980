#pragma once
// The registration of the window manager, the window classes and the widgets they are built from, so that the world
// scene and the window templates create them by name. Called by RegisterHudExtrasComponents (every program that
// shows the HUD shows its windows too).

namespace TQ {

void RegisterWindowsComponents();

} // namespace TQ
