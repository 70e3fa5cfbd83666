#pragma once

#include <chrono>
#include <stdexcept>

class ProcessTerminator;

// The process could not be ended; the caller logs what() and falls back to
// closing the window.
class HardExitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the process at once, without the application's shutdown, so that the
// installer the self-update just started can replace the application.
class WindowsHardExit {
public:
    // Never returns normally. When ending is refused it throws HardExitError
    // "TerminateProcess failed (" + reason + ")."; when ending was accepted
    // but the process still runs, it waits one second at a time, 30 times,
    // blocking the thread, then throws "TerminateProcess accepted the call
    // but the process is still alive after 30s.".
    static void terminate();

    // The same with a given terminator and wait per try (tests).
    static void terminate(ProcessTerminator& terminator, std::chrono::milliseconds waitPerTry);

    static constexpr int stillAliveTries = 30;
};
