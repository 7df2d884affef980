/*
 * Compares one object's child count with a set number each frame and switches another object to
 * match.
 */
#include "world/sc_transform_functions.hpp"

#include "engine/core/transform.hpp"

namespace TQ {

bool SC_Transform_Functions::Holds(EnumCompare compare, int count, int against)
{
    switch (compare) {
    case EnumCompare::EqualsTrue:
        return count == against;
    case EnumCompare::NotEqualsFalse:
        return count != against;
    case EnumCompare::Less:
        return count < against;
    case EnumCompare::Greater:
        return count > against;
    }
    // A compare value outside the enum meets nothing, so the object is hidden.
    return false;
}

void SC_Transform_Functions::Update()
{
    engine::Object* edit = AC_edit.Get();
    const engine::Object* counted = AC_target.Get();
    // With either reference empty, the edited object keeps its last state.
    if (edit == nullptr || counted == nullptr) {
        return;
    }
    const bool shown = Holds(AC_compare, counted->transform.ChildCount(), AC_child_count);
    if (edit->ActiveSelf() != shown) {
        edit->SetActive(shown);
    }
}

} // namespace TQ
