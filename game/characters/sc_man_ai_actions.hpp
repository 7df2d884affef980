#pragma once
// Declared ahead: the action-tree brain and its action records, which a character template may carry; the brain
// comes with the characters' code. Editor data (character templates) and per scene (the brain).

#include <string>

#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Man_AI_Actions
{
public:
    // one action of the tree
    class ClassAction
    {
    public:
        // label for the editor
        std::string name;

        KV_FIELDS(ClassAction, name)
    };
};

} // namespace TQ
