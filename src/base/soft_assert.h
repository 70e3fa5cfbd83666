#pragma once

#include <QDebug>

// A broken invariant is logged and the caller recovers; release builds never
// crash on it. Usage: VESK_ASSERT(ptr, return);
#define VESK_ASSERT(cond, action)                                                                            \
    if (Q_LIKELY(cond)) {                                                                                    \
    } else {                                                                                                 \
        qWarning("[ASSERT] \"%s\" in %s:%d", #cond, __FILE__, __LINE__);                                     \
        action;                                                                                              \
    }                                                                                                        \
    do {                                                                                                     \
    } while (0)
