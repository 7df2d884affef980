#pragma once
// The touch HUD's component types: the HUD, its input elements and the widgets it drives.

namespace TQ {

void RegisterHudComponents();

} // namespace TQ
