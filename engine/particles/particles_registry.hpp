#pragma once
// The enabled particle systems, stepped by the particle module's frame hook (internal to engine/particles).

#include <vector>

namespace engine {

class ParticleSystem;

namespace detail {
void RegisterSystem(ParticleSystem* system);
void UnregisterSystem(ParticleSystem* system);
const std::vector<ParticleSystem*>& Systems();
} // namespace detail

} // namespace engine
