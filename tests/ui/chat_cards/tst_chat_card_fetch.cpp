// What the chat cards download through the reads the application installs,
// against loopback hosts: the bearer token goes only to the service hosts.

#include "app/widget_requests.h"
#include "base/debug_print.h"
#include "config/env_config.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/chat_cards/artifact_message_card.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/chat_card_fetch.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/chat_cards/remote_picture.h"
#include "ui/kit/circular_loader.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray pngBytes(QColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class OpenRecorder : public ArtifactPanelPort {
public:
    QList<PanelOpenRequest> opens;
    QCoro::Task<> openFromUrl(PanelOpenRequest request) override
    {
        opens.append(request);
        co_return;
    }
};

} // namespace

class TstChatCardFetch : public QObject {
    Q_OBJECT

private:
    FakeHost _api; // stands for the four service hosts
    FakeHost _storage; // a download or vendor host
    SignedInSession _session;
    QStringList& _lines = _session.debugLines;

    QImage fetchImage(const QUrl& url)
    {
        QImage result;
        bool done = false;
        QObject context;
        ChatCardFetch::image(url, &context, [&](const QImage& image) {
            result = image;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            qWarning("image fetch did not finish");
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_api.start());
        QVERIFY(_storage.start());
        _session.start(_api.url());
        installWidgetRequests();
    }
    void init()
    {
        _api.clearRoutes();
        _api.clearRecord();
        _storage.clearRoutes();
        _storage.clearRecord();
        _lines.clear();
    }

    void picturesCarryTheTokenOnlyToServiceHosts()
    {
        const QByteArray png = pngBytes(Qt::red);
        _storage.onReply("GET", "/att/a.png", FakeReply::text(200, png, "image/png"));
        _api.onReply("GET", "/att/a.png", FakeReply::text(200, png, "image/png"));

        QVERIFY(!fetchImage(_storage.url(QStringLiteral("/att/a.png"))).isNull());
        QVERIFY(!_storage.lastRequest().hasHeader("authorization"));

        QVERIFY(!fetchImage(_api.url(QStringLiteral("/att/a.png"))).isNull());
        QCOMPARE(_api.lastRequest().header("authorization"), QByteArray("Bearer at-1"));

        // Same host, other port: not a service host.
        QUrl otherPort = _api.url(QStringLiteral("/att/a.png"));
        otherPort.setPort(_storage.url().port());
        QVERIFY(!fetchImage(otherPort).isNull());
        QVERIFY(!_storage.lastRequest().hasHeader("authorization"));
    }

    // A linked strategy is read with its goals, subjects and playbooks: one
    // list the server splits on its commas.
    void aLinkedStrategyAsksForItsListsWithPlainCommas()
    {
        _api.onJson(
            "GET", "/strategies/:id", 200, Json { { "data", { { "id", "s 1" }, { "name", "Grow" } } } });
        const std::optional<Json> strategy
            = runTask(entity_lookup::fetch(LinkKind::strategy, QStringLiteral("s 1")));
        QVERIFY(strategy);
        QCOMPARE(_api.lastRequest().rawTarget,
            QStringLiteral("/strategies/s%201?expand=goals,subjects,playbooks"));
    }

    void brokenPicturesAndOtherSchemesGiveNothing()
    {
        _storage.onReply("GET", "/att/broken.png", FakeReply::html(500, "<html>oops</html>"));
        QVERIFY(fetchImage(_storage.url(QStringLiteral("/att/broken.png"))).isNull());
        QVERIFY(fetchImage(QUrl(QStringLiteral("file:///etc/passwd"))).isNull());
        QVERIFY(_storage.requests().size() == 1);
    }

    void vendorRefreshLinksFollowTheSameRule()
    {
        _storage.onJson(
            "GET", "/refresh/a1", 200, Json { { "data", { { "url", "https://cdn.test/fresh.pdf" } } } });
        const std::optional<QString> fresh = runTask(ChatCardFetch::refreshVendorLink(
            _storage.url(QStringLiteral("/refresh/a1?sig=secret")).toString()));
        QCOMPARE(fresh.value_or(QString()), QStringLiteral("https://cdn.test/fresh.pdf"));
        QVERIFY(!_storage.lastRequest().hasHeader("authorization"));

        _api.onJson("GET", "/artifacts/a1/refresh", 200, Json { { "data", { { "url", "" } } } });
        QVERIFY(!runTask(
            ChatCardFetch::refreshVendorLink(_api.url(QStringLiteral("/artifacts/a1/refresh")).toString())));
        QCOMPARE(_api.lastRequest().header("authorization"), QByteArray("Bearer at-1"));

        _storage.onJson("GET", "/refresh/gone", 410, Json { { "error", "gone" } });
        QVERIFY(!runTask(ChatCardFetch::refreshVendorLink(
            _storage.url(QStringLiteral("/refresh/gone?sig=s")).toString())));
        const QStringList failures = _lines.filter(QStringLiteral("[ArtifactIO] refreshVendorLink("));
        QCOMPARE(failures.size(), 1);
        QVERIFY(!failures.first().contains(QStringLiteral("sig=")));
    }

    void artifactCardRenewsAMissingLinkFirst()
    {
        OpenRecorder panel;
        ArtifactPanelPort::setInstance(&panel);
        _storage.onJson(
            "GET", "/refresh/a1", 200, Json { { "data", { { "url", "https://cdn.test/fresh.pdf" } } } });
        BoundArtifact a = BoundArtifact::fromJson(
            Json { { "artifactId", "a1" }, { "kind", "pdf" }, { "fileName", "a.pdf" },
                { "refreshUrl", json::toStd(_storage.url(QStringLiteral("/refresh/a1")).toString()) } });
        ArtifactMessageCard card(a);
        card.open();
        QTRY_COMPARE(panel.opens.size(), 1);
        QCOMPARE(panel.opens.first().url, QStringLiteral("https://cdn.test/fresh.pdf"));
        QCOMPARE(panel.opens.first().refreshUrl.value_or(QString()),
            _storage.url(QStringLiteral("/refresh/a1")).toString());
        ArtifactPanelPort::setInstance(nullptr);
    }

    void localCopyFirstThenTheLink()
    {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("shot.png"));
        QImage blue(4, 4, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(local));
        _storage.onReply("GET", "/att/shot.png", FakeReply::text(200, pngBytes(Qt::red), "image/png"));
        const QString url = _storage.url(QStringLiteral("/att/shot.png")).toString();

        RemotePicture picture(QSize(80, 80), 8);
        picture.setSource(url, local);
        QTRY_COMPARE(picture.state(), RemotePicture::State::loaded);
        QCOMPARE(picture.origin(), QStringLiteral("local"));
        QVERIFY(_storage.requests().isEmpty());

        QFile::remove(local);
        picture.setSource(url, local);
        QTRY_COMPARE(picture.state(), RemotePicture::State::loaded);
        QCOMPARE(picture.origin(), QStringLiteral("remote"));

        picture.setSource(QString(), std::nullopt);
        QCOMPARE(picture.state(), RemotePicture::State::failed);
    }

    // The ring while a remote picture loads: the share of the declared
    // length received, or spinning when the answer names no length.
    void loadingRingFollowsTheBytes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("knowsTotal");
        QTest::newRow("declared length") << int(FakeStreamMode::Length) << true;
        QTest::newRow("chunked, no length") << int(FakeStreamMode::Chunked) << false;
    }
    void loadingRingFollowsTheBytes()
    {
        QFETCH(int, mode);
        QFETCH(bool, knowsTotal);
        const QByteArray png = pngBytes(Qt::green);
        const FakeHeaders headers { { "Content-Type", "image/png" } };
        // Held open: every byte but the last two (Length adds two for a
        // held body) is in, and the picture is still loading. Qt reports a
        // download's progress at most every 100 ms, so the pieces come
        // slower than that.
        _storage.onReply("GET", "/att/slow.png",
            FakeReply::stream(
                200, FakeSse::pieces(png, 24, 150), FakeStreamEnd::Hold, FakeStreamMode(mode), headers));
        RemotePicture picture(QSize(80, 80), 8);
        auto* spinner = picture.findChild<CircularLoader*>();
        QVERIFY(spinner);
        picture.setSource(_storage.url(QStringLiteral("/att/slow.png")).toString());
        QTRY_COMPARE(_storage.requests().size(), 1);
        if (knowsTotal) {
            const qreal expected = qreal(png.size()) / qreal(png.size() + 2);
            QTRY_VERIFY(picture.progress() && qFuzzyCompare(*picture.progress(), expected));
            QVERIFY(!spinner->isVisibleTo(&picture));
        } else {
            QTest::qWait(200); // no progress shows up meanwhile
            QVERIFY(!picture.progress());
            QVERIFY(spinner->isVisibleTo(&picture));
        }
        QCOMPARE(picture.state(), RemotePicture::State::loading);

        // A finished picture drops the ring.
        _storage.onReply("GET", "/att/done.png",
            FakeReply::stream(
                200, FakeSse::pieces(png, 16), FakeStreamEnd::End, FakeStreamMode(mode), headers));
        picture.setSource(_storage.url(QStringLiteral("/att/done.png")).toString());
        QTRY_COMPARE(picture.state(), RemotePicture::State::loaded);
        QVERIFY(!picture.progress());
        QVERIFY(!spinner->isVisibleTo(&picture));
    }

    // A picture replaced while its old download still trickles shows only
    // the new one's progress.
    void replacedSourceIgnoresTheOldDownload()
    {
        const QByteArray png = pngBytes(Qt::yellow);
        const FakeHeaders headers { { "Content-Type", "image/png" } };
        _storage.onReply("GET", "/att/old.png",
            FakeReply::stream(
                200, FakeSse::pieces(png, 8, 120), FakeStreamEnd::Hold, FakeStreamMode::Length, headers));
        _storage.onReply("GET", "/att/new.png",
            FakeReply::stream(
                200, { { png.left(4), 0 } }, FakeStreamEnd::Hold, FakeStreamMode::Chunked, headers));
        RemotePicture picture(QSize(80, 80), 8);
        picture.setSource(_storage.url(QStringLiteral("/att/old.png")).toString());
        QTRY_VERIFY(picture.progress().has_value());
        picture.setSource(_storage.url(QStringLiteral("/att/new.png")).toString());
        QVERIFY(!picture.progress());
        QTest::qWait(300); // the old picture's progress never comes back meanwhile
        QVERIFY(!picture.progress());
        QCOMPARE(picture.state(), RemotePicture::State::loading);
    }
};

VESK_TEST_MAIN(TstChatCardFetch)
#include "tst_chat_card_fetch.moc"
