#pragma once
// SO_Clothes_Info: a catalogue entry of a piece of clothing (collection Clothes): how it is worn on the body.
// In the catalogue file an entry is read as clothing when it carries "$type": "SO_Clothes_Info".

#include <vector>

#include "core/so_object_info.hpp"

namespace TQ {

class SO_Clothes_Info : public SO_Object_Info
{
public:
    static constexpr std::string_view kTypeName = "SO_Clothes_Info";

    // the piece deforms with the body's skeleton
    bool skinned = false;
    // the slot it occupies (SC_Man::EnumClothes: shirt 0, pants 1, shoes 2, hat 3, tie 4)
    int clothes_type = 0;
    // the torso body part it needs (SC_Man::EnumTorsoType: empty 0, full 1, chest 2, neck 3)
    int torso_type = 0;
    // humanoid bone a piece that does not deform is attached to (the animation system's bone number)
    int bone = 0;
    // the body parts hidden while it is worn (SC_Man::EnumBodyPart values)
    std::vector<int> deactivate_parts;

    KV_FIELDS_DERIVED(SO_Clothes_Info, SO_Object_Info, skinned, clothes_type, torso_type, bone, deactivate_parts)

    bool IsClothes() const override { return true; }
};

} // namespace TQ
