#include "workspace/frame_safe_notifier.h"

#include "base/after_frame.h"
#include "workspace/frame_phase.h"

FrameSafeNotifier::FrameSafeNotifier(QObject* context, std::function<void()> notifyListeners)
    : _context(context)
    , _notifyListeners(std::move(notifyListeners))
{
    FramePhase::ensureTracking();
}

void FrameSafeNotifier::notify()
{
    if (_disposed)
        return;
    if (!FramePhase::isBuilding()) {
        _notifyListeners();
        return;
    }
    if (_pending || !_context)
        return;
    _pending = true;
    afterFrame(_context, [this] {
        _pending = false;
        if (!_disposed)
            _notifyListeners();
    });
}

void FrameSafeNotifier::dispose()
{
    _disposed = true;
}
