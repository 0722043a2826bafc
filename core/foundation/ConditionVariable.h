#pragma once

#include <condition_variable>

namespace mireo {

class Mutex;

// Condition variable used together with a Mutex; waits without a time-out.
class ConditionVariable {
public:
    ConditionVariable() = default;
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    // The constructor initialises; kept for callers that initialise in place.
    void Init() {}

    // Releases one level of the mutex the caller holds once, sleeps until
    // woken (spurious wake-ups possible), re-enters the mutex. Always true.
    bool Wait(Mutex& mutex);
    void WakeOne() { variable.notify_one(); }
    void WakeAll() { variable.notify_all(); }

private:
    std::condition_variable_any variable;
};

} // namespace mireo
