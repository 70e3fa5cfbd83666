#include "test_environment.h"

#include "fake_wait.h"
#include "features/onboarding_discovery/achievement_page.h"
#include "page_fixture.h"
#include "ui/kit/load_faces.h"

#include <QTest>

namespace {
const QString commitPath = QStringLiteral("/onboarding/substep/achievement-proposal/pick/commit");

Json proposals(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json { { "title", "Outcome " + std::to_string(i) },
            { "type", i == 2 ? "grow" : "t" + std::to_string(i) }, { "confidence", 0.75 } });
    return Json { { "proposals", list } };
}
} // namespace

class TstAchievementPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ticksFollowDoItAll()
    {
        AchievementPicks picks;
        QList<AchievementProposalEntry> entries;
        for (const char* type : { "a", "b", "a" })
            entries << AchievementProposalEntry { u"T"_qs, QString::fromLatin1(type), 0.5, {} };
        picks.reset(entries);
        QVERIFY(picks.doItAll());
        QCOMPARE(picks.doItAllLine(), u"Do these for me."_qs);
        QVERIFY(!picks.matchLine().isEmpty());
        QCOMPARE(picks.picks(), QStringList({ "a", "b" }));
        picks.setTicked(0, false);
        QVERIFY(!picks.doItAll());
        QCOMPARE(picks.picks(), QStringList({ "b", "a" }));
        picks.setTicked(0, true);
        QVERIFY(picks.doItAll());
        picks.setDoItAll(false);
        QVERIFY(!picks.anyTicked());
        entries.append(entries);
        picks.reset(entries.mid(0, 4));
        QCOMPARE(picks.doItAllLine(), u"Take everything below off my plate."_qs);
        QVERIFY(picks.matchLine().isEmpty());
        picks.reset({ AchievementProposalEntry { u"T"_qs, QString(), 0, {} } });
        QCOMPARE(picks.doItAllLine(), u"Do this for me."_qs);
        QVERIFY(picks.picks().isEmpty());
    }

    void continueCommitsThePickedTypes()
    {
        DiscoveryPageFixture f;
        f.serveState(proposals(3), "achievement-proposal", "pick");
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        OnboardingAchievementPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        page.setTicked(0, false);
        page.continueWithPicks();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"picks":["t1","grow"]}})"));
    }

    // Nothing proposed: the beat is skipped at once; a failed skip leaves
    // the empty view with its buttons.
    void noProposalsSkipsAtOnce()
    {
        DiscoveryPageFixture f;
        f.serveState(Json::object(), "achievement-proposal", "pick");
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(500, Json::object()));
        OnboardingAchievementPage page(f.services());
        QTRY_VERIFY(page.saveError());
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"picks":[],"skipped":true}})"));
        QVERIFY(!page.model()->saving());
        QCOMPARE(page.faces()->phase(), LoadFaces::Phase::empty);
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        page.skip();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
    }

    // Reached while the walker is on a later beat: back to the walker and
    // no skip overwrites the earlier answer.
    void aLaterBeatCommitsNothing()
    {
        DiscoveryPageFixture f;
        f.serveState(Json::object(), "goal-proposal", "pick");
        OnboardingAchievementPage page(f.services());
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QVERIFY(fakeSettle());
        QVERIFY(!f.transport->last("POST", commitPath));
    }
};

VESK_TEST_MAIN(TstAchievementPage)
#include "tst_achievement_page.moc"
