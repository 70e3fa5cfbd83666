#include "navigation/router_run_queue.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <exception>

namespace router_detail {

RunQueue::RunQueue(Hooks hooks)
    : _hooks(std::move(hooks))
{ }

void RunQueue::run(NavigationStep step, std::function<void()> navigation)
{
    _waiting.emplace_back(step, std::move(navigation));
    if (_busy)
        return;
    _busy = true;
    while (!_waiting.empty()) {
        auto [kind, next] = std::move(_waiting.front());
        _waiting.pop_front();
        _step = kind;
        if (_hooks.starting)
            _hooks.starting();
        try {
            next();
        } catch (...) {
            debugPrint(
                QStringLiteral("[Router] Navigation failed: ") + describeException(std::current_exception()));
        }
        if (_hooks.finished && !_hooks.finished(_step))
            return;
    }
    _busy = false;
}

} // namespace router_detail
