#include "studio/studio_crash_recovery_handle.h"

void StudioCrashRecoveryHandle::reportCrash() const
{
    if (_owner && _onCrash)
        _onCrash();
}

void StudioCrashRecoveryHandle::bind(QObject* owner, std::function<void()> onCrash)
{
    _owner = owner;
    _onCrash = std::move(onCrash);
}

void StudioCrashRecoveryHandle::unbind(const QObject* owner)
{
    if (_owner != owner)
        return;
    _owner = nullptr;
    _onCrash = nullptr;
}
