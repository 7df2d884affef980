#pragma once
// The registration of the core's scene flow, options, saves and world hub: its component types (so that templates and
// scenes create them by name), the forward pieces of later subsystems that the scenes already carry, and the start-up
// hook of the scene clean-up. Call once at program start, before the first scene (with RegisterCoreComponents);
// tests call it after engine::Loop::Reset(), which forgets start-up hooks and scene notifications.

namespace TQ {

void RegisterCoreFlowComponents();

} // namespace TQ
