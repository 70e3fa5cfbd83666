#include "base/async.h"
#include "data/artifacts/artifact_test_util.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/xlsx_buffer.h"
#include "held_pool.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

Q_DECLARE_METATYPE(DocumentFormat)

namespace {

struct Started {
    bool done = false;
    std::exception_ptr error;
};

std::shared_ptr<Started> start(QCoro::Task<> task)
{
    auto state = std::make_shared<Started>();
    [](QCoro::Task<> t, std::shared_ptr<Started> s) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    }(std::move(task), state);
    return state;
}

Json versionRows(const QString& id, const QString& url)
{
    return Json { { "data",
        Json::array({ Json { { "artifactId", json::toStd(id) }, { "kind", "markdown" },
            { "downloadUrl", json::toStd(url) } } }) } };
}

// A workbook of two sheet parts of 600,000 cells each: past the bound of
// the whole workbook.
QByteArray workbookPastTheBound()
{
    const QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c r=\"ALL1\"><v>x</v></c></row>"
                             "<row r=\"600\"><c r=\"A600\"><v>y</v></c></row></sheetData></worksheet>";
    return zipOf({ { "xl/workbook.xml",
                       "<workbook><sheets><sheet name=\"A\" r:id=\"rId1\"/><sheet name=\"B\" "
                       "r:id=\"rId2\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/1.xml\"/>"
            "<Relationship Id=\"rId2\" Target=\"worksheets/2.xml\"/></Relationships>" },
        { "xl/worksheets/1.xml", sheet }, { "xl/worksheets/2.xml", sheet } });
}

QByteArray largeTable(int rows)
{
    QByteArray csv = "id,name,city,amount\n";
    csv.reserve(rows * 32);
    for (int i = 0; i < rows; ++i)
        csv += QByteArray::number(i) + ",Name " + QByteArray::number(i % 977) + ",City,"
            + QByteArray::number(i * 7 % 10000) + "\n";
    return csv;
}

// A workbook of one sheet of `rows` rows of four number cells.
QByteArray largeWorkbook(int rows)
{
    QByteArray sheet = "<worksheet><sheetData>";
    sheet.reserve(rows * 120);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        sheet += "<row r=\"" + n + "\">";
        for (const char* column : { "A", "B", "C", "D" })
            sheet += QByteArray("<c r=\"") + column + n + "\"><v>" + QByteArray::number(r * 7 % 10000)
                + "</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return zipOf(
        { { "xl/workbook.xml", "<workbook><sheets><sheet name=\"Big\" r:id=\"rId1\"/></sheets></workbook>" },
            { "xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/1.xml\"/></Relationships>" },
            { "xl/worksheets/1.xml", sheet } });
}

// True once the window thread's event loop has turned `turns` more times.
bool loopKeepsTurning(int turns = 50)
{
    int seen = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&seen] { ++seen; });
    tick.start();
    return QTest::qWaitFor([&seen, turns] { return seen >= turns; }, 5000);
}

} // namespace

class TstArtifactPanelController : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    ArtifactPanelController& panel() { return testPanel(); }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        panel().setIOForTesting(ArtifactIO(_f->client.get()));
        panel().resetForTesting();
    }
    void cleanup()
    {
        panel().resetForTesting();
        panel().setIOForTesting(std::nullopt);
        // What the reset posted (deferred deletions included) runs before the fixture goes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _f.reset();
    }

    void opensEachFormatFromItsAddress()
    {
        _f->foreign.onReply("GET", "/a.md", FakeReply::text(200, "# Title\n"));
        _f->foreign.onReply("GET", "/t.csv", FakeReply::text(200, "a,b\n1,2\n"));
        runTask(panel().openFromUrl({ foreign("/a.md") }));
        QVERIFY(panel().current());
        QCOMPARE(panel().current()->title, QStringLiteral("a.md"));
        auto* md = qobject_cast<MarkdownBuffer*>(panel().current()->artifact.data());
        QVERIFY(md);
        QCOMPARE(md->rawMarkdown(), QStringLiteral("# Title\n"));
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
        QVERIFY(!panel().isLoading());
        QVERIFY(panel().isShown());

        runTask(panel().openFromUrl({ foreign("/t.csv") }));
        QVERIFY(qobject_cast<CsvBuffer*>(panel().current()->artifact.data()));

        // A PDF is shown from its address without a fetch.
        const int before = int(_f->foreign.requests().size());
        runTask(panel().openFromUrl({ foreign("/p.pdf?sig=s") }));
        QCOMPARE(panel().current()->artifact->kind(), QStringLiteral("pdf"));
        QCOMPARE(int(_f->foreign.requests().size()), before);
    }

    // A download refused or broken, or a file the reader refuses, shows its
    // reason, keeps what was open and reaches no error hook.
    void expectedFailuresKeepThePreviousDocument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: any, but shown
        QTest::newRow("declared body past the cap") << "/declared.csv"
                                                    << "csv"
                                                    << "This file is too large to open here.";
        QTest::newRow("workbook past the cell bound") << "/cells.xlsx"
                                                      << "xlsx"
                                                      << "This workbook is too large to preview.";
        QTest::newRow("workbook part past its size cap") << "/part.xlsx"
                                                         << "xlsx"
                                                         << "This workbook is too large to preview.";
        QTest::newRow("body short of its length") << "/short.csv"
                                                  << "csv"
                                                  << "";
    }
    void expectedFailuresKeepThePreviousDocument()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        _f->foreign.onReply("GET", "/first.csv", FakeReply::text(200, "a,b\n1,2\n"));
        _f->foreign.on("GET", "/declared.csv", [](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "text/csv" }, { "Content-Length", "2147483648" } }, "a,b\n");
        });
        _f->foreign.onReply(
            "GET", "/cells.xlsx", FakeReply::text(200, workbookPastTheBound(), "application/zip"));
        _f->foreign.onReply("GET", "/part.xlsx",
            FakeReply::text(200,
                zipOf({ { "xl/workbook.xml", QByteArray(XlsxBuffer::maxEntryBytes + 1, ' ') } }),
                "application/zip"));
        _f->foreign.onReply("GET", "/short.csv", FakeReply::truncated(200, "a,b\n1,", 100, "text/csv"));
        runTask(panel().openFromUrl({ foreign("/first.csv") }));
        QPointer<Artifact> first = panel().current()->artifact;

        int asyncErrors = 0;
        setAsyncErrorHook(
            [&asyncErrors](const QString&, const QString&, std::exception_ptr) { ++asyncErrors; });
        BoundArtifact artifact;
        artifact.artifactId = QStringLiteral("doc-1");
        artifact.kind = kind;
        artifact.fileName = path.mid(1);
        artifact.role = BoundArtifactRole::created;
        artifact.downloadUrl = foreign(path.toLatin1().constData());
        runDetached(panel().openFromBoundArtifact(artifact, std::nullopt));
        QTRY_VERIFY_WITH_TIMEOUT(!panel().isLoading(), 20000);
        setAsyncErrorHook({});
        QCOMPARE(asyncErrors, 0);
        QVERIFY(panel().loadError());
        if (!message.isEmpty())
            QCOMPARE(*panel().loadError(), message);
        QVERIFY(panel().current());
        QCOMPARE(panel().current()->title, QStringLiteral("first.csv"));
        QCOMPARE(panel().current()->artifact.data(), first.data());
        QVERIFY(!panel().editSession());
    }

    void largeTablesAreReadOffTheWindowThread()
    {
        const QByteArray csv = largeTable(50'000);
        _f->foreign.onReply("GET", "/big.csv", FakeReply::text(200, csv, "text/csv"));

        // With the workers held, the table waits for its reader while the
        // window thread keeps turning: it is never read in its place.
        HeldPool pool;
        auto opened = start(panel().openFromUrl({ foreign("/big.csv") }));
        QVERIFY(_f->foreign.waitForRequests("GET", "/big.csv", 1));
        QVERIFY(loopKeepsTurning(200));
        QVERIFY(panel().isLoading());
        QVERIFY(!opened->done);
        pool.release();
        QTRY_VERIFY_WITH_TIMEOUT(opened->done, 30000);
        QVERIFY(!opened->error);
        auto* table = qobject_cast<CsvBuffer*>(panel().current()->artifact.data());
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 50'000);
        QCOMPARE(table->thread(), QThread::currentThread());

        // An open overtaken while its table is read is dropped.
        HeldPool again;
        auto overtaken = start(panel().openFromUrl({ foreign("/big.csv") }));
        QVERIFY(_f->foreign.waitForRequests("GET", "/big.csv", 2));
        panel().openFromBytes("x\n1\n", "second");
        again.release();
        QTRY_VERIFY_WITH_TIMEOUT(overtaken->done, 30000);
        QVERIFY(!overtaken->error);
        QCOMPARE(panel().current()->title, QStringLiteral("second"));
        QCOMPARE(qobject_cast<CsvBuffer*>(panel().current()->artifact.data())->rowCount(), 1);
    }

    void discardingALargeTableKeepsTheWindowPainting()
    {
        const QByteArray csv = largeTable(50'000);
        _f->foreign.onReply("GET", "/big.csv", FakeReply::text(200, csv, "text/csv"));
        runTask(panel().openFromUrl({ foreign("/big.csv") }));
        const QString id = panel().current()->id;
        auto edit = [this] {
            auto* table = qobject_cast<CsvBuffer*>(panel().current()->artifact.data());
            table->setCellById(table->rowAt(0).id, 0, QStringLiteral("changed"));
            return QPointer<CsvBuffer>(table);
        };
        QPointer<CsvBuffer> edited = edit();

        HeldPool pool;
        auto discarded = start(panel().discardChanges());
        QVERIFY(panel().isLoading());
        QVERIFY(loopKeepsTurning(200));
        QVERIFY(!discarded->done);
        pool.release();
        QTRY_VERIFY_WITH_TIMEOUT(discarded->done, 30000);
        QVERIFY(!discarded->error);
        QVERIFY(!panel().isLoading());
        QCOMPARE(panel().current()->id, id);
        auto* fresh = qobject_cast<CsvBuffer*>(panel().current()->artifact.data());
        QVERIFY(fresh && fresh != edited.data());
        QCOMPARE(fresh->thread(), QThread::currentThread());
        QCOMPARE(fresh->rowCount(), 50'000);
        QCOMPARE(fresh->rowAt(0).cells().first(), QStringLiteral("0"));
        QVERIFY(!fresh->isDirty());

        // A discard overtaken by another open leaves the newer document.
        edit();
        HeldPool again;
        auto overtaken = start(panel().discardChanges());
        panel().openFromBytes("x\n1\n", "second");
        again.release();
        QTRY_VERIFY_WITH_TIMEOUT(overtaken->done, 30000);
        QVERIFY(!overtaken->error);
        QCOMPARE(panel().current()->title, QStringLiteral("second"));
        QCOMPARE(qobject_cast<CsvBuffer*>(panel().current()->artifact.data())->rowCount(), 1);
        QVERIFY(!panel().isLoading());

        // And one overtaken by a close leaves the panel closed.
        runTask(panel().openFromUrl({ foreign("/big.csv") }));
        edit();
        HeldPool third;
        auto closed = start(panel().discardChanges());
        panel().close();
        third.release();
        QTRY_VERIFY_WITH_TIMEOUT(closed->done, 30000);
        QVERIFY(!panel().current());
        QVERIFY(!panel().isShown());
    }

    void aLargeSheetOpensAsCsvOffTheWindowThread()
    {
        std::unique_ptr<XlsxBuffer> workbook(XlsxBuffer::fromBytes(largeWorkbook(20'000)));
        const XlsxBuffer::Grid rows = workbook->rowsOf(QStringLiteral("Big"));
        QCOMPARE(rows.size(), 20'000);

        // The sheet's bytes are made on a worker, and the window thread turns
        // while they are still being made.
        QSemaphore producing;
        QSemaphore gate;
        QThread* producedOn = nullptr;
        std::function<QByteArray()> csv = [&, rows] {
            producedOn = QThread::currentThread();
            producing.release();
            gate.acquire();
            return XlsxBuffer::csvOf(rows);
        };
        auto opened = start(panel().openTableOffThread(std::move(csv), QStringLiteral("Big.csv")));
        QVERIFY(panel().isLoading());
        QVERIFY(producing.tryAcquire(1, 10000));
        QVERIFY(producedOn && producedOn != QThread::currentThread());
        QVERIFY(loopKeepsTurning(200));
        QVERIFY(!opened->done);
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(opened->done, 30000);
        QVERIFY(!opened->error);
        QCOMPARE(panel().current()->title, QStringLiteral("Big.csv"));
        auto* table = qobject_cast<CsvBuffer*>(panel().current()->artifact.data());
        QVERIFY(table);
        QCOMPARE(table->thread(), QThread::currentThread());
        QCOMPARE(table->rowCount(), 19'999);
        QCOMPARE(table->headers().first(), QStringLiteral("7"));
        QCOMPARE(table->rowAt(0).cells().first(), QStringLiteral("14"));

        // Overtaken by another open: dropped.
        HeldPool pool;
        std::function<QByteArray()> again = [rows] { return XlsxBuffer::csvOf(rows); };
        auto overtaken = start(panel().openTableOffThread(std::move(again), QStringLiteral("Big again.csv")));
        panel().openFromBytes("x\n1\n", "second");
        pool.release();
        QTRY_VERIFY_WITH_TIMEOUT(overtaken->done, 30000);
        QCOMPARE(panel().current()->title, QStringLiteral("second"));
    }

    void replacedArtifactIsDisposedAfterTheFrame()
    {
        panel().openFromBytes("a\n1\n", "one");
        QPointer<Artifact> first = panel().current()->artifact;
        panel().openFromBytes("b\n2\n", "two");
        QVERIFY(first); // still alive for a view painting it this frame
        QTRY_VERIFY(!first);
        QPointer<Artifact> second = panel().current()->artifact;
        panel().close();
        QVERIFY(!panel().current());
        QTRY_VERIFY(!second);
    }

    void newerOpenWins()
    {
        _f->foreign.onReply("GET", "/slow.md", FakeReply::text(200, "slow").after(150));
        _f->foreign.onReply("GET", "/fast.md", FakeReply::text(200, "fast"));
        auto slow = start(panel().openFromUrl({ foreign("/slow.md") }));
        auto fast = start(panel().openFromUrl({ foreign("/fast.md") }));
        QTRY_VERIFY(slow->done && fast->done);
        QVERIFY(!slow->error);
        QCOMPARE(panel().current()->title, QStringLiteral("fast.md"));
        QCOMPARE(panel().loadError(), std::nullopt);
    }

    void expiredLinkIsRenewedOnce()
    {
        _f->foreign.onReply("GET", "/old.md", FakeReply::text(403, "expired"));
        _f->foreign.onReply("GET", "/new.md", FakeReply::text(200, "renewed"));
        _f->api.onJson("GET", "/documents/:id/versions", 200, versionRows("d1", foreign("/new.md")));
        ArtifactOpenRequest request { foreign("/old.md?sig=1") };
        request.backendArtifactId = QStringLiteral("d1");
        runTask(panel().openFromUrl(request));
        QCOMPARE(std::get<UrlSource>(panel().current()->source).url, foreign("/new.md"));

        _f->foreign.onReply("GET", "/missing.md", FakeReply::text(404, "no"));
        const int versionReads = _f->api.count("GET", "/documents/:id/versions");
        request.url = foreign("/missing.md");
        auto failed = start(panel().openFromUrl(request));
        QTRY_VERIFY(failed->done);
        QVERIFY(failed->error);
        QVERIFY(panel().loadError());
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), versionReads);

        _f->api.onJson("GET", "/documents/:id/versions", 200, Json { { "data", Json::array() } });
        request.url = foreign("/old.md");
        failed = start(panel().openFromUrl(request));
        QTRY_VERIFY(failed->done);
        QCOMPARE(panel().loadError(),
            std::optional<QString>("This link timed out and I couldn't renew it. Try opening it again."));
    }

    void boundArtifactsSaveOnlyTheirOwnVersions()
    {
        _f->foreign.onReply("GET", "/doc.md", FakeReply::text(200, "text"));
        _f->api.onJson(
            "POST", "/documents/:id/write-lease", 200, Json { { "data", { { "leaseToken", "L1" } } } });
        BoundArtifact bound;
        bound.artifactId = QStringLiteral("d/1");
        bound.kind = QStringLiteral("markdown");
        bound.fileName = QStringLiteral("Plan.md");
        bound.role = BoundArtifactRole::created;
        bound.downloadUrl = foreign("/doc.md");
        bound.fingerprint = QStringLiteral("h0");
        runTask(panel().openFromBoundArtifact(bound, QStringLiteral("c1")));
        QVERIFY(panel().current()->canSaveToSource());
        QCOMPARE(std::get<UrlSource>(panel().current()->source).saveUrl,
            std::optional<QString>("/documents/d%2F1/content"));
        QTRY_VERIFY(panel().hasWriteLease());
        QCOMPARE(panel().expectedHash(), std::optional<QString>("h0"));

        bound.role = BoundArtifactRole::referenced;
        runTask(panel().openFromBoundArtifact(bound, QStringLiteral("c1")));
        QVERIFY(!panel().current()->canSaveToSource());
        QVERIFY(!panel().hasWriteLease());
        QTRY_COMPARE(_f->api.count("DELETE", "/documents/:id/write-lease"), 1);
    }

    void textTypedDuringASaveStaysDirty()
    {
        _f->foreign.onReply("GET", "/doc.md", FakeReply::text(200, "v1"));
        _f->api.onJson(
            "POST", "/documents/:id/write-lease", 200, Json { { "data", { { "leaseToken", "L1" } } } });
        _f->api.onReply("PUT", "/documents/:id/content",
            FakeReply::json(200, Json { { "data", { { "contentHash", "h2" } } } }).after(100));
        ArtifactOpenRequest request { foreign("/doc.md") };
        request.backendArtifactId = QStringLiteral("d1");
        request.saveUrl = QStringLiteral("/documents/d1/content");
        request.contentHash = QStringLiteral("h1");
        runTask(panel().openFromUrl(request));
        QTRY_VERIFY(panel().hasWriteLease());
        auto* md = qobject_cast<MarkdownBuffer*>(panel().current()->artifact.data());
        md->setText("v2");
        auto save = start(panel().saveToSource());
        QTRY_VERIFY(_f->api.count("PUT", "/documents/:id/content") == 1);
        QVERIFY(panel().isSaving());
        md->setText("v3"); // typed while the save is in flight
        QTRY_VERIFY(save->done);
        QVERIFY(!save->error);
        const FakeRequest put = _f->api.lastRequest("PUT", "/documents/:id/content");
        QCOMPARE(put.body, QByteArray("v2"));
        QCOMPARE(put.header("x-expected-hash"), QByteArray("h1"));
        QCOMPARE(put.header("x-lease-token"), QByteArray("L1"));
        QVERIFY(md->isDirty());
        QCOMPARE(md->originalBytes(), QByteArray("v2"));
        QCOMPARE(panel().expectedHash(), std::optional<QString>("h2"));

        _f->api.onJson(
            "PUT", "/documents/:id/content", 200, Json { { "data", { { "contentHash", "h3" } } } });
        runTask(panel().saveToSource());
        QVERIFY(!md->isDirty());
        QCOMPARE(
            _f->api.lastRequest("PUT", "/documents/:id/content").header("x-expected-hash"), QByteArray("h2"));

        // Closing gives the lease back.
        panel().close();
        QTRY_COMPARE(_f->api.count("DELETE", "/documents/:id/write-lease"), 1);
        QCOMPARE(_f->api.lastRequest("DELETE", "/documents/:id/write-lease").header("x-lease-token"),
            QByteArray("L1"));
    }

    void leaseOutcomesReachTheEditSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<bool>("token");
        QTest::newRow("held") << 200 << QString() << true;
        QTest::newRow("someone else") << 409 << QStringLiteral("Ana is editing this.") << false;
        QTest::newRow("server error") << 500 << QString() << false;
    }
    void leaseOutcomesReachTheEditSession()
    {
        QFETCH(int, status);
        QFETCH(QString, locked);
        QFETCH(bool, token);
        _f->foreign.onReply("GET", "/doc.md", FakeReply::text(200, "v1"));
        const Json body = status == 200
            ? Json { { "data", { { "leaseToken", "L1" } } } }
            : Json { { "message", json::toStd(locked.isEmpty() ? "boom" : locked) } };
        _f->api.onReply("POST", "/documents/:id/write-lease", FakeReply::json(status, body).after(30));
        _f->api.onJson(
            "PUT", "/documents/:id/content", 200, Json { { "data", { { "contentHash", "h2" } } } });
        ArtifactOpenRequest request { foreign("/doc.md") };
        request.backendArtifactId = QStringLiteral("d1");
        request.saveUrl = QStringLiteral("/documents/d1/content");
        request.contentHash = QStringLiteral("h1");
        runTask(panel().openFromUrl(request));
        QVERIFY(panel().editSession());
        QVERIFY(!panel().editSession()->leaseSettled);
        QTRY_VERIFY(panel().editSession()->leaseSettled);
        QCOMPARE(panel().editSession()->leaseToken.has_value(), token);
        QCOMPARE(panel().editSession()->lockedMessage.value_or(QString()), locked);
        // Lease failures are never shown as the panel's error.
        QVERIFY(!panel().loadError());
        // A save asked for anyway sends the expected hash, and a token only when held.
        qobject_cast<MarkdownBuffer*>(panel().current()->artifact.data())->setText("v2");
        runTask(panel().saveToSource());
        const FakeRequest put = _f->api.lastRequest("PUT", "/documents/:id/content");
        QCOMPARE(put.header("x-expected-hash"), QByteArray("h1"));
        QCOMPARE(put.hasHeader("x-lease-token"), token);
    }

    void aRefusedSaveKeepsTheTextDirtyAndShowsWhy()
    {
        _f->foreign.onReply("GET", "/doc.md", FakeReply::text(200, "v1"));
        _f->api.onJson(
            "POST", "/documents/:id/write-lease", 200, Json { { "data", { { "leaseToken", "L1" } } } });
        _f->api.onJson("PUT", "/documents/:id/content", 409, Json { { "message", "Changed elsewhere." } });
        ArtifactOpenRequest request { foreign("/doc.md") };
        request.backendArtifactId = QStringLiteral("d1");
        request.saveUrl = QStringLiteral("/documents/d1/content");
        runTask(panel().openFromUrl(request));
        auto* md = qobject_cast<MarkdownBuffer*>(panel().current()->artifact.data());
        md->setText("v2");
        auto save = start(panel().saveToSource());
        QTRY_VERIFY(save->done);
        QVERIFY(save->error);
        bool stale = false;
        try {
            std::rethrow_exception(save->error);
        } catch (const StaleDocumentException&) {
            stale = true;
        } catch (...) { }
        QVERIFY(stale);
        QVERIFY(md->isDirty());
        QVERIFY(!panel().isSaving());
        QVERIFY(panel().loadError());

        // Something held only in memory has no place to save to.
        panel().openFromBytes("a\n1\n", "mem.csv");
        auto inMemory = start(panel().saveToSource());
        QTRY_VERIFY(inMemory->done);
        QVERIFY(inMemory->error);
        QCOMPARE(_f->api.count("PUT", "/documents/:id/content"), 1);
    }

    void discardRebuildsTheBufferAndKeepsTheItem()
    {
        panel().openFromBytes("a,b\n1,2\n", "t.csv");
        const QString id = panel().current()->id;
        auto* csv = qobject_cast<CsvBuffer*>(panel().current()->artifact.data());
        csv->setCellById(csv->rowAt(0).id, 0, "changed");
        QVERIFY(csv->isDirty());
        const int generation = panel().generation();
        runTask(panel().discardChanges());
        QCOMPARE(panel().current()->id, id);
        QCOMPARE(panel().generation(), generation);
        auto* fresh = qobject_cast<CsvBuffer*>(panel().current()->artifact.data());
        QVERIFY(fresh && fresh != csv);
        QVERIFY(!fresh->isDirty());
        QCOMPARE(fresh->rowAt(0).cells().first(), QStringLiteral("1"));
    }

    void exportsKeepTheRealExtension()
    {
        QTemporaryDir dir;
        QString asked;
        std::optional<QString> answer;
        ArtifactPanelController::setSaveFilePicker(
            [&](QString proposed, QString extension) -> QCoro::Task<std::optional<QString>> {
                asked = proposed + QLatin1Char('|') + extension;
                co_return answer;
            });
        panel().openFromBytes("a,b\n1,2\n", "Budget.csv");

        answer = dir.filePath("out"); // the dialog dropped the extension
        QVERIFY(runTask(panel().exportAs()));
        QCOMPARE(asked, QStringLiteral("Budget.csv|csv"));
        QFile native(dir.filePath("out.csv"));
        QVERIFY(native.open(QIODevice::ReadOnly));
        QCOMPARE(native.readAll(), QByteArray("a,b\r\n1,2"));

        answer = dir.filePath("table.md");
        QVERIFY(runTask(panel().exportAs(DocumentFormat::markdown)));
        QFile table(dir.filePath("table.md"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QVERIFY(table.readAll().startsWith("| a | b |"));

        answer.reset(); // cancelled
        QVERIFY(!runTask(panel().exportAs()));
        ArtifactPanelController::setSaveFilePicker({});
    }

    // A media file is offered and written under the extension of what it
    // is, not the usual one of its kind.
    void mediaExportsKeepTheirOwnExtension_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<DocumentFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 jfif");
        QTest::newRow("jpeg typed as named")
            << "photo.jpg"
            << "/f/1?sig=2" << DocumentFormat::image << jpeg << "photo.jpg|jpg"
            << "photo.jpg"
            << "photo.jpg";
        QTest::newRow("jpeg typed with the other spelling")
            << "photo.jpg"
            << "/f/1" << DocumentFormat::image << jpeg << "photo.jpg|jpg"
            << "photo.jpeg"
            << "photo.jpeg";
        QTest::newRow("jpeg typed bare") << "Sunset"
                                         << "/f/1" << DocumentFormat::image << jpeg << "Sunset.jpg|jpg"
                                         << "sunset"
                                         << "sunset.jpg";
        QTest::newRow("webm") << "Clip"
                              << "/v/clip.webm" << DocumentFormat::video
                              << QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm")
                              << "Clip.webm|webm"
                              << "Clip"
                              << "Clip.webm";
        QTest::newRow("wav") << "Voice note"
                             << "/a/7" << DocumentFormat::audio << QByteArray("RIFF\0\0\0\0WAVEfmt ", 16)
                             << "Voice note.wav|wav"
                             << "note.wav"
                             << "note.wav";
        QTest::newRow("unknown video keeps mp4")
            << "Clip"
            << "/v/9" << DocumentFormat::video << QByteArray("????") << "Clip.mp4|mp4"
            << "c"
            << "c.mp4";
    }
    void mediaExportsKeepTheirOwnExtension()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(DocumentFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, asked);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QString seen;
        ArtifactPanelController::setSaveFilePicker(
            [&](QString proposed, QString extension) -> QCoro::Task<std::optional<QString>> {
                seen = proposed + QLatin1Char('|') + extension;
                co_return dir.filePath(typed);
            });
        _f->foreign.onReply(
            "GET", address.section(u'?', 0, 0), FakeReply::text(200, bytes, "application/octet-stream"));
        panel().openItem(OpenArtifact { "m1", title, std::nullopt, UrlSource { foreign(qPrintable(address)) },
            format, nullptr, std::nullopt, std::nullopt, std::nullopt });
        QVERIFY(runTask(panel().exportAs()));
        ArtifactPanelController::setSaveFilePicker({});
        QCOMPARE(seen, asked);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { written });
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void conversionSavesTheServersFileOnce()
    {
        QTemporaryDir dir;
        ArtifactPanelController::setSaveFilePicker(
            [&](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return dir.filePath("plan"); });
        _f->api.onReply("POST", "/documents/convert", FakeReply::text(200, "%PDF-1.7").after(50));
        panel().openItem(
            OpenArtifact { "i1", "Plan.md", std::nullopt, InlineSource {}, DocumentFormat::markdown,
                MarkdownBuffer::fromBytes("# Plan"), std::nullopt, std::nullopt, std::nullopt });
        auto first = start(
            []() -> QCoro::Task<> { co_await testPanel().exportMarkdownConverted(QStringLiteral("pdf")); }());
        QTRY_VERIFY(panel().isConverting());
        // A second conversion while one runs does nothing.
        QVERIFY(!runTask(panel().exportMarkdownConverted(QStringLiteral("pdf"))));
        QTRY_VERIFY(first->done);
        QVERIFY(!first->error);
        QVERIFY(!panel().isConverting());
        QCOMPARE(_f->api.count("POST", "/documents/convert"), 1);
        const Json sent = Json::parse(_f->api.lastRequest("POST", "/documents/convert").body.toStdString());
        QCOMPARE(sent.value("target", ""), std::string("pdf"));
        QCOMPARE(sent.value("markdown", ""), std::string("# Plan"));
        QFile file(dir.filePath("plan.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.7"));
        ArtifactPanelController::setSaveFilePicker({});
    }

    void uploadsOfCopiesNeverLeaveTheirTemporaryFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("uploaded") << int(UploadStatus::success) << QString();
        QTest::newRow("failed") << int(UploadStatus::error) << QStringLiteral("Upload failed.");
        QTest::newRow("duplicate") << int(UploadStatus::duplicate)
                                   << QStringLiteral("This already exists — saving an identical copy isn't "
                                                     "supported here yet.");
    }
    void uploadsOfCopiesNeverLeaveTheirTemporaryFile()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        Attachment sent;
        bool existedDuringUpload = false;
        panel().setUploaderForTesting([&](Attachment attachment) -> QCoro::Task<Attachment> {
            sent = attachment;
            existedDuringUpload = QFile::exists(*attachment.localPath);
            Attachment result = attachment;
            result.id = QStringLiteral("up1");
            result.uploadStatus = static_cast<UploadStatus>(status);
            co_return result;
        });
        panel().openItem(
            OpenArtifact { "i1", "Plan.md", std::nullopt, InlineSource {}, DocumentFormat::markdown,
                MarkdownBuffer::fromBytes("# Plan"), std::nullopt, std::nullopt, std::nullopt });
        QString error;
        QString name;
        try {
            name = runTask(panel().saveAsNewDocument());
        } catch (const ArtifactIOError& e) {
            error = e.message();
        }
        QCOMPARE(error, failure);
        QVERIFY(existedDuringUpload);
        QVERIFY(!QFile::exists(*sent.localPath));
        QCOMPARE(sent.fileName, QStringLiteral("Plan (copy).md"));
        QCOMPARE(sent.mimeType, QStringLiteral("text/markdown"));
        QVERIFY(QFileInfo(*sent.localPath).fileName().startsWith("saveasnew_"));
        if (failure.isEmpty())
            QCOMPARE(name, QStringLiteral("Plan (copy).md"));
        panel().setUploaderForTesting({});
    }

    void anAccountChangeForgetsWhatThePanelHeld()
    {
        panel().setActiveConversation(QStringLiteral("c1"));
        panel().hydrateBindings(QStringLiteral("c1"), { BoundArtifact { QStringLiteral("a1") } });
        panel().openFromBytes("a\n1\n", "t.csv");
        QPointer<Artifact> held = panel().current()->artifact;
        panel().clearAccountState();
        QVERIFY(!panel().current());
        QVERIFY(!panel().isShown());
        QVERIFY(panel().boundFor(QStringLiteral("c1")).isEmpty());
        QVERIFY(!panel().activeConversationId());
        QTRY_VERIFY(!held);
        // An item shown by the shell's old entry drops the open artifact too.
        panel().openFromBytes("b\n2\n", "u.csv");
        panel().open(PanelArtifact { QStringLiteral("x"), QStringLiteral("X"), {} });
        QVERIFY(!panel().current());
    }

    void widthAndVisibility()
    {
        panel().setWidth(512.5);
        QCOMPARE(_f->prefs->getDouble("document_panel_width"), std::optional<double>(512.5));
        panel().openFromBytes("a\n", "t");
        panel().setVisibility(false);
        QVERIFY(!panel().isShown());
        QVERIFY(panel().current());
        panel().close();
        QVERIFY(!panel().current());
    }

    void bindings()
    {
        _f->api.onJson("POST", "/conversations/:id/artifacts", 200, Json::object());
        BoundArtifact bound;
        bound.artifactId = QStringLiteral("a1");
        panel().hydrateBindings("c1", { bound });
        panel().hydrateBindings("c1", {});
        QCOMPARE(panel().boundFor("c1").size(), 1);
        BoundArtifact other;
        other.artifactId = QStringLiteral("a2");
        panel().bindToConversation("c1", other);
        panel().bindToConversation("c1", other);
        QTRY_COMPARE(_f->api.count("POST", "/conversations/:id/artifacts"), 1);
        QCOMPARE(panel().boundFor("c1").size(), 2);
        panel().unbindFromConversation("c1", "a1");
        QCOMPARE(panel().boundFor("c1").size(), 1);
    }
};

VESK_TEST_MAIN(TstArtifactPanelController)
#include "tst_artifact_panel_controller.moc"
