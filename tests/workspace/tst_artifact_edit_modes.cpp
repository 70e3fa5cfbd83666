#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/fake_video_tools.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/url_artifacts.h"
#include "data/attachments/file_upload_service.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUuid>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

Json documentReply(const QString& id, const Json& metadata, const QString& url = {})
{
    Json data { { "id", json::toStd(id) }, { "fileName", "clip.mp4" }, { "fileType", "video" },
        { "createdAt", "2026-01-01T00:00:00Z" } };
    if (!metadata.is_null())
        data["metadata"] = metadata;
    if (!url.isEmpty())
        data["documentUrl"] = json::toStd(url);
    return Json { { "success", true }, { "data", data } };
}

Json boundRow(const QString& id, const std::optional<QString>& url, const char* kind = "video")
{
    Json row { { "artifactId", json::toStd(id) }, { "kind", kind }, { "fileName", "clip.mp4" } };
    if (url)
        row["downloadUrl"] = json::toStd(*url);
    return row;
}

template<typename T> T* currentAs()
{
    const auto& current = testPanel().current();
    return current ? qobject_cast<T*>(current->artifact.data()) : nullptr;
}

} // namespace

class TstArtifactEditModes : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<FakeVideoToolsScope> _tools;

    ArtifactPanelController& panel() { return testPanel(); }
    FakeVideoTools& tools() { return _tools->tools; }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

    // A video from the library open in the panel, as the chat opens it.
    void openVideo(const char* path = "/v.mp4", const QString& id = QStringLiteral("v1"),
        std::optional<QString> conversation = std::nullopt)
    {
        ArtifactOpenRequest request { foreign(path), QStringLiteral("clip.mp4"), DocumentFormat::video, id };
        request.openedFromConversationId = conversation;
        request.refreshUrl = foreign("/vendor-refresh");
        runTask(panel().openFromUrl(request));
        QVERIFY(currentAs<VideoArtifact>());
    }
    QString enterAndGetError()
    {
        runTask(panel().enterVideoEditMode());
        return panel().loadError().value_or(QString());
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _tools = std::make_unique<FakeVideoToolsScope>();
        testPanel().setVideoTools(&_tools->tools);
        panel().setIOForTesting(ArtifactIO(_f->client.get()));
        panel().resetForTesting();
        _f->api.onJson("GET", "/documents/:id", 200, documentReply("v1", Json()));
        _f->foreign.onReply("GET", "/v.mp4", FakeReply::text(200, "source-bytes", "video/mp4"));
    }
    void cleanup()
    {
        panel().resetForTesting();
        panel().setIOForTesting(std::nullopt);
        panel().setUploaderForTesting({});
        // What the reset posted (deferred deletions included) runs before the fixture goes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testPanel().setVideoTools(nullptr);
        _tools.reset();
        _f.reset();
    }

    void aVideoOpensFromItsAddressAndEditsFromIt()
    {
        panel().openVideo(foreign("/v.mp4") + "?sig=1");
        QCOMPARE(panel().current()->title, QStringLiteral("v.mp4"));
        QCOMPARE(panel().current()->formatHint, DocumentFormat::video);
        QVERIFY(!panel().current()->canSaveToSource());
        QVERIFY(!panel().current()->backendArtifactId);
        QVERIFY(_f->debugLines.join('\n').contains("_bufferListener attached to VideoArtifact#"));
        QCOMPARE(enterAndGetError(), QString());
        QVERIFY(currentAs<EditableVideoArtifact>());
    }

    void videoEditModeStagesAndReturns()
    {
        openVideo();
        const QString itemId = panel().current()->id;
        const int generation = panel().generation();
        QPointer<Artifact> player = panel().current()->artifact;
        runTask(panel().enterVideoEditMode());
        QVERIFY(!panel().isPreparingVideoEdit());
        auto* editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        QCOMPARE(panel().current()->id, itemId);
        QCOMPARE(panel().generation(), generation);
        QCOMPARE(panel().current()->backendArtifactId, QStringLiteral("v1"));
        QCOMPARE(panel().current()->refreshUrl, std::nullopt);
        QCOMPARE(editable->sourceUrl(), foreign("/v.mp4"));
        QCOMPARE(editable->sourceArtifactId(), std::nullopt);
        QVERIFY(!editable->isDirty());
        QCOMPARE(tools().probedBytes, QByteArray("source-bytes"));
        const QString staged = editable->sourcePath();
        QVERIFY(QFileInfo(staged).fileName().startsWith("nuvoro_edit_"));
        QVERIFY(staged.endsWith(".mp4"));
        QCOMPARE(QFileInfo(staged).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QTRY_VERIFY(!player); // the plain player went away
        QTRY_VERIFY(NetFixture::fileLog().contains("[VIDEO_EDIT] editor open"));

        // Opening something else does not end the edit session's artifact.
        QPointer<EditableVideoArtifact> held = editable;
        panel().openFromBytes("a\n1\n", "t.csv");
        // Past the delay a replaced artifact is disposed after, it still lives.
        QTest::qWait(int(ArtifactPanelController::disposeDelay.count()) + 50);
        QVERIFY(held);
        held->dispose();
    }

    void leavingVideoEditModeReopensThePlayer()
    {
        openVideo();
        runTask(panel().enterVideoEditMode());
        QPointer<EditableVideoArtifact> editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        const QString staged = editable->sourcePath();
        panel().exitVideoEditMode();
        auto* video = currentAs<VideoArtifact>();
        QVERIFY(video);
        QCOMPARE(video->url(), foreign("/v.mp4"));
        QVERIFY(QFile::exists(staged)); // the editor may still be reading it
        QTRY_VERIFY(!editable);
        QTRY_VERIFY(!QFile::exists(staged));
    }

    void discardingEdits_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::newRow("edited video goes back to no edit") << false;
        QTest::newRow("edited audio closes the panel") << true;
    }
    void discardingEdits()
    {
        QFETCH(bool, audio);
        if (audio) {
            _f->foreign.onReply("GET", "/a.mp3", FakeReply::text(200, "audio-bytes", "audio/mpeg"));
            runTask(
                panel().openFromUrl({ foreign("/a.mp3"), QStringLiteral("a.mp3"), DocumentFormat::audio }));
            runTask(panel().enterAudioEditMode());
            auto* editable = currentAs<EditableAudioArtifact>();
            QVERIFY(editable);
            const QString staged = editable->sourcePath();
            runTask(panel().discardChanges());
            QVERIFY(!panel().current());
            QVERIFY(!panel().isShown());
            QFile::remove(staged);
            return;
        }
        openVideo();
        runTask(panel().enterVideoEditMode());
        QPointer<EditableVideoArtifact> editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        VideoEditParams flipped;
        flipped.flipH = true;
        editable->update(flipped);
        QVERIFY(editable->isDirty());
        runTask(panel().discardChanges());
        QCOMPARE(currentAs<EditableVideoArtifact>(), editable.data());
        QVERIFY(!editable->isDirty());
        QVERIFY(editable->params().isIdentity(tools().videoInfo.durationMs));
    }

    void videoEditFailures_data()
    {
        QTest::addColumn<bool>("toolsAvailable");
        QTest::addColumn<QList<int>>("fetches"); // statuses of the staged address, then the renewed one
        QTest::addColumn<QString>("probeFailure");
        QTest::addColumn<QString>("error");

        QTest::newRow("no tools") << false << QList<int> { 200 } << QString()
                                  << "This computer isn't set up to edit videos yet.";
        QTest::newRow("probe fails") << true << QList<int> { 200 } << "Couldn't read that video file."
                                     << "Couldn't read that video file.";
        QTest::newRow("link expired twice")
            << true << QList<int> { 403, 410 } << QString()
            << "This video's link timed out and I couldn't renew it. Try again in a moment.";
        QTest::newRow("link gone for good") << true << QList<int> { 404 } << QString() << "(friendly)";
    }
    void videoEditFailures()
    {
        QFETCH(bool, toolsAvailable);
        QFETCH(QList<int>, fetches);
        QFETCH(QString, probeFailure);
        QFETCH(QString, error);
        tools().available = toolsAvailable;
        if (!probeFailure.isEmpty())
            tools().probeFailure = probeFailure;
        _f->foreign.onReply("GET", "/exp.mp4",
            fetches.first() == 200 ? FakeReply::text(200, "bytes") : FakeReply::text(fetches.first(), "no"));
        if (fetches.size() > 1) {
            _f->api.onJson("GET", "/documents/:id/versions", 200,
                Json { { "data", Json::array({ boundRow("v1", foreign("/renewed.mp4")) }) } });
            _f->foreign.onReply("GET", "/renewed.mp4", FakeReply::text(fetches[1], "no"));
        }
        openVideo("/exp.mp4");
        const QString got = enterAndGetError();
        if (error == "(friendly)")
            QVERIFY2(!got.isEmpty() && !got.contains("127.0.0.1"), qPrintable(got));
        else
            QCOMPARE(got, error);
        QVERIFY(currentAs<VideoArtifact>());
        QVERIFY(!panel().isPreparingVideoEdit());
        // Nothing staged is left behind.
        for (const QString& path : tools().probedPaths)
            QVERIFY(!QFile::exists(path));
    }

    void expiredLinkIsRenewedThroughTheConversation()
    {
        _f->foreign.onReply("GET", "/old.mp4", FakeReply::text(403, "expired"));
        _f->foreign.onReply("GET", "/fresh.mp4", FakeReply::text(200, "fresh-bytes"));
        _f->api.onJson("GET", "/conversations/:id/artifacts", 200,
            Json { { "artifacts", Json::array({ boundRow("v1", foreign("/fresh.mp4")) }) } });
        openVideo("/old.mp4", "v1", QStringLiteral("c1"));
        QCOMPARE(enterAndGetError(), QString());
        QVERIFY(currentAs<EditableVideoArtifact>());
        QCOMPARE(tools().probedBytes, QByteArray("fresh-bytes"));
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), 0);
        QVERIFY(
            _f->api.lastRequest("GET", "/conversations/:id/artifacts").path.contains("/conversations/c1/"));
        QVERIFY(!_f->foreign.lastRequest("GET", "/fresh.mp4").hasHeader("authorization"));
        QTRY_VERIFY(NetFixture::fileLog().contains("[VIDEO_EDIT] stage url expired — re-signing"));
    }

    void savedEditReopensFromItsFirstVersion_data()
    {
        QTest::addColumn<QString>("firstRowId");
        QTest::addColumn<bool>("fromRecipe");
        QTest::newRow("derived version") << "v-orig" << true;
        QTest::newRow("the open video is the first version") << "v2" << false;
    }
    void savedEditReopensFromItsFirstVersion()
    {
        QFETCH(QString, firstRowId);
        QFETCH(bool, fromRecipe);
        _f->api.clearRoutes();
        _f->api.on("GET", "/documents/:id", [this](const FakeRequest& request, FakeResponder& responder) {
            if (request.path.endsWith("/r1"))
                responder.json(200, documentReply("r1", Json(), foreign("/recipe.json")));
            else
                responder.json(200, documentReply("v2", Json { { "recipeFileId", "r1" } }));
        });
        VideoEditParams saved;
        saved.quarterTurns = 1;
        saved.trimStartMs = 500;
        _f->foreign.onReply("GET", "/recipe.json",
            FakeReply::json(
                200, toComposition(saved, "v-orig", VideoSourceInfo { 1920, 1080, 10'000, true })));
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array(
                    { boundRow(firstRowId, foreign("/orig.mp4")), boundRow("v2", foreign("/v2.mp4")) }) } });
        _f->foreign.onReply("GET", "/orig.mp4", FakeReply::text(200, "original-bytes"));
        _f->foreign.onReply("GET", "/v2.mp4", FakeReply::text(200, "derived-bytes"));
        openVideo("/v2.mp4", "v2");
        QCOMPARE(enterAndGetError(), QString());
        auto* editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        QVERIFY(!editable->isDirty());
        QCOMPARE(editable->sourceUrl(), foreign("/v2.mp4"));
        if (fromRecipe) {
            QCOMPARE(tools().probedBytes, QByteArray("original-bytes"));
            QCOMPARE(editable->params().canonical(), saved.canonical());
            QCOMPARE(editable->sourceArtifactId(), QStringLiteral("v-orig"));
        } else {
            QCOMPARE(tools().probedBytes, QByteArray("derived-bytes"));
            QVERIFY(editable->params().isIdentity(10'000));
            QCOMPARE(editable->sourceArtifactId(), std::nullopt);
        }
    }

    // A saved edit's music is read back only while its file is still
    // staged here; the others are left out and named for the editor's notice.
    void reopenedEditNamesTheMusicItLeftOut()
    {
        _f->api.clearRoutes();
        _f->api.on("GET", "/documents/:id", [this](const FakeRequest& request, FakeResponder& responder) {
            if (request.path.endsWith("/r1"))
                responder.json(200, documentReply("r1", Json(), foreign("/recipe.json")));
            else
                responder.json(200, documentReply("v2", Json { { "recipeFileId", "r1" } }));
        });
        const QString keptPath
            = QDir(QDir::tempPath())
                  .filePath(
                      QStringLiteral("kept-%1.mp3").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        QFile kept(keptPath);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("music");
        kept.close();
        VideoEditParams saved;
        saved.musicTracks = { VideoAudioTrack { "t1", keptPath, "Kept.mp3", 0.5 },
            VideoAudioTrack { "t2", QDir::tempPath() + "/gone-for-good-h57.mp3", "Gone.mp3", 1.0 } };
        _f->foreign.onReply("GET", "/recipe.json",
            FakeReply::json(
                200, toComposition(saved, "v-orig", VideoSourceInfo { 1920, 1080, 10'000, true })));
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array(
                    { boundRow("v-orig", foreign("/orig.mp4")), boundRow("v2", foreign("/v2.mp4")) }) } });
        _f->foreign.onReply("GET", "/orig.mp4", FakeReply::text(200, "original-bytes"));
        openVideo("/v2.mp4", "v2");
        QCOMPARE(enterAndGetError(), QString());
        auto* editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        QCOMPARE(editable->missingMusic(), QStringList { "Gone.mp3" });
        QCOMPARE(editable->params().musicTracks.size(), 1);
        QCOMPARE(editable->params().musicTracks.first().name, QStringLiteral("Kept.mp3"));
        QVERIFY(!editable->isDirty());
        QTRY_VERIFY(
            NetFixture::fileLog().contains("[VIDEO_EDIT] recipe music not staged, left out: Gone.mp3"));
        QFile::remove(keptPath);
    }

    void anOpenDuringPreparationWins_data()
    {
        QTest::addColumn<bool>("sameDocument");
        QTest::addColumn<QString>("error");
        QTest::newRow("another document") << false << QString();
        QTest::newRow("the same document again")
            << true << "Opening the editor got interrupted. Tap Edit again.";
    }
    void anOpenDuringPreparationWins()
    {
        QFETCH(bool, sameDocument);
        QFETCH(QString, error);
        openVideo();
        tools().duringProbe = [this, sameDocument] {
            tools().duringProbe = {};
            if (sameDocument)
                openVideo();
            else
                panel().openFromBytes("a\n1\n", "t.csv");
        };
        QCOMPARE(enterAndGetError(), error);
        QVERIFY(!currentAs<EditableVideoArtifact>());
        QCOMPARE(tools().probedPaths.size(), 1);
        QVERIFY(!QFile::exists(tools().probedPaths.first()));
        QVERIFY(!panel().isPreparingVideoEdit());
    }

    void editModeOnlyForAPlainVideoAndOneAtATime()
    {
        panel().openFromBytes("a\n1\n", "t.csv");
        runTask(panel().enterVideoEditMode());
        QTRY_VERIFY(NetFixture::fileLog().contains("[VIDEO_EDIT] skipped — no video open (doc="));
        openVideo();
        _f->foreign.onReply("GET", "/v.mp4", FakeReply::text(200, "slow").after(100));
        auto first = panel().enterVideoEditMode();
        QVERIFY(panel().isPreparingVideoEdit());
        runTask(panel().enterVideoEditMode());
        QTRY_VERIFY(NetFixture::fileLog().contains("[VIDEO_EDIT] skipped — already preparing"));
        QTRY_VERIFY(currentAs<EditableVideoArtifact>());
        QCOMPARE(tools().probedPaths.size(), 1);
    }

    void audioEditMode()
    {
        _f->foreign.onReply("GET", "/a.mp3", FakeReply::text(200, "audio-bytes", "audio/mpeg"));
        ArtifactOpenRequest request { foreign("/a.mp3"), QStringLiteral("a.mp3"), DocumentFormat::audio };
        tools().available = false;
        runTask(panel().openFromUrl(request));
        runTask(panel().enterAudioEditMode());
        QCOMPARE(panel().loadError(), QStringLiteral("This computer isn't set up to edit audio yet."));
        QVERIFY(currentAs<AudioArtifact>());

        tools().available = true;
        QPointer<Artifact> player = panel().current()->artifact;
        runTask(panel().enterAudioEditMode());
        QCOMPARE(panel().loadError(), std::nullopt);
        auto* editable = currentAs<EditableAudioArtifact>();
        QVERIFY(editable);
        QVERIFY(QFileInfo(editable->sourcePath()).fileName().startsWith("nuvoro_audio_src_"));
        QCOMPARE(QFileInfo(editable->sourcePath()).suffix(), QString());
        QCOMPARE(editable->peaks().size(), FfmpegService::peakCount);
        QCOMPARE(editable->serialize(), QByteArray("audio-bytes"));
        QCOMPARE(editable->sourceUrl(), foreign("/a.mp3"));
        QTRY_VERIFY(!player);
        const QString staged = editable->sourcePath();

        // Leaving the edit (here by opening another item) removes its copy.
        tools().probeFailure = QStringLiteral("Couldn't read that audio file.");
        runTask(panel().openFromUrl(request));
        QTRY_VERIFY(!QFile::exists(staged));
        runTask(panel().enterAudioEditMode());
        QCOMPARE(panel().loadError(), QStringLiteral("Couldn't read that audio file."));
        QVERIFY(!QFile::exists(tools().probedPaths.last()));
    }

    void savingAnEditAsADerivedVersion_data()
    {
        QTest::addColumn<int>("bindStatus");
        QTest::addColumn<int>("cleanupStatus");
        QTest::newRow("bound") << 200 << 0;
        QTest::newRow("binding refused, upload taken back") << 500 << 200;
        QTest::newRow("binding refused, cleanup fails too") << 500 << 500;
    }
    void savingAnEditAsADerivedVersion()
    {
        QFETCH(int, bindStatus);
        QFETCH(int, cleanupStatus);
        Attachment sent;
        bool existedDuringUpload = false;
        panel().setUploaderForTesting([&](Attachment attachment) -> QCoro::Task<Attachment> {
            sent = attachment;
            existedDuringUpload = QFile::exists(*attachment.localPath);
            Attachment result = attachment;
            result.id = QStringLiteral("up1");
            result.uploadStatus = UploadStatus::success;
            co_return result;
        });
        const Json bound { { "artifactId", "v9" }, { "kind", "video" }, { "fileName", "Trip.mp4" },
            { "role", "DERIVED" }, { "summary", "Rotated 90°" },
            { "downloadUrl", json::toStd(foreign("/v9.mp4")) } };
        if (bindStatus == 200)
            _f->api.onJson(
                "POST", "/documents/:id/derived-video-version", 200, Json { { "boundArtifact", bound } });
        else
            _f->api.onJson(
                "POST", "/documents/:id/derived-video-version", bindStatus, Json { { "message", "Nope." } });
        if (cleanupStatus)
            _f->api.onJson("DELETE", "/upload/:id", cleanupStatus, Json::object());

        openVideo("/v.mp4", "v1", QStringLiteral("c1"));
        runTask(panel().enterVideoEditMode());
        QPointer<EditableVideoArtifact> editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        VideoEditParams turned;
        turned.quarterTurns = 1;
        editable->update(turned);
        const QString staged = editable->sourcePath();
        const int refreshes = panel().conversationArtifactsRefresh();

        QString failure;
        BoundArtifact result;
        try {
            result = runTask(panel().saveVideoAsDerivedVersion(editable, QStringLiteral("c1"), "v1", "Trip"));
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        QVERIFY(existedDuringUpload);
        QVERIFY(!QFile::exists(*sent.localPath));
        QVERIFY(QFileInfo(*sent.localPath).fileName().startsWith("video_derived_"));
        QVERIFY(sent.localPath->endsWith("_Trip.mp4"));
        QCOMPARE(sent.mimeType, QStringLiteral("video/mp4"));
        QCOMPARE(sent.fileType, AttachmentFileType::VIDEO);
        const Json body = _f->api.lastRequest("POST", "/documents/:id/derived-video-version").json();
        QVERIFY(body["uploadedFileId"] == Json("up1"));
        QVERIFY(body["conversationId"] == Json("c1"));
        QVERIFY(body["summary"] == Json("Rotated 90°"));
        QVERIFY(body["recipeJson"]["tracks"][0]["clips"][0]["assetId"] == Json("v1"));

        if (bindStatus == 200) {
            QCOMPARE(failure, QString());
            QCOMPARE(result.artifactId, QStringLiteral("v9"));
            auto* video = currentAs<VideoArtifact>();
            QVERIFY(video);
            QCOMPARE(video->url(), foreign("/v9.mp4"));
            QCOMPARE(panel().current()->backendArtifactId, QStringLiteral("v9"));
            QCOMPARE(panel().current()->title, QStringLiteral("Trip.mp4"));
            QCOMPARE(panel().current()->summary, QStringLiteral("Rotated 90°"));
            QCOMPARE(panel().boundFor("c1").size(), 1);
            QCOMPARE(panel().conversationArtifactsRefresh(), refreshes + 1);
            QCOMPARE(panel().lastRefreshedConversationId(), QStringLiteral("c1"));
            QTRY_VERIFY(!editable);
            QTRY_VERIFY(!QFile::exists(staged));
            QCOMPARE(_f->api.count("DELETE", "/upload/:id"), 0);
            return;
        }
        QCOMPARE(failure, QStringLiteral("Nope."));
        QCOMPARE(_f->api.count("DELETE", "/upload/:id"), 1);
        QVERIFY(_f->api.lastRequest("DELETE", "/upload/:id").path.endsWith("/upload/up1"));
        QVERIFY(editable);
        QVERIFY(editable->isDirty());
        QCOMPARE(panel().current()->artifact.data(), editable.data());
        QCOMPARE(panel().conversationArtifactsRefresh(), refreshes);
        if (cleanupStatus != 200)
            QTRY_VERIFY(NetFixture::fileLog().contains(
                "[VIDEO_EDIT] bind failed AND orphan cleanup failed — FileUpload up1 leaked"));
    }

    // The upload's answer decides what is bound: a duplicate binds the
    // record already on file and is never taken back, and a built file over
    // the upload limit is refused before anything is sent.
    void derivedVersionUploadAnswers_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("failure");
        QTest::newRow("duplicate binds the record on file") << QByteArray("rendered") << true << "old-7"
                                                            << "";
        QTest::newRow("over the upload limit")
            << QByteArray(FileUploadService::maxFileBytes + 1, 'v') << false << ""
            << "This video is too large to save as a new version here (over 25 MB).";
    }
    void derivedVersionUploadAnswers()
    {
        QFETCH(QByteArray, built);
        QFETCH(bool, duplicate);
        QFETCH(QString, bound);
        QFETCH(QString, failure);
        tools().renderedBytes = built;
        int uploads = 0;
        panel().setUploaderForTesting([&](Attachment attachment) -> QCoro::Task<Attachment> {
            ++uploads;
            Attachment result = attachment;
            result.id = QStringLiteral("up1");
            result.uploadStatus = duplicate ? UploadStatus::duplicate : UploadStatus::success;
            if (duplicate) {
                ExistingDocumentMatch onFile;
                onFile.id = QStringLiteral("old-7");
                onFile.fileName = QStringLiteral("Trip.mp4");
                result.duplicateOf = onFile;
            }
            co_return result;
        });
        _f->api.onJson("POST", "/documents/:id/derived-video-version", 500, Json { { "message", "Nope." } });
        _f->api.onJson("DELETE", "/upload/:id", 200, Json::object());
        openVideo("/v.mp4", "v1", QStringLiteral("c1"));
        runTask(panel().enterVideoEditMode());
        QPointer<EditableVideoArtifact> editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        VideoEditParams turned;
        turned.quarterTurns = 1;
        editable->update(turned);
        QString outcome;
        try {
            runTask(panel().saveVideoAsDerivedVersion(editable, QStringLiteral("c1"), "v1", "Trip"));
        } catch (const std::exception& error) {
            outcome = QString::fromUtf8(error.what());
        }
        if (bound.isEmpty()) {
            QCOMPARE(outcome, failure);
            QCOMPARE(uploads, 0);
            QCOMPARE(_f->api.count("POST", "/documents/:id/derived-video-version"), 0);
            return;
        }
        // The bind itself is refused here: the record on file stays.
        QCOMPARE(outcome, QStringLiteral("Nope."));
        QVERIFY(_f->api.lastRequest("POST", "/documents/:id/derived-video-version").json()["uploadedFileId"]
            == Json(json::toStd(bound)));
        QCOMPARE(_f->api.count("DELETE", "/upload/:id"), 0);
    }

    void anEditedVideoSavedAsANewDocumentIsBuiltFirst()
    {
        QByteArray uploaded;
        QString mime;
        panel().setUploaderForTesting([&](Attachment attachment) -> QCoro::Task<Attachment> {
            QFile file(*attachment.localPath);
            if (file.open(QIODevice::ReadOnly))
                uploaded = file.readAll();
            mime = attachment.mimeType;
            Attachment result = attachment;
            result.id = QStringLiteral("up2");
            result.uploadStatus = UploadStatus::success;
            co_return result;
        });
        openVideo();
        runTask(panel().enterVideoEditMode());
        QPointer<EditableVideoArtifact> editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        VideoEditParams quiet;
        quiet.originalVolume = 0.0;
        editable->update(quiet);
        const QString name
            = runTask(panel().saveArtifactAsNewDocument(editable.data(), DocumentFormat::video, "Trip"));
        QCOMPARE(name, QStringLiteral("Trip (copy).mp4"));
        QCOMPARE(uploaded, tools().renderedBytes);
        QCOMPARE(mime, QStringLiteral("video/mp4"));
        QCOMPARE(tools().renders.size(), 1);
    }

    void derivedImageVersions()
    {
        const BoundArtifact binding { "img2", "image", "edited.png", std::nullopt, BoundArtifactRole::derived,
            foreign("/img2.png") };
        runTask(
            panel().openFromUrl({ foreign("/other.png"), "other.png", DocumentFormat::image, "img-other" }));
        QPointer<Artifact> other = panel().current()->artifact;
        const int refreshes = panel().conversationArtifactsRefresh();
        panel().applyImageDerivedVersion(binding, QStringLiteral("c1"), "img1");
        QCOMPARE(panel().current()->artifact.data(), other.data());
        QCOMPARE(panel().boundFor("c1").size(), 1);
        QCOMPARE(panel().conversationArtifactsRefresh(), refreshes + 1);

        runTask(panel().openFromUrl({ foreign("/img1.png"), "img1.png", DocumentFormat::image, "img1" }));
        const QString itemId = panel().current()->id;
        panel().applyImageDerivedVersion(binding, QStringLiteral("c1"), "img1");
        auto* image = currentAs<ImageArtifact>();
        QVERIFY(image);
        QCOMPARE(panel().current()->id, itemId);
        QCOMPARE(panel().current()->backendArtifactId, QStringLiteral("img2"));
        QCOMPARE(std::get<UrlSource>(panel().current()->source).url, foreign("/img2.png"));
        QCOMPARE(panel().openArtifact()->title, QStringLiteral("edited.png"));
        QCOMPARE(panel().boundFor("c1").size(), 1); // the same binding once
    }

    void signedLinkRenewal_data()
    {
        QTest::addColumn<QString>("conversationRows"); // "url", "none", "absent" or "" (no conversation)
        QTest::addColumn<bool>("versionHasLink");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("versionReads");
        QTest::newRow("binding's link") << "url" << true << "/bound.mp4" << 0;
        QTest::newRow("binding without a link is the answer") << "none" << true << "" << 0;
        QTest::newRow("not bound: version rows") << "absent" << true << "/version.mp4" << 1;
        QTest::newRow("no conversation: version rows") << "" << true << "/version.mp4" << 1;
        QTest::newRow("nowhere") << "absent" << false << "" << 1;
    }
    void signedLinkRenewal()
    {
        QFETCH(QString, conversationRows);
        QFETCH(bool, versionHasLink);
        QFETCH(QString, expected);
        QFETCH(int, versionReads);
        Json rows = Json::array({ boundRow("other", foreign("/other.mp4")) });
        if (conversationRows == "url")
            rows.push_back(boundRow("v1", foreign("/bound.mp4")));
        else if (conversationRows == "none")
            rows.push_back(boundRow("v1", std::nullopt));
        _f->api.onJson("GET", "/conversations/:id/artifacts", 200, Json { { "artifacts", rows } });
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array({ boundRow(
                    "v1", versionHasLink ? std::optional(foreign("/version.mp4")) : std::nullopt) }) } });
        const std::optional<QString> conversation
            = conversationRows.isEmpty() ? std::nullopt : std::optional<QString>("c1");
        const std::optional<QString> url = runTask(panel().refreshSignedUrl("v1", conversation));
        QCOMPARE(url.value_or(QString()),
            expected.isEmpty() ? QString() : foreign(expected.toLatin1().constData()));
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), versionReads);
        QCOMPARE(_f->api.count("GET", "/conversations/:id/artifacts"), conversation ? 1 : 0);
    }

    void concurrentRenewalsShareOneLookup()
    {
        _f->api.onReply("GET", "/conversations/:id/artifacts",
            FakeReply::json(200, Json { { "artifacts", Json::array({ boundRow("v1", foreign("/b.mp4")) }) } })
                .after(50));
        std::optional<QString> first;
        std::optional<QString> second;
        int done = 0;
        auto renew = [&](std::optional<QString>& into) -> QCoro::Task<> {
            into = co_await panel().refreshSignedUrl("v1", QStringLiteral("c1"));
            ++done;
        };
        auto a = renew(first);
        auto b = renew(second);
        QTRY_COMPARE(done, 2);
        QCOMPARE(first, foreign("/b.mp4"));
        QCOMPARE(second, first);
        QCOMPARE(_f->api.count("GET", "/conversations/:id/artifacts"), 1);
    }

    void documentIdsComeOnlyFromServiceAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("content address") << "API/documents/d%201/content"
                                         << "d 1";
        QTest::newRow("nested") << "API/v1/documents/d2/download?sig=x"
                                << "d2";
        QTest::newRow("available list") << "API/documents/available/x"
                                        << "";
        QTest::newRow("marker is the last segment") << "API/files/documents"
                                                    << "";
        QTest::newRow("other host") << "FOREIGN/documents/d3/content"
                                    << "";
        QTest::newRow("not an address") << "::nope"
                                        << "";
    }
    void aServiceAddressNamesTheDocumentToLease()
    {
        _f->api.onReply("GET", "/documents/:id/download", FakeReply::text(200, "# Notes\n"));
        _f->api.onJson(
            "POST", "/documents/:id/write-lease", 200, Json { { "data", { { "leaseToken", "lt" } } } });
        ArtifactOpenRequest request { _f->api.url("/documents/d7/download").toString(),
            QStringLiteral("Notes.md"), DocumentFormat::markdown };
        request.saveUrl = QStringLiteral("/documents/d7/content");
        runTask(panel().openFromUrl(request));
        QCOMPARE(panel().current()->backendArtifactId, QStringLiteral("d7"));
        QVERIFY(_f->api.waitForRequests("POST", "/documents/:id/write-lease", 1));
        QVERIFY(_f->api.lastRequest("POST", "/documents/:id/write-lease").path.startsWith("/documents/d7/"));
    }

    void documentIdsComeOnlyFromServiceAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        url.replace("API", _f->api.url().toString());
        url.replace("FOREIGN", _f->foreign.url().toString());
        QCOMPARE(ArtifactPanelController::idFromDocumentUrl(url).value_or(QString()), id);
    }
};

VESK_TEST_MAIN(TstArtifactEditModes)
#include "tst_artifact_edit_modes.moc"
