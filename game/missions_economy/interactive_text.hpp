#pragma once
// InteractiveText: the text-template record of missions and dialogues (elements of plain, localised or random
// localised texts with symbol inserts). Declared here for the records that hold one; its elements and their
// rendering come with the text templates.

#include <string>

#include "engine/data/reflect.hpp"

namespace TQ {

class InteractiveText
{
public:
    virtual ~InteractiveText() = default;

    KV_FIELDS(InteractiveText)

    // the text of every element in order, each followed by a blank (empty for no elements)
    virtual std::string GetText() const { return {}; }
};

} // namespace TQ
