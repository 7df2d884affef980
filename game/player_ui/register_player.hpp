#pragma once
// The player controller's, the camera rig's and the spawns' component types, for scenes and templates.

namespace TQ {

void RegisterPlayerComponents();

} // namespace TQ
