#pragma once
// ClassTimerSimple: a plain countdown; a timer of 0 is idle. A countdown that lands exactly on 0 completes like
// one that passes below 0: it is kept as a negative zero until the call that reports it.

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassTimerSimple
{
public:
    float time = 5.0f;
    // seconds left; 0 idle, below 0 (or negative zero) run down and not yet reported
    float timer = 0.0f;

    KV_FIELDS(ClassTimerSimple, time, timer)

    // sets time and timer to the duration
    void Start(float duration);
    // timer = time
    void Restart();
    // timer = 0 (idle)
    void Reset();
    // run down: true, and timer becomes time with restart, else 0; counting: subtracts the frame time, false;
    // idle: false
    bool Completed(bool restart);
    // idle or run down: true (a run-down timer becomes idle); counting: subtracts the frame time, false
    bool Finished();
    // idle (exactly 0, not run down)
    bool IsIdle() const;

private:
    // subtracts the frame time, keeping a landing on exactly 0 apart from idle
    void CountDown();
    bool IsRunDown() const;
};

} // namespace TQ
