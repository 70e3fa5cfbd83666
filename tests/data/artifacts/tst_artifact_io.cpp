#include "data/artifacts/artifact_io.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/url_artifacts.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

template<typename E, typename T> std::optional<E> ioThrown(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

class TstArtifactIO : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<ArtifactIO> _io;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _io = std::make_unique<ArtifactIO>(_f->client.get());
    }
    void cleanup()
    {
        _io.reset();
        _f.reset();
    }

    void bearerTokenOnlyToTheServiceHost()
    {
        _f->api.onReply("GET", "/files/a.md", FakeReply::text(200, "own"));
        _f->foreign.onReply("GET", "/files/b.md", FakeReply::text(200, "storage"));
        QCOMPARE(runTask(_io->fetchUrl("/files/a.md")), QByteArray("own"));
        QCOMPARE(_f->api.lastRequest().header("authorization"), QByteArray("Bearer at"));
        QCOMPARE(runTask(_io->fetchUrl(_f->api.url("/files/a.md").toString())), QByteArray("own"));
        QCOMPARE(_f->api.lastRequest().header("authorization"), QByteArray("Bearer at"));
        runTask(_io->fetchUrl(_f->api.url("/files/a.md").toString(), true));
        QVERIFY(!_f->api.lastRequest().hasHeader("authorization"));
        QCOMPARE(runTask(_io->fetchUrl(_f->foreign.url("/files/b.md?sig=secret").toString())),
            QByteArray("storage"));
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
    }

    void redirectToAnotherOriginDropsTheToken()
    {
        const QByteArray target = _f->foreign.url("/landed").toString().toUtf8();
        _f->api.on("GET", "/moved", [target](const FakeRequest&, FakeResponder& r) {
            r.reply(302, { { "Location", target } });
        });
        _f->foreign.onReply("GET", "/landed", FakeReply::text(200, "ok"));
        QCOMPARE(runTask(_io->fetchUrl("/moved")), QByteArray("ok"));
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
    }

    void fetchFailures()
    {
        _f->foreign.onReply("GET", "/gone", FakeReply::text(403, QByteArray(500, 'x')));
        _f->foreign.onReply("GET", "/missing", FakeReply::text(404, ""));
        const QString gone = _f->foreign.url("/gone?sig=s").toString();
        auto expired = ioThrown<ArtifactFetchException>(_io->fetchUrl(gone));
        QVERIFY(expired);
        QCOMPARE(expired->statusCode(), std::optional<int>(403));
        QCOMPARE(expired->message(),
            QStringLiteral("Fetch failed (HTTP 403) for 127.0.0.1: ") + QString(200, u'x'));
        QVERIFY(!expired->message().contains(QLatin1String("sig")));
        QVERIFY(ArtifactIO::isExpiredUrlError(*expired));
        auto missing
            = ioThrown<ArtifactFetchException>(_io->fetchUrl(_f->foreign.url("/missing").toString()));
        QVERIFY(missing);
        QVERIFY(!ArtifactIO::isExpiredUrlError(*missing));
        QVERIFY(ArtifactIO::isExpiredUrlError(std::runtime_error("upstream said HTTP 403")));
        // A request's failure tells by its status: the server's words of a
        // 500, or a refused connection, are not an expired link.
        const QUrl address(QStringLiteral("http://127.0.0.1:4030/x"));
        const HttpError serverWords(HttpErrorKind::badResponse, "GET", QStringLiteral("/x"), address,
            QStringLiteral("upstream said HTTP 403"),
            HttpResponse("GET", QStringLiteral("/x"), address, 500, {}, "upstream said HTTP 403"));
        QVERIFY(QString::fromUtf8(serverWords.what()).contains(QLatin1String("HTTP 403")));
        QVERIFY(!ArtifactIO::isExpiredUrlError(serverWords));
        const HttpError refused(HttpErrorKind::connectionError, "GET", QStringLiteral("/x"), address,
            QStringLiteral("Connection refused: HTTP 403"));
        QVERIFY(!ArtifactIO::isExpiredUrlError(refused));
        const HttpError expiredAnswer(HttpErrorKind::badResponse, "GET", QStringLiteral("/x"), address,
            QString(), HttpResponse("GET", QStringLiteral("/x"), address, 410, {}, {}));
        QVERIFY(ArtifactIO::isExpiredUrlError(expiredAnswer));

        _f->foreign.onReply("GET", "/empty", FakeReply::empty(200));
        QVERIFY(ioThrown<ArtifactIOError>(_io->fetchUrl(_f->foreign.url("/empty").toString())));
    }

    // A body that ends before its declared length or its last chunk, or
    // whose chunks are not framed as their size lines say, is a failed
    // download, never a shorter file.
    void brokenDownloadsFail_data()
    {
        QTest::addColumn<QByteArray>("framing"); // the body as sent, chunk framing included
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("complete");
        QTest::newRow("chunked, whole") << QByteArray("5\r\nhello\r\n0\r\n\r\n") << true << true;
        QTest::newRow("short of its length") << QByteArray("hello") << false << false;
        QTest::newRow("size one more than the chunk")
            << QByteArray("6\r\nhello\r\n0\r\n\r\n") << true << false;
        QTest::newRow("size larger than the data, then the close")
            << QByteArray("40\r\nhello\r\n") << true << false;
        QTest::newRow("size smaller than the data") << QByteArray("3\r\nhello\r\n0\r\n\r\n") << true << false;
        QTest::newRow("size line not a size")
            << QByteArray("2\r\nhe\r\nlo\r\nllo\r\n0\r\n\r\n") << true << false;
        QTest::newRow("close after a whole chunk") << QByteArray("5\r\nhello\r\n") << true << false;
    }
    void brokenDownloadsFail()
    {
        QFETCH(QByteArray, framing);
        QFETCH(bool, chunked);
        QFETCH(bool, complete);
        _f->foreign.on("GET", "/file.csv", [framing, chunked](const FakeRequest&, FakeResponder& r) {
            if (chunked)
                r.reply(200, { { "Content-Type", "text/csv" }, { "Transfer-Encoding", "chunked" } }, framing);
            else
                r.send(FakeReply::truncated(200, framing, framing.size() + 10, "text/csv"));
        });
        const QString url = _f->foreign.url("/file.csv").toString();
        std::optional<QByteArray> body;
        QString failure;
        try {
            body = runTask(_io->fetchUrl(url));
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (complete) {
            QCOMPARE(body, std::optional<QByteArray>("hello"));
            return;
        }
        QCOMPARE(body, std::nullopt);
        QVERIFY2(failure.startsWith(QStringLiteral("Fetch failed (")), qPrintable(failure));
    }

    void vendorLinkRefresh()
    {
        _f->foreign.onJson("GET", "/renew", 200, Json { { "data", { { "url", "https://s.test/new" } } } });
        QCOMPARE(runTask(_io->refreshVendorLink(_f->foreign.url("/renew").toString())),
            std::optional<QString>("https://s.test/new"));
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
        _f->foreign.onJson("GET", "/broken", 500, Json::object());
        QCOMPARE(runTask(_io->refreshVendorLink(_f->foreign.url("/broken?sig=s").toString())), std::nullopt);
        QVERIFY(!_f->debugLines.join('\n').contains(QLatin1String("sig=s")));
    }

    void writeLease()
    {
        _f->api.onJson("POST", "/documents/:id/write-lease", 200,
            Json { { "data", { { "leaseToken", "L1" }, { "expiresAt", "not a date" } } } });
        const WriteLease lease = runTask(_io->acquireWriteLease("a/b"));
        QCOMPARE(lease.leaseToken, QStringLiteral("L1"));
        QCOMPARE(lease.expiresAt, std::nullopt);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/documents/a%2Fb/write-lease"));
        QCOMPARE(_f->api.lastRequest().param("id"), QStringLiteral("a/b"));

        _f->api.onJson("POST", "/documents/d2/write-lease", 200, Json { { "data", Json::object() } });
        QCOMPARE(ioThrown<ArtifactIOError>(_io->acquireWriteLease("d2"))->message(),
            QStringLiteral("Write-lease response missing leaseToken."));
        _f->api.onJson("POST", "/documents/d3/write-lease", 409, Json::object());
        QCOMPARE(ioThrown<WriteLeaseLockedException>(_io->acquireWriteLease("d3"))->message(),
            QStringLiteral("This document is being edited by someone else."));

        _f->api.onJson("DELETE", "/documents/d1/write-lease", 500, Json::object());
        runTask(_io->releaseWriteLease("d1", "L1"));
        QCOMPARE(_f->api.lastRequest().header("x-lease-token"), QByteArray("L1"));
    }

    void saveToSource()
    {
        std::unique_ptr<CsvBuffer> csv(CsvBuffer::fromBytes("a\n1\n"));
        PdfArtifact pdf("https://x.test/p.pdf");
        OpenArtifact item;
        item.formatHint = DocumentFormat::csv;
        item.artifact = &pdf;
        QCOMPARE(ioThrown<ArtifactIOError>(_io->saveToSource(item, {}, {}, {}))->message(),
            QStringLiteral("Read-only artifact has no bytes to save."));
        item.artifact = csv.get();
        QCOMPARE(ioThrown<ArtifactIOError>(_io->saveToSource(item, {}, {}, {}))->message(),
            QStringLiteral("Source InlineSource is not saveable in place."));
        item.source = UrlSource { "/x.csv", std::nullopt };
        QCOMPARE(ioThrown<ArtifactIOError>(_io->saveToSource(item, {}, {}, {}))->message(),
            QStringLiteral("Document has no save URL. Use Save as… instead."));
        QCOMPARE(_f->api.requests().size(), 0);

        item.source = UrlSource { "/x.csv", QStringLiteral("/documents/d1/content") };
        _f->api.onJson("PUT", "/documents/d1/content", 200, Json { { "data", { { "contentHash", "h2" } } } });
        const auto hash
            = runTask(_io->saveToSource(item, csv->serialize(), QStringLiteral("h1"), QStringLiteral("L1")));
        QCOMPARE(hash, std::optional<QString>("h2"));
        const FakeRequest put = _f->api.lastRequest();
        QCOMPARE(put.body, QByteArray("a\r\n1"));
        QCOMPARE(put.header("content-type"), QByteArray("text/csv"));
        QCOMPARE(put.header("x-expected-hash"), QByteArray("h1"));
        QCOMPARE(put.header("x-lease-token"), QByteArray("L1"));

        _f->api.onJson("PUT", "/documents/d1/content", 409, Json { { "message", "Someone saved first." } });
        QCOMPARE(ioThrown<StaleDocumentException>(_io->saveToSource(item, "a", {}, {}))->message(),
            QStringLiteral("Someone saved first."));
        _f->api.onJson("PUT", "/documents/d1/content", 409, Json { { "error", 7 } });
        QCOMPARE(ioThrown<StaleDocumentException>(_io->saveToSource(item, "a", {}, {}))->message(),
            QStringLiteral("This document changed elsewhere. Refresh to see the latest."));
        _f->api.onJson("PUT", "/documents/d1/content", 500, Json::object());
        QCOMPARE(ioThrown<ArtifactIOError>(_io->saveToSource(item, "a", {}, {}))->message(),
            QStringLiteral("Could not save the document."));
    }

    void versionsAndBindings()
    {
        _f->api.onJson("GET", "/documents/d1/versions", 200,
            Json { { "data", Json::array({ Json { { "artifactId", "v1" }, { "kind", "markdown" } }, 5 }) } });
        const auto versions = runTask(_io->fetchVersions("d1"));
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0].artifactId, QStringLiteral("v1"));
        _f->api.onJson("GET", "/documents/d2/versions", 200, Json { { "data", "nope" } });
        QVERIFY(runTask(_io->fetchVersions("d2")).isEmpty());

        BoundArtifact bound;
        bound.artifactId = QStringLiteral("v1");
        _f->api.onJson("POST", "/conversations/:id/artifacts", 500, Json::object());
        QVERIFY(!runTask(_io->tryBindArtifact("c/1", bound)));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/conversations/c%2F1/artifacts"));
        _f->api.onJson("POST", "/conversations/c1/artifacts", 200, Json::object());
        QVERIFY(runTask(_io->tryBindArtifact("c1", bound)));
        _f->api.onJson("DELETE", "/conversations/c1/artifacts/:id", 200, Json::object());
        runTask(_io->unbindArtifact("c1", "a?b"));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/conversations/c1/artifacts/a%3Fb"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Q3 plan"
                               << "md"
                               << ""
                               << "Q3 plan.md";
        QTest::newRow("same extension any case") << "Q3 plan.MD"
                                                 << "md"
                                                 << ""
                                                 << "Q3 plan.md";
        QTest::newRow("other extension replaced") << "report.docx"
                                                  << "pdf"
                                                  << ""
                                                  << "report.pdf";
        QTest::newRow("double extension") << "Launch deck"
                                          << "quiro.html"
                                          << ""
                                          << "Launch deck.quiro.html";
        QTest::newRow("unsafe characters") << "a/b: c?"
                                           << "csv"
                                           << ""
                                           << "a_b_ c_.csv";
        QTest::newRow("suffix") << "Notes"
                                << "md"
                                << " (copy)"
                                << "Notes (copy).md";
        QTest::newRow("empty title is not hidden") << ""
                                                   << "md"
                                                   << ""
                                                   << "Untitled.md";
        QTest::newRow("leading dot is not hidden") << ".env"
                                                   << "md"
                                                   << ""
                                                   << "env.md";
        QTest::newRow("dots only") << "..."
                                   << "csv"
                                   << ""
                                   << "Untitled.csv";
        QTest::newRow("keeps the real extension of an export") << "Budget"
                                                               << "xlsx"
                                                               << ""
                                                               << "Budget.xlsx";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(ArtifactIO::documentFilenameWithExtension(name, extension, suffix), expected);
    }

    void derivedVersionReplies_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        const QByteArray bound
            = json::dump(Json { { "boundArtifact",
                                    { { "artifactId", "n1" }, { "kind", "image" }, { "fileName", "x.png" },
                                        { "downloadUrl", "https://s.test/n1.png" } } },
                { "recipeFileId", "r9" } });
        QTest::newRow("image saved") << false << 200 << bound << QString();
        QTest::newRow("video saved") << true << 200 << bound << QString();
        QTest::newRow("empty reply") << true << 200 << QByteArray() << "Save response was empty.";
        QTest::newRow("no binding") << false << 200 << QByteArray(R"({"boundArtifact":"n1"})")
                                    << "Response missing boundArtifact.";
        QTest::newRow("server's sentence")
            << true << 409 << QByteArray(R"({"message":"Source changed."})") << "Source changed.";
        QTest::newRow("image default")
            << false << 500 << QByteArray("<html>down</html>") << "Could not save this image.";
        QTest::newRow("video default") << true << 502 << QByteArray() << "Could not save this video.";
    }
    void derivedVersionReplies()
    {
        QFETCH(bool, video);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        const char* route = video ? "/documents/:id/derived-video-version" : "/documents/:id/derived-version";
        _f->api.onReply("POST", route, FakeReply::text(status, body, "application/json"));
        std::optional<ImageDerivedVersionResult> result;
        QString error;
        try {
            if (video) {
                result = runTask(_io->saveVideoDerivedVersion(QStringLiteral("c1"), QStringLiteral("doc/1"),
                    Json { { "schema", "x" } }, QStringLiteral("  "), QStringLiteral("up1")));
            } else {
                result = runTask(
                    _io->saveImageDerivedVersion(QByteArray("png"), std::nullopt, QStringLiteral("doc/1"),
                        QStringLiteral("x.png"), std::nullopt, QStringLiteral(" Cropped ")));
            }
        } catch (const ArtifactIOError& e) {
            error = e.message();
        }
        QCOMPARE(error, failure);
        const FakeRequest sent = _f->api.lastRequest("POST", route);
        QVERIFY(sent.rawPath.startsWith("/documents/doc%2F1/"));
        const Json posted = sent.json();
        if (video) {
            QVERIFY(posted["uploadedFileId"] == Json("up1"));
            QVERIFY(posted["conversationId"] == Json("c1"));
            QVERIFY(posted["recipeJson"] == Json({ { "schema", "x" } }));
            QVERIFY(!posted.contains("summary")); // blank
        } else {
            QVERIFY(posted["imageBase64"] == Json("cG5n"));
            QVERIFY(posted["summary"] == Json("Cropped"));
            QVERIFY(!posted.contains("conversationId"));
            QVERIFY(!posted.contains("recipeJson"));
        }
        if (failure.isEmpty()) {
            QCOMPARE(result->boundArtifact.artifactId, QStringLiteral("n1"));
            QCOMPARE(result->boundArtifact.downloadUrl, QStringLiteral("https://s.test/n1.png"));
            QCOMPARE(result->recipeFileId, QStringLiteral("r9"));
        }
    }

    void writesFilesThroughQDirPaths()
    {
        QTemporaryDir dir;
        const QString path
            = QDir(dir.path()).filePath(ArtifactIO::documentFilename("Plan", DocumentFormat::csv));
        ArtifactIO::writeBytesTo(path, "a,b");
        ArtifactIO::writeBytesTo(path, "c");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("c"));
        QVERIFY_THROWS_EXCEPTION(
            ArtifactIOError, ArtifactIO::writeBytesTo(QDir(dir.path()).filePath("no/such/dir/x"), "c"));
    }
};

VESK_TEST_MAIN(TstArtifactIO)

#include "tst_artifact_io.moc"
