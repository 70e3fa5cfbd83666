// Cold start of the client to the first painted frame of the sign-in page,
// and resident memory once idle. Runs the real start-up in child processes
// (each a cold start of this binary, from the moment it is spawned) and
// prints the median and the worst of the runs beside their targets.
#include "app/startup.h"
#include "bench_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Nanoseconds of the monotonic clock, which parent and child share.
qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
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

bool insideSignInPage(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (qstrcmp(o->metaObject()->className(), "LoginScreen") == 0)
            return true;
    }
    return false;
}

// Notes the moment the first paint of a widget of the sign-in page has been
// flushed (the turn of the event loop after that paint).
class SignInPaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (_seen || event->type() != QEvent::Paint || !watched->isWidgetType() || !insideSignInPage(watched))
            return false;
        _seen = true;
        QTimer::singleShot(0, qApp, [] {
            const qint64 painted = monotonicNs();
            // Idle for two seconds after the frame, then read the memory.
            QTimer::singleShot(2000, qApp, [painted] {
                std::printf("%lld %.1f\n", static_cast<long long>(painted), residentMiB());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        });
        return false;
    }

private:
    bool _seen = false;
};

int child(int argc, char** argv)
{
    SignInPaintWatch watch;
    StartupHooks hooks;
    hooks.onApplicationCreated = [&watch] { qApp->installEventFilter(&watch); };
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
        const qint64 spawned = monotonicNs();
        process.start(QString::fromLocal8Bit(argv[0]), { QStringLiteral("--child") });
        if (!process.waitForFinished(30000)) {
            std::fprintf(stderr, "start-up run %d did not finish\n", i);
            return 0;
        }
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        const QList<QByteArray> parts = lines.value(lines.size() - 1).split(' ');
        bool ok = false;
        const qint64 painted = parts.value(0).toLongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "start-up run %d printed no sign-in frame\n", i);
            return 0;
        }
        frames << (painted - spawned) / 1e6;
        memory << parts.value(1).toDouble();
    }
    std::printf("platform: %s, %d runs\n",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "display" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    bench::report("cold start to the sign-in page's first painted frame, median", median(frames), "ms",
        bench::targets::coldStartMs);
    bench::report("cold start to the sign-in page's first painted frame, worst",
        *std::max_element(frames.begin(), frames.end()), "ms", bench::targets::coldStartMs);
    bench::report("idle resident memory, median", median(memory), "MiB", bench::targets::idleMemoryMiB,
        bench::Better::lower, 1);
    bench::report("idle resident memory, worst", *std::max_element(memory.begin(), memory.end()), "MiB",
        bench::targets::idleMemoryMiB, bench::Better::lower, 1);
    return 0;
}
