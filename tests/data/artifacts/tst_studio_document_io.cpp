#include "data/artifacts/artifact_io.h"
#include "data/artifacts/studio_document_io.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

namespace {

template<typename E, typename T> std::optional<E> studioThrown(QCoro::Task<T> task)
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

Json boundRow(const char* id)
{
    return Json { { "artifactId", id }, { "kind", "magazine" }, { "fileName", "Issue.magazine.html" } };
}

Json magazineReply(const char* id)
{
    return Json { { "data",
        { { "boundArtifact", boundRow(id) },
            { "paginationMap",
                { { "totalPages", 12.0 }, { "pages", Json::array({ Json { { "index", 1 } }, "stray" }) },
                    { "inventory", { { "photos", 3 } } } } } } } };
}

Json libraryDocument(const char* id, const Json& extra)
{
    Json document { { "id", id }, { "fileName", "f" }, { "fileType", "json" },
        { "createdAt", "2026-01-01T00:00:00Z" } };
    for (const auto& [key, value] : extra.items())
        document[key] = value;
    return Json { { "status", "success" }, { "data", document } };
}

} // namespace

// The studio's deck and magazine calls and the background removal against a
// fake general API host (and a foreign storage host) on loopback.
class TstStudioDocumentIO : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<StudioDocumentIO> _studio;
    std::unique_ptr<ArtifactIO> _io;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _studio = std::make_unique<StudioDocumentIO>(_f->client.get());
        _io = std::make_unique<ArtifactIO>(_f->client.get());
    }
    void cleanup()
    {
        _io.reset();
        _studio.reset();
        _f.reset();
    }

    void savingADeckSendsTheDocumentAndTheExpectedHash()
    {
        _f->api.onJson("PUT", "/documents/deck/:id", 200,
            Json { { "data", { { "fileId", "f2" }, { "fingerprint", "h2" }, { "downloadUrl", 5 } } } });
        const Json document { { "slides", Json::array({ Json { { "title", "One" } } }) } };
        const DeckSaveResult saved = runTask(_studio->saveDeck(document, QStringLiteral("h1"), "d/1"));
        QCOMPARE(saved.fileId, QStringLiteral("f2"));
        QCOMPARE(saved.fingerprint, QStringLiteral("h2"));
        QCOMPARE(saved.fileName, QString());
        const FakeRequest put = _f->api.lastRequest();
        QCOMPARE(put.rawPath, QStringLiteral("/documents/deck/d%2F1"));
        QVERIFY(put.json() == (Json { { "docJson", document } }));
        QCOMPARE(put.header("x-expected-hash"), QByteArray("h1"));

        runTask(_studio->saveDeck(document, std::nullopt, "d2"));
        QVERIFY(!_f->api.lastRequest().hasHeader("x-expected-hash"));
    }

    void deckSaveFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("message");
        QTest::newRow("conflict with the server's words")
            << 409 << QByteArray(R"({"message":"Saved by Ana."})") << true << QStringLiteral("Saved by Ana.");
        QTest::newRow("conflict, error not a text")
            << 409 << QByteArray(R"({"error":7})") << true
            << QStringLiteral("This presentation changed elsewhere. Reload to get the latest version.");
        QTest::newRow("server failure with an error text")
            << 500 << QByteArray(R"({"error":"disk full"})") << false << QStringLiteral("disk full");
        QTest::newRow("server failure, html page") << 502 << QByteArray("<html>bad gateway</html>") << false
                                                   << QStringLiteral("Could not save the presentation.");
        QTest::newRow("no data in the reply") << 200 << QByteArray(R"({"success":true})") << false
                                              << QStringLiteral("Save response missing data.");
    }
    void deckSaveFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, stale);
        QFETCH(QString, message);
        _f->api.onReply("PUT", "/documents/deck/d1", FakeReply::text(status, body, "application/json"));
        const auto thrown = studioThrown<ArtifactIOError>(_studio->saveDeck(Json::object(), {}, "d1"));
        QVERIFY(thrown);
        QCOMPARE(thrown->message(), message);
        const auto staleThrown
            = studioThrown<StaleDocumentException>(_studio->saveDeck(Json::object(), {}, "d1"));
        QCOMPARE(staleThrown.has_value(), stale);
    }

    void magazineEditsAndRethemes()
    {
        _f->api.onJson("POST", "/documents/magazine/:id/edit", 200, magazineReply("v2"));
        const Json operations = Json::array({ Json { { "op", "replaceText" }, { "slot", "s1" } } });
        const MagazineSaveResult edited
            = runTask(_studio->editMagazine(QStringLiteral("fp1"), QStringLiteral("i/1"), operations));
        QCOMPARE(edited.boundArtifact.artifactId, QStringLiteral("v2"));
        QCOMPARE(edited.paginationMap.totalPages, 12);
        QCOMPARE(edited.paginationMap.pages.size(), 1);
        QVERIFY(edited.paginationMap.stories.isEmpty());
        // Counts the client does not know leave the inventory at zeros.
        QVERIFY(edited.paginationMap.inventory == MagazinePaginationInventory {});
        FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, QStringLiteral("/documents/magazine/i%2F1/edit"));
        QVERIFY(request.json() == (Json { { "operations", operations }, { "expectedFingerprint", "fp1" } }));

        _f->api.onJson("POST", "/documents/magazine/:id/retheme", 200, magazineReply("v3"));
        QCOMPARE(runTask(_studio->rethemeMagazine("i1")).boundArtifact.artifactId, QStringLiteral("v3"));
        QVERIFY(_f->api.lastRequest().json() == Json::object());
        runTask(_studio->rethemeMagazine("i1", QStringLiteral("editorial"), QStringLiteral("fp3")));
        QVERIFY(_f->api.lastRequest().json()
            == (Json { { "designLanguage", "editorial" }, { "expectedFingerprint", "fp3" } }));
    }

    void magazineChangeFailures()
    {
        const QString stale
            = QStringLiteral("This issue changed elsewhere. Reload to get the latest version.");
        _f->api.onJson("POST", "/documents/magazine/i1/edit", 409, Json::object());
        QCOMPARE(
            studioThrown<StaleDocumentException>(_studio->editMagazine({}, "i1", Json::array()))->message(),
            stale);
        _f->api.onJson("POST", "/documents/magazine/i1/retheme", 409, Json { { "message", "Newer issue." } });
        QCOMPARE(studioThrown<StaleDocumentException>(_studio->rethemeMagazine("i1"))->message(),
            QStringLiteral("Newer issue."));

        _f->api.onJson("POST", "/documents/magazine/i2/edit", 500, Json::object());
        auto failed = studioThrown<ArtifactIOError>(_studio->editMagazine({}, "i2", Json::array()));
        QCOMPARE(failed->message(), QStringLiteral("Could not save that change."));
        QVERIFY(!studioThrown<StaleDocumentException>(_studio->editMagazine({}, "i2", Json::array())));
        _f->api.onJson("POST", "/documents/magazine/i2/retheme", 500, Json::object());
        QCOMPARE(studioThrown<ArtifactIOError>(_studio->rethemeMagazine("i2"))->message(),
            QStringLiteral("Could not re-theme this issue."));

        // A reply of the wrong shape is not taken for a saved change.
        _f->api.onJson("POST", "/documents/magazine/i3/edit", 200, Json { { "data", "ok" } });
        QCOMPARE(studioThrown<ArtifactIOError>(_studio->editMagazine({}, "i3", Json::array()))->message(),
            QStringLiteral("Edit response missing data."));
        _f->api.onJson("POST", "/documents/magazine/i3/retheme", 200,
            Json { { "data", { { "boundArtifact", boundRow("v4") } } } });
        QCOMPARE(studioThrown<ArtifactIOError>(_studio->rethemeMagazine("i3"))->message(),
            QStringLiteral("Response missing paginationMap."));
    }

    void magazinePdfExportReadsTheMessageFromTheByteBody()
    {
        _f->api.onReply("POST", "/documents/magazine/i1/export",
            FakeReply::text(500, R"({"error":"renderer offline"})", "application/json"));
        QCOMPARE(
            studioThrown<MagazineExportUnavailableException>(_studio->exportMagazinePdf("i1"))->message(),
            QStringLiteral("renderer offline"));
        _f->api.onReply("POST", "/documents/magazine/i2/export",
            FakeReply::text(500, QByteArray("\xff\xfe{\"message\":\"x\"}"), "application/json"));
        QCOMPARE(
            studioThrown<MagazineExportUnavailableException>(_studio->exportMagazinePdf("i2"))->message(),
            QStringLiteral("This issue can't be exported to PDF right now. Try again in a moment."));
    }

    void theEditableSpecificationComesFromStorageWithoutTheToken()
    {
        const QString specUrl = _f->foreign.url("/specs/s1.json?sig=secret").toString();
        _f->api.on("GET", "/documents/:id", [specUrl](const FakeRequest& request, FakeResponder& r) {
            if (request.param("id") == u"i1")
                r.json(200, libraryDocument("i1", Json { { "metadata", { { "specFileId", "s/1" } } } }));
            else
                r.json(200, libraryDocument("s1", Json { { "documentUrl", json::toStd(specUrl) } }));
        });
        _f->foreign.onReply(
            "GET", "/specs/s1.json", FakeReply::text(200, R"({"stories":[]})", "application/json"));
        QVERIFY(runTask(_studio->fetchMagazineSpec("i1")) == (Json { { "stories", Json::array() } }));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/documents/s%2F1"));
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
    }

    void specificationFailures_data()
    {
        QTest::addColumn<Json>("issueExtra");
        QTest::addColumn<Json>("specExtra");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("Couldn't find this issue's editable content.");
        const QString unloadable = QStringLiteral("Couldn't load this issue's editable content.");
        const QString corrupted = QStringLiteral("This issue's saved content looks corrupted.");
        const Json withUrl { { "documentUrl", "STORAGE" } };
        QTest::newRow("no metadata") << Json::object() << withUrl << QByteArray("{}") << missing;
        QTest::newRow("empty spec id")
            << Json { { "metadata", { { "specFileId", "" } } } } << withUrl << QByteArray("{}") << missing;
        QTest::newRow("spec id not a text")
            << Json { { "metadata", { { "specFileId", 4 } } } } << withUrl << QByteArray("{}") << missing;
        const Json issue { { "metadata", { { "specFileId", "s1" } } } };
        QTest::newRow("spec without a link") << issue << Json::object() << QByteArray("{}") << unloadable;
        QTest::newRow("spec with an empty link")
            << issue << Json { { "documentUrl", "" } } << QByteArray("{}") << unloadable;
        QTest::newRow("stored text not JSON") << issue << withUrl << QByteArray("not json") << corrupted;
        QTest::newRow("stored JSON not an object") << issue << withUrl << QByteArray("[1,2]") << corrupted;
        QTest::newRow("stored bytes not UTF-8")
            << issue << withUrl << QByteArray("{\"a\":\"\xc3\x28\"}") << corrupted;
    }
    void specificationFailures()
    {
        QFETCH(Json, issueExtra);
        QFETCH(Json, specExtra);
        QFETCH(QByteArray, stored);
        QFETCH(QString, message);
        if (specExtra.contains("documentUrl") && specExtra["documentUrl"] == "STORAGE")
            specExtra["documentUrl"] = json::toStd(_f->foreign.url("/specs/s1.json").toString());
        _f->api.onJson("GET", "/documents/i1", 200, libraryDocument("i1", issueExtra));
        _f->api.onJson("GET", "/documents/s1", 200, libraryDocument("s1", specExtra));
        _f->foreign.onReply("GET", "/specs/s1.json", FakeReply::text(200, stored, "application/json"));
        const auto thrown = studioThrown<ArtifactIOError>(_studio->fetchMagazineSpec("i1"));
        QVERIFY(thrown);
        QCOMPARE(thrown->message(), message);
    }

    void aFailedSpecificationDownloadPassesThrough()
    {
        StudioDocumentIO studio(_f->client.get());
        const QString url = _f->foreign.url("/specs/gone.json").toString();
        studio.setDocumentLookup([url](QString id) -> QCoro::Task<std::optional<Document>> {
            Document document;
            document.id = id;
            if (id == QLatin1String("i1"))
                document.metadata = Json { { "specFileId", "s1" } };
            else
                document.documentUrl = url;
            co_return document;
        });
        _f->foreign.onReply("GET", "/specs/gone.json", FakeReply::text(410, "expired"));
        const auto thrown = studioThrown<ArtifactFetchException>(studio.fetchMagazineSpec("i1"));
        QVERIFY(thrown);
        QCOMPARE(thrown->statusCode(), std::optional<int>(410));
        QVERIFY(ArtifactIO::isExpiredUrlError(*thrown));
        // The lookup was the injected one: the general API saw nothing.
        QCOMPARE(_f->api.requests().size(), 0);
    }

    void backgroundRemoval()
    {
        _f->api.onJson("POST", "/media/remove-background-bytes", 200,
            Json { { "data", { { "imageBase64", "Y3V0" } } } });
        QCOMPARE(runTask(_io->removeBackgroundBytes(QStringLiteral("aW1n"))), QStringLiteral("Y3V0"));
        QVERIFY(_f->api.lastRequest().json() == (Json { { "imageBase64", "aW1n" } }));

        struct Case {
            int status;
            Json body;
            bool unavailable;
            QString message;
        };
        const QList<Case> cases {
            { 200, Json { { "data", { { "imageBase64", "" } } } }, false,
                QStringLiteral("Background-removal response was empty.") },
            { 200, Json { { "data", Json::object() } }, false,
                QStringLiteral("Background-removal response was empty.") },
            { 502, Json::object(), true,
                QStringLiteral("Could not remove the background right now. Please try again.") },
            { 502, Json { { "message", "Cut-out service is resting." } }, true,
                QStringLiteral("Cut-out service is resting.") },
            { 500, Json { { "error", 3 } }, false, QStringLiteral("Could not remove the background.") },
            { 413, Json { { "message", "Image too large." } }, false, QStringLiteral("Image too large.") },
        };
        for (const Case& c : cases) {
            _f->api.onJson("POST", "/media/remove-background-bytes", c.status, c.body);
            const auto thrown = studioThrown<ArtifactIOError>(_io->removeBackgroundBytes("aW1n"));
            QVERIFY2(thrown, qPrintable(c.message));
            QCOMPARE(thrown->message(), c.message);
            QCOMPARE(
                bool(studioThrown<BackgroundRemovalUnavailableException>(_io->removeBackgroundBytes("aW1n"))),
                c.unavailable);
        }
        // The call asks the client for silence: the caller says it itself.
        _f->api.onReply("POST", "/media/remove-background-bytes", FakeReply::drop());
        QCOMPARE(studioThrown<ArtifactIOError>(_io->removeBackgroundBytes("aW1n"))->message(),
            QStringLiteral("Could not remove the background."));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
    }
};

QTEST_MAIN(TstStudioDocumentIO)
#include "tst_studio_document_io.moc"
