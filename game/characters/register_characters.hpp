#pragma once
// The registration of game/characters: its component types (so that templates and scenes create them by name) and
// the state behaviours of the animation assets (SetBool, SetInt, SetEvent). Call once at program start, after the
// engine modules are installed and before the first scene; calling it again only registers again.

namespace TQ {

void RegisterCharacterComponents();

} // namespace TQ
