#include "data/artifacts/brand_kit_repository.h"
#include "features/onboarding_goals/brand_kit_beat_view_model.h"
#include "goals_beat_fixture.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString ackPath = QStringLiteral("/onboarding/brand-kit/ack");

struct KitCall {
    QString method;
    QString id;
    QByteArray fields;
};

struct KitPage {
    GoalsBeatFixture fixture;
    std::optional<BrandKit> defaultKit;
    QList<KitCall> calls;
    QString path = QStringLiteral("/onboarding/brand-kit");
    bool uploadThrowsUploadError = false;
    std::unique_ptr<BrandKitBeatViewModel> vm;

    static BrandKit kit(const QString& id)
    {
        BrandKit k;
        k.id = id;
        k.name = QStringLiteral("Acme");
        return k;
    }

    void open()
    {
        GoalsBeatServices s = fixture.services();
        s.brandKits.getDefault = [this]() -> QCoro::Task<std::optional<BrandKit>> { co_return defaultKit; };
        s.brandKits.create = [this](QString name, BrandKitFields fields) -> QCoro::Task<BrandKit> {
            fields.name = name;
            calls.append({ QStringLiteral("create"), QString(), json::dump(fields.toJson()) });
            co_return kit(QStringLiteral("kit-new"));
        };
        s.brandKits.update = [this](QString id, BrandKitFields fields) -> QCoro::Task<BrandKit> {
            calls.append({ QStringLiteral("update"), id, json::dump(fields.toJson()) });
            co_return kit(id);
        };
        s.brandKits.uploadFile = [this](QString name, QString, QString mime) -> QCoro::Task<QString> {
            calls.append({ QStringLiteral("upload"), name, mime.toUtf8() });
            if (uploadThrowsUploadError)
                throw BrandKitUploadException(QStringLiteral("Too large"));
            co_return QStringLiteral("file-1");
        };
        vm = std::make_unique<BrandKitBeatViewModel>(s, fixture.navigation(), [this] { return path; });
        vm->start();
    }
};

} // namespace

class TstBrandKitBeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blankNameSendsNothing()
    {
        KitPage page;
        page.open();
        page.vm->setName(QStringLiteral("   "));
        page.vm->save();
        QCOMPARE(page.vm->state().error, std::optional(brand_kit_beat::nameMissing));
        QVERIFY(page.calls.isEmpty());
        QVERIFY(page.fixture.transport->requests.isEmpty());
    }

    void saveSendsOnlyTheFilledFields_data()
    {
        QTest::addColumn<QStringList>("fields"); // name, tone, primary, secondary, accent
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("name only") << QStringList { QStringLiteral(" Acme "), QStringLiteral("  "), {}, {},
            {} } << QByteArray("{\"name\":\"Acme\"}");
        QTest::newRow("some colours") << QStringList { QStringLiteral("Acme"), QStringLiteral(" Warm "), {},
            QStringLiteral(" #111 "), QStringLiteral("#E94560") }
                                      << QByteArray("{\"name\":\"Acme\",\"brandColors\":{\"secondary\":\"#"
                                                    "111\",\"accent\":\"#E94560\"},\"houseTone\":\"Warm\"}");
    }

    void saveSendsOnlyTheFilledFields()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, sent);
        KitPage page;
        page.fixture.transport->on(
            "POST", ackPath, FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }));
        page.open();
        page.vm->setName(fields[0]);
        page.vm->setTone(fields[1]);
        page.vm->setPrimary(fields[2]);
        page.vm->setSecondary(fields[3]);
        page.vm->setAccent(fields[4]);
        page.vm->save();
        QCOMPARE(page.calls.size(), 1);
        QCOMPARE(page.calls[0].method, QStringLiteral("create"));
        QCOMPARE(page.calls[0].fields, sent);
        QCOMPARE(page.fixture.lastBody("POST", ackPath), QByteArray("{\"brandKitId\":\"kit-new\"}"));
        QVERIFY(page.vm->state().done);
        QVERIFY(!page.vm->state().skipped);
    }

    void aLoadedKitIsUpdatedAndAFailedAckKeepsTheNewKit()
    {
        KitPage page;
        BrandKit existing = KitPage::kit(QStringLiteral("kit/7"));
        existing.houseTone = QStringLiteral("Dry");
        existing.logoFileId = QStringLiteral("logo-1");
        existing.brandColors = Json { { "primary", "#D97548" }, { "secondary", 4 } };
        page.defaultKit = existing;
        page.fixture.transport->on(
            "POST", ackPath, FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }));
        page.open();
        QCOMPARE(page.vm->state().name, QStringLiteral("Acme"));
        QCOMPARE(page.vm->state().primary, QStringLiteral("#D97548"));
        QCOMPARE(page.vm->state().secondary, QString());
        page.vm->save();
        QCOMPARE(page.calls.size(), 1);
        QCOMPARE(page.calls[0].method, QStringLiteral("update"));
        QCOMPARE(page.calls[0].id, QStringLiteral("kit/7"));
        QCOMPARE(page.calls[0].fields,
            QByteArray("{\"name\":\"Acme\",\"logoFileId\":\"logo-1\",\"brandColors\":{\"primary\":\"#"
                       "D97548\"},\"houseTone\":\"Dry\"}"));

        // No default kit: the first save creates one, its acknowledgement
        // fails; the retry updates that kit rather than making a second.
        KitPage fresh;
        fresh.fixture.transport->onSequence("POST", ackPath,
            { FakeOnboardingTransport::json(400, Json { { "message", "Not now" } }),
                FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }) });
        fresh.open();
        fresh.vm->setName(QStringLiteral("Acme"));
        fresh.vm->save();
        QCOMPARE(fresh.vm->state().error, std::optional(QStringLiteral("Not now")));
        QVERIFY(!fresh.vm->state().saving());
        fresh.vm->save();
        QCOMPARE(fresh.calls.size(), 2);
        QCOMPARE(fresh.calls[0].method, QStringLiteral("create"));
        QCOMPARE(fresh.calls[1].method, QStringLiteral("update"));
        QCOMPARE(fresh.calls[1].id, QStringLiteral("kit-new"));
        QVERIFY(fresh.vm->state().done);
    }

    void ackFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("400 with message")
            << 400 << QByteArray("{\"message\":\"Not now\"}") << QStringLiteral("Not now");
        QTest::newRow("400 without message")
            << 400 << QByteArray("{}") << QStringLiteral("That did not go through.");
        QTest::newRow("500") << 500 << QByteArray("{\"message\":\"x\"}") << brand_kit_beat::somethingWrong;
        QTest::newRow("no data") << 200 << QByteArray("{}") << brand_kit_beat::somethingWrong;
    }

    void ackFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        KitPage page;
        page.fixture.transport->on("POST", ackPath, FakeOnboardingTransport::text(status, body));
        page.open();
        page.vm->setName(QStringLiteral("Acme"));
        page.vm->save();
        QCOMPARE(page.vm->state().error, std::optional(error));
        QCOMPARE(page.vm->state().name, QStringLiteral("Acme"));
        page.vm->skip();
        QCOMPARE(page.fixture.lastBody("POST", ackPath), QByteArray("{\"skipped\":true}"));
        // A skip meets the same refusal and reads it the same way.
        QCOMPARE(page.vm->state().error, std::optional(error));
        QVERIFY(!page.vm->state().done);
    }

    void handBackOnlyUnderOnboarding()
    {
        for (const QString& path :
            { QStringLiteral("/onboarding/brand-kit"), QStringLiteral("/_dev/brand-kit") }) {
            KitPage page;
            page.path = path;
            page.fixture.transport->on(
                "POST", ackPath, FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }));
            page.open();
            page.vm->skip();
            QVERIFY(page.vm->state().done);
            QVERIFY(page.vm->state().skipped);
            page.fixture.timers->advance(599ms);
            QVERIFY(page.fixture.navigations.isEmpty());
            page.fixture.timers->advance(1ms);
            QCOMPARE(page.fixture.navigations.isEmpty(), path.startsWith(u"/_dev"));
            QCOMPARE(page.vm->underOnboarding(), !path.startsWith(u"/_dev"));
        }
    }

    void logoUploads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("mime");
        QTest::newRow("SVG in capitals") << QStringLiteral("/tmp/Logo.SVG") << QByteArray("image/svg+xml");
        QTest::newRow("jpg") << QStringLiteral("/tmp/a.jpg") << QByteArray("image/jpeg");
        QTest::newRow("JPEG") << QStringLiteral("/tmp/a.JPEG") << QByteArray("image/jpeg");
        QTest::newRow("webp") << QStringLiteral("/tmp/a.webp") << QByteArray("image/webp");
        QTest::newRow("no dot") << QStringLiteral("/tmp/logo") << QByteArray("image/png");
        QTest::newRow("two dots") << QStringLiteral("/tmp/logo.svg.png") << QByteArray("image/png");
    }

    void logoUploads()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, mime);
        KitPage page;
        page.open();
        page.vm->uploadLogo(file);
        QCOMPARE(page.calls.size(), 1);
        QCOMPARE(page.calls[0].fields, mime);
        QCOMPARE(page.vm->state().logoFileId, std::optional(QStringLiteral("file-1")));
        QVERIFY(!page.vm->state().uploadingLogo);
    }

    void uploadFailureShowsItsMessageAndKeepsTheLogo()
    {
        KitPage page;
        page.uploadThrowsUploadError = true;
        page.open();
        page.vm->uploadLogo(QStringLiteral("/tmp/a.png"));
        QCOMPARE(page.fixture.errors, QStringList { QStringLiteral("Too large") });
        QVERIFY(!page.vm->state().logoFileId);
        QVERIFY(!page.vm->state().uploadingLogo);
    }

    void fileFilterListsBothCases()
    {
        const QStringList patterns
            = brand_kit_beat::fileFilter().section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
        for (const char* ext : { "png", "PNG", "jpg", "JPG", "jpeg", "JPEG", "svg", "SVG", "webp", "WEBP" })
            QVERIFY2(patterns.contains(QStringLiteral("*.") + QString::fromLatin1(ext)), ext);
        QCOMPARE(patterns.size(), 10);
    }
};

VESK_TEST_MAIN(TstBrandKitBeat)
#include "tst_brand_kit_beat.moc"
