#include "claimed_size_jpeg.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "net/remote_image_loader.h"
#include "test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Answer {
    bool told = false;
    QImage image;
};

} // namespace

// Pictures of outside addresses for the kit: only web addresses, fetched
// without the session's token, once per address, kept, and dropped when
// too large, broken or no longer wanted.
class TstRemoteImageLoader : public QObject {
    Q_OBJECT

    FakeHost _host;

    Answer fetch(RemoteImageLoader& loader, const QUrl& url)
    {
        Answer answer;
        loader.fetch(url, this, [&answer](const QImage& image) {
            answer.told = true;
            answer.image = image;
        });
        fakeWaitFor([&] { return answer.told; });
        return answer;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_host.start()); }
    void init() { _host.clearRoutes(); }

    void aPictureIsFetchedOnceAndKept()
    {
        _host.onReply("GET", "/a.png", FakeReply::text(200, png(12, 8), "image/png"));
        RemoteImageLoader loader;
        const Answer first = fetch(loader, _host.url(QStringLiteral("/a.png")));
        QVERIFY(first.told);
        QCOMPARE(first.image.size(), QSize(12, 8));
        QVERIFY(_host.lastRequest("GET", "/a.png").header("authorization").isEmpty());

        // Kept: told at once, without another request.
        bool toldAtOnce = false;
        loader.fetch(_host.url(QStringLiteral("/a.png")), this,
            [&](const QImage& image) { toldAtOnce = !image.isNull(); });
        QVERIFY(toldAtOnce);
        QCOMPARE(loader.requestsStarted(), 1);
    }

    void oneRequestForManyAsking()
    {
        _host.onReply("GET", "/b.png", FakeReply::text(200, png(4, 4), "image/png").after(100));
        RemoteImageLoader loader;
        int told = 0;
        for (int i = 0; i < 3; ++i)
            loader.fetch(_host.url(QStringLiteral("/b.png")), this,
                [&](const QImage& image) { told += image.isNull() ? 0 : 1; });
        QVERIFY(fakeWaitFor([&] { return told == 3; }));
        QCOMPARE(loader.requestsStarted(), 1);
        QCOMPARE(_host.count("GET", "/b.png"), 1);
    }

    void whatIsNotFetchedOrNotAPicture_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("asksTheHost");
        QTest::newRow("a local file") << "file:///etc/hostname" << false;
        QTest::newRow("a resource") << "qrc:/icons/logo.png" << false;
        QTest::newRow("inline data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("no address") << "" << false;
        QTest::newRow("not found") << "/missing.png" << true;
        QTest::newRow("not a picture") << "/page.html" << true;
        QTest::newRow("too large") << "/huge.png" << true;
        // 854 bytes that would take 400 MiB to decode.
        QTest::newRow("claims a huge picture") << "/claims.jpg" << true;
    }
    void whatIsNotFetchedOrNotAPicture()
    {
        QFETCH(QString, address);
        QFETCH(bool, asksTheHost);
        _host.onReply("GET", "/missing.png", FakeReply::text(404, "no", "text/plain"));
        _host.onReply("GET", "/page.html", FakeReply::html(200, "<html><body>hello</body></html>"));
        _host.onReply("GET", "/huge.png",
            FakeReply::text(200, QByteArray(RemoteImageLoader::maxBytes + 1, 'x'), "image/png"));
        _host.onReply("GET", "/claims.jpg",
            FakeReply::text(200, claimedSizeJpeg(QSize(5780, 5780), true), "image/jpeg"));
        RemoteImageLoader loader;
        const QUrl url = address.startsWith(QLatin1Char('/')) ? _host.url(address) : QUrl(address);
        const int before = _host.count();
        const Answer answer = fetch(loader, url);
        QVERIFY(answer.told);
        QVERIFY(answer.image.isNull());
        QCOMPARE(_host.count() > before, asksTheHost);
    }

    void nobodyIsToldAfterLeaving()
    {
        _host.onReply("GET", "/c.png", FakeReply::text(200, png(4, 4), "image/png").after(100));
        RemoteImageLoader loader;
        bool told = false;
        auto context = std::make_unique<QObject>();
        loader.fetch(_host.url(QStringLiteral("/c.png")), context.get(), [&](const QImage&) { told = true; });
        context.reset();
        Answer other = fetch(loader, _host.url(QStringLiteral("/c.png")));
        QVERIFY(other.told && !other.image.isNull());
        QVERIFY(!told);
    }
};

VESK_TEST_MAIN(TstRemoteImageLoader)
#include "tst_remote_image_loader.moc"
