#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "shell/app_scaffold.h"
#include "shell/leave_guard.h"
#include "shell/shell_icon_button.h"
#include "support/back_input.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// What the guarded page is told to answer, and what it saw.
struct GuardScript {
    bool dirty = false;
    std::optional<UnsavedChangesChoice> answer;
    bool saveSucceeds = true;
    int asked = 0;
    int saves = 0;
};

// A page with edits, framed by an AppScaffold whose back step is its guard.
class GuardedPage : public QWidget {
public:
    explicit GuardedPage(GuardScript* script)
    {
        LeaveGuardHooks hooks;
        hooks.isDirty = [script] { return script->dirty; };
        hooks.save = [script]() -> QCoro::Task<bool> {
            ++script->saves;
            co_return script->saveSucceeds;
        };
        hooks.ask = [script]() -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            ++script->asked;
            co_return script->answer;
        };
        guard = new LeaveGuard(this, std::move(hooks));
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        field = new QLineEdit(body);
        column->addWidget(field);
        plain = new QWidget(body);
        plain->setMinimumSize(100, 100);
        column->addWidget(plain);
        AppScaffoldOptions options;
        options.showBack = true;
        options.onBack = guard->backStep();
        scaffold = new AppScaffold(QStringLiteral("Edit"), body, options);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scaffold);
    }

    LeaveGuard* guard;
    AppScaffold* scaffold;
    QLineEdit* field;
    QWidget* plain;
};

} // namespace

class TstLeaveGuard : public QObject {
    Q_OBJECT

    GuardScript _script;
    std::unique_ptr<Router> _router;
    QPointer<GuardedPage> _page;

    // "/start" under the guarded "/edit" (or "/edit" alone), on a narrow
    // window so the scaffold draws its own back button.
    void start(bool overStart = true)
    {
        RouterOptions options;
        options.initialLocation = overStart ? QStringLiteral("/start") : QStringLiteral("/edit");
        for (const char* plain : { "/start", "/profile", "/other" })
            options.routes.push_back(
                Route::page(QString::fromLatin1(plain), [](const RouteState&) { return new QWidget; }));
        options.routes.push_back(Route::page(QStringLiteral("/edit"), [this](const RouteState&) {
            _page = new GuardedPage(&_script);
            return static_cast<QWidget*>(_page.data());
        }));
        _router = std::make_unique<Router>(std::move(options));
        _router->rootNavigator()->resize(600, 600);
        _router->rootNavigator()->show();
        QVERIFY(back_input::activate(_router->rootNavigator()));
        if (overStart)
            _router->push(QStringLiteral("/edit"));
        QVERIFY(_page);
        QTRY_VERIFY(_page->isVisible());
    }

private Q_SLOTS:
    void init() { _script = {}; }
    void cleanup()
    {
        _router.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Clean pages leave without a question; a dirty one leaves on "Save"
    // only when the save succeeded, on "Discard", and stays on "Cancel" or a
    // dismissed question.
    void answersDecideTheLeave_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<int>("answer"); // -1: dismissed
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("saves");
        QTest::newRow("clean") << false << int(UnsavedChangesChoice::cancel) << true << true << 0;
        QTest::newRow("save") << true << int(UnsavedChangesChoice::save) << true << true << 1;
        QTest::newRow("save fails") << true << int(UnsavedChangesChoice::save) << false << false << 1;
        QTest::newRow("discard") << true << int(UnsavedChangesChoice::discard) << true << true << 0;
        QTest::newRow("cancel") << true << int(UnsavedChangesChoice::cancel) << true << false << 0;
        QTest::newRow("dismissed") << true << -1 << true << false << 0;
    }
    void answersDecideTheLeave()
    {
        QFETCH(bool, dirty);
        QFETCH(int, answer);
        QFETCH(bool, saveSucceeds);
        QFETCH(bool, leaves);
        QFETCH(int, saves);
        _script.dirty = dirty;
        if (answer >= 0)
            _script.answer = UnsavedChangesChoice(answer);
        _script.saveSucceeds = saveSucceeds;
        start();
        QSignalSpy failed(_page->guard, &LeaveGuard::saveFailed);
        runTask(_page->guard->requestLeave());
        QCOMPARE(_script.asked, dirty ? 1 : 0);
        QCOMPARE(_script.saves, saves);
        QCOMPARE(_router->currentLocation(), leaves ? QStringLiteral("/start") : QStringLiteral("/edit"));
        QCOMPARE(failed.count(), (dirty && saves == 1 && !saveSucceeds) ? 1 : 0);
        if (!leaves) {
            // The page stays usable: a second attempt asks again.
            _script.answer = UnsavedChangesChoice::discard;
            runTask(_page->guard->requestLeave());
            QCOMPARE(_router->currentLocation(), QStringLiteral("/start"));
        }
    }

    // The top bar's back, Alt+Left, the Back key and the mouse's back button
    // all reach the one guarded back step, also from inside a field.
    void everyBackInputReachesTheGuard_data()
    {
        QTest::addColumn<QString>("input");
        for (const char* input : { "button", "alt+left", "alt+left in field", "back key", "mouse back" })
            QTest::newRow(input) << QString::fromLatin1(input);
    }
    void everyBackInputReachesTheGuard()
    {
        QFETCH(QString, input);
        _script.dirty = true;
        _script.answer = UnsavedChangesChoice::discard;
        start();
        QVERIFY(!_page->scaffold->isExpandedLayout());
        if (input == u"button") {
            // Once the bar is laid out.
            QTRY_VERIFY(_page->scaffold->leadingButton() && _page->scaffold->leadingButton()->width() > 0);
            ShellIconButton* back = _page->scaffold->leadingButton();
            QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        } else if (input == u"alt+left") {
            back_input::send(QStringLiteral("Alt+Left"), _page->plain, _page->plain);
        } else if (input == u"alt+left in field") {
            back_input::send(QStringLiteral("Alt+Left"), _page->field, _page->field);
        } else if (input == u"back key") {
            back_input::send(QStringLiteral("Back key"), _page->plain, _page->plain);
        } else {
            back_input::send(QStringLiteral("mouse back"), _page->plain, nullptr, QPoint(10, 10));
        }
        QTRY_COMPARE(_router->currentLocation(), QStringLiteral("/start"));
        QCOMPARE(_script.asked, 1);
    }

    // Other keys do nothing: Escape (it is left to what has the focus, in a
    // field too), with a modifier or not, Left without Alt.
    void otherKeysDoNotLeave()
    {
        start();
        QTest::keyClick(_page->plain, Qt::Key_Escape);
        _page->field->setFocus();
        QTest::keyClick(_page->field, Qt::Key_Escape);
        QTest::keyClick(_page->plain, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(_page->plain, Qt::Key_Left);
        QTest::mousePress(_page->plain, Qt::ForwardButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        QCOMPARE(_router->currentLocation(), QStringLiteral("/edit"));
    }

    // Without a page to pop, leaving goes to the fallback route.
    void aLonePageGoesToTheFallback()
    {
        start(false);
        QVERIFY(!_router->canPop());
        runTask(_page->guard->requestLeave());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/profile"));
    }

    // A navigation started elsewhere asks the same question: Cancel stays,
    // Discard or a successful Save lets it go on to where it was headed, a
    // failed Save stays; a clean page lets it through.
    void aNavigationFromElsewhereAsks()
    {
        _script.dirty = true;
        _script.answer = UnsavedChangesChoice::cancel;
        start();
        _router->go(QStringLiteral("/other"));
        QTRY_COMPARE(_script.asked, 1);
        QTRY_VERIFY(!_router->isAskingToLeave());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/edit"));

        _script.answer = UnsavedChangesChoice::save;
        _script.saveSucceeds = false;
        _router->go(QStringLiteral("/other"));
        QTRY_COMPARE(_script.asked, 2);
        QTRY_VERIFY(!_router->isAskingToLeave());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/edit"));

        _script.answer = UnsavedChangesChoice::discard;
        _router->go(QStringLiteral("/other"));
        QTRY_COMPARE(_router->currentLocation(), QStringLiteral("/other"));
        QCOMPARE(_script.asked, 3);

        _script.dirty = true;
        _script.answer = UnsavedChangesChoice::save;
        _script.saveSucceeds = true;
        _router->push(QStringLiteral("/edit"));
        QTRY_VERIFY(_page && _page->isVisible());
        _router->go(QStringLiteral("/start"));
        QTRY_COMPARE(_router->currentLocation(), QStringLiteral("/start"));
        QCOMPARE(_script.saves, 2);

        _script.dirty = false;
        _router->push(QStringLiteral("/edit"));
        QTRY_VERIFY(_page && _page->isVisible());
        _router->go(QStringLiteral("/other"));
        QTRY_COMPARE(_router->currentLocation(), QStringLiteral("/other"));
        QCOMPARE(_script.asked, 4);
    }
};

VESK_TEST_MAIN(TstLeaveGuard)
#include "tst_leave_guard.moc"
