#include "base/async.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/markdown_buffer.h"
#include "features/documents/manuscript_editor_session.h"
#include "features/documents/studio_workspace_page.h"
#include "features/documents/studio_workspace_tools.h"
#include "features/documents/studio_workspace_view_model.h"
#include "net/net_fixture.h"
#include "shell/page_top_bar.h"
#include "studio/studio_frame_model.h"
#include "studio/studio_missing_artifact_page.h"
#include "studio/studio_scaffold.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/primary_button.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Holds a send open until release().
class HeldSend : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void release();
};

} // namespace

Q_DECLARE_METATYPE(std::optional<UnsavedChangesChoice>)

class TstStudioWorkspace : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<ArtifactPanelController> _panel;
    QStringList _shown;
    std::optional<UnsavedChangesChoice> _choice;

    DocumentsServices services()
    {
        DocumentsServices s;
        s.client = _f->client.get();
        s.artifactPanel = _panel.get();
        s.dialogs.presenter.toast
            = [this](ToastVariant, QString title, QString message) { _shown << title + u'|' + message; };
        s.dialogs.askUnsaved = [this](QString question) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            _shown << QStringLiteral("ask:") + question;
            co_return _choice;
        };
        return s;
    }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }
    // The record the server keeps for "d1": a manuscript, savable.
    void serveRecord(bool canSave = true, bool manuscript = true)
    {
        _f->foreign.onReply("GET", "/d1.md", FakeReply::text(200, "# Chapter one\n\nText"));
        _f->api.onJson("GET", "/documents/d1", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "d1" }, { "fileName", "Novel.md" },
                        { "documentUrl", json::toStd(foreign("/d1.md")) },
                        { "createdAt", "2026-01-01T00:00:00Z" }, { "canSave", canSave },
                        { "contentHash", "h1" }, { "metadata", { { "manuscript", manuscript } } } } } });
        _f->api.onJson(
            "POST", "/documents/:id/write-lease", 200, Json { { "data", { { "leaseToken", "L1" } } } });
    }
    MarkdownBuffer* openInPanel(const QString& text, const QString& backendId = QStringLiteral("p9"))
    {
        auto* buffer = MarkdownBuffer::fromBytes(text.toUtf8());
        _panel->openItem(
            OpenArtifact { QUuid::createUuid().toString(), QStringLiteral("Panel doc"), std::nullopt,
                InlineSource {}, DocumentFormat::markdown, buffer, backendId, std::nullopt, std::nullopt });
        return buffer;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _panel = std::make_unique<ArtifactPanelController>();
        _panel->setIOForTesting(ArtifactIO(_f->client.get()));
        _shown.clear();
        _choice.reset();
    }
    void cleanup()
    {
        _panel.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _f.reset();
    }

    void sessionReportsTheBuffersDirtyFlag()
    {
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes("ab"));
        ManuscriptEditorSession session(buffer.get(), _panel.get());
        QSignalSpy spy(&session, &EditorSessionContract::dirtyChanged);
        buffer->setText(QStringLiteral("abc"));
        buffer->setText(QStringLiteral("abcd"));
        buffer->setText(QStringLiteral("ab"));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy[0][0].toBool(), true);
        QCOMPARE(spy[1][0].toBool(), true);
        QCOMPARE(spy[2][0].toBool(), false);
        runTask(session.discard()); // already clean: text untouched
        QCOMPARE(buffer->rawMarkdown(), QStringLiteral("ab"));
        buffer->setText(QStringLiteral("abx"));
        runTask(session.discard());
        QCOMPARE(buffer->rawMarkdown(), QStringLiteral("ab"));
        session.dispose();
        const int before = spy.count();
        buffer->setText(QStringLiteral("later"));
        QCOMPARE(spy.count(), before);
    }

    // From the panel's open-in-studio action: no question, no fetch of the
    // document (only the stamp, since the buffer carries no mark), and the
    // item stays in the panel after leaving.
    void panelItemOpensWithoutFetching()
    {
        _f->api.onJson("GET", "/documents/p9", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "p9" }, { "fileName", "x" }, { "createdAt", "2026-01-01T00:00:00Z" },
                        { "metadata", { { "manuscript", true } } } } } });
        MarkdownBuffer* buffer = openInPanel(QStringLiteral("# A\n\ntext"));
        buffer->setText(QStringLiteral("# A\n\ntext, typed")); // dirty: the fast path asks nothing
        ManuscriptOpenPayload payload;
        payload.documentId = QStringLiteral("p9");
        payload.openItemId = _panel->current()->id;
        StudioWorkspaceViewModel model(QStringLiteral("p9"), payload, services());
        runTask(model.bootstrap());
        QVERIFY(model.state().document.isSettled());
        QVERIFY(!model.state().document.hasFailed());
        QCOMPARE(model.buffer(), buffer);
        QVERIFY(model.panelShowsSession());
        QCOMPARE(model.state().title, QStringLiteral("Panel doc"));
        QVERIFY(_shown.isEmpty());
        QTRY_VERIFY(model.state().isManuscript); // the stamp arrives late
        QCOMPARE(_f->api.requests("GET", "/documents/p9").size(), 1);
        model.leave();
        settle();
        QVERIFY(_panel->current());
    }

    // By route: the record is fetched, opened into the panel with its save
    // address and content hash, and the panel closes after leaving.
    void coldStartOpensTheRecordAndClosesOnLeave()
    {
        serveRecord();
        StudioWorkspaceViewModel model(QStringLiteral("d1"), {}, services());
        runTask(model.bootstrap());
        QVERIFY2(!model.state().document.hasFailed(), qPrintable(model.state().document.error()));
        QCOMPARE(model.state().title, QStringLiteral("Novel.md"));
        QVERIFY(model.state().isManuscript);
        QVERIFY(model.state().openedByColdStart);
        QVERIFY(model.panelShowsSession());
        QCOMPARE(_panel->current()->backendArtifactId, QStringLiteral("d1"));
        QVERIFY(_panel->current()->canSaveToSource());
        QCOMPARE(_panel->expectedHash(), QStringLiteral("h1"));

        // Saving goes through the panel with the remembered hash.
        _f->api.onJson("PUT", "/documents/d1/content", 200, Json { { "data", { { "contentHash", "h2" } } } });
        model.buffer()->setText(QStringLiteral("# Chapter one\n\nMore"));
        runTask(model.session()->save());
        QCOMPARE(_f->api.lastRequest().header("x-expected-hash"), QByteArray("h1"));
        QVERIFY(!model.session()->isDirty());

        model.leave();
        QVERIFY(_panel->current());
        settle();
        QVERIFY(!_panel->current());
    }

    void failedOpens_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("retryable");
        QTest::newRow("404 still processing") << 404 << StudioWorkspaceViewModel::stillProcessing << false;
        QTest::newRow("no url still processing") << 200 << StudioWorkspaceViewModel::stillProcessing << false;
        QTest::newRow("server error")
            << 500 << QStringLiteral("Something went wrong on my end. Give it a moment and try again.")
            << true;
    }
    void failedOpens()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, retryable);
        _f->api.onJson("GET", "/documents/d1", status,
            Json { { "status", "success" },
                { "data",
                    { { "id", "d1" }, { "fileName", "x" }, { "createdAt", "2026-01-01T00:00:00Z" } } } });
        StudioWorkspaceViewModel model(QStringLiteral("d1"), {}, services());
        runTask(model.bootstrap());
        QCOMPARE(model.state().document.error(), error);
        QCOMPARE(model.state().retryable, retryable);
        QVERIFY(model.state().document.isSettled());
        QCOMPARE(_panel->loadError().value_or(QString()), error);

        // Leaving the studio takes the failure it put in the panel with it:
        // the next page never shows it.
        model.leave();
        settle();
        QVERIFY(!_panel->isShown());
        QVERIFY(!_panel->loadError());
    }

    // Left while the record is still on its way, the studio closes the
    // loading panel it opened; a panel opened meanwhile by another page stays.
    void leavingWhileLoadingClosesTheLoadingPanel_data()
    {
        QTest::addColumn<bool>("openedElsewhere");
        QTest::newRow("nothing else opened") << false;
        QTest::newRow("another page opened one") << true;
    }
    void leavingWhileLoadingClosesTheLoadingPanel()
    {
        QFETCH(bool, openedElsewhere);
        HeldSend held;
        DocumentsServices heldServices = services();
        heldServices.getDocument = [&held](QString) -> QCoro::Task<std::optional<Document>> {
            co_await qCoro(&held, &HeldSend::release);
            co_return std::nullopt;
        };
        auto model = std::make_unique<StudioWorkspaceViewModel>(
            QStringLiteral("d1"), ManuscriptOpenPayload {}, heldServices);
        runDetached(model->bootstrap());
        QTRY_VERIFY(_panel->isLoading());
        model->leave();
        if (openedElsewhere)
            _panel->openFromBytes("a\n1\n", "t.csv");
        settle();
        QCOMPARE(_panel->isShown(), openedElsewhere);
        model.reset();
        Q_EMIT held.release();
        settle();
        QCOMPARE(_panel->isShown(), openedElsewhere);
    }

    // By route while the panel holds another, dirty document.
    void clobberQuestion_data()
    {
        QTest::addColumn<std::optional<UnsavedChangesChoice>>("choice");
        QTest::addColumn<int>("saveStatus");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        QTest::newRow("cancel") << std::optional(UnsavedChangesChoice::cancel) << 200 << false << QString();
        QTest::newRow("dismissed") << std::optional<UnsavedChangesChoice>() << 200 << false << QString();
        QTest::newRow("discard") << std::optional(UnsavedChangesChoice::discard) << 200 << true << QString();
        QTest::newRow("save fails") << std::optional(UnsavedChangesChoice::save) << 500 << false
                                    << QStringLiteral("Could not save|");
    }
    void clobberQuestion()
    {
        QFETCH(std::optional<UnsavedChangesChoice>, choice);
        QFETCH(int, saveStatus);
        QFETCH(bool, opens);
        QFETCH(QString, toast);
        serveRecord();
        _f->foreign.onReply("GET", "/other.md", FakeReply::text(200, "old"));
        _f->api.onJson("PUT", "/documents/o1/content", saveStatus, Json { { "message", "disk full" } });
        ArtifactOpenRequest other { foreign("/other.md") };
        other.title = QStringLiteral("Other.md");
        other.backendArtifactId = QStringLiteral("o1");
        other.saveUrl = QStringLiteral("/documents/o1/content");
        runTask(_panel->openFromUrl(other));
        qobject_cast<MarkdownBuffer*>(_panel->current()->artifact.data())->setText(QStringLiteral("changed"));
        _choice = choice;
        StudioWorkspaceViewModel model(QStringLiteral("d1"), {}, services());
        QSignalSpy leave(&model, &StudioWorkspaceViewModel::leaveRequested);
        runTask(model.bootstrap());
        QCOMPARE(_shown.value(0),
            QStringLiteral(
                "ask:You have unsaved changes to \"Other.md\". Save them before opening this document in "
                "Studio?"));
        QCOMPARE(leave.count(), opens ? 0 : 1);
        QCOMPARE(_panel->current()->backendArtifactId, opens ? QStringLiteral("d1") : QStringLiteral("o1"));
        if (!toast.isEmpty())
            QVERIFY2(_shown.value(1).startsWith(toast), qPrintable(_shown.join(u'\n')));
    }

    void readOnlyRecordOpensWithoutSaveAddress()
    {
        serveRecord(false, false);
        StudioWorkspaceViewModel model(QStringLiteral("d1"), {}, services());
        runTask(model.bootstrap());
        QVERIFY(!model.state().document.hasFailed());
        QVERIFY(!model.state().isManuscript);
        QVERIFY(!_panel->current()->canSaveToSource());
        QCOMPARE(_f->api.requests("POST", "/documents/:id/write-lease").size(), 0);
    }

    // The panel replaces its buffer (a discard) or closes: the studio follows.
    void sessionFollowsThePanel()
    {
        serveRecord();
        StudioWorkspaceViewModel model(QStringLiteral("d1"), {}, services());
        runTask(model.bootstrap());
        QPointer<ManuscriptEditorSession> first = model.session();
        model.buffer()->setText(QStringLiteral("typed"));
        runTask(_panel->discardChanges());
        QVERIFY(!model.panelShowsSession());
        model.resync();
        QVERIFY(model.panelShowsSession());
        QVERIFY(model.session() != first.data() || !first);
        QVERIFY(!model.state().openedByColdStart); // no longer closes the panel on leaving
        QVERIFY(!model.session()->isDirty());

        _panel->close();
        model.resync();
        QCOMPARE(model.state().document.error(), StudioWorkspaceViewModel::goneAway);
        QVERIFY(!model.session());
    }

    void reloadOpensAfreshWithANewSession()
    {
        serveRecord();
        StudioWorkspaceViewModel model(QStringLiteral("d1"), {}, services());
        runTask(model.bootstrap());
        model.buffer()->setText(QStringLiteral("local edit"));
        const MarkdownBuffer* before = model.buffer();
        runTask(model.reload());
        QVERIFY(model.state().document.isSettled());
        QVERIFY(model.buffer() != before);
        QVERIFY(!model.session()->isDirty());
        QCOMPARE(_f->api.requests("GET", "/documents/d1").size(), 2);
        QVERIFY(_shown.isEmpty()); // no clobber question on reload
    }

    // The page: the frame over the panel's buffer, Save following the
    // typing, and back asking while dirty.
    void pageFramesThePanelsBuffer()
    {
        MarkdownBuffer* buffer = openInPanel(QStringLiteral("plain text"));
        ManuscriptOpenPayload payload;
        payload.openItemId = _panel->current()->id;
        DocumentsServices s = services();
        s.boundChat = []() -> QObject* { return nullptr; };
        int pops = 0;
        s.pop = [&](QWidget*) { ++pops; };
        _choice = UnsavedChangesChoice::cancel;
        StudioWorkspacePage page(QStringLiteral("p9"), payload, s);
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.face(), QStringLiteral("studio"));
        QVERIFY(!page.frame()->saveButton()->isEnabled());
        buffer->setText(QStringLiteral("plain text, typed"));
        QTRY_VERIFY(page.frame()->saveButton()->isEnabled());
        page.frame()->model()->requestBack();
        settle();
        QCOMPARE(pops, 0);
        QCOMPARE(
            _shown.constLast(), QStringLiteral("ask:Save your changes to \"Panel doc\" before leaving?"));
        buffer->setText(QStringLiteral("plain text"));
        QTRY_VERIFY(!page.frame()->saveButton()->isEnabled());
        page.frame()->model()->requestBack();
        settle();
        QCOMPARE(pops, 1);
        // The panel closes elsewhere: the page says so.
        _panel->close();
        QTRY_COMPARE(page.face(), QStringLiteral("missing"));
        auto* missing = page.findChild<StudioMissingArtifactFace*>();
        QCOMPARE(missing->message(), StudioWorkspaceViewModel::goneAway);
    }

    // The studio covers the chat view, which lets the composer go once it is
    // off the screen: the ask dock still talks to the chat it was opened
    // over. Opened over no chat, the studio has no ask dock.
    void askDockTalksToTheChatTheStudioWasOpenedOver()
    {
        openInPanel(QStringLiteral("plain text"));
        ManuscriptOpenPayload payload;
        payload.openItemId = _panel->current()->id;
        QObject chat;
        QObject* bound = &chat;
        QList<QObject*> sentTo;
        QStringList sentFor;
        DocumentsServices s = services();
        s.boundChat = [&bound] { return bound; };
        s.askAssistant = [&](QPointer<QObject> to, QString, QList<Attachment>, QString artifactId,
                             QString) -> QCoro::Task<bool> {
            sentTo << to.data();
            sentFor << artifactId;
            co_return true;
        };
        StudioWorkspacePage page(QStringLiteral("p9"), payload, s);
        bound = nullptr; // the chat view is off the screen now
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.face(), QStringLiteral("studio"));
        auto* dock = page.findChild<StudioAskDock*>();
        QVERIFY(dock);
        QVERIFY(runTask(dock->send(QStringLiteral("Shorter, please"))));
        QCOMPARE(sentTo, QList<QObject*> { &chat });
        QCOMPARE(sentFor, QStringList { QStringLiteral("p9") });
        // Rebuilt for the other view mode: still there.
        QPointer<StudioAskDock> first(dock);
        page.viewModel()->toggleViewMode();
        QTRY_VERIFY(!first);
        QVERIFY(page.findChild<StudioAskDock*>());

        StudioWorkspacePage without(QStringLiteral("p9"), payload, s);
        without.resize(1000, 700);
        without.show();
        QTRY_COMPARE(without.face(), QStringLiteral("studio"));
        QVERIFY(!without.findChild<StudioAskDock*>());
    }

    // One bar over every face: while the document opens and once it is
    // gone, the bar names the page and goes back, without the studio's
    // tools or Save, which stand only over the studio.
    void theBarShowsTheToolsOnlyOverTheStudio()
    {
        openInPanel(QStringLiteral("plain text"));
        ManuscriptOpenPayload payload;
        payload.openItemId = _panel->current()->id;
        DocumentsServices s = services();
        s.boundChat = []() -> QObject* { return nullptr; };
        int pops = 0;
        s.pop = [&](QWidget*) { ++pops; };
        StudioWorkspacePage page(QStringLiteral("p9"), payload, s);
        page.resize(1000, 700);
        const auto title = [&page] { return page.frame()->topBar()->displayedTitle().section(u'|', 0, 0); };
        QCOMPARE(page.face(), QStringLiteral("loading"));
        QCOMPARE(title(), QStringLiteral("Studio "));
        QVERIFY(!page.frame()->saveButton()->isVisibleTo(&page));
        page.show();
        QTRY_COMPARE(page.face(), QStringLiteral("studio"));
        QCOMPARE(title(), QStringLiteral("Panel doc "));
        QWidget* toggle = page.findChild<QWidget*>(QStringLiteral("studioViewToggle"));
        QVERIFY(toggle && toggle->isVisibleTo(&page));
        QVERIFY(page.frame()->saveButton()->isVisibleTo(&page));

        _panel->close();
        QTRY_COMPARE(page.face(), QStringLiteral("missing"));
        QCOMPARE(title(), QStringLiteral("Document "));
        QVERIFY(!toggle->isVisibleTo(&page));
        QVERIFY(!page.frame()->saveButton()->isVisibleTo(&page));
        QVERIFY(page.frame()->topBar()->showsBack());
        page.frame()->topBar()->goBack();
        settle();
        QCOMPARE(pops, 1);
    }

    void failedOpenOffersTryAgain()
    {
        _f->api.onJson("GET", "/documents/d1", 503, Json { { "message", "busy" } });
        StudioWorkspacePage page(QStringLiteral("d1"), {}, services());
        page.show();
        QTRY_COMPARE(page.face(), QStringLiteral("missing"));
        QWidget* retry = page.findChild<QWidget*>(QStringLiteral("missingArtifactRetry"));
        QVERIFY(retry);
        serveRecord();
        page.viewModel()->retry();
        QTRY_COMPARE(page.face(), QStringLiteral("studio"));
    }

    // The ask dock is the shared composer: it keeps the request until the
    // assistant took it; a blank one is not sent, nor a second one while
    // the first runs.
    void askDockKeepsTextUntilAccepted()
    {
        bool accept = false;
        int sends = 0;
        QString sentText;
        HeldSend held;
        bool hold = false;
        FeaturePresenter presenter;
        presenter.toast
            = [this](ToastVariant, QString title, QString message) { _shown << title + u'|' + message; };
        StudioAskDock dock(
            [&](QString text, QList<Attachment>) -> QCoro::Task<bool> {
                ++sends;
                sentText = text;
                if (hold)
                    co_await qCoro(&held, &HeldSend::release);
                co_return accept;
            },
            presenter);
        InputBar* bar = dock.composer()->bar();
        QCOMPARE(
            dock.composer()->resolvedHint(), QStringLiteral("Ask Vesk to change something in this work…"));
        QCOMPARE(dock.composer()->inputs().mode, ComposerMode::youPlusAiRefine);
        bar->setText(QStringLiteral("   "));
        bar->handleSend();
        QCoreApplication::processEvents();
        QCOMPARE(sends, 0);
        QVERIFY(!runTask(dock.send(QStringLiteral("  "))));
        QCOMPARE(sends, 0);

        bar->setText(QStringLiteral("  Tighten chapter two "));
        bar->handleSend();
        QTRY_COMPARE(sends, 1);
        QCOMPARE(sentText, QStringLiteral("Tighten chapter two"));
        QTRY_COMPARE(
            _shown.value(_shown.size() - 1), QStringLiteral("Couldn't send that|Try again in a moment."));
        QCOMPARE(bar->text(), QStringLiteral("  Tighten chapter two "));

        accept = true;
        hold = true;
        bar->handleSend();
        QTRY_VERIFY(dock.isSending());
        QVERIFY(!dock.composer()->inputs().enabled);
        QVERIFY(dock.composer()->inputs().isSending);
        QVERIFY(!runTask(dock.send(QStringLiteral("Another"))));
        QCOMPARE(sends, 2);
        Q_EMIT held.release();
        QTRY_VERIFY(!dock.isSending());
        QTRY_COMPARE(bar->text(), QString());
        QCOMPARE(_shown.constLast(),
            QStringLiteral("Sent|Check the conversation, I'll bring changes back for you to review."));
        QVERIFY(dock.composer()->inputs().enabled);
    }

    void aboutThisWorkRail_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("nothing") << 0 << QStringList { QStringLiteral("Nothing here yet.") };
        QTest::newRow("files only") << 1
                                    << QStringList { QStringLiteral("—"), QStringLiteral("• Map.png"),
                                           QStringLiteral("• Unnamed file") };
        QTest::newRow("failed") << 2 << QStringList { QStringLiteral("Nothing here yet.") };
        QTest::newRow("summary and a file")
            << 3
            << QStringList { QStringLiteral("A novel."), QStringLiteral("—"), QStringLiteral("• Map.png") };
    }
    void aboutThisWorkRail()
    {
        QFETCH(int, shape);
        QFETCH(QStringList, lines);
        AboutThisWorkRail rail(
            QStringLiteral("p1"), [shape](QString) -> QCoro::Task<std::optional<ProjectContext>> {
                if (shape == 2)
                    throw std::runtime_error("offline");
                ProjectContext context;
                if (shape == 3)
                    context.summary = QStringLiteral("  A novel.  ");
                if (shape == 1 || shape == 3)
                    context.files << ProjectContextFile { QStringLiteral("Map.png") };
                if (shape == 1)
                    context.files << ProjectContextFile {};
                co_return context;
            });
        QTRY_VERIFY(!rail.isLoading());
        QCOMPARE(rail.lines(), lines);
    }
};

VESK_TEST_MAIN(TstStudioWorkspace)
#include "tst_studio_workspace.moc"
