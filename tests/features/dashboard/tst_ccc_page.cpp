#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "data/core/menu_counts.h"
#include "features/dashboard/ccc_page.h"
#include "navigation/back_step.h"
#include "recording_presenter.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/elegant_list_section_card.h"

#include <QApplication>
#include <QTest>

namespace {

MenuSection sectionOf(const QString& title, QList<MenuItem> items, std::optional<QString> area = std::nullopt)
{
    return MenuSection { title, std::move(items), std::nullopt, std::move(area) };
}

MenuItem itemOf(const QString& label, const QString& route)
{
    MenuItem item;
    item.label = label;
    item.route = route;
    item.iconAsset = QStringLiteral("tasks.svg");
    return item;
}

} // namespace

class TstCCCPage : public QObject {
    Q_OBJECT
    Json _counts;
    bool _teamMember = false;
    QSet<QString> _granted;
    QStringList _pushed;
    QStringList _went;
    QStringList _events;
    RecordingPresenter _presenter;
    std::optional<bool>& _answer = _presenter.confirmAnswer;
    bool _resetFails = false;
    QStringList& _toasts = _presenter.shown; // "variant:title"
    QList<ToastAction> _toastActions;

    CCCServices services()
    {
        CCCServices s;
        s.notificationsSections = [] {
            return QList<MenuSection> { sectionOf(QStringLiteral("INBOX"), { itemOf("Alerts", "/alerts") }) };
        };
        s.commandCenterSections = [] {
            return QList<MenuSection> { sectionOf(QStringLiteral("MARKETING"), { itemOf("Posts", "/posts") },
                                            QStringLiteral("marketing")),
                sectionOf(QStringLiteral("EMPTY"), {}),
                sectionOf(
                    QStringLiteral("MONEY"), { itemOf("Invoices", "/invoices") }, QStringLiteral("money")) };
        };
        s.settingsSections = [] {
            return QList<MenuSection> {
                sectionOf(QStringLiteral("ACCOUNT"), { itemOf("Profile", "/profile") }),
                sectionOf(QStringLiteral("DIAGNOSTICS"),
                    { itemOf("Copy IDs", "/settings/diagnostics/copy"), itemOf("Logs", "/settings/logs") }),
            };
        };
        s.connectedPlatforms = []() -> QCoro::Task<QSet<QString>> {
            co_return QSet<QString> { QStringLiteral("twitter"), QStringLiteral("youtube") };
        };
        s.latestAudit = []() -> QCoro::Task<std::optional<AuditReport>> {
            AuditReport report;
            report.platforms = { QStringLiteral("INSTAGRAM"), QStringLiteral("X"), QStringLiteral("TikTok") };
            report.startDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
            report.endDate = QDateTime(QDate(2025, 4, 6), QTime(0, 0));
            co_return report;
        };
        s.isTeamMember = [this] { return _teamMember; };
        s.hasPermission = [this](const QString& key) { return _granted.contains(key); };
        s.actingForName = [this]() -> std::optional<QString> {
            return _teamMember ? std::optional<QString>(QStringLiteral("Ada")) : std::nullopt;
        };
        s.push = [this](const QString& location) { _pushed << location; };
        s.go = [this](const QString& location) { _went << location; };
        s.homeRoute = [] { return QStringLiteral("/unified-home"); };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        _presenter.onConfirm = [this](const FeaturePresenter::Confirm& request) {
            _events << QStringLiteral("ask:") + request.title;
        };
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return QString::number(int(toast.variant)) + u':' + toast.title;
        };
        _presenter.onToast = [this](const RecordingPresenter::Toast& toast) {
            if (toast.options)
                _toastActions << toast.options->actions;
        };
        s.presenter = _presenter.presenterWithOptions();
        s.signOut = [this]() -> QCoro::Task<> {
            _events << QStringLiteral("signOut");
            co_return;
        };
        s.resetOnboarding = [this]() -> QCoro::Task<> {
            _events << QStringLiteral("reset");
            if (_resetFails)
                throw std::runtime_error("offline");
            co_return;
        };
        s.copyDiagnostics = [this](QWidget*) { _events << QStringLiteral("copy"); };
        return s;
    }

    void settle(CCCPage& page)
    {
        const bool settled
            = fakeWaitFor([&] { return MenuCountsBus::instance().isLoaded() && !page.auditLoading(); }, 3000);
        QVERIFY2(settled,
            qPrintable(QStringLiteral("loaded %1 audit loading %2")
                           .arg(MenuCountsBus::instance().isLoaded())
                           .arg(page.auditLoading())));
        QApplication::processEvents();
        QApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        _counts = Json::object();
        _teamMember = false;
        _granted.clear();
        _pushed.clear();
        _went.clear();
        _events.clear();
        _answer = true;
        _resetFails = false;
        _toasts.clear();
        _toastActions.clear();
        MenuCountsBus::instance().setFetchForTesting([this]() -> QCoro::Task<Json> {
            co_return Json { { "status", "ok" }, { "data", _counts } };
        });
        AreaFreshnessBus::instance().setSourcesForTesting(
            []() -> QCoro::Task<std::optional<FreshnessBeacon>> { co_return std::nullopt; },
            []() -> std::optional<QString> { return QStringLiteral("u1"); });
    }

    void rightNowListsTheCountsAboveZeroInItsOrder()
    {
        MenuCounts counts;
        QVERIFY(ccc::rightNowRows(counts).isEmpty());
        counts.stalled = 3;
        counts.broadcastsPending = 1;
        counts.tasks = 0;
        const QList<ccc::RightNowRow> rows = ccc::rightNowRows(counts);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).label, QStringLiteral("3 waiting too long"));
        QCOMPARE(rows.at(0).route, QStringLiteral("/approvals"));
        QCOMPARE(rows.at(0).dot, std::optional<QRgb>(0xFFE53E3E));
        QCOMPARE(rows.at(1).label, QStringLiteral("1 need your call"));
        QCOMPARE(rows.at(1).iconAsset, QStringLiteral("assets/icons/check.svg"));
        counts.notificationsUnread = 4;
        QCOMPARE(ccc::rightNowRows(counts).at(2).route, QStringLiteral("/notifications?tab=activity"));
    }

    void theListKeepsClearOfTheComposer_data()
    {
        QTest::addColumn<double>("composer");
        QTest::addColumn<int>("padding");
        QTest::newRow("hidden") << 0.0 << 160;
        QTest::newRow("120 px") << 120.0 << 160;
        QTest::newRow("200 px") << 200.0 << 240;
    }
    void theListKeepsClearOfTheComposer()
    {
        QFETCH(double, composer);
        QFETCH(int, padding);
        QCOMPARE(ccc::bottomPadding(composer), padding);
    }

    void cardsFollowTheMenusAndTheMembersRights()
    {
        {
            // A leader acting for nobody: analytics and the audit right after
            // marketing, the onboarding row, no empty card, no "RIGHT NOW".
            CCCPage page(services());
            settle(page);
            QCOMPARE(page.cardTitles(),
                QStringList({ "INBOX", "MARKETING", "ANALYTICS BY PLATFORM",
                    "AUDIT & COMPETITIVE INTELLIGENCE", "MONEY", "ACCOUNT", "DIAGNOSTICS" }));
            auto* account = qobject_cast<ElegantListSectionCard*>(page.card(QStringLiteral("ACCOUNT")));
            QCOMPARE(
                account->rowCount(), 6); // Setup, Connected Accounts, Profile, Onboarding, Delete, Logout
            QVERIFY(!page.findChild<QWidget*>(QStringLiteral("ccc-acting-for")));
            const QList<QWidget*> chips = page.findChildren<QWidget*>(QStringLiteral("ccc-audit-platform"));
            QCOMPARE(chips.size(), 2);
        }
        _teamMember = true;
        _counts = Json { { "stalled", 2 }, { "tasks", 5 } };
        MenuCountsBus::instance().setFetchForTesting([this]() -> QCoro::Task<Json> {
            co_return Json { { "status", "ok" }, { "data", _counts } };
        });
        CCCPage page(services());
        settle(page);
        QCOMPARE(page.cardTitles(),
            QStringList({ "RIGHT NOW", "INBOX", "MARKETING", "MONEY", "ACCOUNT", "DIAGNOSTICS" }));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("ccc-acting-for")));
        auto* account = qobject_cast<ElegantListSectionCard*>(page.card(QStringLiteral("ACCOUNT")));
        QCOMPARE(account->rowCount(), 5);
        auto* rightNow = qobject_cast<ElegantListSectionCard*>(page.card(QStringLiteral("RIGHT NOW")));
        Q_EMIT rightNow->rowActivated(1);
        QCOMPARE(_pushed, QStringList({ "/tasks" }));
    }

    void rowsOpenTheirRouteOrTheirOwnHandler()
    {
        CCCPage page(services());
        settle(page);
        auto* diagnostics = qobject_cast<ElegantListSectionCard*>(page.card(QStringLiteral("DIAGNOSTICS")));
        Q_EMIT diagnostics->rowActivated(0);
        Q_EMIT diagnostics->rowActivated(1);
        QCOMPARE(_events, QStringList({ "copy" }));
        QCOMPARE(_pushed, QStringList({ "/settings/logs" }));
        // Connected platforms open their analytics; the others only warn.
        page.openAnalyticsRow(1);
        page.openAnalyticsRow(7);
        QCOMPARE(_pushed.last(), QStringLiteral("/analytics?platform=twitter"));
        QCOMPARE(_pushed.size(), 2);
        QCOMPARE(ccc::platformRows(page.connectedPlatforms()).at(7).label, QStringLiteral("TikTok"));
        page.goHome();
        QCOMPARE(_went, QStringList({ "/unified-home" }));
    }

    // Opened with nothing under it, the Center's arrow and the window's Back
    // lead home (with a page under it they go back to it: the back sweep).
    void withNothingUnderItBackLeadsHome()
    {
        QWidget window;
        auto* page = new CCCPage(services(), &window);
        window.resize(600, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle(*page);
        QVERIFY(back_step::isOffered(page));
        QWidget* arrow = page->findChild<QWidget*>(QStringLiteral("ccc-back"));
        QVERIFY(arrow);
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(_went, QStringList({ "/unified-home" }));
        QVERIFY(back_step::runFront(&window));
        QCOMPARE(_went, QStringList({ "/unified-home", "/unified-home" }));
    }

    void logoutAndRestartAskFirst()
    {
        CCCPage page(services());
        settle(page);
        _answer = std::nullopt;
        runTask(page.logout());
        QCOMPARE(_events, QStringList({ "ask:Logout" }));
        _answer = true;
        runTask(page.logout());
        QCOMPARE(_events.mid(1), QStringList({ "ask:Logout", "signOut" }));
        QCOMPARE(_went, QStringList({ "/login" }));
        _events.clear();
        _went.clear();
        _resetFails = true;
        runTask(page.restartOnboarding());
        QCOMPARE(_events, QStringList({ "ask:Restart Onboarding", "reset" }));
        QVERIFY(_went.isEmpty());
        _resetFails = false;
        runTask(page.restartOnboarding());
        QCOMPARE(_went, QStringList({ "/onboarding" }));
    }

    // The page's warnings and failures go through its presenter: an
    // unconnected platform warns with a way to connect it, a failed restart
    // shows its error.
    void warningsAndFailuresGoThroughThePresenter()
    {
        CCCPage page(services());
        settle(page);
        page.openAnalyticsRow(7);
        QCOMPARE(_toasts, QStringList({ QString::number(int(ToastVariant::warning)) + ":Not connected" }));
        QCOMPARE(_toastActions.size(), 1);
        QCOMPARE(_toastActions.first().label, QStringLiteral("Connect"));
        _toastActions.first().onPressed();
        QCOMPARE(_pushed.last(), QStringLiteral("/settings/accounts"));
        _toasts.clear();
        _answer = true;
        _resetFails = true;
        runTask(page.restartOnboarding());
        QCOMPARE(_toasts,
            QStringList({ QString::number(int(ToastVariant::error)) + ":Failed to restart onboarding" }));
    }
};

VESK_TEST_MAIN(TstCCCPage)
#include "tst_ccc_page.moc"
