#include "data/artifacts/url_artifacts.h"
#include "features/documents/deck_bridge.h"
#include "features/documents/deck_editor_page.h"
#include "features/documents/deck_editor_view_model.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "studio/editor_web_view.h"
#include "support/back_input.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace {

// The deck page as the scripts see it: its document text and the two
// baselines, answered the way the page's scripts answer.
class FakeChannel : public EditorScriptChannel {
public:
    std::optional<QString> doc = QStringLiteral(R"({"slides":[1]})");
    std::optional<QString> baseline;
    std::optional<QString> pending;
    QHash<QString, Handler> handlers;
    QStringList detached;
    int reloads = 0;
    // Runs while the page's document is read for a save.
    std::function<void()> duringRead;

    void registerHandler(const QString& name, Handler handler) override
    {
        handlers.insert(name, std::move(handler));
    }
    QCoro::Task<QVariant> evaluate(QString script) override
    {
        if (script == deck_bridge::checkDirtyScript()) {
            if (!doc)
                co_return QVariant(-1);
            if (!baseline) {
                baseline = doc;
                co_return QVariant(0);
            }
            co_return QVariant(*doc == *baseline ? 0 : 1);
        }
        if (script == deck_bridge::readDocForSaveScript()) {
            if (duringRead)
                duringRead();
            pending = doc;
            co_return doc ? QVariant(*doc) : QVariant();
        }
        if (script == deck_bridge::commitBaselineScript()) {
            if (pending)
                baseline = pending;
            co_return QVariant();
        }
        co_return QVariant();
    }
    void evaluateDetached(const QString& script) override { detached << script; }
    void reload() override
    {
        ++reloads;
        baseline.reset();
        pending.reset();
    }
    void loaded(bool ok) { Q_EMIT mainFrameLoaded(ok); }
    QVariant call(const QString& name, QVariantList args = {})
    {
        return runTask(handlers.value(name)(std::move(args)));
    }
};

// The editor view the page creates: its own widget and a fake channel.
class FakeView : public QWidget, public EditorWebView {
public:
    using QWidget::QWidget;
    FakeChannel fakeChannel;
    QWidget* widget() override { return this; }
    EditorScriptChannel* channel() override { return &fakeChannel; }
    void open(const EditorPageSource&, OpenExternal) override { }
};

// Holds an unsaved-changes question open until release().
class HeldQuestion : public QObject {
    Q_OBJECT
public:
    int asked = 0;
    std::optional<UnsavedChangesChoice> answer;
Q_SIGNALS:
    void release();
};

} // namespace

Q_DECLARE_METATYPE(std::optional<UnsavedChangesChoice>)

class TstDeckEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<DeckArtifact> _deck;
    FakeChannel _channel;
    RecordingPresenter _presenter;
    QStringList& _shown = _presenter.shown;
    std::optional<bool>& _confirm = _presenter.confirmAnswer;
    std::optional<UnsavedChangesChoice> _leaveChoice;
    std::function<void()> _tick;
    QDateTime _now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    QStringList _savedAs;
    bool _cancelSave = false;

    std::unique_ptr<DeckEditorViewModel> model()
    {
        DocumentsServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return toast.title + u'|' + toast.message;
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm& c) -> QString {
            return QStringLiteral("confirm:") + c.title + u'|' + c.body;
        };
        s.dialogs.presenter = _presenter.presenter();
        s.dialogs.askUnsaved = [this](QString q) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            _shown << QStringLiteral("ask:") + q;
            co_return _leaveChoice;
        };
        DeckEditorViewModel::Hooks hooks;
        hooks.startPoll = [this](int, std::function<void()> tick) { _tick = std::move(tick); };
        hooks.stopPoll = [this] { _tick = nullptr; };
        hooks.now = [this] { return _now; };
        hooks.saveBytes
            = [this](QByteArray, QString name, DocumentFormat) -> QCoro::Task<std::optional<QString>> {
            _savedAs << name;
            co_return _cancelSave ? std::nullopt : std::optional<QString>(QStringLiteral("/tmp/") + name);
        };
        auto m = std::make_unique<DeckEditorViewModel>(_deck.get(), s, std::move(hooks));
        m->setChannel(&_channel);
        deck_bridge::ClipboardAccess access;
        access.write = [this](const QString& text) { _shown << QStringLiteral("clipboard:") + text; };
        access.read = [] { return QStringLiteral("pasted text"); };
        access.now = [this] { return _now; };
        deck_bridge::registerClipboardHandlers(_channel, access, &m->pasteWindow());
        _channel.loaded(true);
        return m;
    }
    void tick()
    {
        QVERIFY(_tick);
        _tick();
        QCoreApplication::processEvents();
    }

    // The deck page on a router's stack over "/home" and "/list", made
    // dirty; `held` answers its leave question.
    struct RoutedPage {
        std::unique_ptr<Router> router;
        QPointer<DeckEditorPage> page;
        QPointer<FakeView> view;
    };
    RoutedPage _routed;

    void routeDirtyPage(HeldQuestion& held, bool hold)
    {
        RoutedPage& routed = _routed;
        EditorWebViewLoader::setFactoryForTesting([&routed](QWidget* parent) {
            auto* view = new FakeView(parent);
            routed.view = view;
            return static_cast<EditorWebView*>(view);
        });
        DocumentsServices s;
        s.client = _f->client.get();
        s.dialogs.presenter.toast
            = [this](ToastVariant, QString title, QString message) { _shown << title + u'|' + message; };
        s.dialogs.askUnsaved = [&held, hold](QString) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            ++held.asked;
            if (hold)
                co_await qCoro(&held, &HeldQuestion::release);
            co_return held.answer;
        };
        RouterOptions options;
        options.initialLocation = QStringLiteral("/home");
        for (const char* plain : { "/home", "/list", "/other" })
            options.routes.push_back(
                Route::page(QString::fromLatin1(plain), [](const RouteState&) { return new QWidget; }));
        options.routes.push_back(Route::page(QStringLiteral("/deck"), [&routed, s, this](const RouteState&) {
            routed.page = new DeckEditorPage(_deck.get(), s);
            return static_cast<QWidget*>(routed.page.data());
        }));
        routed.router = std::make_unique<Router>(std::move(options));
        routed.router->rootNavigator()->resize(800, 600);
        routed.router->rootNavigator()->show();
        QVERIFY(back_input::activate(routed.router->rootNavigator()));
        routed.router->push(QStringLiteral("/list"));
        routed.router->push(QStringLiteral("/deck"));
        EditorWebViewLoader::setFactoryForTesting({});
        QVERIFY(routed.page);
        QVERIFY(routed.view);
        QTRY_VERIFY(routed.page->isVisible());
        routed.view->fakeChannel.loaded(true);
        routed.view->fakeChannel.doc = QStringLiteral(R"({"slides":[1,2]})");
        runTask(routed.page->viewModel()->checkDirty());
        QVERIFY(routed.page->viewModel()->state().dirty);
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _deck = std::make_unique<DeckArtifact>(QStringLiteral("deck-1"), QStringLiteral("Board deck"),
            QStringLiteral("https://x.test/d"), QStringLiteral("h1"));
        _channel.doc = QStringLiteral(R"({"slides":[1]})");
        _channel.baseline.reset();
        _channel.pending.reset();
        _channel.handlers.clear();
        _channel.detached.clear();
        _channel.reloads = 0;
        _channel.duringRead = nullptr;
        _shown.clear();
        _confirm.reset();
        _leaveChoice.reset();
        _savedAs.clear();
        _cancelSave = false;
    }
    void cleanup()
    {
        EditorWebViewLoader::setFactoryForTesting({});
        _routed.router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _f.reset();
    }

    // Clean after load; an edit shows at the next poll, which then stops;
    // a save clears it and the poll resumes.
    void dirtyPollAndSave()
    {
        auto m = model();
        QTRY_VERIFY(m->pollRunning());
        QVERIFY(!m->state().dirty);
        QVERIFY(!m->canSave());
        QVERIFY(runTask(m->handleBackPress())); // clean: leaves without a question
        QVERIFY(_shown.isEmpty());
        _channel.doc = QStringLiteral(R"({"slides":[1,2]})");
        tick();
        QTRY_VERIFY(m->state().dirty);
        QVERIFY(!m->pollRunning());

        _f->api.onJson("PUT", "/documents/deck/:id", 200,
            Json { { "data", { { "fingerprint", "h2" }, { "downloadUrl", "https://x.test/d2" } } } });
        runTask(m->save());
        const FakeRequest put = _f->api.lastRequest();
        QCOMPARE(put.header("x-expected-hash"), QByteArray("h1"));
        QVERIFY(put.json()["docJson"]["slides"].size() == 2);
        QVERIFY(!m->state().dirty);
        QCOMPARE(_deck->savedFingerprint(), QStringLiteral("h2"));
        QCOMPARE(_deck->downloadUrl(), QStringLiteral("https://x.test/d2"));
        QCOMPARE(_shown.constLast(), QStringLiteral("Saved|"));
        QVERIFY(m->pollRunning());
        tick(); // the committed baseline: still clean
        QVERIFY(!m->state().dirty);
    }

    // A 409, then Reload: the page reloads clean and the record's hash is
    // read again, so the next save still checks against it.
    void conflictThenReloadKeepsCheckingSaves()
    {
        auto m = model();
        QTRY_VERIFY(m->pollRunning());
        _channel.doc = QStringLiteral(R"({"slides":[9]})");
        tick();
        QTRY_VERIFY(m->state().dirty);
        _f->api.onJson(
            "PUT", "/documents/deck/:id", 409, Json { { "message", "Ana saved a newer version." } });
        _f->api.onJson("GET", "/documents/deck-1", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "deck-1" }, { "fileName", "d" }, { "createdAt", "2026-01-01T00:00:00Z" },
                        { "contentHash", "h9" } } } });
        _confirm = true;
        runTask(m->save());
        QVERIFY(
            _shown.contains(QStringLiteral("confirm:This presentation changed|Ana saved a newer version.")));
        QCOMPARE(_channel.reloads, 1);
        QVERIFY(!m->state().dirty);
        QVERIFY(m->state().editor.isLoading());
        QCOMPARE(_deck->savedFingerprint(), QStringLiteral("h9"));
        _channel.loaded(true);
        _channel.doc = QStringLiteral(R"({"slides":[10]})");
        QTRY_VERIFY(m->pollRunning());
        tick();
        QTRY_VERIFY(m->state().dirty);
        _f->api.onJson("PUT", "/documents/deck/:id", 200, Json { { "data", { { "downloadUrl", "u" } } } });
        runTask(m->save());
        QCOMPARE(_f->api.lastRequest().header("x-expected-hash"), QByteArray("h9"));
        // A reply without a fingerprint keeps none, not an empty one.
        QVERIFY(!_deck->savedFingerprint());
        // A reply without an address keeps the deck's own.
        _channel.doc = QStringLiteral(R"({"slides":[11]})");
        tick();
        QTRY_VERIFY(m->state().dirty);
        _f->api.onJson("PUT", "/documents/deck/:id", 200, Json { { "data", { { "fingerprint", "h11" } } } });
        runTask(m->save());
        QCOMPARE(_deck->savedFingerprint(), QStringLiteral("h11"));
        QCOMPARE(_deck->downloadUrl(), QStringLiteral("u"));
    }

    // The deck closed while its document was read: the save ends (the
    // button is free again) and says it did not save; nothing is sent.
    void deckGoneDuringASaveEndsIt()
    {
        auto m = model();
        QTRY_VERIFY(m->pollRunning());
        _channel.doc = QStringLiteral(R"({"slides":[1,2]})");
        tick();
        QTRY_VERIFY(m->state().dirty);
        _channel.duringRead = [this] { _deck.reset(); };
        runTask(m->save());
        QVERIFY(!m->state().saving());
        QVERIFY(m->state().submission.hasFailed());
        QCOMPARE(_f->api.count("PUT", "/documents/deck/:id"), 0);
        QVERIFY(_shown.constLast().startsWith(QStringLiteral("Could not save|")));
    }

    void unreadableDocumentAndFailedLeave()
    {
        auto m = model();
        QTRY_VERIFY(m->pollRunning());
        _channel.doc = QStringLiteral("[1,2]");
        tick();
        QTRY_VERIFY(m->state().dirty);
        _leaveChoice = UnsavedChangesChoice::save;
        QVERIFY(!runTask(m->handleBackPress()));
        QCOMPARE(
            _shown.value(0), QStringLiteral("ask:Save your changes to this presentation before leaving?"));
        QCOMPARE(_shown.constLast(),
            QStringLiteral("Could not save|Couldn't read this presentation's content. Try again."));
        QVERIFY(m->state().dirty);
        _leaveChoice = UnsavedChangesChoice::discard;
        QVERIFY(runTask(m->handleBackPress()));
    }

    // The page reads the clipboard only within a second after the host saw
    // Ctrl+V; writes always reach the clipboard.
    void clipboardWindow()
    {
        auto m = model();
        QVERIFY(!_channel.call(QStringLiteral("deckClipboardReadText")).isValid());
        QVERIFY(m->forwardShortcut(Qt::Key_V, Qt::ControlModifier, false));
        QCOMPARE(
            _channel.call(QStringLiteral("deckClipboardReadText")).toString(), QStringLiteral("pasted text"));
        _now = _now.addMSecs(1200);
        QVERIFY(!_channel.call(QStringLiteral("deckClipboardReadText")).isValid());
        QCOMPARE(_channel.call(QStringLiteral("deckClipboardWrite"), { QStringLiteral("copied") }),
            QVariant(true));
        QCOMPARE(_channel.call(QStringLiteral("deckClipboardWrite"), { 42 }), QVariant(true));
        QCOMPARE(_shown, QStringList { QStringLiteral("clipboard:copied") });
    }

    void shortcutForwarding_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fieldFocused");
        QTest::addColumn<bool>("handled");
        QTest::newRow("ctrl+c") << int(Qt::Key_C) << int(Qt::ControlModifier) << false << true;
        QTest::newRow("ctrl+v") << int(Qt::Key_V) << int(Qt::ControlModifier) << false << true;
        QTest::newRow("ctrl+shift+v")
            << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << false;
        QTest::newRow("ctrl+alt+v") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::AltModifier) << false
                                    << false;
        QTest::newRow("app field") << int(Qt::Key_C) << int(Qt::ControlModifier) << true << false;
        QTest::newRow("ctrl+x") << int(Qt::Key_X) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("plain v") << int(Qt::Key_V) << 0 << false << false;
    }
    void shortcutForwarding()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fieldFocused);
        QFETCH(bool, handled);
        auto m = model();
        QCOMPARE(m->forwardShortcut(key, Qt::KeyboardModifiers(modifiers), fieldFocused), handled);
        QCOMPARE(_channel.detached.size(), handled ? 1 : 0);
        if (!handled)
            QVERIFY(!_channel.call(QStringLiteral("deckClipboardReadText")).isValid());
    }

    void exports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("savedAs");
        QTest::addColumn<QString>("toast");
        QTest::newRow("path cut to its base name")
            << "pptx" << 200 << "../../evil/Deck.pptx" << false << "Deck.pptx"
            << "Saved|";
        QTest::newRow("no name: the title") << "pdf" << 200 << "" << false << "Board deck.pdf"
                                            << "Saved|";
        QTest::newRow("cancelled") << "pdf" << 200 << "x.pdf" << true << "x.pdf"
                                   << "";
        QTest::newRow("501") << "pptx" << 501 << "" << false << ""
                             << "PDF export isn't ready yet|Not yet.";
    }
    void exports()
    {
        QFETCH(QString, format);
        QFETCH(int, status);
        QFETCH(QString, serverName);
        QFETCH(bool, cancel);
        QFETCH(QString, savedAs);
        QFETCH(QString, toast);
        _cancelSave = cancel;
        _f->foreign.onReply("GET", "/export.bin", FakeReply::text(200, "bytes"));
        const Json body = status == 200
            ? Json { { "data",
                { { "downloadUrl", json::toStd(_f->foreign.url(QStringLiteral("/export.bin")).toString()) },
                    { "fileName", json::toStd(serverName) } } } }
            : Json { { "message", "Not yet." } };
        _f->api.onJson("POST", "/documents/deck/:id/export", status, body);
        auto m = model();
        runTask(m->exportAs(format));
        QCOMPARE(_savedAs.value(0), savedAs);
        QCOMPARE(_shown.value(0), toast);
        QVERIFY(!m->state().exporting);
        if (status == 200)
            QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("format")), format);
    }

    void mainFrameFailureStopsThePoll()
    {
        auto m = model();
        QTRY_VERIFY(m->pollRunning());
        _channel.loaded(false);
        QVERIFY(m->state().editor.hasFailed());
        QVERIFY(!m->pollRunning());
        m->retryLoad();
        QVERIFY(m->state().editor.isLoading());
        QVERIFY(!m->state().editor.hasFailed());
    }

    // Every way off the page asks its one question once and does what the
    // answer says: the page's own Alt+Left and the router's pop and go.
    void deckPageLeaveQuestion_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<std::optional<UnsavedChangesChoice>>("choice");
        QTest::addColumn<QString>("after");
        using C = UnsavedChangesChoice;
        for (const char* way : { "alt+left", "pop", "go" }) {
            const QString w = QString::fromLatin1(way);
            const QString left
                = w == QLatin1String("go") ? QStringLiteral("/other") : QStringLiteral("/list");
            QTest::newRow(QByteArray(QByteArray(way) + ", dismissed").constData())
                << w << std::optional<C>() << QStringLiteral("/deck");
            QTest::newRow(QByteArray(QByteArray(way) + ", cancel").constData())
                << w << std::optional(C::cancel) << QStringLiteral("/deck");
            QTest::newRow(QByteArray(QByteArray(way) + ", discard").constData())
                << w << std::optional(C::discard) << left;
        }
    }
    void deckPageLeaveQuestion()
    {
        QFETCH(QString, way);
        QFETCH(std::optional<UnsavedChangesChoice>, choice);
        QFETCH(QString, after);
        HeldQuestion held;
        held.answer = choice;
        {
            routeDirtyPage(held, false);
            if (QTest::currentTestFailed())
                return;
            RoutedPage& routed = _routed;
            if (way == QLatin1String("alt+left"))
                QTest::keyClick(routed.page, Qt::Key_Left, Qt::AltModifier);
            else if (way == QLatin1String("pop"))
                routed.router->pop();
            else
                routed.router->go(QStringLiteral("/other"));
            QTRY_COMPARE(routed.router->currentLocation(), after);
            QCoreApplication::processEvents();
            QCOMPARE(routed.router->currentLocation(), after);
            QCOMPARE(held.asked, 1);
            QVERIFY(!routed.router->isAskingToLeave());
            routed.router.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // While the question is open, a second Alt+Left and the router's pop stay
    // without a second dialog; the one answer leaves one page.
    void deckPageAsksOneQuestionAtATime()
    {
        HeldQuestion held;
        held.answer = UnsavedChangesChoice::discard;
        {
            routeDirtyPage(held, true);
            if (QTest::currentTestFailed())
                return;
            RoutedPage& routed = _routed;
            QTest::keyClick(routed.page, Qt::Key_Left, Qt::AltModifier);
            QCOMPARE(held.asked, 1);
            QVERIFY(routed.page->viewModel()->isAskingToLeave());
            QTest::keyClick(routed.page, Qt::Key_Left, Qt::AltModifier);
            routed.router->pop();
            QCOMPARE(held.asked, 1);
            Q_EMIT held.release();
            QTRY_COMPARE(routed.router->currentLocation(), QStringLiteral("/list"));
            QCoreApplication::processEvents();
            QCOMPARE(routed.router->currentLocation(), QStringLiteral("/list"));
            QVERIFY(!routed.page || !routed.page->viewModel()->isAskingToLeave());
            QCOMPARE(held.asked, 1);
            routed.router.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The page's faces: the view loads while shown, under the spinner; a
    // failed load shows the page's sentence and "Try again", which makes a
    // new view that loads under the spinner again; a loaded page shows the
    // view alone.
    void deckPageFaces()
    {
        QList<QPointer<FakeView>> views;
        EditorWebViewLoader::setFactoryForTesting([&views](QWidget* parent) {
            auto* view = new FakeView(parent);
            views << view;
            return static_cast<EditorWebView*>(view);
        });
        DocumentsServices s;
        s.client = _f->client.get();
        DeckEditorPage page(_deck.get(), s);
        page.resize(800, 600);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QCOMPARE(views.size(), 1);
        // The loading face says what loads, first and again on a retry.
        const auto saysWhatLoads = [faces] {
            const QList<KitLabel*> lines = faces->currentFace()->findChildren<KitLabel*>();
            return std::any_of(lines.begin(), lines.end(), [](KitLabel* label) {
                return label->isVisible() && label->text() == QStringLiteral("Loading presentation…");
            });
        };
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(views.first()->isVisible());
        QVERIFY(faces->currentFace()->isVisible());
        QVERIFY(saysWhatLoads());

        views.first()->fakeChannel.loaded(false);
        QCOMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(!views.first()->isVisible());
        const QString sentence = QStringLiteral("Couldn't load this presentation. Ask for it again in chat.");
        const QList<KitLabel*> labels = faces->currentFace()->findChildren<KitLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
            [&](KitLabel* label) { return label->isVisible() && label->text() == sentence; }));
        auto* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(views.size(), 2);
        QVERIFY(!views.first());
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(views.last()->isVisible());
        QVERIFY(saysWhatLoads());

        views.last()->fakeChannel.loaded(true);
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
        QVERIFY(views.last()->isVisible());
        QVERIFY(
            !faces->findChild<TextActionButton*>() || !faces->findChild<TextActionButton*>()->isVisible());
    }
};

VESK_TEST_MAIN(TstDeckEditor)
#include "tst_deck_editor.moc"
