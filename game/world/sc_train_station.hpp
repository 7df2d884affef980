#pragma once
// SC_Train_Station: a place on the track where the train may stop. When the train's controller comes within
// stop_distance, a roll decides: the station holds the train for stop_time and then lets it pass for another
// stop_time (so that it can leave the stop distance), or, when the roll fails, it lets the train pass for stop_time.
// Per scene.

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Train_Controller;

class SC_Train_Station : public engine::Component
{
    KV_COMPONENT(SC_Train_Station, engine::Component)

public:
    // how near the train's controller must come, in units
    float stop_distance = 10.0f;
    // seconds of a stop, and of the passing time after it
    float stop_time = 30.0f;
    // percent chance that the train stops when it comes near
    int stop_probability = 100;
    // the train is held here
    bool activate = false;
    // the station lets the train pass
    bool blocked = false;
    // seconds in the current held or passing time
    float timer = 0.0f;

    KV_FIELDS(SC_Train_Station, stop_distance, stop_time, stop_probability, activate, blocked, timer)

    // the train must stop here now
    bool CheckStation(const SC_Train_Controller* train);
    // ends the current held or passing time at once (held -> passing, passing -> free)
    void Reset();
    void Update() override;
};

} // namespace TQ
