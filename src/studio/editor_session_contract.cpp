#include "studio/editor_session_contract.h"

QCoro::Task<> EditorSessionContract::discard()
{
    co_return;
}

void EditorSessionContract::dispose()
{
    _disposed = true;
}

void EditorSessionContract::reportDirty(bool dirty)
{
    if (!_disposed)
        Q_EMIT dirtyChanged(dirty);
}
