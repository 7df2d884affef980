#pragma once
// Registers the component types of the buildings and their interiors, the scene utilities and the interactive world
// objects. Call once at program start, before the first scene.

namespace TQ {

void RegisterBuildingsComponents();

} // namespace TQ
