// Cold start of the client to its first painted frame, and resident memory
// once idle. Runs the real start-up in child processes (each a cold start of
// this binary) and prints the median and the worst of the runs.
#include "app/startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Milliseconds since this process was started by the kernel.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the full line
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

int child(int argc, char** argv)
{
    StartupHooks hooks;
    hooks.onFirstFrame = [] {
        const double firstFrame = msSinceProcessStart();
        // Idle for two seconds after the first frame, then read the memory.
        QTimer::singleShot(2000, qApp, [firstFrame] {
            std::printf("%.1f %.1f\n", firstFrame, residentMiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    };
    return runMain(argc, argv, hooks);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    const int runs = 5;
    QList<double> frames, memory;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QString::fromLocal8Bit(argv[0]), { QStringLiteral("--child") });
        if (!process.waitForFinished(30000)) {
            std::fprintf(stderr, "start-up run %d did not finish\n", i);
            return 1;
        }
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        const QList<QByteArray> parts = lines.value(lines.size() - 1).split(' ');
        frames << parts.value(0).toDouble();
        memory << parts.value(1).toDouble();
    }
    std::printf("platform: %s\n",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "display" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("cold start to first frame: median %.1f ms, worst %.1f ms (%d runs; target <= 300 ms)\n",
        median(frames), *std::max_element(frames.begin(), frames.end()), runs);
    std::printf("idle resident memory: median %.1f MiB, worst %.1f MiB (target <= 100 MB)\n", median(memory),
        *std::max_element(memory.begin(), memory.end()));
    return 0;
}
