#include "test_environment.h"

#include "features/onboarding_discovery/important_dates_page.h"
#include "page_fixture.h"
#include "ui/kit/load_faces.h"

#include <QTest>

namespace {
const QString commitPath = QStringLiteral("/onboarding/substep/important-dates/confirm/commit");

Json proposal(const char* id, const char* priority, Json extra = Json::object())
{
    Json p { { "id", id }, { "title", std::string("Date ") + id }, { "date", "2026-03-05" } };
    if (*priority)
        p["priority"] = priority;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

Json fiveProposals()
{
    return Json { { "importantDateProposals",
        Json::array({ proposal("m", "medium"), proposal("u1", "urgent"), proposal("n", ""),
            proposal("h", "high"), proposal("u2", "urgent") }) } };
}
} // namespace

class TstImportantDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void proposalsReadAndSort()
    {
        const QDate today(2026, 1, 2);
        ImportantDatesModel model;
        model.reset(ImportantDatesModel::proposalsFrom(fiveProposals(), today));
        QStringList order;
        for (const DateProposal& p : model.proposals())
            order << p.id;
        QCOMPARE(order, QStringList({ "u1", "u2", "h", "m", "n" }));
        const DateProposal undated
            = DateProposal::fromJson(Json { { "id", "x" }, { "date", "soon" } }, today);
        QCOMPARE(undated.date, today);
        const DateProposal stamped
            = DateProposal::fromJson(Json { { "date", "2026-07-01T10:00:00Z" } }, today);
        QCOMPARE(stamped.date, QDate(2026, 7, 1));
        bool threw = false;
        try {
            ImportantDatesModel::proposalsFrom(
                Json { { "importantDateProposals", Json::array({ { { "date", 5 } } }) } }, today);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }

    void wording()
    {
        QCOMPARE(important_dates::dateText(QDate(2026, 3, 5)), u"5 Mar 2026"_qs);
        DateProposal p;
        p.category = u"formation"_qs;
        p.recurrence = u"annual"_qs;
        QCOMPARE(important_dates::detailLine(p), u"Company milestone · repeats yearly"_qs);
        p.category = u"family"_qs;
        p.recurrence = u"fortnightly"_qs;
        QCOMPARE(important_dates::detailLine(p), u"Family · fortnightly"_qs);
        QCOMPARE(important_dates::wireValue(DateRecurrence::oneTime), u"one-time"_qs);
        QCOMPARE(important_dates::label(DateRecurrence::quarterly), u"Every quarter"_qs);
    }

    // Ticks in tick order, unticked in display order, added dates in the
    // order added with numbers never reused; a date without a note has no
    // "notes".
    void confirmOutputsAreExact()
    {
        ImportantDatesModel model;
        model.reset(ImportantDatesModel::proposalsFrom(fiveProposals(), QDate(2026, 1, 2)));
        model.toggle(u"u1"_qs);
        model.toggle(u"h"_qs);
        model.toggle(u"u1"_qs);
        QVERIFY(!model.add(u"   "_qs, QDate(2026, 5, 1), DateRecurrence::annual, {}));
        QVERIFY(!model.add(u"Launch"_qs, std::nullopt, DateRecurrence::annual, {}));
        QVERIFY(model.add(u"A"_qs, QDate(2026, 5, 1), DateRecurrence::annual, {}));
        QVERIFY(model.add(u" B "_qs, QDate(2026, 6, 1), DateRecurrence::oneTime, u" note "_qs));
        QVERIFY(model.add(u"C"_qs, QDate(2026, 7, 1), DateRecurrence::monthly, {}));
        model.remove(u"custom-0"_qs);
        QVERIFY(model.add(u"D"_qs, QDate(2026, 8, 1), DateRecurrence::annual, {}));
        QCOMPARE(json::dump(model.confirmOutputs()),
            QByteArray(R"({"confirmed":["u2","m","n","u1"],"deselected":["h"],"added":[)"
                       R"({"title":"B","date":"2026-06-01","recurrence":"one-time","notes":"note"},)"
                       R"({"title":"C","date":"2026-07-01","recurrence":"monthly"},)"
                       R"({"title":"D","date":"2026-08-01","recurrence":"annual"}]})"));
        QCOMPARE(model.customDates().last().id, u"custom-3"_qs);
    }

    void pageCommitsAndRefusesAnIncompleteDate()
    {
        DiscoveryPageFixture f;
        f.serveState(fiveProposals(), "important-dates", "confirm");
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        OnboardingImportantDatesPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.title(), important_dates::defaultTitle);
        page.openForm();
        page.setFormText(u"Store anniversary"_qs, QString());
        page.submitForm();
        QCOMPARE(f.errors, QStringList({ important_dates::missingFields }));
        QVERIFY(page.formOpen());
        page.setFormDate(QDate(2026, 9, 9));
        page.submitForm();
        QVERIFY(!page.formOpen());
        QCOMPARE(page.dates().customDates().size(), 1);
        page.continueWithPicks();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        const QByteArray body = json::dump(f.transport->last("POST", commitPath)->body);
        QVERIFY(body.contains(
            R"("added":[{"title":"Store anniversary","date":"2026-09-09","recurrence":"annual"}])"));
    }

    void emptyAndForeign()
    {
        DiscoveryPageFixture f;
        f.serveState(Json::object(), "important-dates", "confirm");
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(500, Json::object()));
        OnboardingImportantDatesPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::empty);
        page.skip();
        QTRY_COMPARE(f.errors, QStringList({ u"Couldn't skip. Try again."_qs }));
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"skipped":true}})"));
        page.openForm();
        QCOMPARE(page.faces()->phase(), LoadFaces::Phase::content);

        DiscoveryPageFixture later;
        later.serveState(fiveProposals(), "goal-proposal", "pick");
        OnboardingImportantDatesPage other(later.services());
        QTRY_COMPARE(later.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QVERIFY(other.dates().proposals().isEmpty());
    }
};

VESK_TEST_MAIN(TstImportantDates)
#include "tst_important_dates.moc"
