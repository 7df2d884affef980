#pragma once
// SC_Horse: the four-legged animal of every horse; it adds nothing of its own and marks the player's horse and the
// wagon's horse slots. Per scene.

#include "world/sc_animal_4l.hpp"

namespace TQ {

class SC_Horse : public SC_Animal_4L
{
    KV_COMPONENT(SC_Horse, SC_Animal_4L)

public:
    KV_FIELDS_DERIVED(SC_Horse, SC_Animal_4L)
};

} // namespace TQ
