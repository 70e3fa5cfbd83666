#include "contrast_ratio.h"
#include "fake_wait.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/tracking_plan_page.h"
#include "features/onboarding_plan/tracking_plan_view_model.h"
#include "ink_probe.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_cadence_chip.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString planPath = QStringLiteral("/onboarding/tracking-plan");
const QString commitPath = QStringLiteral("/onboarding/tracking-plan/commit");
const QString assistedPath = QStringLiteral("/onboarding/assisted-connect");

Json providers(bool gmailConnected, bool outlookConnected = false)
{
    return Json::array(
        { { { "provider", "gmail" }, { "displayName", "Gmail" }, { "connected", gmailConnected } },
            { { "provider", "outlook" }, { "displayName", "Outlook" }, { "connected", outlookConnected } } });
}

// News (two rows, a third while `more`), messages needing Gmail (choice of
// two) and invoices needing Gmail alone, and the dates.
Json trackingPlan(bool warming, bool more = false, bool gmailConnected = false)
{
    Json newsRows
        = Json::array({ { { "rowId", "r1" }, { "source", "Trade weekly" }, { "cadenceMinutes", 360 },
                            { "cadenceOptions", { { { "label", "Daily" }, { "value", 1440 } } } },
                            { "why", "Your market" } },
            { { "rowId", "r2" }, { "source", "Inbox digest" }, { "automatic", true } } });
    if (more)
        newsRows.push_back({ { "rowId", "r3" }, { "source", "Late find" }, { "cadenceMinutes", 720 } });
    return { { "data",
        { { "warming", warming }, { "timezone", { { "label", "UK" }, { "iana", "Europe/London" } } },
            { "catalog",
                { { { "key", "pos" }, { "title", "Till system" }, { "mode", "fde" } },
                    { { "key", "crm" }, { "title", "CRM" } } } },
            { "sections",
                { { { "key", "news" }, { "title", "News" }, { "rows", newsRows } },
                    { { "key", "messages" }, { "title", "Messages" },
                        { "connect", { { "mode", "choice" }, { "providers", providers(gmailConnected) } } },
                        { "rows", Json::array() } },
                    { { "key", "invoices" }, { "title", "Invoices" },
                        { "connect",
                            { { "mode", "single" },
                                { "providers",
                                    { { { "provider", "gmail" }, { "displayName", "Gmail" },
                                        { "connected", gmailConnected } } } } } },
                        { "rows", Json::array() } },
                    { { "key", "dates" }, { "title", "Dates" },
                        { "rows",
                            { { { "rowId", "d1" }, { "title", "Anniversary" }, { "date", "2027-03-05" },
                                { "recurrence", "yearly" } } } } } } } } } };
}

struct ConnectScript {
    OAuthConnectResult result;
    QString throws;
    int calls = 0;
    int openMs = 5; // how long the window stays open
};

QCoro::Task<OAuthConnectResult> scriptedConnect(std::shared_ptr<ConnectScript> script)
{
    ++script->calls;
    co_await QCoro::sleepFor(std::chrono::milliseconds(script->openMs)); // the window is open a while
    if (!script->throws.isEmpty())
        throw std::runtime_error(script->throws.toStdString());
    co_return script->result;
}

// Answers every request at once but the plan read numbered `held` (from 1):
// its answer, taken when it was asked, comes only once `released` is set.
class OneReadHeldTransport : public FakeOnboardingTransport {
public:
    int held = 0;
    bool released = false;
    int reads = 0;

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        const bool hold = request.method == "GET" && request.path == planPath && ++reads == held;
        std::optional<OnboardingAnswer> answer;
        std::exception_ptr failure;
        try {
            answer = co_await FakeOnboardingTransport::send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        while (hold && !released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*answer);
    }
};

struct TrackingFixture : PlanPageFixture {
    std::shared_ptr<ConnectScript> connect = std::make_shared<ConnectScript>();

    TrackingFixture() { path = planPath; }

    // The services with the sign-in window scripted.
    OnboardingPlanServices connectingServices()
    {
        OnboardingPlanServices s = services();
        auto script = connect;
        s.connectAccount = [script](QString) { return scriptedConnect(script); };
        return s;
    }
    std::unique_ptr<TrackingPlanViewModel> model()
    {
        return std::make_unique<TrackingPlanViewModel>(
            connectingServices(), [this] { navigations << plan_walker; });
    }

    const QString plan_walker = QStringLiteral("/onboarding/walker");
};

// The plan's page shown in an active window, once its dates section is there.
struct DatesPage {
    TrackingFixture fixture;
    std::unique_ptr<OnboardingTrackingPlanPage> page;
    bool ready()
    {
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        page = std::make_unique<OnboardingTrackingPlanPage>(fixture.services());
        if (!showActive(*page))
            return false;
        return QTest::qWaitFor([this] { return dates() != nullptr; });
    }
    TrackingSectionCard* dates() const { return page->sectionCard(QStringLiteral("dates")); }
};

QString body(const PlanPageFixture& fixture, const QString& path)
{
    return QString::fromStdString(fixture.transport->last("POST", path)->body.dump());
}

} // namespace

class TestTrackingPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lines between the rows (and under a card's header) show on the
    // dark card as on the light one.
    void dividersShowOnTheDarkCard()
    {
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(true)));
        OnboardingTrackingPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(darkDividerFaults(page), QString());
    }
    // The loading skeleton: a title and a line, then two cards each headed
    // by a short bar over three full-width blocks; a pale band eased over
    // 1.6 s, the same in the dark theme.
    void theSkeletonShowsTwoHeadedCardsInFixedLightColours()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            TrackingFixture fixture;
            fixture.transport->held = true;
            OnboardingTrackingPlanPage page(fixture.services());
            QVERIFY(showActive(page));
            const QList<QSize> card { { 160, 20 }, { 0, 40 }, { 0, 40 }, { 0, 40 } };
            QCOMPARE(shownSkeletonBlocks(page), QList<QSize>({ { 320, 28 }, { 420, 16 } }) + card + card);
            const std::optional<SkeletonSweep> sweep = sweepOfWidestBlock(page, 0.5);
            QVERIFY(sweep);
            QCOMPARE(sweep->period, 1600);
            QCOMPARE(sweep->half, QColor(Qt::white));
            QCOMPARE(sweep->tenth, QColor::fromRgb(0xFFF5F5F2));
            QCOMPARE(sweep->nineTenths, QColor::fromRgb(0xFFF5F5F2));
            fixture.transport->held = false;
        }
        ThemeController::instance().setDark(false, false);
    }

    void warmReloadsKeepTheCardsAndTheLeadersEdits()
    {
        TrackingFixture fixture;
        fixture.transport->onSequence("GET", planPath,
            { ok(trackingPlan(true)), ok(trackingPlan(true, true)), ok(trackingPlan(false, true)) });
        auto model = fixture.model();
        fixture.transport->held = true;
        model->load();
        QVERIFY(model->state().loading()); // the first load shows the shimmer
        fixture.transport->held = false;
        QTRY_VERIFY(model->state().warming);
        QVERIFY(!model->commitEnabled());
        model->toggleRow(0, 0);
        model->setCadence(0, 0, 1440);
        QVERIFY(model->addRow(0, QStringLiteral(" typed.example ")));
        QVERIFY(model->addDateRow(3, QStringLiteral("Launch"), QDate(2027, 6, 1)));

        fixture.transport->held = true;
        fixture.timers->advance(6s);
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        QVERIFY(!model->state().loading()); // no shimmer over the cards
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
        QTRY_COMPARE(model->state().sections->at(0).rows.size(), 4);
        const QList<TrackingRowDraft>& news = model->state().sections->at(0).rows;
        QVERIFY(!news.at(0).ticked);
        QCOMPARE(news.at(0).cadenceMinutes, std::optional<qint64>(1440));
        QCOMPARE(news.at(2).rowId, QStringLiteral("r3")); // the server's new row
        QCOMPARE(news.at(3).source, QStringLiteral("typed.example"));
        QCOMPARE(model->state().sections->at(3).rows.size(), 2);

        fixture.timers->advance(6s);
        QTRY_VERIFY(!model->state().warming);
        QVERIFY(model->commitEnabled());
        QCOMPARE(fixture.timers->pending(), 0);
        fixture.timers->advance(30s);
        QCOMPARE(fixture.count("GET", planPath), 3);
        // r2 is automatic and counts; r1 was unticked.
        QCOMPARE(model->commitLabel(), QStringLiteral("Track these for me (5)"));
    }

    void aFailedWarmReloadShowsTheErrorAndStops()
    {
        TrackingFixture fixture;
        fixture.transport->onSequence(
            "GET", planPath, { ok(trackingPlan(true)), FakeOnboardingTransport::empty(503) });
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(model->state().warming);
        fixture.timers->advance(6s);
        QTRY_VERIFY(model->state().loadError().has_value());
        QCOMPARE(fixture.timers->pending(), 0);
    }

    void commitSendsEverySection()
    {
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        fixture.transport->on("POST", commitPath, ok({ { "data", Json::object() } }));
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(model->state().sections.has_value());
        model->toggleRow(0, 1); // automatic: stays ticked
        model->toggleRow(3, 0);
        QVERIFY(!model->addRow(0, QStringLiteral("  ")));
        QVERIFY(model->addRow(0, QStringLiteral("typed.example")));
        QVERIFY(!model->addDateRow(3, QStringLiteral(" "), QDate(2027, 1, 2)));
        QVERIFY(!model->addDateRow(3, QStringLiteral("Launch"), QDate()));
        QVERIFY(model->addDateRow(3, QStringLiteral(" Launch "), QDate(2027, 1, 2)));
        model->commit();
        model->commit();
        QTRY_COMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(fixture.count("POST", commitPath), 1);
        QCOMPARE(body(fixture, commitPath),
            QStringLiteral(
                R"({"sections":[)"
                R"({"key":"news","rows":[{"rowId":"r1","ticked":true,"cadenceMinutes":360},)"
                R"({"rowId":"r2","ticked":true,"cadenceMinutes":null}],)"
                R"("added":[{"source":"typed.example","identifier":"typed.example","cadenceMinutes":360}]},)"
                R"({"key":"messages","rows":[],"added":[],"connectSkipped":true},)"
                R"({"key":"invoices","rows":[],"added":[],"connectSkipped":true},)"
                R"({"key":"dates","rows":[{"rowId":"d1","ticked":false}],)"
                R"("added":[{"title":"Launch","date":"2027-01-02","recurrence":"one-time"}]}]})"));
    }

    void commitOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("walker");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("warming");
        QTest::newRow("stored") << 200 << true << QString() << false;
        QTest::newRow("already committed") << 409 << true << QString() << false;
        QTest::newRow("still warming")
            << 425 << false
            << QString("Still gathering what to watch — this usually takes about a "
                       "minute. We'll fill the list in as it arrives.")
            << true;
        QTest::newRow("server error")
            << 500 << false << QString("Something went wrong. Please try again.") << false;
    }
    void commitOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, walker);
        QFETCH(QString, toast);
        QFETCH(bool, warming);
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        fixture.transport->on(
            "POST", commitPath, FakeOnboardingTransport::json(status, { { "data", Json::object() } }));
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(model->state().sections.has_value());
        model->commit();
        QTRY_COMPARE(fixture.count("POST", commitPath), 1);
        QTRY_VERIFY(walker ? !fixture.navigations.isEmpty() : !model->state().submitting());
        QCOMPARE(fixture.toasts, toast.isEmpty() ? QStringList() : QStringList { toast });
        QCOMPARE(model->state().warming, warming);
        QCOMPARE(model->commitEnabled(), !walker && !warming);
        QCOMPARE(fixture.timers->pending(), warming ? 1 : 0);
    }

    void aConnectionIsTakenFromTheServerInEverySection()
    {
        TrackingFixture fixture;
        fixture.transport->onSequence(
            "GET", planPath, { ok(trackingPlan(false)), ok(trackingPlan(false, false, true)) });
        fixture.transport->on("POST", commitPath, ok({ { "data", Json::object() } }));
        fixture.connect->result = { { QStringLiteral("status"), QStringLiteral("success") } };
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(model->state().sections.has_value());
        model->connectProvider(1, QStringLiteral("gmail"));
        QCOMPARE(model->state().connectingProvider, std::optional<QString>(QStringLiteral("gmail")));
        model->requestCatalogEntry(QStringLiteral("pos")); // one at a time
        QTRY_VERIFY(!model->state().connectingProvider);
        QCOMPARE(fixture.count("POST", assistedPath), 0);
        QCOMPARE(fixture.count("GET", planPath), 2);
        QVERIFY(model->state().sections->at(1).isConnectSatisfied());
        QVERIFY(model->state().sections->at(2).isConnectSatisfied()); // the other section needing Gmail
        model->commit();
        QTRY_COMPARE(fixture.count("POST", commitPath), 1);
        QVERIFY(!body(fixture, commitPath).contains(QStringLiteral("connectSkipped")));
    }

    void aReloadAskedBeforeAConnectDoesNotUndoIt()
    {
        TrackingFixture fixture;
        auto transport = std::make_shared<OneReadHeldTransport>();
        transport->held = 2; // the warm reload
        transport->onSequence("GET", planPath,
            { ok(trackingPlan(true)), ok(trackingPlan(true)), ok(trackingPlan(false, false, true)) });
        fixture.connect->result = { { QStringLiteral("status"), QStringLiteral("success") } };
        OnboardingPlanServices services = fixture.connectingServices();
        services.planTransport
            = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
        TrackingPlanViewModel model(services, [] {});
        model.load();
        QTRY_VERIFY(model.state().sections.has_value());
        fixture.timers->advance(6s);
        QTRY_COMPARE(transport->reads, 2);
        model.connectProvider(1, QStringLiteral("gmail"));
        QTRY_COMPARE(transport->reads, 3);
        QTRY_VERIFY(!model.state().connectingProvider);
        QTRY_VERIFY(!model.state().warming);
        transport->released = true;
        QTest::qWait(50);
        QVERIFY(fakeSettle());
        // The reload's older answer (still warming, Gmail not connected) is dropped.
        QVERIFY(!model.state().warming);
        QVERIFY(model.state().sections->at(1).isConnectSatisfied());
        QCOMPARE(fixture.timers->pending(), 0);
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("throws");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("success the server does not confirm") << "success"
                                                             << ""
                                                             << "" << QStringList();
        QTest::newRow("refused with a message") << "error"
                                                << "Access denied"
                                                << "" << QStringList { "Access denied" };
        QTest::newRow("refused") << "error"
                                 << ""
                                 << "" << QStringList { "Couldn't connect. Please try again." };
        QTest::newRow("window cancelled") << ""
                                          << ""
                                          << "OAUTH_CANCELED" << QStringList();
        QTest::newRow("window failed")
            << ""
            << ""
            << "network down" << QStringList { "Couldn't connect. Please try again." };
    }
    void connectFailures()
    {
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, throws);
        QFETCH(QStringList, toasts);
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        fixture.connect->result
            = { { QStringLiteral("status"), status }, { QStringLiteral("message"), message } };
        fixture.connect->throws = throws;
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(model->state().sections.has_value());
        model->connectProvider(2, QStringLiteral("gmail"));
        QTRY_VERIFY(!model->state().connectingProvider);
        QCOMPARE(fixture.toasts, toasts);
        QVERIFY(!model->state().sections->at(2).isConnectSatisfied());
    }

    void catalogueRequests()
    {
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        fixture.transport->onSequence(
            "POST", assistedPath, { FakeOnboardingTransport::empty(500), ok({ { "status", "success" } }) });
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(model->state().sections.has_value());
        fixture.transport->held = true;
        model->requestCatalogEntry(QStringLiteral("pos"));
        model->connectProvider(1, QStringLiteral("gmail")); // one at a time
        fixture.transport->held = false;
        QTRY_VERIFY(!model->state().requestingCatalogKey);
        QCOMPARE(fixture.connect->calls, 0);
        QCOMPARE(
            fixture.toasts, QStringList { QStringLiteral("Couldn't send that request. Please try again.") });
        QVERIFY(model->state().requestedCatalogKeys.isEmpty());
        model->requestCatalogEntry(QStringLiteral("pos"));
        QTRY_VERIFY(!model->state().requestingCatalogKey);
        QCOMPARE(model->state().requestedCatalogKeys, QSet<QString> { QStringLiteral("pos") });
        QCOMPARE(body(fixture, assistedPath), QStringLiteral(R"({"category":"pos"})"));
    }

    void words_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("hint");
        QTest::newRow("news") << "news"
                              << "Add a news feed URL or keyword";
        QTest::newRow("messages") << "messages"
                                  << "Add a phone number or handle";
        QTest::newRow("invoices") << "invoices"
                                  << "Add something to track";
        QTest::newRow("other") << "dates"
                               << "Add something to watch";
    }
    void words()
    {
        QFETCH(QString, key);
        QFETCH(QString, hint);
        QCOMPARE(tracking_plan::addHint(key), hint);
    }

    void datesReadAsDays()
    {
        QCOMPARE(tracking_plan::formatDate(std::nullopt), QString());
        QCOMPARE(tracking_plan::formatDate(QStringLiteral("")), QString());
        QCOMPARE(tracking_plan::formatDate(QStringLiteral("2027-03-05")), QStringLiteral("5 Mar 2027"));
        QCOMPARE(tracking_plan::formatDate(QStringLiteral("every spring")), QStringLiteral("every spring"));
    }

    void sectionCardsKeepTheirOwnStateAcrossReloads()
    {
        TrackingFixture fixture;
        Json many = trackingPlan(true);
        Json& rows = many["data"]["sections"][0]["rows"];
        for (int i = 0; i < 10; ++i)
            rows.push_back({ { "rowId", "x" + std::to_string(i) }, { "source", "Feed" } });
        fixture.transport->onSequence("GET", planPath, { ok(many), ok(many) });
        fixture.transport->on("POST", assistedPath, ok({ { "status", "success" } }));
        OnboardingTrackingPlanPage page(fixture.services());
        QTRY_VERIFY(page.sectionCard(QStringLiteral("news")));
        TrackingSectionCard* news = page.sectionCard(QStringLiteral("news"));
        QCOMPARE(news->rowsShown(), 10);
        QCOMPARE(news->moreLink(), QStringLiteral("2 more rows"));
        // The link is semi-bold indigo, fitted to each theme.
        TextActionButton* more = nullptr;
        for (auto* button : news->findChildren<TextActionButton*>())
            if (button->text() == QStringLiteral("2 more rows"))
                more = button;
        QVERIFY(more);
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            more->resize(more->sizeHint());
            QVERIFY2(paintsIndigo(more), dark ? "dark" : "light");
        }
        ThemeController::instance().setDark(false, false);
        QVERIFY(page.showsStillLooking());
        QVERIFY(!page.frame()->commitButton()->isEnabled());
        news->addField()->setText(QStringLiteral("half typed"));
        TrackingSectionCard* dates = page.sectionCard(QStringLiteral("dates"));
        dates->openDateForm();
        dates->dateTitleField()->setText(QStringLiteral("Launch"));
        QVERIFY(!dates->submitDate()); // no day yet: the form stays
        QVERIFY(dates->dateFormOpen());
        QCOMPARE(page.sectionCard(QStringLiteral("invoices"))->connectStates(),
            QStringList { QStringLiteral("Connect") });
        QCOMPARE(page.sectionCard(QStringLiteral("messages"))->connectStates(),
            (QStringList { QStringLiteral("Gmail"), QStringLiteral("Outlook") }));

        fixture.timers->advance(6s); // a warm reload
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(page.sectionCard(QStringLiteral("news")), news);
        QCOMPARE(news->addField()->text(), QStringLiteral("half typed"));
        QVERIFY(dates->dateFormOpen());
        dates->pickDate(QDate(2027, 6, 1));
        QVERIFY(dates->submitDate());
        QCOMPARE(
            page.viewModel()->state().sections->at(3).rows.last().date, std::optional<QString>("2027-06-01"));

        news->showAll();
        QCOMPARE(news->rowsShown(), 12);
        QCOMPARE(news->moreLink(), QString());

        QCOMPARE(page.catalogueTrailing(),
            (QStringList { QStringLiteral("Set this up for me"), QStringLiteral("Connect") }));
        page.viewModel()->requestCatalogEntry(QStringLiteral("pos"));
        QTRY_COMPARE(
            page.catalogueTrailing(), (QStringList { QStringLiteral("On it"), QStringLiteral("Connect") }));
    }

    // A tap on the add field's plus adds the typed row as Enter does: the
    // text trimmed, the field emptied and the whole list shown, so a row
    // added past the first ten is seen; blanks add nothing.
    void thePlusAddsTheTypedRow()
    {
        TrackingFixture fixture;
        Json many = trackingPlan(false);
        Json& rows = many["data"]["sections"][0]["rows"];
        for (int i = 0; i < 10; ++i)
            rows.push_back({ { "rowId", "x" + std::to_string(i) }, { "source", "Feed" } });
        fixture.transport->on("GET", planPath, ok(many));
        OnboardingTrackingPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_VERIFY(page.sectionCard(QStringLiteral("news")));
        TrackingSectionCard* news = page.sectionCard(QStringLiteral("news"));
        auto* plus = news->addField()->findChild<QWidget*>(QStringLiteral("add-row"));
        QVERIFY(plus && plus->isVisible());
        QCOMPARE(news->rowsShown(), 10);
        // The field draws no line of its own, nor does the date form's.
        QCOMPARE(news->addField()->borderWidth(), 0.0);
        QCOMPARE(page.sectionCard(QStringLiteral("dates"))->dateTitleField()->borderWidth(), 0.0);

        news->addField()->setText(QStringLiteral("   "));
        QTest::mouseClick(plus, Qt::LeftButton);
        QCOMPARE(page.viewModel()->state().sections->at(0).rows.size(), 12);
        QCOMPARE(news->rowsShown(), 10);

        news->addField()->setText(QStringLiteral(" typed.example "));
        QTest::mouseClick(plus, Qt::LeftButton);
        const auto& added = page.viewModel()->state().sections->at(0).rows;
        QCOMPARE(added.size(), 13);
        QCOMPARE(added.last().source, QStringLiteral("typed.example"));
        QCOMPARE(news->addField()->text(), QString());
        QCOMPARE(news->rowsShown(), 13);
        QCOMPARE(news->moreLink(), QString());
    }

    // The date form's "Add" is written in indigo, not in the grey of
    // "Cancel" beside it.
    void theDateFormsAddIsIndigo()
    {
        DatesPage shown;
        QVERIFY(shown.ready());
        TrackingSectionCard* dates = shown.dates();
        dates->openDateForm();
        auto* add = dates->findChild<QWidget*>(QStringLiteral("date-add"));
        QVERIFY(add && add->isVisible());
        const QImage image = add->grab().toImage();
        bool blue = false;
        for (int y = 0; y < image.height() && !blue; ++y) {
            for (int x = 0; x < image.width() && !blue; ++x) {
                const QColor c = image.pixelColor(x, y);
                blue = c.blue() - c.red() > 50 && c.blue() - c.green() > 40;
            }
        }
        QVERIFY(blue);
    }

    // The date form from the keyboard: it opens on its title field, and
    // "Add" or "Cancel" give the keyboard's place back to "Add a date".
    // A date row's day stands 4 pixels after its tick; the add control
    // stands 12 pixels under the last row.
    void theDatesSectionKeepsItsGaps()
    {
        DatesPage shown;
        QVERIFY(shown.ready());
        TrackingSectionCard* dates = shown.dates();
        const QList<QWidget*> rows
            = dates->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^tracking-row-")));
        QVERIFY(!rows.isEmpty());
        QWidget* row = rows.last();
        auto* tick = row->findChild<QWidget*>(QStringLiteral("tick"));
        auto* day = row->findChild<QWidget*>(QStringLiteral("date-day"));
        QVERIFY(tick && day);
        const QRect tickBox(tick->mapTo(row, QPoint()), tick->size());
        QCOMPARE(day->mapTo(row, QPoint()).x() - tickBox.right() - 1, 4);
        auto* open = dates->findChild<QWidget*>(QStringLiteral("date-open"));
        QVERIFY(open && open->isVisible());
        const QRect rowBox(row->mapTo(dates, QPoint()), row->size());
        QCOMPARE(open->mapTo(dates, QPoint()).y() - rowBox.bottom() - 1, 12);
    }

    void theDateFormKeepsTheKeyboardsPlace_data()
    {
        QTest::addColumn<QString>("closer");
        QTest::addColumn<int>("rows");
        QTest::newRow("add") << QStringLiteral("date-add") << 2;
        QTest::newRow("cancel") << QStringLiteral("date-cancel") << 1;
    }
    void theDateFormKeepsTheKeyboardsPlace()
    {
        QFETCH(QString, closer);
        QFETCH(int, rows);
        DatesPage shown;
        QVERIFY(shown.ready());
        TrackingSectionCard* dates = shown.dates();
        auto* open = dates->findChild<QWidget*>(QStringLiteral("date-open"));
        QVERIFY(open && open->isVisible());
        open->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open, Qt::Key_Space);
        QTRY_VERIFY(dates->dateFormOpen());
        QVERIFY(dates->dateTitleField()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Harvest fair"));
        dates->pickDate(QDate(2027, 9, 18));
        auto* button = dates->findChild<QWidget*>(closer);
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(!dates->dateFormOpen());
        QTRY_COMPARE(
            dates->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^tracking-row-"))).size(), rows);
        QTRY_COMPARE(QApplication::focusWidget(), dates->findChild<QWidget*>(QStringLiteral("date-open")));
    }

    // Tab walks the sections as they show, each one's rows before its add
    // field, also after a row was typed into the first one while the page
    // showed; a row ticked from the keyboard or given a cadence keeps the
    // focus on its control, though the section's rows are made again.
    void theKeyboardWalksThePage()
    {
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        OnboardingTrackingPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_VERIFY(page.sectionCard(QStringLiteral("news")));
        TrackingSectionCard* news = page.sectionCard(QStringLiteral("news"));
        const auto control = [](QWidget* card, int row, const char* name) {
            QWidget* line = card->findChild<QWidget*>(QStringLiteral("tracking-row-") + QString::number(row));
            return line ? line->findChild<QWidget*>(QLatin1String(name)) : nullptr;
        };
        QWidget* commit = page.frame()->commitButton();
        QVERIFY(control(news, 0, "tick"));
        QString fault;
        tabWalk(control(news, 0, "tick"), commit, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        news->addField()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Later feed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(control(news, 2, "tick") && control(news, 2, "tick")->isVisible());
        const QList<QWidget*> walk = tabWalk(control(news, 0, "tick"), commit, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(walk.contains(control(news, 2, "tick")));
        QVERIFY(walk.indexOf(control(news, 2, "tick")) < walk.indexOf(news->addField()->focusProxy()));
        QVERIFY(walk.contains(control(page.sectionCard(QStringLiteral("dates")), 0, "tick")));

        control(news, 2, "tick")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!page.viewModel()->state().sections->at(0).rows.at(2).ticked);
        QTRY_COMPARE(QApplication::focusWidget(), control(news, 2, "tick"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(page.viewModel()->state().sections->at(0).rows.at(2).ticked);
        QTRY_COMPARE(QApplication::focusWidget(), control(news, 2, "tick"));

        QWidget* cadence = control(news, 0, "cadence");
        QVERIFY(cadence);
        cadence->setFocus(Qt::TabFocusReason);
        Q_EMIT qobject_cast<PlanCadenceChip*>(cadence->parentWidget())->chosen(1440);
        QCOMPARE(page.viewModel()->state().sections->at(0).rows.at(0).cadenceMinutes, 1440);
        QTRY_COMPARE(QApplication::focusWidget(), control(news, 0, "cadence"));
        QVERIFY(QApplication::focusWidget() != cadence);
    }

    // A row's tint follows its tick over 150 ms, though the row is made
    // again on every change: the new row starts from the old look.
    void theTintFollowsTheTickOverAMoment()
    {
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        OnboardingTrackingPlanPage page(fixture.connectingServices());
        QVERIFY(showActive(page));
        QTRY_VERIFY(page.sectionCard(QStringLiteral("news")));
        TrackingSectionCard* news = page.sectionCard(QStringLiteral("news"));
        const auto middleLeft = [news] {
            // The newest row 0 (a row let go of waits for its deletion).
            const QList<QWidget*> rows = news->findChildren<QWidget*>(QStringLiteral("tracking-row-0"));
            QWidget* row = rows.isEmpty() ? nullptr : rows.last();
            if (!row)
                return QColor();
            const QImage image = row->grab().toImage();
            return image.pixelColor(int(3 * image.devicePixelRatio()), image.height() / 2);
        };
        QTRY_VERIFY(middleLeft().isValid());
        checkTintFollowsTheTick(middleLeft, [&page] { page.viewModel()->toggleRow(0, 0); });
    }

    // A provider to connect is a chip of the info blue at 12 % holding an
    // 11-pixel plus before the provider's name, both in the blue.
    void connectChipsHoldTheirPlusInTheBlue()
    {
        TrackingFixture fixture;
        fixture.transport->on("GET", planPath, ok(trackingPlan(false)));
        OnboardingTrackingPlanPage page(fixture.connectingServices());
        QVERIFY(showActive(page));
        QTRY_VERIFY(page.sectionCard(QStringLiteral("messages")));
        QWidget* chip = page.sectionCard(QStringLiteral("messages"))
                            ->findChild<QWidget*>(QStringLiteral("connect-gmail"));
        QVERIFY(chip);
        QCOMPARE(chip->accessibleName(), QStringLiteral("Gmail"));
        const QImage image = chip->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The info blue as the chip writes it: deepened to read on its tint.
        auto* connectChip = qobject_cast<ElegantToneChip*>(chip);
        QVERIFY(connectChip);
        const QColor blue = connectChip->textColour();
        QCOMPARE(blue.hslHue() / 4, QColor(AppTheme::infoBlue).hslHue() / 4);
        const auto blueAt = [&image, &blue](int x0, int x1) {
            int hits = 0;
            for (int x = x0; x < x1; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    hits += std::abs(c.red() - blue.red()) < 40 && std::abs(c.green() - blue.green()) < 40
                        && std::abs(c.blue() - blue.blue()) < 40;
                }
            }
            return hits;
        };
        // The plus stands in the first 11 pixels after the padding, the
        // name after it; the corner shows the pale tint, not the page.
        QVERIFY(blueAt(int(8 * dpr), int(19 * dpr)) > 0);
        QVERIFY(blueAt(int(23 * dpr), image.width() - int(8 * dpr)) > 0);
        // The plus and its 4-pixel gap come before the name of a plain chip.
        ElegantToneChip plain(QStringLiteral("Gmail"), ElegantTone::info, false, chip->parentWidget());
        QVERIFY2(std::abs(chip->sizeHint().width() - plain.sizeHint().width() - 15) <= 1,
            qPrintable(
                QStringLiteral("%1 against %2").arg(chip->sizeHint().width()).arg(plain.sizeHint().width())));
        const QColor tint = image.pixelColor(int(3 * dpr), image.height() / 2);
        QVERIFY2(tint.blue() > tint.red(), qPrintable(tint.name()));
        // On the dark card the name reads over its tint: the theme's info blue.
        auto* tone = qobject_cast<ElegantToneChip*>(chip);
        QVERIFY(tone);
        ThemeController::instance().setDark(true, false);
        const QColor fill = tone->fillColour();
        const QColor card = AppTheme::bgCard(tone);
        const QColor under = QColor::fromRgbF(fill.redF() * fill.alphaF() + card.redF() * (1 - fill.alphaF()),
            fill.greenF() * fill.alphaF() + card.greenF() * (1 - fill.alphaF()),
            fill.blueF() * fill.alphaF() + card.blueF() * (1 - fill.alphaF()));
        const qreal contrast = contrastRatio(tone->textColour(), under);
        ThemeController::instance().setDark(false, false);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }

    // The connect chips and the Connect button are Tab stops in their place
    // on the page, and Space or Enter opens the sign-in window. While it is
    // open the focus waits where the chip was; a refused sign-in gives it
    // back to the chip, a made connection to the section's next control.
    void theConnectControlsAnswerTheKeyboard()
    {
        TrackingFixture fixture;
        fixture.transport->onSequence("GET", planPath,
            { ok(trackingPlan(false)), ok(trackingPlan(false, false, true)),
                ok(trackingPlan(false, false, true)) });
        fixture.connect->result = { { QStringLiteral("status"), QStringLiteral("error") } };
        fixture.connect->openMs = 300;
        OnboardingTrackingPlanPage page(fixture.connectingServices());
        QVERIFY(showActive(page));
        QTRY_VERIFY(page.sectionCard(QStringLiteral("messages")));
        TrackingSectionCard* messages = page.sectionCard(QStringLiteral("messages"));
        TrackingSectionCard* invoices = page.sectionCard(QStringLiteral("invoices"));
        const auto place = [](QWidget* card, const char* provider) {
            return card->findChild<QWidget*>(QStringLiteral("connect-") + QLatin1String(provider));
        };
        QWidget* news = page.sectionCard(QStringLiteral("news"))->findChild<QWidget*>(QStringLiteral("tick"));
        QString fault;
        const QList<QWidget*> walk = tabWalk(news, page.frame()->commitButton(), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (QWidget* control :
            { place(messages, "gmail"), place(messages, "outlook"), place(invoices, "gmail") })
            QVERIFY2(control && walk.contains(control), qPrintable(control ? control->objectName() : "none"));

        struct Press {
            QWidget* card;
            Qt::Key key;
        };
        int calls = 0;
        for (const Press& press : { Press { messages, Qt::Key_Space }, Press { invoices, Qt::Key_Return } }) {
            QWidget* control = place(press.card, "gmail");
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, press.key);
            ++calls;
            QTRY_COMPARE(fixture.connect->calls, calls);
            QTRY_VERIFY(page.viewModel()->state().connectingProvider);
            QTRY_VERIFY(QApplication::focusWidget() != control);
            QTRY_COMPARE(QApplication::focusWidget(), place(press.card, "gmail")); // the spinner
            QVERIFY(!(QApplication::focusWidget()->focusPolicy() & Qt::TabFocus));
            QTRY_VERIFY(!page.viewModel()->state().connectingProvider);
            QCOMPARE(fixture.toasts.size(), calls);
            QTRY_VERIFY(place(press.card, "gmail")->focusPolicy() & Qt::TabFocus);
            QTRY_COMPARE(QApplication::focusWidget(), place(press.card, "gmail"));
        }

        fixture.connect->result = { { QStringLiteral("status"), QStringLiteral("success") } };
        QWidget* chip = place(messages, "gmail");
        QVERIFY(fakeSettle()); // the last rebuild's focus settled
        chip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip, Qt::Key_Return);
        QTRY_COMPARE(fixture.connect->calls, 3);
        QTRY_VERIFY(!page.viewModel()->state().connectingProvider);
        QVERIFY(page.viewModel()->state().sections->at(1).isConnectSatisfied());
        // The Gmail chip became a "Connected" chip: the focus goes on to the
        // section's next chip, not to the catalogue's rows made after it.
        QTRY_COMPARE(QApplication::focusWidget(), place(messages, "outlook"));

        // A catalogue request from the keyboard: the focus waits on its
        // spinner, then, the entry marked, moves to the next entry's button.
        const auto request = [&page](const char* key) {
            QWidget* row = page.findChild<QWidget*>(QStringLiteral("catalogue-") + QLatin1String(key));
            return row ? row->findChild<QWidget*>(QStringLiteral("request")) : nullptr;
        };
        fixture.transport->on("POST", assistedPath, ok({ { "status", "success" } }));
        fixture.transport->held = true;
        QWidget* pos = request("pos");
        QVERIFY(pos && request("crm"));
        pos->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pos, Qt::Key_Return);
        QTRY_COMPARE(fixture.transport->waiting, 1);
        QTRY_VERIFY(request("pos") && request("pos") != pos);
        QTRY_COMPARE(QApplication::focusWidget(), request("pos")); // the spinner
        fixture.transport->held = false;
        QTRY_VERIFY(!request("pos"));
        QTRY_COMPARE(QApplication::focusWidget(), request("crm"));
    }

    void deletedWhileTheRequestIsInFlight()
    {
        TrackingFixture fixture;
        fixture.transport->held = true;
        fixture.transport->on("GET", planPath, ok(trackingPlan(true)));
        auto model = fixture.model();
        model->load();
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        model.reset();
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        QCOMPARE(fixture.timers->pending(), 0);
    }
};

VESK_TEST_MAIN(TestTrackingPlan)
#include "tst_tracking_plan.moc"
