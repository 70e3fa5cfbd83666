// Prints what a 1,000,000-row CSV costs in memory once read into its buffer:
// the resident bytes the buffer adds per byte of the file, and the peak the
// reading reaches above what was resident before it (the file's bytes
// included in neither).

#include "bench_report.h"
#include "data/artifacts/csv_buffer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

QByteArray csvRows(int rows)
{
    QByteArray out = "id,name,channel,reach,notes\n";
    out.reserve(qsizetype(rows) * 48);
    for (int i = 0; i < rows; ++i)
        out += QByteArray::number(i) + ",Supporter " + QByteArray::number(i) + ",email,"
            + QByteArray::number(i * 7 % 1000) + ",a short note\n";
    return out;
}

// VmRSS or VmHWM of this process, in bytes.
double statusBytes(const char* field)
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

// Lets the peak start again from what is resident now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray csv = csvRows(1'000'000);
    const double fileBytes = double(csv.size());
    std::printf("1,000,000-row CSV: %.1f MiB\n", fileBytes / (1024.0 * 1024.0));

    const double before = statusBytes("VmRSS:");
    resetPeak();
    std::unique_ptr<CsvBuffer> buffer(CsvBuffer::fromBytes(csv));
    const double after = statusBytes("VmRSS:");
    const double peak = statusBytes("VmHWM:");
    std::printf("rows read: %d\n", buffer->rowCount());
    bench::report("1,000,000-row CSV: resident bytes per file byte", (after - before) / fileBytes, "x", 4);
    std::printf("1,000,000-row CSV: peak while reading: %.0f MiB above the start (%.1fx the file)\n",
        (peak - before) / (1024.0 * 1024.0), (peak - before) / fileBytes);
    return 0;
}
