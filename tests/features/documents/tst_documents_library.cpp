#include "data/artifacts/artifact_io.h"
#include "data/artifacts/markdown_buffer.h"
#include "features/documents/document_row_painter.h"
#include "features/documents/documents_library_view_model.h"
#include "features/documents/documents_page.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/elegant_command_deck.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

Json docJson(
    const QString& id, const QString& name, const QString& created = QStringLiteral("2026-03-09T12:00:00Z"))
{
    return Json { { "id", json::toStd(id) }, { "fileName", json::toStd(name) },
        { "createdAt", json::toStd(created) } };
}

Json pageReply(const Json& items, bool more, std::optional<int> total)
{
    Json data { { "items", items },
        { "pagination", { { "page", 1 }, { "limit", 30 }, { "hasMore", more } } } };
    if (total)
        data["counts"]
            = Json { { "total", *total }, { "uploads", 1 }, { "createdInChat", 0 }, { "needsAttention", 0 } };
    return Json { { "status", "success" }, { "data", data } };
}

} // namespace

class TstDocumentsLibrary : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<ArtifactPanelController> _panel;
    RecordingPresenter _presenter;
    QStringList& _shown = _presenter.shown;
    std::optional<bool>& _confirm = _presenter.confirmAnswer;
    QTimer _debounce;

    std::unique_ptr<DocumentsLibraryViewModel> model(bool recentOnly = false)
    {
        DocumentsServices s;
        s.client = _f->client.get();
        s.artifactPanel = _panel.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return toast.title + u'|' + toast.message;
        };
        s.dialogs.presenter = _presenter.presenter();
        DocumentsLibraryViewModel::Hooks hooks;
        hooks.debounce = &_debounce;
        hooks.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC); };
        hooks.ownerId = [] { return std::optional<QString>(QStringLiteral("owner")); };
        hooks.leaderName = [] { return std::optional<QString>(); };
        return std::make_unique<DocumentsLibraryViewModel>(recentOnly, s, hooks);
    }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _panel = std::make_unique<ArtifactPanelController>();
        _panel->setIOForTesting(ArtifactIO(_f->client.get()));
        _shown.clear();
        _confirm.reset();
    }
    void cleanup()
    {
        _panel.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _f.reset();
    }

    // What the filters send; the query only after the debounce fires.
    void filtersShapeTheRequest()
    {
        _f->api.onJson("GET", "/documents/available", 200, pageReply(Json::array(), false, 3));
        auto m = model();
        m->toggleFormat(QStringLiteral("images"));
        m->toggleFormat(QStringLiteral("documents"));
        m->setOrigin(QStringLiteral("AGENT"));
        m->toggleNeedsAttention();
        m->setSearchText(QStringLiteral("  tax  "));
        QVERIFY(_debounce.isActive());
        QCOMPARE(m->state().list.query, QString());
        const QString keyBefore = m->listKey();
        _debounce.stop();
        m->applySearchNow();
        QCOMPARE(m->state().list.query, QStringLiteral("tax"));
        QVERIFY(m->listKey() != keyBefore);
        runTask(m->fetchPage(1, 30));
        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.queryValue(QStringLiteral("formats")), QStringLiteral("images,documents"));
        QCOMPARE(request.queryValue(QStringLiteral("origin")), QStringLiteral("AGENT"));
        QCOMPARE(request.queryValue(QStringLiteral("status")), QStringLiteral("FAILED"));
        QCOMPARE(request.queryValue(QStringLiteral("search")), QStringLiteral("tax"));
        QCOMPARE(request.queryValue(QStringLiteral("limit")), QStringLiteral("30"));
        QVERIFY(m->showsNeedsAttention()); // the flag keeps the stat though the count is 0

        m->clearFilters();
        runTask(m->fetchPage(1, 30));
        const FakeRequest plain = _f->api.lastRequest();
        for (const char* key : { "formats", "origin", "status", "search" })
            QVERIFY2(plain.queryValue(QString::fromLatin1(key)).isNull(), key);
        QVERIFY(!m->filtersActive());
    }

    // Counts of a request overtaken by a filter change never reach the deck;
    // a page-2 reply without counts keeps the old ones.
    void lateCountsAreDropped()
    {
        _f->api.onReply("GET", "/documents/available",
            FakeReply::json(200, pageReply(Json::array({ docJson("a", "a.pdf") }), true, 10)).after(150));
        auto m = model();
        bool done = false;
        auto run1 = [&]() -> QCoro::Task<> {
            co_await m->fetchPage(1, 30);
            done = true;
        };
        QCoro::Task<> task1 = run1();
        m->toggleFormat(QStringLiteral("data"));
        QTRY_VERIFY(done);
        QVERIFY(!m->state().counts);
        QVERIFY(!m->state().pages.hasValue());

        _f->api.onJson("GET", "/documents/available", 200, pageReply(Json::array(), false, 7));
        runTask(m->fetchPage(1, 30));
        QCOMPARE(m->state().counts->total, 7);
        _f->api.onJson("GET", "/documents/available", 200, pageReply(Json::array(), false, std::nullopt));
        runTask(m->fetchPage(2, 30));
        QCOMPARE(m->state().counts->total, 7);
    }

    void recentOnlyTrimsThePage()
    {
        _f->api.onJson("GET", "/documents/available", 200,
            pageReply(
                Json::array({ docJson("a", "new.pdf"), docJson("b", "old.pdf", "2026-03-01T12:00:00Z") }),
                true, 2));
        auto m = model(true);
        const auto page = runTask(m->fetchPage(1, 30));
        QCOMPARE(page.items.size(), 1);
        QVERIFY(!page.pagination.hasNext);
        QCOMPARE(m->state().counts->total, 2); // counts as sent
        QVERIFY(m->listKey().contains(QStringLiteral("|true|")));
    }

    void retryFailureRestoresTheRow()
    {
        _f->api.onJson("POST", "/documents/:id/reprocess", 500, Json { { "message", "no" } });
        auto m = model();
        Document d;
        d.id = QStringLiteral("f1");
        d.fileName = QStringLiteral("Plan.pdf");
        d.status = DocumentStatus::failed;
        bool done = false;
        auto run2 = [&]() -> QCoro::Task<> {
            co_await m->retryDocument(d);
            done = true;
        };
        QCoro::Task<> task2 = run2();
        QCOMPARE(m->shown(d).status, DocumentStatus::processing); // at once
        QTRY_VERIFY(done);
        QCOMPARE(m->shown(d).status, DocumentStatus::failed);
        QVERIFY(_shown.constLast().startsWith(QStringLiteral("I couldn't retry that|")));

        _f->api.onJson("POST", "/documents/:id/reprocess", 200, Json { { "status", "success" } });
        runTask(m->retryDocument(d));
        QCOMPARE(_shown.constLast(), QStringLiteral("I'm on it|I'm preparing \"Plan.pdf\" again."));
        QCOMPARE(m->shown(d).status, DocumentStatus::processing);
    }

    void deleteAsksFirst()
    {
        _f->api.onJson("DELETE", "/documents/:id", 200, Json { { "status", "success" } });
        auto m = model();
        Document d;
        d.id = QStringLiteral("a/b");
        d.fileName = QStringLiteral("Plan.pdf");
        const QString key = m->listKey();
        runTask(m->deleteDocument(d)); // dismissed
        QCOMPARE(_f->api.requests("DELETE", "/documents/:id").size(), 0);
        QCOMPARE(_shown.constLast(), QStringLiteral("confirm:Delete \"Plan.pdf\"?"));
        _confirm = true;
        runTask(m->deleteDocument(d));
        QCOMPARE(_f->api.requests("DELETE", "/documents/:id").size(), 1);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/documents/a%2Fb"));
        QCOMPARE(_shown.constLast(), QStringLiteral("Deleted|Deleted \"Plan.pdf\"."));
        QVERIFY(m->listKey() != key); // reloads from page 1
    }

    // Opening a row: raw JSON opens pretty-printed and never savable; a
    // manuscript carries the mark; an unsupported file only gets a toast.
    void openingRows()
    {
        _f->foreign.onReply("GET", "/c.json", FakeReply::text(200, R"({"a":1})"));
        _f->api.onJson("GET", "/documents/c1", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "c1" }, { "fileName", "config.json" },
                        { "documentUrl", json::toStd(foreign("/c.json")) }, { "canSave", true },
                        { "createdAt", "2026-01-01T00:00:00Z" },
                        { "metadata", { { "manuscript", true } } } } } });
        auto m = model();
        Document d;
        d.id = QStringLiteral("c1");
        d.fileName = QStringLiteral("config.json");
        runTask(m->openDocument(d));
        QVERIFY(_panel->current());
        QVERIFY(!_panel->current()->canSaveToSource());
        auto* buffer = qobject_cast<MarkdownBuffer*>(_panel->current()->artifact.data());
        QVERIFY(buffer);
        QCOMPARE(buffer->sourceLanguage(), QStringLiteral("json"));
        QVERIFY(buffer->rawMarkdown().contains(QStringLiteral("\n  \"a\": 1")));
        QCOMPARE(buffer->isManuscript(), std::optional<bool>(true));

        Document zip;
        zip.id = QStringLiteral("z");
        zip.fileName = QStringLiteral("data");
        zip.mimeType = QStringLiteral("application/zip");
        runTask(m->openDocument(zip));
        QCOMPARE(_shown.constLast(), QStringLiteral("Document: data|"));
        QCOMPARE(_f->api.requests("GET", "/documents/z").size(), 0);

        Document missing;
        missing.id = QStringLiteral("gone");
        missing.fileName = QStringLiteral("gone.pdf");
        _f->api.onJson("GET", "/documents/gone", 404, Json { { "message", "no" } });
        runTask(m->openDocument(missing));
        QCOMPARE(
            _panel->loadError(), QStringLiteral("This document is still processing. Try again in a moment."));
    }

    void screenContext()
    {
        auto m = model();
        QList<Document> docs;
        for (int i = 0; i < 3; ++i) {
            Document d;
            d.id = QString::number(i);
            d.fileName = QStringLiteral("f.pdf");
            d.status = i == 0 ? std::optional(DocumentStatus::failed) : std::nullopt;
            docs << d;
        }
        m->setLoaded(docs);
        QCOMPARE(m->screenSummary(), QStringLiteral("3 documents, 1 need attention"));
        const Json envelope = m->screenEnvelope();
        QCOMPARE(envelope["documents"].size(), size_t(3));
        QVERIFY(envelope["documents"][0]["status"] == "failed");
        QVERIFY(envelope["documents"][1]["status"].is_null());
        QVERIFY(envelope["documents"][0]["origin"] == "upload");
    }

    // The page over the fake host: rows from page 1, the deck once the
    // counts came, the roster's cluster, and the list offered to the
    // assistant.
    void pageShowsTheLibrary()
    {
        Json items = Json::array();
        for (int i = 0; i < 12; ++i)
            items.push_back(docJson(QStringLiteral("d%1").arg(i), QStringLiteral("File %1.pdf").arg(i)));
        items[0]["processingStatus"] = "FAILED";
        items[1]["processingStatus"] = "FAILED";
        _f->api.onJson("GET", "/documents/available", 200, pageReply(items, false, 12));
        _f->api.onJson("GET", "/teams/members", 200,
            Json { { "status", "success" }, { "data", Json::array({ Json { { "userId", "m1" } } }) } });
        _f->api.onJson("POST", "/teams/members/batch", 200,
            Json { { "status", "success" },
                { "data",
                    Json::array({ Json { { "userId", "m1" }, { "name", "Priya" },
                        { "permissions", { { "files_view", true } } } } }) } });
        DocumentsServices s;
        s.client = _f->client.get();
        s.artifactPanel = _panel.get();
        DocumentsPage page(false, s);
        page.resize(1000, 700);
        QTRY_COMPARE(page.list()->items().size(), 12);
        QTRY_VERIFY(page.deck());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("accessCluster")));
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("accessCluster"))->toolTip(),
            QStringLiteral("You and 1 teammate can see these files"));
        auto* context = page.findChild<ContextualListView*>();
        QVERIFY(context);
        QTRY_COMPARE(context->content().items.size(), 12);
        QCOMPARE(context->content().summary, QStringLiteral("12 documents, 2 need attention"));
        QCOMPARE(page.whoCanSeeLines().value(1), QStringLiteral("Priya"));

        // The row's painted controls name themselves under the pointer.
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QListView* view = page.list()->listView();
        const QRect first = view->visualRect(view->model()->index(0, 0));
        int row = -1;
        const QRect band = page.rowRectAt(first.center(), &row);
        QCOMPARE(row, 0);
        const QPoint manage(band.right() - 10, band.top() + 30);
        QCOMPARE(page.rowTooltipAt(QPoint(band.left() + 20, band.top() + 22)), QString());
        QCOMPARE(page.rowTooltipAt(manage), QStringLiteral("Manage"));
        QMouseEvent move(QEvent::MouseMove, QPointF(manage), view->viewport()->mapToGlobal(QPointF(manage)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QCOMPARE(view->viewport()->toolTip(), QStringLiteral("Manage"));
    }

    // A document opened in the side panel narrows the page and the deck's
    // figures wrap onto another line: the rows stay where they were under
    // the pointer, and go back when the panel closes.
    void theRowsStayStillWhenThePanelNarrowsThePage()
    {
        Json items = Json::array();
        for (int i = 0; i < 20; ++i)
            items.push_back(docJson(QStringLiteral("d%1").arg(i), QStringLiteral("File %1.pdf").arg(i)));
        items[0]["processingStatus"] = "FAILED";
        _f->api.onJson("GET", "/documents/available", 200, pageReply(items, false, 20));
        _f->api.onJson("GET", "/teams/members", 200,
            Json { { "status", "success" }, { "data", Json::array({ Json { { "userId", "m1" } } }) } });
        _f->api.onJson(
            "POST", "/teams/members/batch", 200, Json { { "status", "success" }, { "data", Json::array() } });
        DocumentsServices s;
        s.client = _f->client.get();
        s.artifactPanel = _panel.get();
        QWidget window; // an expanded window: the page shares it with the panel
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* page = new DocumentsPage(false, s);
        auto* panel = new QWidget;
        row->addWidget(page, 1);
        row->addWidget(panel);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(page->list()->items().size(), 20);
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("accessCluster")));
        QListView* view = page->list()->listView();
        const QModelIndex fifth = view->model()->index(4, 0);
        const auto rowTop
            = [&] { return view->viewport()->mapTo(&window, view->visualRect(fifth).topLeft()).y(); };
        QTest::qWait(50);
        QTest::mouseMove(view->viewport(), view->visualRect(fifth).center()); // the pointer on the row
        const int deckBefore = page->deck()->height();
        const int before = rowTop();
        panel->setFixedWidth(640); // the panel opens
        QTRY_VERIFY(page->deck()->height() > deckBefore); // the figures wrapped
        QTest::qWait(50);
        QCOMPARE(rowTop(), before);
        panel->setFixedWidth(0); // and closes
        QTRY_COMPARE(page->deck()->height(), deckBefore);
        QTest::qWait(50);
        QCOMPARE(rowTop(), before);
    }

    // The open icon follows the title of a document the panel can show.
    void rowTooltips()
    {
        const QSizeF size(700, 84);
        Document notes;
        notes.fileName = QStringLiteral("Notes.md");
        notes.fileType = QStringLiteral("md");
        notes.status = DocumentStatus::ready;
        const std::optional<QRectF> open = document_row::openIconRect(size, notes, nullptr);
        QVERIFY(open);
        QCOMPARE(
            document_row::tooltipAt(size, notes, open->center(), nullptr), QStringLiteral("Open document"));
        QCOMPARE(document_row::tooltipAt(size, notes, QPointF(20, 22), nullptr), QString());
        QCOMPARE(document_row::tooltipAt(size, notes, QPointF(690, 40), nullptr), QStringLiteral("Manage"));
        // A long name is cut before the icon, which stays in the row.
        notes.fileName = QString(300, u'x') + QStringLiteral(".md");
        const std::optional<QRectF> far = document_row::openIconRect(size, notes, nullptr);
        QVERIFY(far && far->right() <= size.width() - document_row::manageWidth);
        Document archive = notes;
        archive.fileName = QStringLiteral("Photos.zip");
        archive.fileType = QStringLiteral("zip");
        QVERIFY(!document_row::openIconRect(size, archive, nullptr));
        QCOMPARE(document_row::tooltipAt(size, archive, open->center(), nullptr), QString());
    }

    // The studio's project rail reads "Nothing here yet." when the project
    // context cannot be read: the failed read raises no toast of its own.
    void projectContextFailsQuietly()
    {
        DocumentsServices s;
        s.client = _f->client.get();
        _f->api.onJson("GET", "/projects/:id/context", 500, Json { { "message", "down" } });
        const QString project = QStringLiteral("proj-road");
        QVERIFY(failureOf(s.project(project)));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/projects/proj-road/context"));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
    }
};

VESK_TEST_MAIN(TstDocumentsLibrary)
#include "tst_documents_library.moc"
