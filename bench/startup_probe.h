#pragma once

// What a started child of startup_bench reports: the moment of its first
// painted frame, and once idle its resident memory and the shared objects it
// maps (counted at the frame and again when idle), whether an OpenGL
// context shared with the application's exists once idle, and the moment
// its main() began (what came before: the dynamic loader mapping and
// relocating the shared objects, and the static initialisers).

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QOpenGLContext>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace startup_probe {

// Nanoseconds of the monotonic clock, which parent and child share.
inline qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline double residentMiB()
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

// The distinct shared objects in /proc/self/maps (files named *.so or *.so.N).
inline QSet<QByteArray> sharedObjects()
{
    QSet<QByteArray> objects;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return objects;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash).trimmed();
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        if (name.endsWith(".so") || name.contains(".so."))
            objects.insert(path);
    }
    return objects;
}

// The moment main() began, once noteMain() has noted it; 0 before.
inline qint64& mainNs()
{
    static qint64 at = 0;
    return at;
}

// Called first thing in main().
inline void noteMain()
{
    mainNs() = monotonicNs();
}

// Runs `fn` once the event loop has finished the current turn (the paint
// pass that drew the frame, and its flush), before the work that turn queued:
// what the application starts "after the first frame" comes after this.
template<typename Fn> void afterThisTurn(Fn fn)
{
    class Call : public QObject {
    public:
        explicit Call(Fn f)
            : _fn(std::move(f))
        { }
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            _fn();
            deleteLater();
            return true;
        }

    private:
        Fn _fn;
    };
    QCoreApplication::postEvent(new Call(std::move(fn)), new QEvent(QEvent::User), Qt::HighEventPriority);
}

// Prints "<frame ns> <resident MiB> <objects at the frame> <objects idle>
// <1 when a shared OpenGL context exists, else 0> <main ns>" after two idle
// seconds, then quits. With VESK_BENCH_LIST_OBJECTS set, the objects mapped
// at the frame go to standard error.
inline void reportFrameAndQuit(qint64 paintedNs)
{
    const QSet<QByteArray> atFrame = sharedObjects();
    if (qEnvironmentVariableIsSet("VESK_BENCH_LIST_OBJECTS")) {
        for (const QByteArray& object : atFrame)
            std::fprintf(stderr, "mapped %s\n", object.constData());
    }
    const qsizetype framed = atFrame.size();
    QTimer::singleShot(2000, qApp, [paintedNs, framed] {
        std::printf("%lld %.1f %lld %lld %d %lld\n", static_cast<long long>(paintedNs), residentMiB(),
            static_cast<long long>(framed), static_cast<long long>(sharedObjects().size()),
            QOpenGLContext::globalShareContext() ? 1 : 0, static_cast<long long>(mainNs()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace startup_probe
