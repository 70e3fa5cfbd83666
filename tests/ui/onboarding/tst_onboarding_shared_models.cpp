#include "test_environment.h"

#include "ui/onboarding/competitor_proposals.h"
#include "ui/onboarding/location_list.h"
#include "ui/onboarding/operates_candidates_model.h"
#include "ui/onboarding/ordered_id_set.h"
#include "ui/onboarding/profession_type.h"

#include <QTest>

namespace {
Json parsed(const char* text)
{
    return *json::parse(QString::fromUtf8(text));
}

OperatesCandidates candidatesFrom(const char* text)
{
    return OperatesCandidates::fromJson(parsed(text));
}
} // namespace

class TstOnboardingSharedModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Confirmed in pick order, deselected in list order; a re-pick comes last.
    void orderedSetSplits()
    {
        OrderedIdSet<QString> set(QStringList { "a", "b", "c", "d" });
        set.toggle(QStringLiteral("b"));
        set.toggle(QStringLiteral("d"));
        set.toggle(QStringLiteral("b"));
        set.insert(QStringLiteral("a"));
        const auto split = set.split(QStringList { "a", "b", "c", "d" });
        QCOMPARE(split.confirmed, QStringList({ "a", "c", "b" }));
        QCOMPARE(split.deselected, QStringList({ "d" }));
    }

    void competitorCommitBodyIsExact()
    {
        const QList<CompetitorProposalEntry> proposals = CompetitorProposalEntry::listFromConfig(parsed(
            R"({"competitorProposals":[{"id":"p1","name":"Acme"},"skip me",{"id":"p2"},{"id":"p3"}]})"));
        QCOMPARE(proposals.size(), 3);
        OrderedIdSet<QString> selected(competitors::idsOf(proposals));
        selected.toggle(QStringLiteral("p1"));
        selected.toggle(QStringLiteral("p3"));
        selected.toggle(QStringLiteral("p1"));
        QCOMPARE(json::dump(competitors::commitOutputs(selected, proposals)),
            QByteArray(R"({"confirmed":["p2","p1"],"deselected":["p3"]})"));
        selected.clear();
        QCOMPARE(json::dump(competitors::commitOutputs(selected, proposals)),
            QByteArray(R"({"confirmed":[],"deselected":["p1","p2","p3"]})"));
    }

    void competitorReadingIsStrict_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::newRow("platforms not a list")
            << QByteArray(R"({"competitorProposals":[{"platforms":{}}]})") << true;
        QTest::newRow("name a number") << QByteArray(R"({"competitorProposals":[{"name":3}]})") << true;
        QTest::newRow("list not a list") << QByteArray(R"({"competitorProposals":{}})") << true;
        QTest::newRow("missing") << QByteArray(R"({})") << false;
        QTest::newRow("non-object platform")
            << QByteArray(R"({"competitorProposals":[{"platforms":["x"]}]})") << false;
    }

    void competitorReadingIsStrict()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        bool threw = false;
        try {
            CompetitorProposalEntry::listFromConfig(parsed(body.constData()));
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    void competitorDisplayRules()
    {
        QCOMPARE(competitors::stripUrlScheme(u"https://acme.io/"_qs), u"acme.io"_qs);
        QCOMPARE(competitors::stripUrlScheme(u"http://acme.io/x//"_qs), u"acme.io/x/"_qs);
        QCOMPARE(competitors::stripUrlScheme(u"HTTPS://acme.io"_qs), u"HTTPS://acme.io"_qs);
        // A platform reads as its brand writes it, whatever the key's case.
        const QList<std::pair<QString, QString>> platforms { { u"LINKEDIN"_qs, u"LinkedIn"_qs },
            { u"linkedin"_qs, u"LinkedIn"_qs }, { u"youTube"_qs, u"YouTube"_qs },
            { u"tiktok"_qs, u"TikTok"_qs }, { u"WhatsApp"_qs, u"WhatsApp"_qs },
            { u"github"_qs, u"GitHub"_qs }, { u"INSTAGRAM"_qs, u"Instagram"_qs },
            { u"facebook"_qs, u"Facebook"_qs }, { u"x"_qs, u"X"_qs }, { QString(), QString() } };
        for (const auto& [key, name] : platforms)
            QCOMPARE(competitors::titleCasePlatform(key), name);
        QCOMPARE(competitors::platformChipText({ u"linkedin"_qs, u"acme"_qs }), u"LinkedIn · @acme"_qs);
        QCOMPARE(competitors::platformChipText({ u"instagram"_qs, u"acme"_qs }), u"Instagram · @acme"_qs);
        QCOMPARE(competitors::platformChipText({ u"x"_qs, QString() }), u"X"_qs);
        const CompetitorProposalEntry blankSite
            = CompetitorProposalEntry::fromJson(parsed(R"({"website":"   ","platforms":[]})"));
        QVERIFY(!blankSite.website);
    }

    void outcomeNotices()
    {
        const QList<CompetitorOutcomeEntry> outcomes
            = CompetitorOutcomeEntry::listFromReply(parsed(R"({"outcomes":[
            {"id":"1","name":"Acme"},
            {"name":"Blip","status":"tracked","identityWarning":"   "},
            {"name":"Core","status":"partial","platformsResolved":["linkedin",4,"youtube"],
             "platformsFailed":[{"reason":"private"},{},{"reason":""},"x"]},
            {"name":"Dune","status":"partial"},
            {"name":"Echo","status":"no-handles"},
            {"name":"Fig","status":"failed"},
            {"name":"Gum","identityWarning":" maybe a namesake"}]})"));
        const QList<CompetitorOutcomeEntry> notices = competitors::noticesFor(outcomes);
        QStringList headlines;
        for (const CompetitorOutcomeEntry& outcome : notices)
            headlines << competitors::headlineFor(outcome);
        QCOMPARE(headlines,
            QStringList({ "I'm watching Core on LinkedIn and YouTube, but not everywhere.",
                "I'm watching Dune, but not everywhere.", "I know Echo by name, but not their accounts.",
                "I couldn't start watching Fig.", "I'm watching Gum." }));
        QCOMPARE(notices.first().failureReasons, QStringList({ "private" }));
        QCOMPARE(notices.last().identityWarning, u" maybe a namesake"_qs);
    }

    void footprintConfigReads_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("single");
        QTest::newRow("empty") << QByteArray("{}") << 8 << 0 << false;
        QTest::newRow("max as text") << QByteArray(R"({"maxLocations":"3"})") << 8 << 0 << false;
        QTest::newRow("max 8.5") << QByteArray(R"({"maxLocations":8.5})") << 8 << 0 << false;
        QTest::newRow("max 3.0") << QByteArray(R"({"maxLocations":3.0})") << 3 << 0 << false;
        QTest::newRow("locations not a list") << QByteArray(R"({"locations":"Goa"})") << 8 << 0 << false;
        QTest::newRow("single, none given")
            << QByteArray(R"({"singleLocationLikely":true})") << 8 << 0 << true;
        QTest::newRow("single, the leader's rows")
            << QByteArray(R"({"singleLocationLikely":true,"locations":[{"name":"A"},7]})") << 8 << 1 << false;
        QTest::newRow("single, prefilled")
            << QByteArray(R"({"singleLocationLikely":true,"prefilled":true,"locations":[{"name":"A"}]})") << 8
            << 1 << true;
    }

    void footprintConfigReads()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, max);
        QFETCH(int, rows);
        QFETCH(bool, single);
        const FootprintConfig config = FootprintConfig::fromJson(parsed(body.constData()));
        QCOMPARE(config.maxLocations, max);
        QCOMPARE(config.locations.size(), rows);
        QCOMPARE(config.startsSingle(), single);
    }

    void footprintConfigWrongKindsFail()
    {
        for (const char* body : { R"({"description":5})", R"({"prefilled":"yes"})",
                 R"({"locations":[{"name":1}]})", R"({"locations":[{"isHq":"y"}]})" }) {
            bool threw = false;
            try {
                FootprintConfig::fromJson(parsed(body));
            } catch (const std::exception&) {
                threw = true;
            }
            QVERIFY2(threw, body);
        }
    }

    // Rows: always one, remove only with two, add only below the limit, one
    // head office at most, names sent trimmed without blank rows.
    void locationRows()
    {
        LocationListModel model(3);
        QCOMPARE(model.rows().size(), 1);
        QVERIFY(!model.canRemove());
        QVERIFY(!model.removeRow(0));
        QVERIFY(!model.hasAnyName());
        model.setName(0, u"  "_qs);
        QVERIFY(!model.hasAnyName());
        QVERIFY(model.addRow());
        QVERIFY(model.addRow());
        QVERIFY(!model.canAdd());
        QVERIFY(!model.addRow());
        model.setName(0, u" Delhi "_qs);
        model.setName(2, u"Pune"_qs);
        model.toggleHq(0);
        model.toggleHq(2);
        QCOMPARE(
            json::dump(model.locations()), QByteArray(R"([{"name":"Delhi"},{"name":"Pune","isHq":true}])"));
        model.toggleHq(2);
        QCOMPARE(json::dump(model.locations()), QByteArray(R"([{"name":"Delhi"},{"name":"Pune"}])"));
        model.toggleHq(2);
        QVERIFY(model.removeRow(2));
        QVERIFY(model.canAdd());
        QCOMPARE(json::dump(model.locations()), QByteArray(R"([{"name":"Delhi"}])"));
        QCOMPARE(LocationListModel::hintFor(0), u"Main location name"_qs);
        QCOMPARE(LocationListModel::hintFor(1), u"Location name"_qs);
    }

    void operatesHeadings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("heading");
        QTest::newRow("canonical with state") << QByteArray(
            R"({"discovery_mode":"CANONICAL_PICKER","category_hint":"REGION","state":"Goa","candidates":[{"name":"A"}]})")
                                              << u"Got it — Goa. Which constituencies?"_qs;
        QTest::newRow("canonical org no state") << QByteArray(
            R"({"discovery_mode":"CANONICAL_PICKER","category_hint":"ORGANIZATION","state":"","candidates":[{"name":"A"}]})")
                                                << u"Which places?"_qs;
        QTest::newRow("one region") << QByteArray(
            R"({"category_hint":"REGION","candidates":[{"name":"Panaji"}]})")
                                    << u"I see Panaji. Is that your only constituency?"_qs;
        QTest::newRow("one place") << QByteArray(R"({"candidates":[{"name":"Depot"}]})")
                                   << u"I see Depot. Is that your only place?"_qs;
        QTest::newRow("several") << QByteArray(R"({"candidates":[{"name":"A"},{"name":"B"}]})")
                                 << u"I noticed you run 2 places. Should I track each one for you?"_qs;
    }

    void operatesHeadings()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, heading);
        QCOMPARE(OperatesCandidatesModel::heading(candidatesFrom(body.constData())), heading);
    }

    // Adds run in pick order, a canonical id alone; after a failure the
    // retry adds only what did not go through.
    void trackRemembersSuccessfulAdds()
    {
        QStringList added;
        int failOn = 2;
        OperatesCandidatesModel model(
            candidatesFrom(
                R"({"category_hint":"REGION","candidates":[{"name":"A","canonical_id":"c-a"},{"name":"B"},{"name":"C","canonical_id":""}]})"),
            [&](std::optional<QString> id, std::optional<QString> category,
                std::optional<QString> name) -> QCoro::Task<> {
                const QString line = id.value_or(u"-"_qs) + u'|' + category.value_or(u"-"_qs) + u'|'
                    + name.value_or(u"-"_qs);
                if (--failOn == 0)
                    throw std::runtime_error("refused");
                added << line;
                co_return;
            });
        model.toggle(0);
        model.toggle(0); // A is re-picked: last
        QCOMPARE(model.selected().inPickOrder(), QList<int>({ 1, 2, 0 }));
        bool ok = true;
        [](OperatesCandidatesModel* m, bool* out) -> QCoro::Task<> { *out = co_await m->track(); }(
                                                      &model, &ok);
        QVERIFY(!ok);
        QCOMPARE(model.errorMessage(), OperatesCandidatesModel::failureText());
        QVERIFY(!model.saving());
        QCOMPARE(added, QStringList({ "-|REGION|B" }));
        [](OperatesCandidatesModel* m, bool* out) -> QCoro::Task<> { *out = co_await m->track(); }(
                                                      &model, &ok);
        QVERIFY(ok);
        QVERIFY(model.done());
        QVERIFY(model.saving());
        QCOMPARE(added, QStringList({ "-|REGION|B", "-|REGION|C", "c-a|-|-" }));
    }

    void trackNeedsAPick()
    {
        int calls = 0;
        OperatesCandidatesModel model(candidatesFrom(R"({"candidates":[{"name":"A"}]})"),
            [&](std::optional<QString>, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
                ++calls;
                co_return;
            });
        model.toggle(0);
        QVERIFY(!model.canTrack());
        bool ok = true;
        [](OperatesCandidatesModel* m, bool* out) -> QCoro::Task<> { *out = co_await m->track(); }(
                                                      &model, &ok);
        QVERIFY(!ok);
        QCOMPARE(calls, 0);
    }

    void professionTypeFallsBack_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local role") << "store"
                                    << "FOUNDER"
                                    << "MERCHANT";
        QTest::newRow("local reset") << ""
                                     << "FOUNDER"
                                     << "FOUNDER";
        QTest::newRow("unknown local") << "nobody"
                                       << "NGO"
                                       << "NGO";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "OTHER";
        QTest::newRow("freestyle") << "freestyle"
                                   << "NGO"
                                   << "OTHER";
    }

    void professionTypeFallsBack()
    {
        QFETCH(QString, local);
        QFETCH(QString, server);
        QFETCH(QString, expected);
        auto given = [](const QString& text) {
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        };
        QCOMPARE(onboarding::resolveProfessionType(given(local), given(server)), expected);
    }
};

VESK_TEST_MAIN(TstOnboardingSharedModels)
#include "tst_onboarding_shared_models.moc"
