#pragma once
// LocText: the serialisable reference (block, line) to a localised text that editor data and records hold in
// place of a text. An empty block means no text.

#include <string>

#include "engine/data/reflect.hpp"

namespace TQ {

class LocText
{
public:
    LocText() = default;
    LocText(std::string block_name, int line_number) : block(std::move(block_name)), line(line_number) {}

    std::string block;
    int line = 0;

    KV_FIELDS(LocText, block, line)

    // the text in the current language (SC_Localization::Get), or the empty text for an empty block
    std::string Text() const;
    bool IsEmpty() const { return block.empty(); }
    std::string ToString() const { return Text(); }
    explicit operator std::string() const { return Text(); }
    // the text of an optional reference: the empty text for none
    static std::string TextOf(const LocText* text) { return text == nullptr ? std::string() : text->Text(); }

    bool operator==(const LocText&) const = default;
};

} // namespace TQ
