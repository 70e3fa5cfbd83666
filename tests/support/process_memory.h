#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

// Resident memory of this process as Linux reports it in /proc, for the
// tests and benchmarks that bound or print what a reader holds.
namespace process_memory {

// "VmRSS:" for what is resident now, "VmHWM:" for its peak; in bytes, or
// -1 where the figure cannot be read.
inline double residentBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() * 1024.0;
    }
    return -1;
}

// Lets the peak start again from what is resident now (Linux 4.0 or
// later); false where it cannot.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// False under AddressSanitizer, whose shadow memory and quarantine count in
// the resident figures: a bound on what the code holds cannot be read there.
constexpr bool residentIsTheCodesOwn()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

} // namespace process_memory
