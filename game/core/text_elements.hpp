#pragma once
// TextElements: a text template with nothing added; dialogue speeches and mission tips hold their texts in it.

#include "engine/data/reflect.hpp"
#include "missions_economy/interactive_text.hpp"

namespace TQ {

class TextElements : public InteractiveText
{
public:
    KV_FIELDS_DERIVED(TextElements, InteractiveText)
};

} // namespace TQ
