#include "system/windows_hard_exit.h"

#include "platform/process_terminator.h"

#include <string>
#include <thread>

void WindowsHardExit::terminate()
{
    terminate(ProcessTerminator::instance(), std::chrono::seconds(1));
}

void WindowsHardExit::terminate(ProcessTerminator& terminator, std::chrono::milliseconds waitPerTry)
{
    try {
        terminator.terminate();
    } catch (const std::exception& e) {
        throw HardExitError(std::string("TerminateProcess failed (") + e.what() + ").");
    }
    for (int i = 0; i < stillAliveTries; ++i)
        std::this_thread::sleep_for(waitPerTry);
    throw HardExitError("TerminateProcess accepted the call but the process is still alive after 30s.");
}
