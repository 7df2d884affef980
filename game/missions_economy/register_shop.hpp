#pragma once
// The component types of the shops and their scene pieces (establishments, item boxes, trigger volumes, map
// markers, preview stages, the lighting object). Call once at program start, before the first scene.

namespace TQ {

void RegisterShopComponents();

} // namespace TQ
