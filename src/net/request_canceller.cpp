#include "net/request_canceller.h"

void RequestCanceller::cancel()
{
    if (_cancelled)
        return;
    _cancelled = true;
    Q_EMIT cancelled();
}
