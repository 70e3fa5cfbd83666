#include "base/debug_print.h"

#include "base/log_line.h"

#include <cstdio>

namespace {
void defaultPrint(const QString& line)
{
    const QByteArray bytes = log_line::escaped(line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

DebugPrintFunction& slot()
{
    static DebugPrintFunction fn = defaultPrint;
    return fn;
}
} // namespace

void debugPrint(const QString& line)
{
    const DebugPrintFunction& fn = slot();
    if (fn)
        fn(line);
}

DebugPrintFunction currentDebugPrint()
{
    return slot();
}

void setDebugPrint(DebugPrintFunction fn)
{
    slot() = fn ? std::move(fn) : DebugPrintFunction(defaultPrint);
}
