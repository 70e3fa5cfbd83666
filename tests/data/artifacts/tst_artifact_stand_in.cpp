// The artifact panel's files and documents on the local stand-in backend:
// what a person opens and saves when clicking through a local build.

#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/studio_document_io.h"
#include "data/artifacts/video_compose_service.h"
#include "data/artifacts/video_tools_manager.h"
#include "data/artifacts/xlsx_buffer.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in/stand_in_session.h"
#include "stand_in_routes.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class TstArtifactStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void eachProducedFileOpensInItsBuffer()
    {
        const QString base = _session->backend->baseUrl(StandInBackend::Host::api).toString();
        const Json first { { "artifactId", "art-1" }, { "kind", "markdown" },
            { "fileName", "weekly-summary.md" },
            { "downloadUrl", json::toStd(base + QStringLiteral("/stand-in/artifacts/art-1")) } };
        const Json produced = standInTurnArtifacts(first);
        QCOMPARE(int(produced.size()), 5);
        const ArtifactIO io(&DioClient::instance());
        QStringList seen;
        for (const Json& artifact : produced) {
            const QString url = json::toQString(artifact.value("downloadUrl", std::string()));
            const QByteArray bytes = runTask(io.fetchUrl(url));
            const std::optional<DocumentFormat> format
                = DocumentFormatDetector::fromKind(json::toQString(artifact.value("kind", std::string())));
            QVERIFY(format);
            const QString name = json::toQString(artifact.value("fileName", std::string()));
            seen << name;
            if (*format == DocumentFormat::csv) {
                std::unique_ptr<CsvBuffer> csv(CsvBuffer::fromBytes(bytes));
                QCOMPARE(csv->headers().size(), 4);
                QCOMPARE(csv->rowCount(), 3);
            } else if (*format == DocumentFormat::xlsx) {
                std::unique_ptr<XlsxBuffer> book(XlsxBuffer::fromBytes(bytes));
                QCOMPARE(book->sheetNames(), (QStringList { "Q1", "Q2" }));
                QCOMPARE(book->headersFor("Q1"), (QStringList { "Item", "Budget", "Spent" }));
                QCOMPARE(book->bodyFor("Q1").size(), 3);
            } else {
                std::unique_ptr<MarkdownBuffer> text(MarkdownBuffer::fromBytes(bytes));
                QVERIFY(!text->rawMarkdown().isEmpty());
            }
        }
        QCOMPARE(seen,
            (QStringList {
                "weekly-summary.md", "supporters.csv", "campaign-plan.md", "settings.json", "budget.xlsx" }));
    }

    // A download that asks for the connection to close gets the whole reply
    // and then the close (the client's download reader waits for it); one
    // that does not keeps its connection for the next request.
    void aDownloadAskingToCloseIsClosedAfterTheReply_data()
    {
        QTest::addColumn<QByteArray>("connection"); // empty: no such header
        QTest::addColumn<bool>("closes");
        QTest::newRow("close") << QByteArray("close") << true;
        QTest::newRow("among other tokens, any case") << QByteArray("TE, Close") << true;
        QTest::newRow("keep-alive") << QByteArray("keep-alive") << false;
        QTest::newRow("no header") << QByteArray() << false;
    }
    void aDownloadAskingToCloseIsClosedAfterTheReply()
    {
        QFETCH(QByteArray, connection);
        QFETCH(bool, closes);
        QTcpSocket socket;
        QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
        socket.connectToHost(QHostAddress::LocalHost, _session->backend->port(StandInBackend::Host::api));
        QVERIFY(socket.waitForConnected(3000));
        const QByteArray head = "GET /stand-in/artifacts/art-1 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        socket.write(
            head + (connection.isEmpty() ? QByteArray() : "Connection: " + connection + "\r\n") + "\r\n");
        // Reads one reply whole, as its Content-Length gives it.
        QByteArray received;
        const auto readReply = [&socket, &received]() -> QByteArray {
            QByteArray body;
            const bool whole = fakeWaitFor([&] {
                received += socket.readAll();
                const qsizetype end = received.indexOf("\r\n\r\n");
                if (end < 0)
                    return false;
                const QByteArray lower = received.left(end).toLower();
                const qsizetype at = lower.indexOf("\r\ncontent-length:");
                if (at < 0)
                    return false;
                const qsizetype lineEnd = lower.indexOf("\r\n", at + 2);
                const qsizetype length = lower.mid(at + 17, lineEnd - at - 17).trimmed().toLongLong();
                if (received.size() < end + 4 + length)
                    return false;
                body = received.mid(end + 4, length);
                received.remove(0, end + 4 + length);
                return true;
            });
            return whole ? body : QByteArray();
        };
        const QByteArray body = readReply();
        QVERIFY(body.startsWith("# Weekly summary"));
        QVERIFY(body.endsWith("| Wholesale | 34 |\n"));
        if (closes) {
            QVERIFY(disconnected.count() == 1 || disconnected.wait(3000));
            return;
        }
        QVERIFY(fakeSettle());
        QCOMPARE(disconnected.count(), 0);
        socket.write(head + "\r\n");
        QCOMPARE(readReply(), body);
        QCOMPARE(disconnected.count(), 0);
    }

    void derivedVersionsAreBoundAndServed()
    {
        const ArtifactIO io(&DioClient::instance());
        const ImageDerivedVersionResult image = runTask(io.saveImageDerivedVersion(
            QByteArray("\x89PNG-edited"), QStringLiteral("c1"), QStringLiteral("img-1"),
            QStringLiteral("crop.png"), std::nullopt, QStringLiteral("Cropped")));
        QCOMPARE(image.boundArtifact.role, BoundArtifactRole::derived);
        QCOMPARE(image.boundArtifact.parentArtifactId, QStringLiteral("img-1"));
        QCOMPARE(image.boundArtifact.summary, QStringLiteral("Cropped"));
        QVERIFY(image.recipeFileId);
        QCOMPARE(runTask(io.fetchUrl(*image.boundArtifact.downloadUrl)), QByteArray("\x89PNG-edited"));

        const ImageDerivedVersionResult video
            = runTask(io.saveVideoDerivedVersion(QStringLiteral("c1"), QStringLiteral("vid-1"),
                Json { { "schema", "videoCompositionV1" } }, std::nullopt, QStringLiteral("up-7")));
        QCOMPARE(video.boundArtifact.kind, QStringLiteral("video"));
        QVERIFY(video.boundArtifact.artifactId != image.boundArtifact.artifactId);
        runTask(io.deleteUpload(QStringLiteral("up-7")));

        QString refused;
        try {
            runTask(io.saveVideoDerivedVersion(
                std::nullopt, QStringLiteral("vid-1"), Json::object(), std::nullopt, QString()));
        } catch (const ArtifactIOError& error) {
            refused = error.message();
        }
        QCOMPARE(refused, QStringLiteral("No uploaded file named."));
    }

    void documentsSaveInPlaceUnderTheirLease()
    {
        const ArtifactIO io(&DioClient::instance());
        const WriteLease lease = runTask(io.acquireWriteLease(QStringLiteral("doc-1")));
        QVERIFY(!lease.leaseToken.isEmpty());
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes("# Zero"));
        OpenArtifact item;
        item.artifact = buffer.get();
        item.source = UrlSource { QStringLiteral("unused"), QStringLiteral("/documents/doc-1/content") };
        item.formatHint = DocumentFormat::markdown;
        const std::optional<QString> first
            = runTask(io.saveToSource(item, "# One", std::nullopt, lease.leaseToken));
        QVERIFY(first);
        const std::optional<QString> second
            = runTask(io.saveToSource(item, "# Two", first, lease.leaseToken));
        QVERIFY(second && *second != *first);
        // A save from an older version is refused.
        bool stale = false;
        try {
            runTask(io.saveToSource(item, "# Old", first, lease.leaseToken));
        } catch (const StaleDocumentException&) {
            stale = true;
        }
        QVERIFY(stale);
        QCOMPARE(runTask(io.fetchVersions(QStringLiteral("doc-1"))).size(), 3);
        runTask(io.releaseWriteLease(QStringLiteral("doc-1"), lease.leaseToken));

        const QByteArray pdf = runTask(io.convertMarkdown("Plan.md", "# Plan", "pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
    }

    // The tools setup of a local build: the stand-in's two scripts install
    // and run; with the flag one of them fails its digest.
    void videoToolsInstallFromTheStandIn()
    {
        QTemporaryDir root;
        VideoToolsManager& tools = VideoToolsManager::instance();
        tools.setToolsRootForTesting(QDir(root.path()).filePath("video-tools"));
        tools.setManifestUrlForTesting(_session->backend->baseUrl(StandInBackend::Host::api).toString()
            + "/video-tools/linux-x64/latest.json");
        qputenv("STAND_IN_VIDEO_TOOLS_BAD_HASH", "1");
        QString message;
        try {
            runTask(tools.ensureTools(nullptr, {}, {}));
        } catch (const VideoToolsException& error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("The download didn't check out. Please try again."));
        qunsetenv("STAND_IN_VIDEO_TOOLS_BAD_HASH");
        QCOMPARE(runTask(tools.downloadSizeBytes()).value_or(0) > 0, true);
        runTask(tools.ensureTools(nullptr, {}, {}));
        QCOMPARE(tools.installedBuild(), QStringLiteral("stand-in-1"));
        const std::optional<FfmpegBinaries> found = runTask(FfmpegService::instance().locate());
        QVERIFY(found && found->ffmpegPath.startsWith(*tools.installedToolsDir()));
        FfmpegService::instance().resetCache();
        tools.setToolsRootForTesting({});
        tools.setManifestUrlForTesting({});
    }

    // A render job queues, runs and succeeds; a recipe named to fail fails.
    void renderJobsOnTheStandIn()
    {
        VideoComposeService compose(&DioClient::instance());
        compose.setTimingForTesting(std::chrono::milliseconds(1), std::chrono::seconds(20));
        QStringList labels;
        std::function<void(QString, std::optional<double>)> onPhase
            = [&labels](QString label, std::optional<double>) { labels << label; };
        const QString job = runTask(compose.submitRenderJob("recipe-1"));
        const QString output = runTask(compose.waitForRenderJob(job, {}, onPhase));
        QCOMPARE(output, QStringLiteral("upload-") + job);
        labels.removeDuplicates();
        QCOMPARE(labels, QStringList({ "Queued", "Building", "Finishing" }));
        const QString failing = runTask(compose.submitRenderJob("recipe-fail"));
        QString message;
        try {
            runTask(compose.waitForRenderJob(failing, {}, {}));
        } catch (const VideoComposeError& error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("The stand-in render was asked to fail."));
    }
};

VESK_TEST_MAIN(TstArtifactStandIn)
#include "tst_artifact_stand_in.moc"
// The seeded deck saves as a new version; a save against the version
// before it is refused as stale. Background removal refuses what is no picture.
void deckSavesAndBackgroundRemovalOnTheStandIn()
{
    const StudioDocumentIO studio(&DioClient::instance());
    const Json document { { "slides", Json::array() } };
    const QString held = QStringLiteral("deck-hash-2");
    const DeckSaveResult saved = runTask(studio.saveDeck(document, held, QStringLiteral("deck-1")));
    QCOMPARE(saved.fingerprint, QStringLiteral("deck-hash-3"));
    try {
        runTask(studio.saveDeck(document, held, QStringLiteral("deck-1")));
        QFAIL("a save against an older version went through");
    } catch (const StaleDocumentException& e) {
        QCOMPARE(e.message(), QStringLiteral("Someone saved this presentation after you opened it."));
    }
    const ArtifactIO io(&DioClient::instance());
    // Bytes that are no picture are refused, and not as "unavailable".
    try {
        runTask(io.removeBackgroundBytes(QStringLiteral("aW1n")));
        QFAIL("the stand-in cut the background of a text");
    } catch (const BackgroundRemovalUnavailableException&) {
        QFAIL("a picture that cannot be read was answered as the service being down");
    } catch (const ArtifactIOError& e) {
        QCOMPARE(e.message(), QStringLiteral("The picture could not be read."));
    }
}
