#include "app_state/workspace/artifact_panel_controller.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/markdown_buffer.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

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

} // namespace

class TstArtifactPanelController : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    ArtifactPanelController& panel() { return ArtifactPanelController::instance(); }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        panel().setIOForTesting(ArtifactIO(*_f->client));
        panel().resetForTesting();
    }
    void cleanup()
    {
        panel().resetForTesting();
        panel().setIOForTesting(std::nullopt);
        QTest::qWait(1);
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
