#pragma once
// Declared ahead: the four-legged animal (legs, feet and gaits); it comes with the animals' own code. Per scene.

#include "core/class_stamina.hpp"
#include "engine/core/ref.hpp"
#include "world/sc_animal.hpp"

namespace TQ {

class SC_Harness;

class SC_Animal_4L : public SC_Animal
{
    KV_COMPONENT(SC_Animal_4L, SC_Animal)

public:
    ClassStamina stamina;
    // reins and harness points of a horse
    engine::Ref<SC_Harness> harness;
};

} // namespace TQ
