#pragma once
// Declared ahead: the horse, a four-legged animal that can be ridden and harnessed; it comes with the animals' own
// code. Per scene.

#include "world/sc_animal_4l.hpp"

namespace TQ {

class SC_Horse : public SC_Animal_4L
{
    KV_COMPONENT(SC_Horse, SC_Animal_4L)
};

} // namespace TQ
