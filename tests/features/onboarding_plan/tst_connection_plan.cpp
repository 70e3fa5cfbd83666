#include "fake_wait.h"
#include "features/onboarding_plan/connection_plan_page.h"
#include "features/onboarding_plan/connection_plan_view_model.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

const QString planPath = QStringLiteral("/onboarding/connection-plan");
const QString ackPath = QStringLiteral("/onboarding/connection-plan/ack");
const QString assistedPath = QStringLiteral("/onboarding/assisted-connect");

Json row(const char* provider, const char* name, Json extra = Json::object())
{
    Json out { { "provider", provider }, { "displayName", name }, { "why", "" }, { "forGoalIds", { "g1" } } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

// Gmail connected; needed: LinkedIn, both billing systems and the app store
// set-up; optional: an assisted telephony row and a second goal's Reddit.
Json plan(Json connected = Json::array({ row("gmail", "Gmail") }))
{
    Json needed = Json::array({ row("zoho_books", "Zoho Books", { { "why", "Invoices" } }),
        row("LinkedIn", "LinkedIn", { { "why", "Your posts" } }),
        row("razorpay", "Razorpay", { { "forGoalIds", { "g2" } } }),
        row("app_store_connect", "App Store Connect",
            { { "setupRoute", "/somewhere/else" }, { "forGoalIds", Json::array() } }) });
    Json optional = Json::array({ row("assisted:telephony", "Phone line", { { "assisted", true } }),
        row("reddit", "Reddit", { { "forGoalIds", { "g2", "g1" } } }) });
    return { { "data",
        { { "buckets", { { "connected", connected }, { "needed", needed }, { "optional", optional } } },
            { "noConnectionNeeded",
                { { { "goalId", "g3" }, { "note", "I read the news for this." } } } } } } };
}

struct ConnectionFixture : PlanPageFixture {
    QStringList connects;
    QList<OAuthConnectResult> results;
    QStringList errors;
    QStringList setupPages;
    ConnectionFixture() { path = QStringLiteral("/onboarding/connection-plan"); }
    OnboardingPlanServices services()
    {
        OnboardingPlanServices s = PlanPageFixture::services();
        s.goalNames = []() -> QCoro::Task<QHash<QString, QString>> {
            co_return QHash<QString, QString> { { QStringLiteral("g1"), QStringLiteral("Grow reach") },
                { QStringLiteral("g3"), QStringLiteral("Stay informed") } };
        };
        s.connectAccountVia
            = [this](QString provider, std::optional<QString> product) -> QCoro::Task<OAuthConnectResult> {
            connects << provider + (product ? QStringLiteral("/") + *product : QString());
            const OAuthConnectResult result = results.isEmpty()
                ? OAuthConnectResult { { QStringLiteral("status"), QStringLiteral("success") } }
                : results.takeFirst();
            if (result.contains(QStringLiteral("throw")))
                throw std::runtime_error(result.value(QStringLiteral("throw")).toStdString());
            co_return result;
        };
        s.consoleError = [this](const QString& line) { errors << line; };
        return s;
    }
};

} // namespace

class TestConnectionPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lines between the rows (and under a card's header) show on the
    // dark card as on the light one.
    void dividersShowOnTheDarkCard()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        OnboardingConnectionPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(darkDividerFaults(page), QString());
    }
    // The loading skeleton: two header bars, then "Needed for your goals"
    // with three provider rows and "Helpful but optional" with two, each row
    // a logo square, two lines and a button; the band sweeps linearly every
    // 1.2 s in the same light colours in both themes.
    void theSkeletonShowsProviderRowsInFixedLightColours()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            ConnectionFixture fixture;
            fixture.transport->held = true;
            OnboardingConnectionPlanPage page(fixture.services());
            QVERIFY(showActive(page));
            QList<QSize> expected { { 300, 28 }, { 420, 16 } };
            for (int i = 0; i < 5; ++i)
                expected << QSize(44, 44) << QSize(160, 14) << QSize(240, 12) << QSize(96, 36);
            QCOMPARE(shownSkeletonBlocks(page), expected);
            QStringList titles;
            for (KitLabel* label : page.findChildren<KitLabel*>()) {
                if (label->isVisibleTo(&page))
                    titles << label->text();
            }
            QVERIFY(titles.contains(QStringLiteral("Needed for your goals")));
            QVERIFY(titles.contains(QStringLiteral("Helpful but optional")));

            const std::optional<SkeletonSweep> sweep = sweepOfWidestBlock(page, 0.25);
            QVERIFY(sweep);
            QCOMPARE(sweep->period, 1200);
            QCOMPARE(sweep->quarter, QColor(Qt::white)); // linear: a quarter in, a quarter across
            QCOMPARE(sweep->nineTenths, QColor::fromRgb(0xFFF5F5F2));
            fixture.transport->held = false;
        }
        ThemeController::instance().setDark(false, false);
    }

    void sectionsGroupTheBillingSystemsLast()
    {
        const ConnectionPlanResponse response = ConnectionPlanResponse::fromJson(plan()["data"]);
        const QList<connection_plan::DisplayRow> rows = connection_plan::displayRows(response.needed);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).rows.first().provider, QStringLiteral("LinkedIn"));
        QVERIFY(rows.at(2).billing);
        QCOMPARE(rows.at(2).rows.size(), 2);
        QCOMPARE(rows.at(2).rows.first().provider, QStringLiteral("zoho_books"));
        // One billing system alone is an ordinary row.
        const QList<connection_plan::DisplayRow> single
            = connection_plan::displayRows(response.needed.mid(0, 1));
        QVERIFY(!single.first().billing);

        QCOMPARE(connection_plan::goalCount(response), 3);
        QCOMPARE(connection_plan::headerLine(1),
            QStringLiteral("You picked 1 goal. Here's what I need to work on them."));
        QCOMPARE(connection_plan::headerLine(0),
            QStringLiteral("You picked 0 goals. Here's what I need to work on them."));
        QCOMPARE(connection_plan::goalIdsOf(response.optional),
            QStringList({ QStringLiteral("g1"), QStringLiteral("g2") }));

        ConnectionPlanRow assisted;
        assisted.provider = QStringLiteral("assisted:telephony");
        QCOMPARE(connection_plan::assistedCategory(assisted), QStringLiteral("telephony"));
        assisted.assistedCategory = QStringLiteral("voice");
        QCOMPARE(connection_plan::assistedCategory(assisted), QStringLiteral("voice"));
        assisted.assistedCategory.reset();
        assisted.provider = QStringLiteral("telephony");
        QCOMPARE(connection_plan::assistedCategory(assisted), QString());
    }

    // The green of a connected service reads on its card in both themes
    // (the plain green on the dark card stood under 3:1).
    void connectedGreenReadsInBothThemes()
    {
        const auto luminance = [](const QColor& c) {
            const auto channel
                = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            ConnectionFixture fixture;
            fixture.transport->on("GET", planPath, ok(plan()));
            OnboardingConnectionPlanPage page(fixture.services());
            QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
            KitLabel* gmail = nullptr;
            for (KitLabel* label : page.findChildren<KitLabel*>()) {
                if (label->text() == QStringLiteral("Gmail"))
                    gmail = label;
            }
            QVERIFY(gmail);
            const qreal text = luminance(gmail->colour());
            const qreal card = luminance(AppTheme::bgCard(gmail));
            const qreal contrast = (std::max(text, card) + 0.05) / (std::min(text, card) + 0.05);
            QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast) + (dark ? " dark" : " light")));
        }
        ThemeController::instance().setDark(false, false);
    }

    void pageShowsThePlan()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(
            page.headerLine(), QStringLiteral("You picked 3 goals. Here's what I need to work on them."));
        QCOMPARE(page.connectedChips(), QStringList({ QStringLiteral("Gmail") }));
        QCOMPARE(page.sectionTitles(),
            QStringList({ QStringLiteral("Needed for your goals"), QStringLiteral("Helpful but optional") }));
        QCOMPARE(page.rowLines(),
            QStringList({ QStringLiteral("LinkedIn | Connect"), QStringLiteral("App Store Connect | Connect"),
                QStringLiteral("Zoho Books or Razorpay | Choose"), QStringLiteral("Phone line | Ask my team"),
                QStringLiteral("Reddit | Connect") }));
        QCOMPARE(page.nothingNeededLines(),
            QStringList({ QStringLiteral("Stay informed | I read the news for this.") }));
        QVERIFY(!page.showsAllCovered());
        QVERIFY(page.frame()->showsBack());
    }

    // A row's tile: a known provider's look (found in any letter case), an
    // assisted row's category glyph (from its category or its "assisted:"
    // key, a globe for other categories), and an empty box only for an
    // unknown provider that is connected the ordinary way.
    void eachRowShowsItsTile_data()
    {
        QTest::addColumn<QByteArray>("rowJson");
        QTest::addColumn<int>("glyph"); // -1: no glyph in the tile
        QTest::newRow("glyph provider") << QByteArray(R"({"provider":"zoho_crm"})") << int(KitIcon::users);
        QTest::newRow("mail provider") << QByteArray(R"({"provider":"gmail"})") << int(KitIcon::mail);
        QTest::newRow("mail provider without a row of its own")
            << QByteArray(R"({"provider":"Outlook"})") << int(KitIcon::mail);
        QTest::newRow("logo provider, mixed case") << QByteArray(R"({"provider":"LinkedIn"})") << -1;
        QTest::newRow("unknown provider") << QByteArray(R"({"provider":"acme_tool"})") << -1;
        QTest::newRow("assisted, category in the key")
            << QByteArray(R"({"provider":"assisted:pos","assisted":true})") << int(KitIcon::barChart);
        QTest::newRow("assisted, own category")
            << QByteArray(R"({"provider":"pos_system","assisted":true,"assistedCategory":"crm"})")
            << int(KitIcon::users);
        QTest::newRow("assisted, other category")
            << QByteArray(R"({"provider":"assisted:telephony","assisted":true})") << int(KitIcon::globe);
        QTest::newRow("assisted, known provider keeps its look")
            << QByteArray(R"({"provider":"zoho_books","assisted":true,"assistedCategory":"pos"})")
            << int(KitIcon::briefcase);
    }
    void eachRowShowsItsTile()
    {
        QFETCH(QByteArray, rowJson);
        QFETCH(int, glyph);
        Json one = row("", "Tool");
        const Json fields = Json::parse(rowJson.toStdString());
        for (auto it = fields.begin(); it != fields.end(); ++it)
            one[it.key()] = it.value();
        const QString provider = QString::fromStdString(one.at("provider").get<std::string>());
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath,
            ok({ { "data",
                { { "buckets",
                    { { "connected", Json::array() }, { "needed", Json::array({ one }) },
                        { "optional", Json::array() } } } } } }));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        auto* tile = page.findChild<QWidget*>(QStringLiteral("connection-plan-tile-") + provider);
        QVERIFY(tile);
        const auto* icon = tile->findChild<KitIconView*>();
        QCOMPARE(icon ? int(icon->icon()) : -1, glyph);
    }

    void emptyPlanIsAllCoveredAndAcknowledgesNothing()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok({ { "data", Json::object() } }));
        fixture.transport->on("POST", ackPath, ok({ { "data", { { "ackedAt", "2026-03-05T10:00:00Z" } } } }));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_VERIFY(page.showsAllCovered());
        QCOMPARE(
            page.headerLine(), QStringLiteral("You picked 0 goals. Here's what I need to work on them."));
        Q_EMIT page.continueButton()->activated();
        QCOMPARE(page.continueButton()->text(), QStringLiteral("Saving..."));
        Q_EMIT page.continueButton()->activated(); // guarded while saving
        QTRY_VERIFY(page.showsConfirmed());
        QCOMPARE(fixture.count("POST", ackPath), 1);
        QCOMPARE(QString::fromUtf8(json::dump(fixture.transport->last("POST", ackPath)->body)),
            QStringLiteral("{}"));
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations, QStringList({ QStringLiteral("/onboarding/walker") }));
    }

    void neitherBillingIsSentWithTheSkippedProviders()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", ackPath, ok({ { "data", Json::object() } }));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        page.viewModel()->chooseBilling(QStringLiteral("none"));
        QVERIFY(page.rowLines().contains(QStringLiteral("Zoho Books or Razorpay | Skipped")));
        for (const OnboardingRequest& request : std::as_const(fixture.transport->requests))
            QCOMPARE(request.method, QByteArray("GET")); // nothing sent before Continue
        QVERIFY(fixture.connects.isEmpty());
        Q_EMIT page.continueButton()->activated();
        QTRY_VERIFY(page.showsConfirmed());
        QCOMPARE(QString::fromUtf8(json::dump(fixture.transport->last("POST", ackPath)->body)),
            QStringLiteral(R"({"skippedProviders":["zoho_books","LinkedIn","razorpay","app_store_connect",)"
                           R"("assisted:telephony","reddit"],"choices":{"billing":"none"}})"));
    }

    void failedAcknowledgementToastsAndCanBeRepeated()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->onSequence(
            "POST", ackPath, { FakeOnboardingTransport::empty(500), ok({ { "data", Json::object() } }) });
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        Q_EMIT page.continueButton()->activated();
        QTRY_COMPARE(fixture.toasts,
            QStringList({ QStringLiteral("Something went wrong. You can try again or come back later.") }));
        QVERIFY(!page.showsConfirmed());
        QCOMPARE(page.continueButton()->text(), QStringLiteral("Continue"));
        Q_EMIT page.continueButton()->activated();
        QTRY_VERIFY(page.showsConfirmed());
    }

    void billingShowsConnectedOnlyAfterASuccessfulConnect_data()
    {
        QTest::addColumn<QString>("outcome"); // success, refused, cancelled, failed
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("reads");
        QTest::newRow("success") << "success"
                                 << "Zoho Books or Razorpay | Razorpay" << QStringList() << 2;
        QTest::newRow("refused") << "refused"
                                 << "Zoho Books or Razorpay | Choose"
                                 << QStringList({ QStringLiteral("Access was denied.") }) << 2;
        QTest::newRow("cancelled") << "cancelled"
                                   << "Zoho Books or Razorpay | Choose" << QStringList() << 1;
        QTest::newRow("failed") << "failed"
                                << "Zoho Books or Razorpay | Choose"
                                << QStringList({ QStringLiteral("Couldn't connect. Try again.") }) << 1;
    }
    void billingShowsConnectedOnlyAfterASuccessfulConnect()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, line);
        QFETCH(QStringList, toasts);
        QFETCH(int, reads);
        ConnectionFixture fixture;
        if (outcome == u"refused")
            fixture.results << OAuthConnectResult { { QStringLiteral("status"), QStringLiteral("error") },
                { QStringLiteral("message"), QStringLiteral("Access was denied.") } };
        else if (outcome == u"cancelled")
            fixture.results << OAuthConnectResult { { QStringLiteral("throw"),
                QStringLiteral("OAUTH_CANCELED") } };
        else if (outcome == u"failed")
            fixture.results << OAuthConnectResult { { QStringLiteral("throw"),
                QStringLiteral("network down") } };
        fixture.transport->on("GET", planPath, ok(plan()));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        page.viewModel()->chooseBilling(QStringLiteral("razorpay"));
        QTRY_VERIFY(!page.viewModel()->state().isConnecting());
        QTRY_COMPARE(fixture.count("GET", planPath), reads);
        QCOMPARE(fixture.connects, QStringList({ QStringLiteral("razorpay") }));
        QVERIFY(page.rowLines().contains(line));
        QCOMPARE(fixture.toasts, toasts);
        page.viewModel()->chooseBilling(QStringLiteral("stripe")); // no such row: ignored
        QCOMPARE(fixture.connects.size(), 1);
    }

    void oneConnectAtATimeThroughItsProduct()
    {
        ConnectionFixture fixture;
        Json data = plan();
        data["data"]["buckets"]["needed"][1]["connectVia"]
            = { { "provider", "linkedin" }, { "product", "pages" } };
        fixture.transport->on("GET", planPath, ok(data));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        fixture.transport->held = true; // the re-read after the connect waits
        Q_EMIT page.actionOf(QStringLiteral("LinkedIn"))->activated();
        QCOMPARE(fixture.connects, QStringList({ QStringLiteral("linkedin/pages") }));
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
    }

    void connectingDisablesTheOtherButtons()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        bool release = false;
        OnboardingPlanServices services = fixture.services();
        services.connectAccountVia
            = [&release](QString, std::optional<QString>) -> QCoro::Task<OAuthConnectResult> {
            while (!release)
                co_await QCoro::sleepFor(5ms);
            co_return OAuthConnectResult { { QStringLiteral("status"), QStringLiteral("success") } };
        };
        OnboardingConnectionPlanPage page(services);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        Q_EMIT page.actionOf(QStringLiteral("LinkedIn"))->activated();
        QVERIFY(page.rowLines().contains(QStringLiteral("LinkedIn | (connecting)")));
        QVERIFY(!page.actionOf(QStringLiteral("Reddit"))->isEnabled());
        QVERIFY(!page.actionOf(QStringLiteral("Zoho Books or Razorpay"))->isEnabled());
        page.viewModel()->connectRow(page.viewModel()->state().plan->optional.at(1)); // ignored meanwhile
        release = true;
        QTRY_VERIFY(!page.viewModel()->state().isConnecting());
        QTRY_VERIFY(page.actionOf(QStringLiteral("Reddit"))->isEnabled());
    }

    void setupRowsOpenOnlyTheirKnownPages()
    {
        // Through the look-up: an unregistered key does nothing and logs once.
        {
            ConnectionFixture fixture;
            fixture.transport->on("GET", planPath, ok(plan()));
            SetupPageRegistry::instance().unregisterPage(QStringLiteral("app_store_connect"));
            OnboardingConnectionPlanPage page(fixture.services());
            QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
            Q_EMIT page.actionOf(QStringLiteral("App Store Connect"))->activated();
            Q_EMIT page.actionOf(QStringLiteral("App Store Connect"))->activated();
            QTRY_COMPARE(fixture.errors,
                QStringList({ QStringLiteral("[ConnectionPlan] no setup page for app_store_connect") }));
            QVERIFY(fixture.connects.isEmpty());
        }
        // The page named by the provider is opened, the server's route text
        // is not used, and the plan is read again once the page closed; a
        // setup route on another provider does nothing.
        ConnectionFixture fixture;
        Json data = plan();
        data["data"]["buckets"]["optional"][1]["setupRoute"] = "/settings/reddit";
        fixture.transport->on("GET", planPath, ok(data));
        OnboardingPlanServices services = fixture.services();
        services.openSetupPage = [&fixture](QString key) -> QCoro::Task<> {
            fixture.setupPages << key;
            co_return;
        };
        OnboardingConnectionPlanPage page(services);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        Q_EMIT page.actionOf(QStringLiteral("App Store Connect"))->activated();
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
        Q_EMIT page.actionOf(QStringLiteral("Reddit"))->activated();
        QVERIFY(fakeSettle());
        QCOMPARE(fixture.setupPages, QStringList({ QStringLiteral("app_store_connect") }));
        QVERIFY(fixture.connects.isEmpty());
        QCOMPARE(fixture.count("GET", planPath), 2);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void teamRequestShowsOnItOnlyWhenTaken_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("taken") << 200 << QByteArray(R"({"requested":true})") << "Phone line | On it."
                               << QStringList();
        QTest::newRow("not taken") << 200 << QByteArray(R"({"requested":false})")
                                   << "Phone line | Ask my team"
                                   << QStringList({ QStringLiteral("Couldn't reach my team. Try again.") });
        QTest::newRow("failed") << 500 << QByteArray() << "Phone line | Ask my team"
                                << QStringList({ QStringLiteral("Couldn't reach my team. Try again.") });
    }
    void teamRequestShowsOnItOnlyWhenTaken()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QFETCH(QStringList, toasts);
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", assistedPath, FakeOnboardingTransport::text(status, body));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        fixture.transport->held = true;
        Q_EMIT page.actionOf(QStringLiteral("Phone line"))->activated();
        QVERIFY(page.rowLines().contains(QStringLiteral("Phone line | (asking)")));
        fixture.transport->held = false;
        QTRY_VERIFY(page.viewModel()->state().requestingCategories.isEmpty());
        QCOMPARE(QString::fromUtf8(json::dump(fixture.transport->last("POST", assistedPath)->body)),
            QStringLiteral(R"({"category":"telephony"})"));
        QVERIFY2(page.rowLines().contains(line), qPrintable(page.rowLines().join(u',')));
        QCOMPARE(fixture.toasts, toasts);
        // Kept across a quiet re-read.
        page.viewModel()->refresh();
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
        QVERIFY(page.rowLines().contains(line));
    }

    // An action taken from the keyboard keeps the focus in the page though
    // the rows are made again: once its row has gone (connected) or shows
    // "On it.", the focus is on the next row's action.
    void theKeyboardKeepsItsPlaceThroughAnAction_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("next");
        QTest::newRow("connect") << QStringLiteral("LinkedIn") << QStringLiteral("App Store Connect");
        QTest::newRow("ask my team") << QStringLiteral("Phone line") << QStringLiteral("Reddit");
    }
    void theKeyboardKeepsItsPlaceThroughAnAction()
    {
        QFETCH(QString, pressed);
        QFETCH(QString, next);
        ConnectionFixture fixture;
        Json later = plan(Json::array({ row("gmail", "Gmail"), row("LinkedIn", "LinkedIn") }));
        later["data"]["buckets"]["needed"].erase(1);
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", assistedPath, ok({ { "requested", true } }));
        OnboardingConnectionPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        fixture.transport->on("GET", planPath, ok(later)); // the re-read after the connect
        PrimaryButton* action = page.actionOf(pressed);
        QVERIFY(action);
        action->setFocus(Qt::TabFocusReason);
        QTest::keyClick(action, Qt::Key_Space);
        QTRY_VERIFY(!page.viewModel()->state().isConnecting()
            && page.viewModel()->state().requestingCategories.isEmpty());
        QTRY_VERIFY(page.actionOf(next));
        QTRY_COMPARE(QApplication::focusWidget(), page.actionOf(next));
    }

    void serverMarksAndRereadsMoveRows()
    {
        ConnectionFixture fixture;
        Json first = plan();
        first["data"]["buckets"]["optional"][0]["requested"] = true;
        Json second = plan(Json::array({ row("gmail", "Gmail"), row("reddit", "Reddit") }));
        fixture.transport->onSequence("GET", planPath, { ok(first), ok(second) });
        fixture.transport->on("POST", ackPath, ok({ { "data", Json::object() } }));
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QVERIFY(page.rowLines().contains(QStringLiteral("Phone line | On it.")));
        QVERIFY(!page.actionOf(QStringLiteral("Phone line")));
        page.viewModel()->refresh();
        QTRY_COMPARE(
            page.connectedChips(), QStringList({ QStringLiteral("Gmail"), QStringLiteral("Reddit") }));
        Q_EMIT page.continueButton()->activated();
        QTRY_VERIFY(page.showsConfirmed());
        const QString ack = QString::fromUtf8(json::dump(fixture.transport->last("POST", ackPath)->body));
        QVERIFY2(!ack.contains(QStringLiteral("reddit")), qPrintable(ack));
    }

    void loadFailuresAndNoGoals()
    {
        ConnectionFixture fixture;
        fixture.transport->onSequence("GET", planPath,
            { FakeOnboardingTransport::failConnection(), ok(plan()), FakeOnboardingTransport::empty(500),
                FakeOnboardingTransport::empty(409) });
        OnboardingConnectionPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::loadError);
        Q_EMIT page.frame()->retryButton()->activated();
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        page.viewModel()->refresh(); // fails quietly
        QTRY_COMPARE(fixture.count("GET", planPath), 3);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        page.viewModel()->refresh();
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::noGoals);

        // A failed goal list fails the whole load.
        ConnectionFixture other;
        other.transport->on("GET", planPath, ok(plan()));
        OnboardingPlanServices services = other.services();
        services.goalNames = []() -> QCoro::Task<QHash<QString, QString>> {
            throw std::runtime_error("goals down");
            co_return {};
        };
        OnboardingConnectionPlanPage failing(services);
        QTRY_COMPARE(failing.frame()->view(), PlanBeatFrame::View::loadError);
    }

    void pageDeletedMidRequestDropsTheAnswer()
    {
        ConnectionFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", ackPath, ok({ { "data", Json::object() } }));
        fixture.transport->held = true;
        auto* page = new OnboardingConnectionPlanPage(fixture.services());
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);

        page = new OnboardingConnectionPlanPage(fixture.services());
        QTRY_COMPARE(page->frame()->view(), PlanBeatFrame::View::body);
        fixture.transport->held = true;
        Q_EMIT page->continueButton()->activated();
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TestConnectionPlan)
#include "tst_connection_plan.moc"
