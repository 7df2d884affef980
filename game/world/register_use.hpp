#pragma once
// Registers the component types of the use of objects (SC_Use, SC_Use_Object, SC_Use_Trigger, SC_Door) and of the
// vehicles (SC_Vehicle, SC_Rider, the train and its stations). Call once at program start, before the first scene.

namespace TQ {

void RegisterUseComponents();

} // namespace TQ
