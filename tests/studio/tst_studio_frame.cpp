#include "data/artifacts/artifact_io.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "recording_presenter.h"
#include "shell/page_top_bar.h"
#include "shell/windows_caption_overlay.h"
#include "studio/editor_session_contract.h"
#include "studio/studio_crash_recovery_handle.h"
#include "studio/studio_frame_model.h"
#include "studio/studio_scaffold.h"
#include "support/back_input.h"
#include "test_environment.h"
#include "ui/kit/primary_button.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

enum class SaveOutcome { ok, stale, fails, waits };

// A session whose save does what the test says.
class FakeSession : public EditorSessionContract {
    Q_OBJECT
public:
    bool dirty = false;
    SaveOutcome outcome = SaveOutcome::ok;
    int saves = 0;
    int discards = 0;

    bool isDirty() const override { return dirty; }
    void setDirty(bool value)
    {
        dirty = value;
        reportDirty(value);
    }
    QCoro::Task<> save() override
    {
        ++saves;
        if (outcome == SaveOutcome::waits)
            co_await qCoro(this, &FakeSession::release);
        if (outcome == SaveOutcome::stale)
            throw StaleDocumentException(QStringLiteral("Someone else saved it."));
        if (outcome == SaveOutcome::fails)
            throw std::runtime_error("disk full");
        setDirty(false);
    }
    QCoro::Task<> discard() override
    {
        ++discards;
        co_return;
    }

Q_SIGNALS:
    void release();
};

// What the frame showed, one line each: "success:Saved", "error:Could not
// save|…", "confirm:<title>|<body>", "unsaved:<question>".
struct Recorder {
    RecordingPresenter recording;
    QStringList& shown = recording.shown;
    std::optional<bool>& confirmAnswer = recording.confirmAnswer;
    std::optional<UnsavedChangesChoice> unsavedAnswer;

    StudioDialogs dialogs()
    {
        StudioDialogs d;
        recording.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            const QString kind = toast.variant == ToastVariant::success ? QStringLiteral("success")
                                                                        : QStringLiteral("error");
            return kind + u':' + toast.title + (toast.message.isEmpty() ? QString() : u'|' + toast.message);
        };
        recording.confirmLine = [](const FeaturePresenter::Confirm& request) -> QString {
            return QStringLiteral("confirm:") + request.title + u'|' + request.body + u'|'
                + request.confirmLabel + u'|' + request.cancelLabel;
        };
        d.presenter = recording.presenter();
        d.askUnsaved = [this](QString question) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            shown << QStringLiteral("unsaved:") + question;
            co_return unsavedAnswer;
        };
        return d;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(std::optional<UnsavedChangesChoice>)

class TstStudioFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window has no system frame: its own caption buttons lie over the
    // bar's right end, and Save stands right beside them, at every width.
    void saveStandsBesideTheCaptionButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
    }
    void saveStandsBesideTheCaptionButtons()
    {
        QFETCH(int, width);
        Recorder recorder;
        FakeSession session;
        auto* frame = new StudioScaffold(
            QStringLiteral("Clip"), &session, recorder.dialogs(), QStringLiteral("Save a copy"));
        StudioScaffoldParts parts;
        parts.body = new QWidget;
        frame->setParts(std::move(parts));
        WindowsCaptionOverlay window(frame);
        window.resize(width, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        auto* save = frame->findChild<PrimaryButton*>(QStringLiteral("studioSave"));
        QVERIFY(save && save->isVisibleTo(&window));
        const QRect saveBox(save->mapTo(&window, QPoint(0, 0)), save->size());
        const QRect minimize = window.minimizeButton()->geometry();
        QCOMPARE(minimize.right(), width - 2 * 46 - 1);
        // Beside the buttons, not under them and not a strip's width away.
        QCOMPARE(saveBox.right() + 1, minimize.left());
        QVERIFY(saveBox.top() >= 0);
        QVERIFY(saveBox.bottom() < PageTopBar::barHeight);
        QVERIFY(qAbs(saveBox.center().y() - minimize.center().y()) <= 1);
    }

    // A save that marks the work clean and at once closes the page (a saved
    // version replacing the edited one) leaves without asking, even before
    // the session's queued report reached the frame.
    void aSessionJustMarkedCleanLeavesWithoutAsking()
    {
        Recorder recorder;
        FakeSession session;
        StudioFrameModel model(QStringLiteral("Clip"), recorder.dialogs());
        int leaves = 0;
        model.setLeave([&] { ++leaves; });
        model.setSession(&session);
        session.setDirty(true);
        settle();
        QVERIFY(model.canSave());
        session.setDirty(false); // reported, not yet delivered
        model.requestBack();
        settle();
        QCOMPARE(leaves, 1);
        QVERIFY(recorder.shown.isEmpty());
    }

    void cleanSessionLeavesWithoutAsking()
    {
        Recorder recorder;
        FakeSession session;
        StudioFrameModel model(QStringLiteral("Draft"), recorder.dialogs());
        int leaves = 0;
        model.setLeave([&] { ++leaves; });
        model.setSession(&session);
        QVERIFY(!model.canSave());
        bool saved = false;
        auto run1 = [&]() -> QCoro::Task<> { saved = co_await model.performSave(); };
        QCoro::Task<> task1 = run1();
        QVERIFY(saved);
        QCOMPARE(session.saves, 0);
        model.requestBack();
        settle();
        QCOMPARE(leaves, 1);
        QVERIFY(recorder.shown.isEmpty());
    }

    // The frame follows the session's queued reports; typing and deleting
    // again turns it clean, and a new session object is read afresh.
    void dirtyFlagFollowsTheSession()
    {
        Recorder recorder;
        FakeSession first;
        StudioFrameModel model(QStringLiteral("Draft"), recorder.dialogs());
        model.setSession(&first);
        first.setDirty(true);
        QVERIFY(!model.dirty()); // queued: not within the emit
        QTRY_VERIFY(model.dirty());
        QVERIFY(model.canSave());
        first.setDirty(false);
        QTRY_VERIFY(!model.dirty());

        FakeSession second;
        second.dirty = true;
        model.setSession(&second);
        QVERIFY(model.dirty());
        first.setDirty(false); // the old session no longer counts
        settle();
        QVERIFY(model.dirty());
        QSignalSpy changes(&model, &StudioFrameModel::changed);
        model.setSession(&second);
        QCOMPARE(changes.count(), 0);

        second.dispose();
        second.setDirty(false); // a disposed session reports nothing
        settle();
        QVERIFY(model.dirty());
    }

    void leaveQuestion_data()
    {
        QTest::addColumn<std::optional<UnsavedChangesChoice>>("choice");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<std::optional<bool>>("reloadAnswer");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("discards");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<QString>("lastShown");

        const auto ok = static_cast<int>(SaveOutcome::ok);
        const auto stale = static_cast<int>(SaveOutcome::stale);
        const auto fails = static_cast<int>(SaveOutcome::fails);
        const QString question = QStringLiteral("unsaved:Save your changes to \"Draft\" before leaving?");
        const QString staleDialog
            = QStringLiteral("confirm:This changed elsewhere|Someone else saved it.|Reload|Not now");
        using C = UnsavedChangesChoice;
        QTest::newRow("cancel stays")
            << std::optional(C::cancel) << ok << std::optional<bool>() << false << 0 << 0 << question;
        QTest::newRow("dismissed stays")
            << std::optional<C>() << ok << std::optional<bool>() << false << 0 << 0 << question;
        QTest::newRow("discard leaves")
            << std::optional(C::discard) << ok << std::optional<bool>() << true << 1 << 0 << question;
        QTest::newRow("saved leaves") << std::optional(C::save) << ok << std::optional<bool>() << true << 0
                                      << 0 << QStringLiteral("success:Saved");
        QTest::newRow("failed save stays")
            << std::optional(C::save) << fails << std::optional<bool>() << false << 0 << 0
            << QStringLiteral(
                   "error:Could not save|Something went wrong on my end. Give it another try in a moment.");
        QTest::newRow("stale, reload, stays")
            << std::optional(C::save) << stale << std::optional(true) << false << 0 << 1 << staleDialog;
        QTest::newRow("stale, not now, stays")
            << std::optional(C::save) << stale << std::optional(false) << false << 0 << 0 << staleDialog;
    }
    void leaveQuestion()
    {
        QFETCH(std::optional<UnsavedChangesChoice>, choice);
        QFETCH(int, outcome);
        QFETCH(std::optional<bool>, reloadAnswer);
        QFETCH(bool, leaves);
        QFETCH(int, discards);
        QFETCH(int, reloads);
        QFETCH(QString, lastShown);

        Recorder recorder;
        recorder.unsavedAnswer = choice;
        recorder.confirmAnswer = reloadAnswer;
        FakeSession session;
        session.dirty = true;
        session.outcome = static_cast<SaveOutcome>(outcome);
        StudioFrameModel model(QStringLiteral("Draft"), recorder.dialogs());
        int left = 0;
        int reloaded = 0;
        model.setLeave([&] { ++left; });
        model.setOnReload([&]() -> QCoro::Task<> {
            ++reloaded;
            co_return;
        });
        model.setSession(&session);
        model.requestBack();
        settle();
        QCOMPARE(left, leaves ? 1 : 0);
        QCOMPARE(session.discards, discards);
        QCOMPARE(reloaded, reloads);
        QCOMPARE(recorder.shown.value(0),
            QStringLiteral("unsaved:Save your changes to \"Draft\" before leaving?"));
        QCOMPARE(recorder.shown.constLast(), lastShown);
        QVERIFY(!model.saving());
        // A failed or stale save keeps the changes.
        if (!leaves && discards == 0 && choice == UnsavedChangesChoice::save)
            QVERIFY(model.dirty());
    }

    // One save at a time: the leave dialog's Save while the button's save
    // runs answers false and stays; the frame shows "Saving" until it ends.
    void savesAreExclusive()
    {
        Recorder recorder;
        recorder.unsavedAnswer = UnsavedChangesChoice::save;
        FakeSession session;
        session.dirty = true;
        session.outcome = SaveOutcome::waits;
        StudioScaffold frame(QStringLiteral("Draft"), &session, recorder.dialogs());
        int left = 0;
        frame.setLeave([&] { ++left; });
        frame.resize(800, 600);
        QVERIFY(back_input::activate(&frame));
        QVERIFY(frame.saveButton()->isEnabled());
        QCOMPARE(frame.saveButton()->text(), QStringLiteral("Save"));

        frame.model()->requestSave();
        QVERIFY(frame.model()->saving());
        QVERIFY(!frame.saveButton()->isEnabled());
        QCOMPARE(frame.saveButton()->text(), QStringLiteral("Saving"));
        bool second = true;
        auto run2 = [&]() -> QCoro::Task<> { second = co_await frame.model()->performSave(); };
        QCoro::Task<> task2 = run2();
        QVERIFY(!second);
        QTest::keyClick(&frame, Qt::Key_Left, Qt::AltModifier);
        settle();
        QCOMPARE(left, 0);
        QCOMPARE(session.saves, 1);

        Q_EMIT session.release();
        QTRY_VERIFY(!frame.model()->saving());
        QTRY_VERIFY(!frame.model()->dirty());
        QCOMPARE(frame.saveButton()->text(), QStringLiteral("Save"));
        QVERIFY(!frame.saveButton()->isEnabled());
        QTest::keyClick(&frame, Qt::Key_Left, Qt::AltModifier);
        settle();
        QCOMPARE(left, 1);
    }

    void crashHandleReportsOnlyToABoundFrame()
    {
        Recorder recorder;
        auto handle = std::make_shared<StudioCrashRecoveryHandle>();
        handle->reportCrash(); // nothing bound: dropped
        {
            FakeSession session;
            StudioFrameModel model(QStringLiteral("Clip"), recorder.dialogs());
            model.setCrashHandle(handle);
            handle->reportCrash();
            QCOMPARE(recorder.shown,
                QStringList {
                    QStringLiteral("error:The editor restarted|Unsaved changes may have been lost.") });
            model.setCrashHandle(nullptr);
            handle->reportCrash();
            QCOMPARE(recorder.shown.size(), 1);
            model.setCrashHandle(handle);
        }
        QVERIFY(!handle->isBound());
        handle->reportCrash();
        QCOMPARE(recorder.shown.size(), 1);
    }

    // A leave question while one is open (the router's check during the
    // frame's own back) stays without asking again.
    void oneLeaveQuestionAtATime()
    {
        Recorder recorder;
        FakeSession session;
        session.dirty = true;
        int asked = 0;
        StudioDialogs dialogs = recorder.dialogs();
        dialogs.askUnsaved = [&](QString) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            ++asked;
            co_await qCoro(&session, &FakeSession::release);
            co_return UnsavedChangesChoice::discard;
        };
        StudioFrameModel model(QStringLiteral("Draft"), dialogs);
        int left = 0;
        model.setLeave([&] { ++left; });
        model.setSession(&session);
        model.requestBack();
        bool second = true;
        auto ask = [&]() -> QCoro::Task<> { second = co_await model.askToLeave(); };
        QCoro::Task<> task = ask();
        QVERIFY(!second);
        QCOMPARE(asked, 1);
        Q_EMIT session.release();
        settle();
        QCOMPARE(left, 1);
        QCOMPARE(session.discards, 1);
    }

    // Every way out of a frame on the router's stack asks the one question
    // once: the frame's own back and Alt+Left, and a go or pop from elsewhere.
    void leavingThroughTheRouterAsksOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<std::optional<UnsavedChangesChoice>>("choice");
        QTest::addColumn<bool>("leaves");
        using C = UnsavedChangesChoice;
        for (const char* way : { "go", "pop", "back", "alt+left" }) {
            const QByteArray w(way);
            QTest::newRow(QByteArray(w + ", clean").constData())
                << QString::fromLatin1(way) << false << std::optional<C>() << true;
            QTest::newRow(QByteArray(w + ", cancel").constData())
                << QString::fromLatin1(way) << true << std::optional(C::cancel) << false;
            QTest::newRow(QByteArray(w + ", discard").constData())
                << QString::fromLatin1(way) << true << std::optional(C::discard) << true;
            QTest::newRow(QByteArray(w + ", save").constData())
                << QString::fromLatin1(way) << true << std::optional(C::save) << true;
        }
    }
    void leavingThroughTheRouterAsksOnce()
    {
        QFETCH(QString, way);
        QFETCH(bool, dirty);
        QFETCH(std::optional<UnsavedChangesChoice>, choice);
        QFETCH(bool, leaves);

        Recorder recorder;
        recorder.unsavedAnswer = choice;
        FakeSession session;
        session.dirty = dirty;
        QPointer<StudioScaffold> frame;
        RouterOptions options;
        options.initialLocation = QStringLiteral("/home");
        options.routes.push_back(
            Route::page(QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }));
        options.routes.push_back(
            Route::page(QStringLiteral("/other"), [](const RouteState&) { return new QWidget; }));
        options.routes.push_back(Route::page(QStringLiteral("/studio"), [&](const RouteState&) -> QWidget* {
            auto* page = new QWidget;
            frame = new StudioScaffold(
                QStringLiteral("Draft"), &session, recorder.dialogs(), QStringLiteral("Save"), page);
            return page;
        }));
        {
            Router router(std::move(options));
            router.rootNavigator()->resize(800, 600);
            router.rootNavigator()->show();
            QVERIFY(back_input::activate(router.rootNavigator()));
            router.push(QStringLiteral("/studio"));
            QVERIFY(frame);
            QTRY_VERIFY(frame->isVisible());

            if (way == QLatin1String("go"))
                router.go(QStringLiteral("/other"));
            else if (way == QLatin1String("pop"))
                router.pop();
            else if (way == QLatin1String("back"))
                frame->model()->requestBack();
            else
                QTest::keyClick(frame, Qt::Key_Left, Qt::AltModifier);
            settle();

            const QString expected = !leaves ? QStringLiteral("/studio")
                : way == QLatin1String("go") ? QStringLiteral("/other")
                                             : QStringLiteral("/home");
            QCOMPARE(router.currentLocation(), expected);
            QCOMPARE(recorder.shown.count(
                         QStringLiteral("unsaved:Save your changes to \"Draft\" before leaving?")),
                dirty ? 1 : 0);
            QCOMPARE(session.discards, choice == UnsavedChangesChoice::discard ? 1 : 0);
            QCOMPARE(session.saves, choice == UnsavedChangesChoice::save ? 1 : 0);
            QVERIFY(!router.isAskingToLeave());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

VESK_TEST_MAIN(TstStudioFrame)
#include "tst_studio_frame.moc"
