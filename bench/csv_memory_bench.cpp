// Prints what a 1,000,000-row and a 100,000-row CSV cost in memory once read
// into their buffer: the resident bytes the buffer adds per byte of the file,
// the peak the reading reaches above what was resident before it (the file's
// bytes included in neither) and how long the reading takes. Each size is
// measured in a process of its own, so that neither reuses memory the other
// freed.

#include "bench_report.h"
#include "data/artifacts/csv_buffer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>

#include "../tests/support/process_memory.h"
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

// Reads a CSV of `rows` rows and prints its figures.
void measure(int rows)
{
    const QByteArray csv = csvRows(rows);
    const double fileBytes = double(csv.size());
    const QByteArray label = QLocale(QLocale::English).toString(rows).toUtf8();
    std::printf("%s-row CSV: %.1f MiB\n", label.constData(), fileBytes / (1024.0 * 1024.0));

    const double before = process_memory::residentBytes("VmRSS:");
    process_memory::resetPeak();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<CsvBuffer> buffer(CsvBuffer::fromBytes(csv));
    const double parseMs = double(timer.nsecsElapsed()) / 1e6;
    const double after = process_memory::residentBytes("VmRSS:");
    const double peak = process_memory::residentBytes("VmHWM:");
    std::printf("rows read: %d in %.0f ms\n", buffer->rowCount(), parseMs);
    const QByteArray resident = label + "-row CSV: resident bytes per file byte";
    bench::report(resident.constData(), (after - before) / fileBytes, "x", 4);
    const QByteArray peakLabel = label + "-row CSV: peak while reading, above the start";
    bench::report(
        peakLabel.constData(), (peak - before) / (1024.0 * 1024.0), "MiB", 600, bench::Better::lower, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // "--rows N" measures one size in this process.
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--rows")); at >= 0 && at + 1 < args.size()) {
        measure(args.at(at + 1).toInt());
        return 0;
    }
    for (const int rows : { 1'000'000, 100'000 }) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--rows"), QString::number(rows) });
        child.waitForFinished(-1);
    }
    return 0;
}
