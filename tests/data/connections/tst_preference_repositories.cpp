#include "data/connections/preference_repositories.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

template<typename Exception, typename T> QString failureMessage(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

class TstPreferenceRepositories : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    void serve(const QByteArray& method, const char* path, const QByteArray& body, int status = 200)
    {
        _f->api.on(method, QString::fromLatin1(path), [body, status](const FakeRequest&, FakeResponder& r) {
            r.reply(status, { { "Content-Type", "application/json" } }, body);
        });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void fetchReadsPrefsAndCatalog()
    {
        serve("GET", "/user/notification-preferences",
            R"({"status":"ok","data":{"prefs":{"version":3.7,"categories":{"approvals":{"push":false,"minRelevanceScore":61.9},
                "junk":5},"digest":{"emailEnabled":false,"morningHour":7}},
                "catalog":[{"key":"approvals","breachesQuietHours":true},"junk",
                           {"key":"mentions","alwaysFires":false,"breachesQuietHours":true,"defaultChannels":{"email":true}}]}})");
        NotificationPreferencesRepository repo(_f->client.get());
        const NotificationPreferencesResponse r = runTask(repo.fetch());
        QCOMPARE(r.prefs.version, 3);
        QCOMPARE(r.prefs.categories.size(), 1);
        const CategoryPrefs approvals = r.prefs.categories.value(QStringLiteral("approvals"));
        QVERIFY(!approvals.push && !approvals.email && approvals.inApp);
        QCOMPARE(approvals.minRelevanceScore, std::optional<qint64>(61));
        QVERIFY(!r.prefs.digest.emailEnabled);
        QCOMPARE(r.prefs.digest.morningHour, 7);
        QCOMPARE(r.prefs.digest.eveningHour, 19);
        QCOMPARE(r.catalog.size(), 2);
        QVERIFY(r.catalog.at(0).alwaysFires); // the older key
        QVERIFY(!r.catalog.at(1).alwaysFires); // the new key wins
        QVERIFY(r.catalog.at(1).defaultChannels.email && r.catalog.at(1).defaultChannels.push);
        QVERIFY(r.catalog.at(0).userConfigurable);
    }

    void emptyDataGivesDefaults()
    {
        serve("GET", "/user/notification-preferences", R"({"status":"success","data":{}})");
        NotificationPreferencesRepository repo(_f->client.get());
        const NotificationPreferencesResponse r = runTask(repo.fetch());
        QCOMPARE(r.prefs, NotificationPrefs {});
        QCOMPARE(r.prefs.digest.middayHour, 13);
        QVERIFY(r.catalog.isEmpty());
    }

    void fetchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString shape = QStringLiteral("Server returned an unexpected response shape.");
        const QString general
            = QStringLiteral("I couldn't load your notification settings. Try again in a moment.");
        QTest::newRow("OK in capitals") << 200 << QByteArray(R"({"status":"OK","data":{}})") << shape;
        QTest::newRow("data not object") << 200 << QByteArray(R"({"status":"ok","data":[]})") << shape;
        QTest::newRow("html") << 200 << QByteArray("<html/>") << shape;
        QTest::newRow("digest text") << 200
                                     << QByteArray(R"({"status":"ok","data":{"prefs":{"digest":"daily"}}})")
                                     << general;
        QTest::newRow("version text")
            << 200 << QByteArray(R"({"status":"ok","data":{"prefs":{"version":"2"}}})") << general;
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})") << general;
    }
    void fetchFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        serve("GET", "/user/notification-preferences", body, status);
        NotificationPreferencesRepository repo(_f->client.get());
        QCOMPARE(failureMessage<NotificationPreferencesException>(repo.fetch()), message);
        QVERIFY(
            _f->debugLines.filter(QStringLiteral("[NotificationPreferencesRepository] fetch failed: ")).size()
            == 1);
    }

    void updateSendsThePatchAsIs()
    {
        serve("PUT", "/user/notification-preferences", R"({"status":"ok","data":{"prefs":{"version":2}}})");
        NotificationPreferencesRepository repo(_f->client.get());
        CategoryPrefs changed;
        changed.email = true;
        const Json patch = Json { { "categories", { { "approvals", changed.toJson() } } } };
        const NotificationPrefs stored = runTask(repo.update(patch));
        QCOMPARE(stored.version, 2);
        QVERIFY(_f->api.lastRequest("PUT", "/user/notification-preferences").json() == (patch));
        QVERIFY(!patch["categories"]["approvals"].contains("minRelevanceScore"));

        serve("PUT", "/user/notification-preferences", R"({"status":"ok","data":{}})");
        QCOMPARE(failureMessage<NotificationPreferencesException>(repo.update(patch)),
            QStringLiteral("Server returned an unexpected response shape."));
        serve("PUT", "/user/notification-preferences", "{}", 503);
        QCOMPARE(failureMessage<NotificationPreferencesException>(repo.update(patch)),
            QStringLiteral("I couldn't save that change. Try again in a moment."));
    }

    void prefsRoundTrip()
    {
        NotificationPrefs prefs;
        CategoryPrefs c;
        c.minRelevanceScore = 40;
        prefs.categories.insert(QStringLiteral("mentions"), c);
        prefs.digest.eveningHour = 21;
        QVERIFY(NotificationPrefs::fromJson(prefs.toJson()) == (prefs));
        const NotificationPrefs copy = prefs.copyWith(std::nullopt, DigestPrefs {});
        QCOMPARE(copy.categories, prefs.categories);
        QCOMPARE(copy.digest.eveningHour, 19);
    }

    void voicePreferences()
    {
        VoicePreferencesRepository repo(_f->client.get());
        serve("GET", "/user/voice-preferences", R"({"status":"ok","data":{"prefs":{}}})");
        QVERIFY(!runTask(repo.fetch())); // missing reads as false on fetch
        serve("GET", "/user/voice-preferences",
            R"({"status":"success","data":{"prefs":{"transcriptDisclosure":true}}})");
        QVERIFY(runTask(repo.fetch()));
        serve("GET", "/user/voice-preferences", "{}", 500);
        QCOMPARE(failureMessage<VoicePreferencesException>(repo.fetch()),
            QStringLiteral("I couldn't load your call settings. Try again in a moment."));

        serve("PUT", "/user/voice-preferences",
            R"({"status":"ok","data":{"prefs":{"transcriptDisclosure":true}}})");
        QVERIFY(runTask(repo.update(true)));
        QVERIFY(_f->api.lastRequest("PUT", "/user/voice-preferences").json()
            == (Json({ { "transcriptDisclosure", true } })));
        serve("PUT", "/user/voice-preferences", R"({"status":"ok","data":{"prefs":{}}})");
        QCOMPARE(failureMessage<VoicePreferencesException>(repo.update(false)),
            QStringLiteral("Server returned an unexpected response shape."));
        QVERIFY(
            !_f->debugLines.filter(QStringLiteral("[VoicePreferencesRepository] update failed: ")).isEmpty());
    }

    void aiConsent()
    {
        AiConsentRepository repo(_f->client.get());
        serve("PUT", "/user/ai-consent",
            R"({"status":"success","data":{"granted":true,"requiresConsent":false,"version":2}})");
        const AiConsentStatus status = runTask(repo.grant());
        QVERIFY(status.granted && !status.requiresConsent);
        QCOMPARE(status.version, std::optional<qint64>(2));
        const FakeRequest request = _f->api.lastRequest("PUT", "/user/ai-consent");
        QVERIFY(request.json() == (Json({ { "granted", true } })));
        serve("PUT", "/user/ai-consent", R"({"status":"error","data":{}})");
        QCOMPARE(failureMessage<AiConsentException>(repo.grant()),
            QStringLiteral("Server returned an unexpected response shape."));
        serve("PUT", "/user/ai-consent", "{}", 500);
        QCOMPARE(failureMessage<AiConsentException>(repo.grant()),
            QStringLiteral("I couldn't save that. Try again in a moment."));
    }
};

VESK_TEST_MAIN(TstPreferenceRepositories)
#include "tst_preference_repositories.moc"
