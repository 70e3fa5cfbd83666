#include "stand_in_backend.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>
#include <QTest>

// The stand-in's demo camera feeds, asked for in a program with only a
// QCoreApplication, as the stand-in program itself runs.
class TstCamerasStandIn : public QObject {
    Q_OBJECT

    static StandInReply get(StandInBackend& backend, const QString& path, const QString& query = {})
    {
        StandInRequest request;
        request.method = "GET";
        request.path = path;
        request.query = QUrlQuery(query);
        return backend.router(StandInBackend::Host::api).dispatch(request);
    }

    // The JPEG picture of one multipart piece; a null image when the piece
    // is not one.
    static QImage frameOf(const QByteArray& piece)
    {
        if (!piece.startsWith("--vesk-frame\r\nContent-Type: image/jpeg\r\n"))
            return {};
        const qsizetype head = piece.indexOf("\r\n\r\n");
        const qsizetype lengthAt = piece.indexOf("Content-Length: ");
        if (head < 0 || lengthAt < 0)
            return {};
        const qsizetype valueAt = lengthAt + qsizetype(qstrlen("Content-Length: "));
        const int length = piece.mid(valueAt, head - valueAt).toInt();
        const QByteArray jpeg = piece.mid(head + 4, length);
        if (jpeg.size() != length || piece.mid(head + 4 + length) != "\r\n")
            return {};
        return QImage::fromData(jpeg, "JPEG");
    }

private Q_SLOTS:
    void demoFeedsAreMovingPictures_data()
    {
        QTest::addColumn<QString>("feed");
        for (const char* feed : { "demo1", "demo2", "demo3", "demo4" })
            QTest::newRow(feed) << QString::fromLatin1(feed);
    }
    void demoFeedsAreMovingPictures()
    {
        QFETCH(QString, feed);
        StandInBackend backend;
        const StandInReply reply = get(backend, QStringLiteral("/demo_feed/") + feed);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.streamed);
        QCOMPARE(reply.contentType, QByteArray("multipart/x-mixed-replace; boundary=vesk-frame"));
        // A live feed has no last frame: each is made when it is due, also
        // long after the first minutes.
        QVERIFY(reply.nextPiece);
        QVERIFY(reply.pieces.isEmpty());
        QVERIFY(reply.paceMs > 0);
        const QImage first = frameOf(reply.nextPiece(0));
        const QImage later = frameOf(reply.nextPiece(10));
        const QImage hourOn = frameOf(reply.nextPiece(90'000));
        QCOMPARE(first.size(), QSize(320, 180));
        QCOMPARE(later.size(), QSize(320, 180));
        QCOMPARE(hourOn.size(), QSize(320, 180));
        QVERIFY(first != later);

        // The stand-in goes on answering: the same feed again, then a camera's state.
        QVERIFY(get(backend, QStringLiteral("/demo_feed/") + feed).nextPiece);
        QCOMPARE(get(backend, QStringLiteral("/api/metrics"), QStringLiteral("camera=CAM_01")).status, 200);
    }

    // Over a real connection the feed keeps coming until the client hangs
    // up; then the stand-in lets the stream go.
    void aFeedRunsUntilTheClientCloses()
    {
        StandInBackend backend;
        QVERIFY(backend.start(0));
        QTcpSocket socket;
        socket.connectToHost(
            QHostAddress::LocalHost, quint16(backend.baseUrl(StandInBackend::Host::api).port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /demo_feed/demo2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray received;
        const auto framesIn = [&received] { return received.count("Content-Type: image/jpeg"); };
        QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll(), framesIn() >= 12), 10000);
        QVERIFY(received.startsWith("HTTP/1.1 200"));
        // A second on, the feed is still coming.
        const qsizetype before = framesIn();
        QTest::qWait(1000);
        received += socket.readAll();
        QVERIFY(framesIn() > before);
        QCOMPARE(backend.liveStreams(), 1);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        // No closing chunk: the stream had not ended.
        QVERIFY(!received.contains("\r\n0\r\n\r\n"));
        socket.abort();
        QTRY_COMPARE(backend.liveStreams(), 0);
    }

    // The feeds play from the start: a camera says so from its first poll,
    // as the page shows "Live" over a moving picture; the broken one fails.
    void camerasRunFromTheFirstPoll()
    {
        StandInBackend backend;
        for (const char* camera : { "CAM_01", "CAM_02", "CAM_03" }) {
            const StandInReply reply = get(
                backend, QStringLiteral("/api/metrics"), QStringLiteral("camera=") + QLatin1String(camera));
            QCOMPARE(reply.status, 200);
            const Json body = Json::parse(reply.body.toStdString());
            QCOMPARE(body.value("status", std::string()), std::string("running"));
            QVERIFY(body.contains("last_updated"));
            QVERIFY(body["metrics"].value("total_humans", 0) > 0);
        }
        QCOMPARE(get(backend, QStringLiteral("/api/metrics"), QStringLiteral("camera=CAM_04")).status, 500);
    }

    void anUnknownFeedIsNotFound()
    {
        StandInBackend backend;
        QCOMPARE(get(backend, QStringLiteral("/demo_feed/demo9")).status, 404);
    }
};

int main(int argc, char** argv)
{
    TestEnvironment testEnvironment;
    QCoreApplication app(argc, argv);
    TstCamerasStandIn tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_cameras_stand_in.moc"
