#include "base/debug_print.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "net/dio_client.h"
#include "net/session_terminator.h"
#include "platform/memory_preferences_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

// A signed-in account as the draft cache sees it.
class SignedInAs : public SessionTerminator {
public:
    std::optional<QString> userId;
    QCoro::Task<> signOut(QString) override { co_return; }
    std::optional<QString> sessionUserId() const override { return userId; }
    QCoro::Task<> refreshSessionContext() override { co_return; }
};

constexpr qint64 savedTime = 1'750'000'000'000;
const QString key = QStringLiteral("int-1");
const QString stored = QStringLiteral("hitl_draft_int-1");
} // namespace

class TstHitlDraftCache : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPreferencesStore> _prefs;
    qint64 _now = savedTime;
    QStringList _debugLines;

private Q_SLOTS:
    void init()
    {
        _prefs = std::make_shared<MemoryPreferencesStore>();
        PreferencesStore::setInstance(_prefs);
        _now = savedTime;
        HitlDraftCache::setClockForTesting([this] { return _now; });
        _debugLines.clear();
        setDebugPrint([this](const QString& line) { _debugLines << line; });
    }
    void cleanup()
    {
        HitlDraftCache::setClockForTesting({});
        setDebugPrint({});
    }

    void savedEntryForm_data()
    {
        QTest::addColumn<QString>("note"); // "-" for none
        QTest::addColumn<QByteArray>("edited"); // "-" for none
        QTest::addColumn<QByteArray>("entry"); // "-" for no entry
        QTest::newRow("note trimmed, payload kept as given, time last")
            << "  Make it shorter  " << QByteArray(R"([{"name":"Plan","steps":[],"score":60.0}])")
            << QByteArray(
                   R"({"note":"Make it shorter","editedPayload":[{"name":"Plan","steps":[],"score":60.0}],"savedAt":1750000000000})");
        QTest::newRow("note only") << "Later" << QByteArray("-")
                                   << QByteArray(R"({"note":"Later","savedAt":1750000000000})");
        QTest::newRow("blank note with an edited payload")
            << "   " << QByteArray(R"([1])")
            << QByteArray(R"({"editedPayload":[1],"savedAt":1750000000000})");
        QTest::newRow("blank note and empty payload store nothing")
            << "   " << QByteArray("[]") << QByteArray("-");
        QTest::newRow("nothing at all stores nothing") << "-" << QByteArray("-") << QByteArray("-");
    }
    void savedEntryForm()
    {
        QFETCH(QString, note);
        QFETCH(QByteArray, edited);
        QFETCH(QByteArray, entry);
        _prefs->setString(stored, QStringLiteral("{\"note\":\"earlier\"}"));
        HitlDraft draft;
        if (note != QLatin1String("-"))
            draft.note = note;
        if (edited != "-") {
            const Json list = *json::parse(edited);
            draft.editedPayload = QList<Json>(list.begin(), list.end());
        }
        HitlDraftCache::save(key, draft);
        if (entry == "-") {
            QVERIFY(!_prefs->contains(stored));
            return;
        }
        QCOMPARE(_prefs->getString(stored).value_or(QString()).toUtf8(), json::dump(*json::parse(entry)));
    }

    void loadAgesEntries_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("loads");
        QTest::newRow("just saved") << qint64(0) << true;
        QTest::newRow("exactly 24 hours") << HitlDraftCache::maxAgeMs << true;
        QTest::newRow("24 hours and 1 ms") << HitlDraftCache::maxAgeMs + 1 << false;
    }
    void loadAgesEntries()
    {
        QFETCH(qint64, age);
        QFETCH(bool, loads);
        HitlDraft draft;
        draft.note = QStringLiteral("keep me");
        HitlDraftCache::save(key, draft);
        _now = savedTime + age;
        const std::optional<HitlDraft> loaded = HitlDraftCache::load(key);
        QCOMPARE(loaded.has_value(), loads);
        QCOMPARE(_prefs->contains(stored), loads);
        if (loads)
            QCOMPARE(loaded->note, std::optional<QString>(QStringLiteral("keep me")));
    }

    void loadReadsStoredEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note"); // "-" for no draft
        QTest::addColumn<int>("editedCount");
        QTest::addColumn<bool>("staysStored");
        QTest::addColumn<int>("logLines");
        QTest::newRow("no savedAt is never aged") << R"({"note":" old "})"
                                                  << " old " << 0 << true << 0;
        QTest::newRow("fractional savedAt skips the age test")
            << R"({"editedPayload":[{"a":1}],"savedAt":1.5})"
            << "" << 1 << true << 0;
        QTest::newRow("a JSON list") << R"([1,2])"
                                     << "-" << 0 << true << 0;
        QTest::newRow("not JSON") << "{not json"
                                  << "-" << 0 << true << 1;
        QTest::newRow("wrong types") << R"({"note":5,"editedPayload":{"a":1}})"
                                     << "-" << 0 << true << 0;
    }
    void loadReadsStoredEntries()
    {
        QFETCH(QString, text);
        QFETCH(QString, note);
        QFETCH(int, editedCount);
        QFETCH(bool, staysStored);
        QFETCH(int, logLines);
        _prefs->setString(stored, text);
        _now = savedTime + 10 * HitlDraftCache::maxAgeMs;
        const std::optional<HitlDraft> loaded = HitlDraftCache::load(key);
        if (note == QLatin1String("-")) {
            QVERIFY(!loaded);
        } else {
            QVERIFY(loaded);
            QCOMPARE(loaded->note.value_or(QString()), note);
            QCOMPARE(loaded->editedPayload ? loaded->editedPayload->size() : 0, editedCount);
        }
        QCOMPARE(_prefs->contains(stored), staysStored);
        QCOMPARE(
            _debugLines.filter(QStringLiteral("[HitlDraftCache] load failed for int-1: ")).size(), logLines);
    }

    void clearRemovesTheEntry()
    {
        HitlDraft draft;
        draft.note = QStringLiteral("x");
        HitlDraftCache::save(key, draft);
        HitlDraftCache::save(QStringLiteral("other"), draft);
        HitlDraftCache::clear(key);
        QVERIFY(!HitlDraftCache::load(key));
        QVERIFY(HitlDraftCache::load(QStringLiteral("other")));
    }

    void draftsBelongToTheAccountAndTheTeamItActsFor()
    {
        auto session = std::make_shared<SignedInAs>();
        DioClient::instance().setSessionTerminator(session);
        HitlDraftCache::setClient(&DioClient::instance());
        const auto as = [&](const char* user, const char* leader) {
            session->userId = user ? std::optional(QString::fromLatin1(user)) : std::nullopt;
            _prefs->setString(QStringLiteral("lastLeaderId"), QString::fromLatin1(leader));
        };
        HitlDraft draft;
        draft.note = QStringLiteral("mine");
        as("u/1", "u/1");
        HitlDraftCache::save(key, draft);
        QCOMPARE(HitlDraftCache::storageKey(key), QStringLiteral("hitl_draft_u%2F1~~int-1"));
        QVERIFY(_prefs->getString(QStringLiteral("hitl_draft_u%2F1~~int-1")));
        QVERIFY(!_prefs->getString(stored));

        // Another account, the same account acting for a team, and nobody
        // signed in: none of them sees the draft.
        for (const auto& [user, leader] :
            { std::pair { "u2", "u2" }, { "u/1", "lead~9" }, { nullptr, "" } }) {
            as(user, leader);
            QVERIFY2(!HitlDraftCache::load(key), qPrintable(HitlDraftCache::storageKey(key)));
        }
        as("u/1", "lead~9");
        QCOMPARE(HitlDraftCache::storageKey(key), QStringLiteral("hitl_draft_u%2F1~lead%7E9~int-1"));
        HitlDraft team;
        team.note = QStringLiteral("for the team");
        HitlDraftCache::save(key, team);
        as("u/1", "");
        QCOMPARE(HitlDraftCache::load(key)->note, std::optional<QString>(QStringLiteral("mine")));
        as("u/1", "lead~9");
        QCOMPARE(HitlDraftCache::load(key)->note, std::optional<QString>(QStringLiteral("for the team")));
        HitlDraftCache::clear(key);
        as("u/1", "u/1");
        QVERIFY(HitlDraftCache::load(key));
        HitlDraftCache::setClient(nullptr);
        DioClient::instance().setSessionTerminator(nullptr);
    }

    void interruptKeyFallsBackToTheMessageId()
    {
        QCOMPARE(
            HitlDraftCache::interruptKeyOf(QStringLiteral("i1"), QStringLiteral("m1")), QStringLiteral("i1"));
        QCOMPARE(HitlDraftCache::interruptKeyOf(std::nullopt, QStringLiteral("m1")), QStringLiteral("m1"));
        QCOMPARE(HitlDraftCache::interruptKeyOf(QString(), QStringLiteral("m1")), QStringLiteral("m1"));
    }
};

VESK_TEST_MAIN(TstHitlDraftCache)
#include "tst_hitl_draft_cache.moc"
