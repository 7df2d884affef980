#pragma once
// Registers the component types of the animals (SC_Animal, SC_Animal_4L, SC_Horse, SC_Bird, SC_Animal_AI, the
// animated model's relays, the feet, the bone holders, the player's horse follower). Call once at program start,
// before the first scene.

namespace TQ {

void RegisterAnimalComponents();

} // namespace TQ
