#pragma once
// Registers the component types of the traffic graphs and of the population manager (World, SC_Traffic_Points,
// SC_Traffic_Collider). Call once at program start, before the first scene.

namespace TQ {

void RegisterTrafficComponents();

} // namespace TQ
