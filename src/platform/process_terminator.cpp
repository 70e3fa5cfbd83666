#include "platform/process_terminator.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::shared_ptr<ProcessTerminator>& terminatorSlot()
{
    static std::shared_ptr<ProcessTerminator> terminator;
    return terminator;
}
} // namespace

ProcessTerminator& ProcessTerminator::instance()
{
    auto& terminator = terminatorSlot();
    if (!terminator)
        terminator = std::make_shared<SystemProcessTerminator>();
    return *terminator;
}

void ProcessTerminator::setInstance(std::shared_ptr<ProcessTerminator> terminator)
{
    terminatorSlot() = std::move(terminator);
}

void SystemProcessTerminator::terminate()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

void FakeProcessTerminator::terminate()
{
    ++_calls;
    if (!_failure.isEmpty())
        throw ProcessTerminationError(_failure.toStdString());
}
