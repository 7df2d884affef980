#pragma once
// The registration of game/core: its component types (so that templates and scenes create them by name) and the
// start-up hooks of its static services (localisation tables, cached asset loader, event bus). Call once at program
// start, before the first scene; calling it again only registers again. Tests call it after engine::Loop::Reset().

namespace TQ {

void RegisterCoreComponents();
// The loaders of the asset kinds that core's records name by key: sound clips and sprites (part of the above).
void RegisterCoreAssetLoaders();

} // namespace TQ
