#include "test_environment.h"

#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/research_chapters.h"

#include <QTest>

namespace {
const QString footprintCommit = QStringLiteral("/onboarding/substep/footprint/locations/commit");
const QString competitorsCommit = QStringLiteral("/onboarding/substep/competitors/confirm/commit");

struct Fixture {
    std::shared_ptr<FakeOnboardingTransport> transport = std::make_shared<FakeOnboardingTransport>();
    ResearchChapters chapters { OnboardingWalkerApi(
        std::static_pointer_cast<OnboardingTransport>(transport)) };

    bool run(QCoro::Task<bool> (ResearchChapters::*commit)())
    {
        std::optional<bool> result;
        [](ResearchChapters* c, QCoro::Task<bool> (ResearchChapters::*fn)(),
            std::optional<bool>* out) -> QCoro::Task<> { *out = co_await (c->*fn)(); }(&chapters, commit,
                                          &result);
        return result.value_or(false);
    }
    QByteArray sent(const QString& path) const { return json::dump(transport->last("POST", path)->body); }
};

Json competitorsConfig()
{
    return Json { { "competitorProposals",
        Json::array({ { { "id", "a" }, { "name", "Acme" } }, { { "id", "b" }, { "name", "Blip" } } }) } };
}
} // namespace

class TstResearchChapters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chaptersShowFromTheirKeys()
    {
        Fixture f;
        f.chapters.configure(Json::object());
        QVERIFY(!f.chapters.showsOperates());
        QVERIFY(!f.chapters.showsCompetitors());
        QVERIFY(f.chapters.operatesReady());
        f.chapters.configure(Json { { "operatesCandidates", Json::array({ { { "name", "Goa" } } }) },
            { "competitorProposals", Json::array() } });
        QVERIFY(f.chapters.showsOperates());
        QVERIFY(!f.chapters.singleMode());
        QCOMPARE(f.chapters.rows().rows().first().name, u"Goa"_qs);
        QVERIFY(f.chapters.showsCompetitors());
        f.chapters.configure(Json { { "operatesCandidates", { { "singleLocationLikely", true } } } });
        QVERIFY(f.chapters.singleMode());
        QVERIFY(!f.chapters.operatesReady());
        f.chapters.confirmSingle();
        QVERIFY(f.chapters.operatesReady());
        QVERIFY(f.chapters.operatesDone());
        bool threw = false;
        try {
            f.chapters.configure(Json { { "operatesCandidates", { { "description", 4 } } } });
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }

    void operatesCommitsItsLocationsOrASkip()
    {
        Fixture f;
        f.transport->on("POST", footprintCommit, FakeOnboardingTransport::json(200, Json::object()));
        f.chapters.configure(Json { { "operatesCandidates",
            { { "locations",
                Json::array({ { { "name", " Delhi " }, { "isHq", true } }, { { "name", "" } } }) } } } });
        QVERIFY(f.run(&ResearchChapters::commitOperates));
        QCOMPARE(f.sent(footprintCommit),
            QByteArray(R"({"editedOutputs":{"locations":[{"name":"Delhi","isHq":true}]}})"));
        QVERIFY(f.chapters.operatesApproved());
        f.chapters.configure(Json { { "operatesCandidates", { { "singleLocationLikely", true } } } });
        f.chapters.confirmSingle();
        QVERIFY(f.run(&ResearchChapters::commitOperates));
        QCOMPARE(f.sent(footprintCommit), QByteArray(R"({"editedOutputs":{"skipped":true}})"));
        f.transport->on("POST", footprintCommit, FakeOnboardingTransport::json(500, Json::object()));
        QVERIFY(!f.run(&ResearchChapters::commitOperates));
        QVERIFY(f.chapters.operatesError());
        QVERIFY(!f.chapters.operatesApproved());
        QVERIFY(ResearchChapters::expanded(f.chapters.operatesDone(), bool(f.chapters.operatesError())));
        f.chapters.reopenOperates();
        QVERIFY(!f.chapters.operatesError());
    }

    // Unclean outcomes stop exactly one Continue; the next one goes on.
    void uncleanOutcomesStopOneContinue()
    {
        Fixture f;
        f.chapters.configure(competitorsConfig());
        f.chapters.toggleCompetitor(u"a"_qs);
        f.chapters.toggleCompetitor(u"a"_qs);
        f.transport->on("POST", competitorsCommit,
            FakeOnboardingTransport::json(200,
                Json {
                    { "outcomes", Json::array({ { { "name", "Acme" }, { "status", "no-handles" } } }) } }));
        QVERIFY(!f.run(&ResearchChapters::commitCompetitors));
        QCOMPARE(f.sent(competitorsCommit),
            QByteArray(R"({"editedOutputs":{"confirmed":["b","a"],"deselected":[]}})"));
        QVERIFY(!f.chapters.competitorsApproved());
        QVERIFY(f.chapters.competitorsHaveIssue());
        QCOMPARE(f.chapters.outcomes().size(), 1);
        QVERIFY(f.run(&ResearchChapters::commitCompetitors));
        QCOMPARE(f.transport->requests.size(), 2);

        Fixture clean;
        clean.chapters.configure(Json { { "competitorProposals", Json::array() } });
        clean.transport->on(
            "POST", competitorsCommit, FakeOnboardingTransport::json(200, Json { { "committed", true } }));
        QVERIFY(clean.run(&ResearchChapters::commitCompetitors));
        QCOMPARE(clean.sent(competitorsCommit), QByteArray(R"({"editedOutputs":{"skipped":true}})"));
        QVERIFY(clean.chapters.competitorsDone());
    }

    void aFailedCompetitorsCommitKeepsTheTicks()
    {
        Fixture f;
        f.chapters.configure(competitorsConfig());
        f.chapters.toggleCompetitor(u"b"_qs);
        f.transport->on(
            "POST", competitorsCommit, FakeOnboardingTransport::json(200, Json { { "outcomes", "bad" } }));
        QVERIFY(!f.run(&ResearchChapters::commitCompetitors));
        QVERIFY(f.chapters.competitorsError());
        QVERIFY(!f.chapters.selected().contains(u"b"_qs));
        QVERIFY(f.chapters.selected().contains(u"a"_qs));
        f.chapters.reopenCompetitors();
        QVERIFY(!f.chapters.competitorsError());
    }
};

VESK_TEST_MAIN(TstResearchChapters)
#include "tst_research_chapters.moc"
