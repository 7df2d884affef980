#pragma once
// Declared ahead: one row of the hub's animal-kind table (name, footstep row, sound slots), read by the animals,
// which come with the world's own code. Editor data of the hub.

#include <string>
#include <vector>

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassAnimalType
{
public:
    class ClassSound
    {
    public:
        std::string name;
        // index into the animal's clip arrays; negative means no sound
        int sound = -1;

        KV_FIELDS(ClassSound, name, sound)
    };

    std::string name;
    // the row of the footstep sound table
    int step_type = 0;
    // slot 0 the roar, 1 the charge or flight call, 2 the death cry
    std::vector<ClassSound> sounds;

    KV_FIELDS(ClassAnimalType, name, step_type, sounds)
};

} // namespace TQ
