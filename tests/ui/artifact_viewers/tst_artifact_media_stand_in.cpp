// The viewers against the local stand-in, as a local build uses them.
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/artifacts/studio_document_io.h"
#include "data/artifacts/url_artifacts.h"
#include "data/attachments/attachment_intake.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/deck_version_history.h"
#include "ui/artifact_viewers/image_artifact_view.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/pdf_artifact_view.h"
#include "ui/artifact_viewers/saga_review_grid_view.h"
#include "ui/artifact_viewers/saga_review_opener.h"
#include "ui/kit/kit_label.h"
#include "viewer_test_util.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

class TstArtifactMediaStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;
    std::unique_ptr<ViewerEnvironmentGuard> _env;

    ArtifactPanelController& controller() { return testPanel(); }
    QString fileUrl(const QString& name)
    {
        return _session->backend->baseUrl(StandInBackend::Host::api).toString()
            + QStringLiteral("/stand-in/media/") + name + QStringLiteral("?sig=stand-in");
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }
    void init()
    {
        _env = std::make_unique<ViewerEnvironmentGuard>();
        controller().resetForTesting();
    }
    void cleanup()
    {
        controller().resetForTesting();
        _env.reset();
    }

    void pictureAndPdfShow()
    {
        ViewerWindow window;
        new QVBoxLayout(&window);
        runTask(controller().openFromUrl(
            { .url = fileUrl(QStringLiteral("photo.png")), .title = QStringLiteral("Photo") }));
        auto* image = qobject_cast<ImageArtifactView*>(artifact_viewers::createViewer(controller(), &window));
        QVERIFY(image);
        QTRY_COMPARE(image->state(), ImageArtifactView::State::shown);
        QCOMPARE(image->zoomView()->image().size(), QSize(4, 3));

        runTask(controller().openFromUrl(
            { .url = fileUrl(QStringLiteral("report.pdf")), .title = QStringLiteral("Report") }));
        auto* pdf = qobject_cast<PdfArtifactView*>(artifact_viewers::createViewer(controller(), &window));
        QVERIFY(pdf);
        QTRY_COMPARE(pdf->state(), PdfArtifactView::State::shown);
        QCOMPARE(pdf->pageCount(), 1);
    }

    void broadcastReviewSendsTheRest()
    {
        ViewerWindow window;
        artifact_viewers::openSagaReview(controller(), QStringLiteral("conv-1"), QString(),
            QStringLiteral("saga-demo"), QStringLiteral("Spring calls"));
        auto* view = qobject_cast<SagaReviewGridView*>(artifact_viewers::createViewer(controller(), &window));
        QVERIFY(view);
        QTRY_COMPARE(view->phase(), LoadFaces::Phase::content);
        QCOMPARE(view->countsLabel()->text(), QStringLiteral("6 items — 1 needs a fix before it can go out"));
        auto* review = qobject_cast<SagaReviewGridArtifact*>(controller().current()->artifact);
        QVERIFY(runTask(review->editRowVariables(
            QStringLiteral("post-1"), { { QStringLiteral("first_name"), QStringLiteral("Annie") } })));
        QCOMPARE(
            review->row(QStringLiteral("post-1"))->variables.value("first_name", std::string()), "Annie");
        QVERIFY(runTask(review->skipRow(QStringLiteral("post-2"))));
        QVERIFY(runTask(review->release(QStringLiteral("remainder"))));
        QCOMPARE(review->response()->saga.releasedCount, 4);
        QCOMPARE(review->response()->saga.status, QStringLiteral("COMPLETED"));
        QVERIFY(!review->isPolling());
        QCOMPARE(view->progressLabel()->text(), QStringLiteral("4 of 6 sent"));
    }

    void deckVersionsAndExports()
    {
        ViewerWindow window;
        runTask(controller().openFromUrl({ .url = fileUrl(QStringLiteral("pitch.quiro.html")),
            .title = QStringLiteral("Pitch"),
            .backendArtifactId = QStringLiteral("deck-1") }));
        auto* deck = qobject_cast<DeckArtifact*>(controller().current()->artifact);
        QVERIFY(deck);
        DeckVersionHistoryBody body(deck, &window, &controller(), QStringLiteral("Pitch"), [] {});
        QTRY_VERIFY(body.loadState().isLoaded());
        QCOMPARE(body.versions().size(), 2);
        QCOMPARE(body.versions().first().artifactId, QStringLiteral("deck-1"));
        body.revertTo(body.versions().last());
        QTRY_VERIFY(window.toastTitles().contains(QStringLiteral("Reverted")));
        auto* reopened = qobject_cast<DeckArtifact*>(controller().current()->artifact);
        QVERIFY(reopened);
        QCOMPARE(reopened->fingerprint(), QStringLiteral("deck:deck-1:deck-hash-3"));

        const StudioDocumentIO io(&DioClient::instance());
        try {
            runTask(io.exportDeck(QStringLiteral("deck-1"), QStringLiteral("png"), 2));
            QFAIL("the stand-in's image export is switched off");
        } catch (const DeckExportUnavailableException& e) {
            QCOMPARE(e.message(), QStringLiteral("Image export is switched off here."));
        }
        QVERIFY(runTask(io.exportMagazinePdf(QStringLiteral("issue-1"))).startsWith("%PDF"));
    }

    // The clip is served whole or by the byte range a player asks for.
    void clipAnswersByteRanges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length"); // -1: to the end
        QTest::newRow("whole") << QByteArray() << 200 << qint64(0) << qint64(-1);
        QTest::newRow("head") << QByteArray("bytes=0-9") << 206 << qint64(0) << qint64(10);
        QTest::newRow("open end") << QByteArray("bytes=100-") << 206 << qint64(100) << qint64(-1);
        QTest::newRow("last bytes") << QByteArray("bytes=-4") << 206 << qint64(-4) << qint64(4);
        QTest::newRow("past the end") << QByteArray("bytes=99999999-") << 416 << qint64(0) << qint64(0);
        QTest::newRow("not bytes") << QByteArray("lines=1-2") << 416 << qint64(0) << qint64(0);
    }
    void clipAnswersByteRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        StandInRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/stand-in/media/launch.avi");
        const QByteArray whole = _session->backend->router(StandInBackend::Host::api).dispatch(request).body;
        QVERIFY(whole.startsWith("RIFF"));
        QCOMPARE(whole.mid(8, 4), QByteArray("AVI "));
        if (!range.isEmpty())
            request.headers.append({ "Range", range });
        const StandInReply reply = _session->backend->router(StandInBackend::Host::api).dispatch(request);
        QCOMPARE(reply.status, status);
        if (status == 416)
            return;
        const qint64 start = first < 0 ? whole.size() + first : first;
        const QByteArray expected = length < 0 ? whole.mid(start) : whole.mid(start, length);
        QCOMPARE(reply.body, expected);
        if (status == 206) {
            QByteArray contentRange;
            for (const auto& [name, value] : reply.headers) {
                if (name == "Content-Range")
                    contentRange = value;
            }
            QCOMPARE(contentRange,
                "bytes " + QByteArray::number(start) + '-' + QByteArray::number(start + expected.size() - 1)
                    + '/' + QByteArray::number(whole.size()));
        }
    }

    // The seeded clip plays through the platform's own player (the
    // QtMultimedia backend and its decoders installed here): it opens,
    // knows its length and moves on while playing.
    void seededClipPlaysThroughThePlatformPlayer()
    {
        artifact_viewers::installMediaPlayers();
        ViewerWindow window;
        new QVBoxLayout(&window);
        runTask(controller().openFromUrl({ .url = fileUrl(QStringLiteral("launch.avi")),
            .title = QStringLiteral("Launch"),
            .formatHint = DocumentFormat::video }));
        auto* video = qobject_cast<VideoArtifact*>(controller().current()->artifact);
        QVERIFY(video);
        auto* view = qobject_cast<MediaArtifactView*>(artifact_viewers::createViewer(controller(), &window));
        QVERIFY(view);
        window.layout()->addWidget(view);
        QTRY_VERIFY_WITH_TIMEOUT(video->isReady() || video->hasError(), 20000);
        QVERIFY(!video->hasError());
        QCOMPARE(view->state(), MediaArtifactView::State::playing);
        MediaPlayerController* player = video->controller();
        QTRY_COMPARE_WITH_TIMEOUT(player->durationMs(), qint64(3000), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > 0, 10000);
        QVERIFY(view->transport()->timeText().endsWith(QStringLiteral(" / 00:03")));
        // On a real display, a picture of the clip mid-way for a person to
        // look at (VESK_PANEL_SNAPSHOTS names the folder).
        const QString folder = qEnvironmentVariable("VESK_PANEL_SNAPSHOTS");
        if (!folder.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            QTest::qWait(1200); // pictures only: the page settles before the grab
            window.screen()->grabWindow(0).save(folder + QStringLiteral("/video-playing.png"));
        }
    }

    // A saved edit becomes a version whose link serves the uploaded file,
    // whole and by range, and the platform's player plays it from there.
    void anEditedVersionPlaysFromItsLink()
    {
        const ArtifactIO io(&DioClient::instance());
        const QByteArray clip = runTask(io.fetchUrl(fileUrl(QStringLiteral("launch.avi"))));
        QVERIFY(clip.startsWith("RIFF"));
        const auto upload = [](Attachment attachment) {
            return AttachmentIntake::uploaderFor(&DioClient::instance())(std::move(attachment), {});
        };
        const ImageDerivedVersionResult bound
            = runTask(io.uploadAndBindDerivedVideo(upload, clip, QStringLiteral("launch (edited).avi"),
                QStringLiteral("video_derived_"), QStringLiteral("conv-1"), QStringLiteral("clip-1"),
                Json { { "schema", "videoCompositionV1" } }, std::nullopt, QStringLiteral("[test]")));
        QVERIFY(bound.boundArtifact.downloadUrl);
        const QString link = *bound.boundArtifact.downloadUrl;
        QCOMPARE(runTask(io.fetchUrl(link)), clip);
        StandInRequest request;
        request.method = "GET";
        request.path = QUrl(link).path();
        request.headers.append({ "Range", QByteArray("bytes=0-3") });
        const StandInReply head = _session->backend->router(StandInBackend::Host::api).dispatch(request);
        QCOMPARE(head.status, 206);
        QCOMPARE(head.body, QByteArray("RIFF"));

        artifact_viewers::installMediaPlayers();
        ViewerWindow window;
        new QVBoxLayout(&window);
        runTask(controller().openFromUrl({ .url = link,
            .title = QStringLiteral("Launch (edited)"),
            .formatHint = DocumentFormat::video }));
        auto* video = qobject_cast<VideoArtifact*>(controller().current()->artifact);
        QVERIFY(video);
        QTRY_VERIFY_WITH_TIMEOUT(video->isReady() || video->hasError(), 20000);
        QVERIFY(!video->hasError());
        QTRY_COMPARE_WITH_TIMEOUT(video->controller()->durationMs(), qint64(3000), 10000);
    }
};

VESK_TEST_MAIN(TstArtifactMediaStandIn)
#include "tst_artifact_media_stand_in.moc"
