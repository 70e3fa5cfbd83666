// The library's decks against the local stand-in, as a local build saves them.
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/studio_document_io.h"
#include "features/documents/documents_services.h"
#include "net/dio_client.h"
#include "net/http_request.h"
#include "stand_in/stand_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

class TstDocumentsStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

    QString pageOf(const QString& url)
    {
        const HttpResponse response = runTask(DioClient::instance().get(QUrl(url).path()));
        return QString::fromUtf8(response.rawBody());
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    // A save against the record's hash is the next version (its slides on
    // the page, a new hash and address); one against an older hash, or whose
    // slides mention "conflict", is refused as stale with the server's text.
    void deckSavesAgainstTheHashHeld()
    {
        const DocumentsServices services;
        const QString id = QStringLiteral("lib-deck-board");
        const std::optional<Document> record = runTask(services.document(id));
        QVERIFY(record);
        QVERIFY(record->contentHash);
        QVERIFY(record->documentUrl);
        QVERIFY(pageOf(*record->documentUrl).contains(QStringLiteral("window.quiro={doc:")));
        const QString held = *record->contentHash;

        const StudioDocumentIO io(&DioClient::instance());
        const Json slides { { "slides", Json::array({ "Board update, summer", "Where we stand" }) } };
        const DeckSaveResult saved = runTask(io.saveDeck(slides, held, id));
        QCOMPARE(saved.fileId, id);
        QVERIFY(!saved.fingerprint.isEmpty());
        QVERIFY(saved.fingerprint != held);
        QVERIFY(saved.downloadUrl != *record->documentUrl);
        QVERIFY(pageOf(saved.downloadUrl).contains(QStringLiteral("Board update, summer")));
        QCOMPARE(runTask(services.document(id))->contentHash, std::optional<QString>(saved.fingerprint));

        for (const auto& [document, expected] : { std::pair { slides, held },
                 std::pair { Json { { "slides", Json::array({ "A conflict" }) } }, saved.fingerprint } }) {
            try {
                runTask(io.saveDeck(document, expected, id));
                QFAIL("the stale save was taken");
            } catch (const StaleDocumentException& e) {
                QCOMPARE(e.message(), QStringLiteral("Someone saved this presentation after you opened it."));
            }
        }
        // Without an expected hash a save overwrites.
        QVERIFY(!runTask(io.saveDeck(slides, std::nullopt, id)).fingerprint.isEmpty());
    }

    // The manuscript's project is the documents area's: its context reaches
    // the rail past the planning area's projects; a project nobody holds is
    // still not found.
    void manuscriptProjectContext()
    {
        const DocumentsServices services;
        const QString road = QStringLiteral("proj-road");
        const std::optional<ProjectContext> context = runTask(services.project(road));
        QVERIFY(context);
        QVERIFY(
            context->summary.value_or(QString()).startsWith(QStringLiteral("A novel in twelve chapters")));
        QCOMPARE(context->files.size(), 3);
        const QString nobody = QStringLiteral("proj-nobody");
        try {
            runTask(services.project(nobody));
            QFAIL("an unknown project had a context");
        } catch (const HttpError& e) {
            QCOMPARE(e.status(), std::optional<int>(404));
        }
    }
};

VESK_TEST_MAIN(TstDocumentsStandIn)
#include "tst_documents_stand_in.moc"
