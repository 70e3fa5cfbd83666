// The signed-in shell against the local stand-in, zoomed in to 2.0 in a
// 1280 x 800 window: every text the pages show is whole, or cut where the
// page means it to be (an ellipsis with the whole text in its tooltip).
#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app/artifact_panel_install.h"
#include "auth/auth_service.h"
#include "features/tasks/task_card_parts.h"
#include "features/tasks/tasks_page.h"
#include "features/tasks/tasks_page_view_model.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "shell/desktop_shell.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

namespace {

QString describe(const QWidget* w, const QString& text)
{
    QStringList parents;
    for (const QWidget* p = w->parentWidget(); p && parents.size() < 3; p = p->parentWidget())
        parents << QString::fromLatin1(p->metaObject()->className());
    return QStringLiteral("\"%1\" (%2 %3x%4 in %5)")
        .arg(text.left(40), QString::fromLatin1(w->metaObject()->className()))
        .arg(w->width())
        .arg(w->height())
        .arg(parents.join(QLatin1Char('<')));
}

// A cut that the page means: an ellipsis whose whole text the tooltip holds.
bool meantCut(const QWidget* w, const QString& text)
{
    return !text.isEmpty() && w->toolTip() == text;
}

// The texts shown under `pane` that do not show whole: a kit label narrower
// or lower than its text needs, a plain label narrower than its text, or a
// label reaching past the pane's side.
QStringList cutTexts(QWidget* pane)
{
    QStringList cut;
    const QRect paneRect(QPoint(0, 0), pane->size());
    for (KitLabel* label : pane->findChildren<KitLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->width() <= 0)
            continue;
        const bool narrow = label->maxLines() == 1 && label->width() + 1 < label->sizeHint().width();
        const bool low
            = label->maxLines() != 1 && label->height() + 1 < label->heightForWidth(label->width());
        if ((narrow || low) && !meantCut(label, label->text()))
            cut << describe(label, label->text());
    }
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || label->width() <= 0
            || !label->pixmap().isNull())
            continue;
        if (label->width() + 1 < label->minimumSizeHint().width() && !meantCut(label, label->text()))
            cut << describe(label, label->text());
    }
    for (QWidget* label : pane->findChildren<QWidget*>()) {
        if (!label->isVisible() || (!qobject_cast<KitLabel*>(label) && !qobject_cast<QLabel*>(label)))
            continue;
        // Inside a scroll area that scrolls sideways, reaching past is scrolling.
        bool scrolls = false;
        for (QWidget* p = label->parentWidget(); p && p != pane && !scrolls; p = p->parentWidget())
            scrolls = p->objectName() == QLatin1String("qt_scrollarea_viewport");
        const QRect at(label->mapTo(pane, QPoint(0, 0)), label->size());
        if (!scrolls && (at.left() < -1 || at.right() > paneRect.right() + 1))
            cut << describe(label, QStringLiteral("past the pane's side"));
    }
    return cut;
}

} // namespace

class TstZoomedPages : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;
    std::unique_ptr<AppWindow> _window;
    std::unique_ptr<MyApp> _root;

    Router* router() const { return appRouter(); }

    // The zoomed main pane of the expanded shell.
    QWidget* pane() const
    {
        auto* shell = _window->findChild<DesktopShellV2*>();
        if (!shell)
            return nullptr;
        for (ZoomScope* scope : shell->findChildren<ZoomScope*>()) {
            if (scope->isVisible())
                return scope;
        }
        return nullptr;
    }

    // Shows `route` and waits until its loads are answered and it has laid
    // itself out.
    void show(const QString& route)
    {
        router()->go(route);
        QTRY_COMPARE(router()->currentLocation(), route);
        QTest::qWait(800);
        QCoreApplication::sendPostedEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppTheme::loadInterfaceFonts());
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        runTask(AuthService::instance().initialize());
        runTask(AuthService::instance().signInWithEmail(
            QStringLiteral("owner@vesk.local"), StandInAccounts::defaultPassword));
        QVERIFY(AuthService::instance().currentUser().has_value());
        const std::optional<SessionContext> context = runTask(AuthService::instance().fetchSessionContext());
        QVERIFY(context);
        authState().setAuthenticated(true);
        _window = std::make_unique<AppWindow>();
        OverlayHost::setApplicationHost(OverlayHost::install(_window.get()));
        _window->resize(1280, 800);
        _root = std::make_unique<MyApp>(_window.get());
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        QApplication::setActiveWindow(_window.get());
    }
    void cleanupTestCase()
    {
        ZoomProvider::instance().reset();
        _root.reset();
        OverlayHost::setApplicationHost(nullptr);
        _window.reset();
        authState().setAuthenticated(false);
        _session.reset();
    }

    // The pages of the rail's command centre and the notifications, whole
    // at 2.0 and at 1.5, the task detail among them.
    void everyTextShowsWhole_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("steps"); // Ctrl+= presses from 1.0
        for (const int steps : { 5, 10 }) {
            const QString zoom = QString::number(1.0 + 0.1 * steps, 'f', 1);
            for (const char* route : { "/tasks", "/tasks/first", "/contacts", "/dashboard", "/notes",
                     "/documents", "/invoices", "/customers", "/approvals" })
                QTest::newRow(qPrintable(QString::fromLatin1(route) + QStringLiteral(" at ") + zoom))
                    << QString::fromLatin1(route) << steps;
        }
    }
    void everyTextShowsWhole()
    {
        QFETCH(QString, route);
        QFETCH(int, steps);
        const auto resetZoom = qScopeGuard([] { ZoomProvider::instance().reset(); });
        ZoomProvider::instance().reset();
        for (int i = 0; i < steps; ++i)
            ZoomProvider::instance().zoomIn();
        if (route == QLatin1String("/tasks/first")) {
            show(QStringLiteral("/tasks"));
            auto* tasks = _window->findChild<TasksPage*>();
            QVERIFY(tasks);
            QTRY_VERIFY(!tasks->viewModel()->processedTasks().isEmpty());
            route = QStringLiteral("/tasks/") + tasks->viewModel()->processedTasks().first().id;
        }
        show(route);
        QWidget* zoomed = pane();
        QVERIFY(zoomed);
        QCOMPARE(ZoomScope::factorAt(zoomed), 1.0 + 0.1 * steps);
        const QStringList cut = cutTexts(zoomed);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Zoomed in to 2.0, the tasks page opens with a task in sight between
    // its header and the composer, in the list and on the board alike.
    void aTaskShowsWithoutScrolling_data()
    {
        QTest::addColumn<bool>("board");
        QTest::newRow("list") << false;
        QTest::newRow("board") << true;
    }
    void aTaskShowsWithoutScrolling()
    {
        QFETCH(bool, board);
        const auto resetZoom = qScopeGuard([] { ZoomProvider::instance().reset(); });
        ZoomProvider::instance().reset();
        for (int i = 0; i < 10; ++i)
            ZoomProvider::instance().zoomIn();
        show(QStringLiteral("/tasks"));
        auto* tasks = _window->findChild<TasksPage*>();
        QVERIFY(tasks);
        QTRY_VERIFY(!tasks->viewModel()->processedTasks().isEmpty());
        const int logicalWidth = int(tasks->width() / 2.0);
        const bool toggled = tasks->viewModel()->showsBoard(logicalWidth) != board;
        if (toggled)
            tasks->viewModel()->toggleView(logicalWidth);
        const auto restoreView = qScopeGuard([tasks, toggled, logicalWidth] {
            if (toggled)
                tasks->viewModel()->toggleView(logicalWidth);
        });
        QTRY_COMPARE(tasks->viewModel()->showsBoard(logicalWidth), board);
        auto* shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell && shell->composerHost());
        QWidget* zoomed = pane();
        QVERIFY(zoomed);
        const int composerTop = shell->composerHost()->mapTo(zoomed, QPoint(0, 0)).y();
        QTRY_VERIFY2(
            [&] {
                for (const TaskCompletionBox* box : tasks->findChildren<TaskCompletionBox*>()) {
                    if (box->isVisible() && box->mapTo(zoomed, QPoint(0, box->height())).y() <= composerTop
                        && box->mapTo(zoomed, QPoint(0, 0)).y() >= 0)
                        return true;
                }
                // The board's cards have no box: their titles.
                for (const KitLabel* title : tasks->findChildren<KitLabel*>()) {
                    const QString text = title->text();
                    const bool isTask = std::any_of(tasks->viewModel()->processedTasks().cbegin(),
                        tasks->viewModel()->processedTasks().cend(),
                        [&text](const Task& t) { return t.title == text; });
                    if (isTask && title->isVisible()
                        && title->mapTo(zoomed, QPoint(0, title->height())).y() <= composerTop
                        && title->mapTo(zoomed, QPoint(0, 0)).y() >= 0)
                        return true;
                }
                return false;
            }(),
            "no task between the header and the composer");
    }
};

VESK_TEST_MAIN(TstZoomedPages)
#include "tst_zoomed_pages.moc"
