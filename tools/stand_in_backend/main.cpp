// The local stand-in backend: serves the four service hosts of a
// local-environment build on 127.0.0.1.
//
//     stand-in-backend [--port-base N] [--password P] [--token-lifetime S]
//                      [--stream-pace MS]
//
// --port-base N puts the assistant host on N, social media on N+1,
// authentication on N+2 and the general API on N+3 (default 9996, the
// ports a local build uses); 0 lets the system choose every port.
// --stream-pace MS writes a chat answer's events MS milliseconds apart
// (default 20), so a reply arrives token by token; 0 sends them at once.

#include "stand_in_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("stand-in-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Vesk service hosts"));
    parser.addHelpOption();
    const QCommandLineOption portBase(QStringLiteral("port-base"),
        QStringLiteral("Port of the assistant host; the others follow (0: any)."), QStringLiteral("port"),
        QString::number(StandInBackend::defaultPortBase));
    const QCommandLineOption password(QStringLiteral("password"),
        QStringLiteral("Password of the seeded accounts."), QStringLiteral("password"),
        StandInAccounts::defaultPassword);
    const QCommandLineOption lifetime(QStringLiteral("token-lifetime"),
        QStringLiteral("Lifetime of access tokens in seconds."), QStringLiteral("seconds"),
        QStringLiteral("3600"));
    const QCommandLineOption pace(QStringLiteral("stream-pace"),
        QStringLiteral("Milliseconds between the events of a streamed answer."), QStringLiteral("ms"),
        QStringLiteral("20"));
    parser.addOptions({ portBase, password, lifetime, pace });
    parser.process(app);

    bool portOk = false;
    const uint base = parser.value(portBase).toUInt(&portOk);
    bool lifetimeOk = false;
    const qint64 seconds = parser.value(lifetime).toLongLong(&lifetimeOk);
    bool paceOk = false;
    const int paceMs = parser.value(pace).toInt(&paceOk);
    if (!portOk || base > 65532 || !lifetimeOk || seconds <= 0 || !paceOk || paceMs < 0 || paceMs > 10000) {
        std::fprintf(stderr, "Invalid --port-base, --token-lifetime or --stream-pace\n");
        return 2;
    }

    QTextStream out(stdout);
    StandInBackend::Options options;
    options.password = parser.value(password);
    options.tokenLifetimeSeconds = seconds;
    options.streamPaceMs = paceMs;
    options.console = [&out](const QString& line) { out << line << Qt::endl; };
    StandInBackend backend(options);
    if (!backend.start(quint16(base))) {
        std::fprintf(stderr, "Could not listen on the stand-in ports\n");
        return 1;
    }
    using Host = StandInBackend::Host;
    out << "[stand-in] api=" << backend.baseUrl(Host::api).toString()
        << " auth=" << backend.baseUrl(Host::auth).toString()
        << " sm=" << backend.baseUrl(Host::sm).toString() << " ai=" << backend.baseUrl(Host::ai).toString()
        << Qt::endl;
    for (const StandInAccount& account : backend.accounts().all())
        out << "[stand-in] account " << account.email << Qt::endl;
    out << "[stand-in] password of every account: " << options.password << Qt::endl;
    return app.exec();
}
