#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

// The process could not be ended; the caller falls back to an ordinary exit.
class ProcessTerminationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the own process at once, without the application's shutdown (no
// destructors, no exit handlers, no event-loop shutdown). Used by the
// self-update right after it started the installer.
class ProcessTerminator {
public:
    virtual ~ProcessTerminator() = default;

    // Ends the process with exit code 0. An implementation that cannot end
    // the process throws ProcessTerminationError.
    virtual void terminate() = 0;

    // The terminator the application uses (SystemProcessTerminator unless a
    // test installed another).
    static ProcessTerminator& instance();
    static void setInstance(std::shared_ptr<ProcessTerminator> terminator);
};

// Ends the process through std::_Exit(0): the kernel closes the files and
// reclaims the memory; processes started detached (the installer) keep
// running. Buffered standard output and error are flushed first, so the last
// log lines are not lost. Never returns.
class SystemProcessTerminator : public ProcessTerminator {
public:
    [[noreturn]] void terminate() override;
};

// Records calls instead of ending the process (tests). With a failure set,
// terminate() throws ProcessTerminationError with that message; otherwise it
// returns, and the caller behaves as if the process were ending.
class FakeProcessTerminator : public ProcessTerminator {
public:
    void terminate() override;

    int calls() const { return _calls; }
    void setFailure(const QString& message) { _failure = message; }

private:
    int _calls = 0;
    QString _failure;
};
