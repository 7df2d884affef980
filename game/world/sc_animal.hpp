#pragma once
// Declared ahead: the animal unit; its brain and locomotion come with the world's own code. Per scene.

#include "characters/sc_unit.hpp"
#include "core/class_move.hpp"

namespace TQ {

enum class EnumAnimalType : int
{
    All = 0,
    Horse = 1,
    Deer = 2,
    Bird = 3,
    Crocodile = 4,
    Boar = 5,
    Bear = 6,
    Buffalo = 7,
    Wolf = 8,
};

class SC_Animal : public SC_Unit
{
    KV_COMPONENT(SC_Animal, SC_Unit)

public:
    // speed levels and the control input (a rider's or a wagon's shared input while it pulls or carries)
    ClassMove move;
    // made by the world population and removable by it by distance
    bool in_traffic = false;
};

} // namespace TQ
