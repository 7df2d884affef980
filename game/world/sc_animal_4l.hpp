#pragma once
// Declared ahead: the four-legged animal (legs, feet and gaits); it comes with the animals' own code. Per scene.

#include "world/sc_animal.hpp"

namespace TQ {

class SC_Animal_4L : public SC_Animal
{
    KV_COMPONENT(SC_Animal_4L, SC_Animal)
};

} // namespace TQ
