#pragma once

#include <pthread.h>

namespace mireo {

class Mutex;

// Condition variable used together with a Mutex; waits without a time-out.
class ConditionVariable {
public:
    ConditionVariable() = default;
    ~ConditionVariable() { pthread_cond_destroy(&variable); }
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    // The constructor initialises; kept for callers that initialise in place.
    void Init() {}

    // Releases one level of the mutex the caller holds once, sleeps until
    // woken (spurious wake-ups possible), re-enters the mutex. Always true.
    bool Wait(Mutex& mutex);
    void WakeOne() { pthread_cond_signal(&variable); }
    void WakeAll() { pthread_cond_broadcast(&variable); }

private:
    pthread_cond_t variable = PTHREAD_COND_INITIALIZER;
};

} // namespace mireo
