#pragma once
// ClassMarker: the settings of the floating world marker that a pickup or a mission character may show.

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_3D_Marker;

class ClassMarker
{
public:
    // index of the marker template; 0 or less means no marker
    int marker = 0;
    // scale given to the marker when above 0
    float size = 1.0f;
    // distance below which the marker hides, handed to the marker when it is created
    float hide_distance = 2.0f;
    // offset from the target's position
    engine::Vector3 offset;
    // the live marker, once created (run time)
    engine::Ref<SC_3D_Marker> current_marker;

    KV_FIELDS(ClassMarker, marker, size, hide_distance, offset)

    bool HasMarker() const { return marker > 0; }
};

} // namespace TQ
