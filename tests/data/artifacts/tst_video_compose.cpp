#include "data/artifacts/fake_video_tools.h"
#include "data/artifacts/video_compose_service.h"
#include "data/attachments/file_upload_service.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QFile>
#include <QHash>
#include <QTest>

namespace {

Json clip(double start, double sourceIn, double sourceOut, double speed = 1.0)
{
    return Json { { "start", start }, { "sourceIn", sourceIn }, { "sourceOut", sourceOut },
        { "speed", speed } };
}

Json videoTrack(const Json& clips)
{
    return Json { { "kind", "video" }, { "clips", clips } };
}

QString failureOf(QCoro::Task<QString> task)
{
    try {
        runTask(std::move(task));
    } catch (const VideoComposeError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return {};
}

Document composeDocument(const QString& id, const QString& fileName, std::optional<QString> url,
    const char* fileType = "video", std::optional<qint64> size = std::nullopt, Json metadata = Json())
{
    Document document;
    document.id = id;
    document.fileName = fileName;
    document.fileType = QString::fromLatin1(fileType);
    document.documentUrl = std::move(url);
    document.size = size;
    if (!metadata.is_null())
        document.metadata = metadata;
    return document;
}

} // namespace

template<typename T> QString failureOfAny(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const VideoComposeError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return {};
}
QString failureOfBytes(QCoro::Task<QByteArray> task)
{
    return failureOfAny(std::move(task));
}
QString failureOfInit(QCoro::Task<VideoComposeInitData> task)
{
    return failureOfAny(std::move(task));
}
QString failureOfBound(QCoro::Task<BoundArtifact> task)
{
    return failureOfAny(std::move(task));
}
QString failureOfBytes(QCoro::Task<VideoComposeAssetData> task)
{
    return failureOfAny(std::move(task));
}

Q_DECLARE_METATYPE(std::optional<qint64>)

class TstVideoCompose : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _session;

    // The records the compose service finds, and what its uploads answered.
    QHash<QString, Document> _documents;
    QList<Attachment> _uploads;
    std::function<Attachment(Attachment)> _uploadAnswer;

    VideoComposePorts ports()
    {
        VideoComposePorts composePorts;
        composePorts.findDocument = [this](QString id) -> QCoro::Task<std::optional<Document>> {
            std::optional<Document> found;
            if (_documents.contains(id))
                found = _documents.value(id);
            co_return found;
        };
        composePorts.upload = [this](Attachment attachment) -> QCoro::Task<Attachment> {
            QFile file(attachment.localPath.value_or(QString()));
            attachment.uploadProgress = file.exists() ? 100 : -1;
            _uploads << attachment;
            Attachment answer = _uploadAnswer ? _uploadAnswer(attachment) : attachment;
            co_return answer;
        };
        return composePorts;
    }
    Json boundReply(const char* id, const char* recipeFileId = "recipe-9")
    {
        return Json { { "boundArtifact",
                          { { "artifactId", id }, { "kind", "video" }, { "fileName", "Trip.mp4" },
                              { "role", "DERIVED" } } },
            { "recipeFileId", recipeFileId } };
    }

    VideoComposeService service()
    {
        VideoComposeService compose(&DioClient::instance(), ports());
        compose.setTimingForTesting(std::chrono::milliseconds(5), std::chrono::milliseconds(400));
        return compose;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _documents.clear();
        _uploads.clear();
        _uploadAnswer = [](Attachment attachment) {
            attachment.id = QStringLiteral("up-1");
            attachment.uploadStatus = UploadStatus::success;
            return attachment;
        };
    }

    // The bytes go up again and are bound with the recipe; a duplicate
    // answer binds the record the server already has, a refused binding
    // takes a new upload back, and a file past the upload limit is refused
    // before anything is sent.
    void bindingARecipe_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("bindStatus");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("boundUpload"); // empty: no bind call
        QTest::addColumn<int>("deletes");
        QTest::addColumn<QString>("failure");
        QTest::newRow("new upload") << "success" << 200 << qint64(10) << "up-1" << 0 << "";
        QTest::newRow("duplicate binds the record on file")
            << "duplicate" << 200 << qint64(10) << "doc-old" << 0 << "";
        QTest::newRow("refused bind takes the upload back")
            << "success" << 500 << qint64(10) << "up-1" << 1 << "other";
        QTest::newRow("refused bind keeps a record that was there")
            << "duplicate" << 500 << qint64(10) << "doc-old" << 0 << "other";
        QTest::newRow("upload error") << "error" << 200 << qint64(10) << "" << 0 << "other: Disk full.";
        QTest::newRow("past the upload limit")
            << "success" << 200 << qint64(FileUploadService::maxFileBytes + 1) << "" << 0
            << "This video is too large to save as a new version here (over 25 MB).";
    }
    void bindingARecipe()
    {
        QFETCH(QString, answer);
        QFETCH(int, bindStatus);
        QFETCH(qint64, size);
        QFETCH(QString, boundUpload);
        QFETCH(int, deletes);
        QFETCH(QString, failure);
        _uploadAnswer = [answer](Attachment attachment) {
            attachment.id = QStringLiteral("up-1");
            attachment.uploadStatus = answer == "duplicate" ? UploadStatus::duplicate
                : answer == "error"                         ? UploadStatus::error
                                                            : UploadStatus::success;
            if (answer == "duplicate")
                attachment.duplicateOf = ExistingDocumentMatch { "doc-old", "Trip.mp4", "", std::nullopt };
            if (answer == "error")
                attachment.errorMessage = QStringLiteral("Disk full.");
            return attachment;
        };
        if (bindStatus == 200)
            _host.onJson("POST", "/documents/:id/derived-video-version", 200, boundReply("v9"));
        else
            _host.onJson(
                "POST", "/documents/:id/derived-video-version", bindStatus, Json { { "message", "Nope." } });
        _host.onJson("DELETE", "/upload/:id", 200, Json::object());
        const Json recipe { { "schema", "videoCompositionV1" }, { "tracks", Json::array() } };
        const VideoComposeService compose = service();
        QString outcome;
        try {
            const ImageDerivedVersionResult result = runTask(compose.bindRecipe(
                recipe, QString("c/1"), QByteArray(size, 'v'), "doc 1", QString(" Trimmed "), "Trip: day 1"));
            QCOMPARE(result.boundArtifact.artifactId, QStringLiteral("v9"));
            QCOMPARE(result.recipeFileId, QStringLiteral("recipe-9"));
        } catch (const VideoComposeError& error) {
            outcome = error.message();
        } catch (const ArtifactIOError& error) {
            outcome
                = (bindStatus == 200 ? QStringLiteral("other: ") + error.message() : QStringLiteral("other"));
        } catch (const std::exception&) {
            outcome = QStringLiteral("other");
        }
        QCOMPARE(outcome, failure);
        QCOMPARE(_uploads.size(), size > FileUploadService::maxFileBytes ? 0 : 1);
        if (!_uploads.isEmpty()) {
            QCOMPARE(_uploads.first().mimeType, QStringLiteral("video/mp4"));
            QCOMPARE(_uploads.first().uploadProgress, 100); // the copy was on disk while it went up
            QVERIFY(!QFile::exists(_uploads.first().localPath.value_or(QString())));
        }
        QCOMPARE(_host.count("POST", "/documents/:id/derived-video-version"), boundUpload.isEmpty() ? 0 : 1);
        if (!boundUpload.isEmpty()) {
            const FakeRequest bind = _host.lastRequest("POST", "/documents/:id/derived-video-version");
            QCOMPARE(bind.rawPath, QStringLiteral("/documents/doc%201/derived-video-version"));
            QVERIFY(bind.json()["uploadedFileId"] == Json(json::toStd(boundUpload)));
            QVERIFY(bind.json()["recipeJson"] == recipe);
        }
        QCOMPARE(_host.count("DELETE", "/upload/:id"), deletes);
    }

    // An asset is refused past 80 MiB by its stated size before any
    // download, else by its bytes; exactly 80 MiB passes.
    void assetBytesForTheComposer_data()
    {
        QTest::addColumn<std::optional<qint64>>("statedSize");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<QString>("failure");
        const QString tooLarge
            = "b-roll.mov is too large to preview here (over 80MB). The built video will still include it.";
        QTest::newRow("small") << std::optional<qint64>() << qint64(4) << true << QString();
        QTest::newRow("exactly the cap")
            << std::optional<qint64>() << VideoComposeService::maxAssetBytes << true << QString();
        QTest::newRow("one byte over")
            << std::optional<qint64>() << VideoComposeService::maxAssetBytes + 1 << true << tooLarge;
        QTest::newRow("stated too large") << std::optional<qint64>(VideoComposeService::maxAssetBytes + 1)
                                          << qint64(4) << false << tooLarge;
    }
    void assetBytesForTheComposer()
    {
        QFETCH(std::optional<qint64>, statedSize);
        QFETCH(qint64, bytes);
        QFETCH(bool, fetched);
        QFETCH(QString, failure);
        _documents.insert(
            "a1", composeDocument("a1", "b-roll.mov", _host.url("/a1.mov").toString(), "video", statedSize));
        _host.onReply("GET", "/a1.mov", FakeReply::text(200, QByteArray(bytes, 'x')));
        const VideoComposeService compose = service();
        QString outcome;
        try {
            const VideoComposeAssetData data = runTask(compose.fetchAssetData("a1"));
            QCOMPARE(data.mime, QStringLiteral("video/quicktime"));
            QCOMPARE(data.base64.size(), ((bytes + 2) / 3) * 4);
            QVERIFY(data.toJson()["assetId"] == Json("a1"));
        } catch (const VideoComposeError& error) {
            outcome = error.message();
        }
        QCOMPARE(outcome, failure);
        QCOMPARE(_host.count("GET", "/a1.mov"), fetched ? 1 : 0);
        QCOMPARE(failureOfBytes(compose.fetchAssetData("nope")), QStringLiteral("Couldn't find that clip."));
        _documents.insert("a2", composeDocument("a2", "x.mp4", std::nullopt));
        QCOMPARE(failureOfBytes(compose.fetchAssetData("a2")),
            QStringLiteral("That clip isn't available right now."));
    }

    // The composer's start: the recipe, the probed source first, then the
    // recipe's assets that resolve, and the canvas.
    void initDataForTheComposer()
    {
        FakeVideoToolsScope tools;
        tools.tools.videoInfo = VideoSourceInfo { 720, 1280, 4'000, true };
        const Json recipe { { "schema", "videoCompositionV1" },
            { "tracks",
                Json::array({ videoTrack(Json::array(
                    { Json { { "assetId", "v1" } }, Json { { "assetId", "img" }, { "assetKind", "image" } },
                        Json { { "assetId", "gone" } } })) }) } };
        _host.onReply("GET", "/recipe.json", FakeReply::json(200, recipe));
        _host.onReply("GET", "/v1.mp4", FakeReply::text(200, "video-bytes"));
        _documents.insert("v1",
            composeDocument("v1", "Trip.mp4", _host.url("/v1.mp4").toString(), "video", std::nullopt,
                Json { { "recipeFileId", "r1" } }));
        _documents.insert(
            "r1", composeDocument("r1", "recipe.json", _host.url("/recipe.json").toString(), "json"));
        _documents.insert("img", composeDocument("img", "a.png", _host.url("/a.png").toString(), "image"));
        const VideoComposeService compose = service();
        VideoComposeInitData data = runTask(compose.loadInitData("v1"));
        QVERIFY(data.composition && *data.composition == recipe);
        QCOMPARE(data.assets.size(), 2);
        QVERIFY(data.assets[0].toJson()
            == (Json { { "assetId", "v1" }, { "url", json::toStd(_host.url("/v1.mp4").toString()) },
                { "kind", "video" }, { "durationMs", 4000 }, { "width", 720 }, { "height", 1280 } }));
        QVERIFY(data.assets[1].toJson()
            == (Json { { "assetId", "img" }, { "url", json::toStd(_host.url("/a.png").toString()) },
                { "kind", "image" } }));
        QVERIFY(data.canvas
            == (Json { { "preset", "portrait" }, { "width", 720 }, { "height", 1280 }, { "fps", 30 } }));
        QCOMPARE(tools.tools.probedBytes, QByteArray("video-bytes"));
        QVERIFY(!QFile::exists(tools.tools.probedPaths.first()));

        // An unreadable recipe counts as none.
        _host.onReply("GET", "/recipe.json", FakeReply::text(200, "not json"));
        data = runTask(compose.loadInitData("v1"));
        QVERIFY(!data.composition);
        QCOMPARE(data.assets.size(), 1);

        _documents.insert("doc", composeDocument("doc", "a.pdf", _host.url("/a.pdf").toString(), "pdf"));
        QCOMPARE(failureOfInit(compose.loadInitData("doc")),
            QStringLiteral("This isn't a video. There's nothing to compose."));
        QCOMPARE(failureOfInit(compose.loadInitData("none")), QStringLiteral("Couldn't find that video."));
        _documents.insert("v0", composeDocument("v0", "v.mp4", std::nullopt));
        QCOMPARE(
            failureOfInit(compose.loadInitData("v0")), QStringLiteral("This video isn't available yet."));
    }

    // A build binds the recipe, renders it and binds the result as a
    // version of the bound recipe version.
    void buildingAVideo()
    {
        _documents.insert("v1", composeDocument("v1", "Trip.mp4", _host.url("/v1.mp4").toString()));
        _host.onReply("GET", "/v1.mp4", FakeReply::text(200, "video-bytes"));
        _host.onSequence("POST", "/documents/:id/derived-video-version",
            { FakeReply::json(200, boundReply("bound-1")), FakeReply::json(200, boundReply("built-2")) });
        _host.onJson("POST", "/render/jobs", 200, Json { { "jobId", "job-1" } });
        _host.onSequence("GET", "/render/jobs/:id",
            { FakeReply::json(200, Json { { "status", "RUNNING" }, { "progress", 0.5 } }),
                FakeReply::json(200, Json { { "status", "SUCCEEDED" }, { "outputFileId", "out-1" } }) });
        const Json recipe { { "schema", "videoCompositionV1" }, { "tracks", Json::array() } };
        QStringList phases;
        std::function<void(QString, std::optional<double>)> onPhase
            = [&phases](QString label, std::optional<double>) { phases << label; };
        QStringList applied;
        std::function<void(BoundArtifact, std::optional<QString>, QString)> onApplied
            = [&applied](BoundArtifact version, std::optional<QString> conversation, QString source) {
                  applied << version.artifactId << conversation.value_or("") << source;
              };
        const VideoComposeService compose = service();
        const BoundArtifact built = runTask(
            compose.buildVideo(recipe, QString("c1"), "v1", {}, onPhase, "Trip", QString("Cut"), onApplied));
        QCOMPARE(built.artifactId, QStringLiteral("built-2"));
        QCOMPARE(applied, (QStringList { "built-2", "c1", "bound-1" }));
        phases.removeDuplicates();
        QCOMPARE(phases, (QStringList { "Preparing", "Building", "Finishing" }));
        const FakeRequest last = _host.lastRequest("POST", "/documents/:id/derived-video-version");
        QCOMPARE(last.rawPath, QStringLiteral("/documents/bound-1/derived-video-version"));
        QVERIFY(last.json()["uploadedFileId"] == Json("out-1"));
        QVERIFY(_host.lastRequest("POST", "/render/jobs").json()["recipeFileId"] == Json("recipe-9"));

        // A bind without a recipe file cannot be built.
        _host.onJson("POST", "/documents/:id/derived-video-version", 200, boundReply("bound-1", ""));
        QCOMPARE(
            failureOfBound(compose.buildVideo(recipe, std::nullopt, "v1", {}, {}, "Trip", std::nullopt, {})),
            QStringLiteral("Couldn't prepare this edit for building."));
        QCOMPARE(failureOfBytes(compose.fetchCurrentBytes("none")),
            QStringLiteral("This video isn't available right now."));
    }

    void renderJobReadings_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("readable");
        QTest::newRow("bare object is queued") << QByteArray("{\"progress\":null}") << "QUEUED" << true;
        QTest::newRow("whole reading")
            << QByteArray(R"({"status":"SUCCEEDED","progress":1,"outputFileId":"f","downloadUrl":"u"})")
            << "SUCCEEDED" << true;
        QTest::newRow("number status") << QByteArray(R"({"status":3})") << "" << false;
        QTest::newRow("text progress") << QByteArray(R"({"progress":"0.5"})") << "" << false;
        QTest::newRow("download link not text") << QByteArray(R"({"downloadUrl":5})") << "" << false;
    }
    void renderJobReadings()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, status);
        QFETCH(bool, readable);
        try {
            const RenderJobStatus reading = RenderJobStatus::fromJson(json::parseOrThrow(reply));
            QVERIFY(readable);
            QCOMPARE(reading.status, status);
        } catch (const std::invalid_argument&) {
            QVERIFY(!readable);
        }
    }

    // A job is read at once and then at each interval, the ids travel as one
    // path segment, and each ending gives its own sentence.
    void pollingARenderJob_data()
    {
        QTest::addColumn<QList<Json>>("readings");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("queued, running, done") << QList<Json> {
            Json { { "status", "QUEUED" } }, Json { { "status", "RUNNING" }, { "progress", 0.5 } },
            Json { { "status", "SUCCEEDED" }, { "outputFileId", "out-1" } }
        } << "ok:out-1" << QStringList { "Queued", "Building", "Finishing" };
        QTest::newRow("failed with a message")
            << QList<Json> { Json { { "status", "FAILED" }, { "message", "The clip is gone." } } }
            << "The clip is gone." << QStringList { "Failed" };
        QTest::newRow("failed quietly") << QList<Json> { Json { { "status", "FAILED" } } }
                                        << "Couldn't build the video." << QStringList { "Failed" };
        QTest::newRow("success without a video")
            << QList<Json> { Json { { "status", "SUCCEEDED" } } }
            << "The build finished but didn't return a video." << QStringList { "Finishing" };
        QTest::newRow("an unknown status runs into the deadline")
            << QList<Json> { Json { { "status", "WARMING" } } }
            << "This is taking longer than expected. The build is still running. Check back in a bit."
            << QStringList { "WARMING" };
    }
    void pollingARenderJob()
    {
        QFETCH(QList<Json>, readings);
        QFETCH(QString, outcome);
        QFETCH(QStringList, labels);
        _host.onJson("POST", "/render/jobs", 200, Json { { "jobId", "job/1 x" } });
        QList<FakeReply> replies;
        for (const Json& reading : readings)
            replies << FakeReply::json(200, reading);
        _host.onSequence("GET", "/render/jobs/:id", replies);
        const VideoComposeService compose = service();
        const QString jobId = runTask(compose.submitRenderJob("recipe-1"));
        QCOMPARE(jobId, QStringLiteral("job/1 x"));
        QVERIFY(_host.lastRequest("POST", "/render/jobs").json()["recipeFileId"] == Json("recipe-1"));
        QStringList seen;
        std::function<void(QString, std::optional<double>)> onPhase
            = [&seen](QString label, std::optional<double>) { seen << label; };
        QString result;
        try {
            result = QStringLiteral("ok:") + runTask(compose.waitForRenderJob(jobId, {}, onPhase));
        } catch (const VideoComposeError& error) {
            result = error.message();
        }
        QCOMPARE(result, outcome);
        seen.removeDuplicates();
        QCOMPARE(seen, labels);
        QCOMPARE(
            _host.lastRequest("GET", "/render/jobs/:id").rawPath, QStringLiteral("/render/jobs/job%2F1%20x"));
    }

    void pollingStopsWhenCancelledOrEmpty()
    {
        _host.onJson("GET", "/render/jobs/:id", 200, Json { { "status", "RUNNING" } });
        const VideoComposeService compose = service();
        int asked = 0;
        std::function<bool()> cancelled = [&asked] { return ++asked > 2; };
        QCOMPARE(failureOf(compose.waitForRenderJob("j", cancelled, {})), QStringLiteral("Cancelled."));
        QCOMPARE(_host.count("GET", "/render/jobs/:id"), 2);

        _host.onJson("POST", "/render/jobs", 200, Json { { "jobId", "" } });
        QCOMPARE(failureOf(compose.submitRenderJob("r")),
            QStringLiteral("The build service did not return a job id."));
        _host.onJson("GET", "/render/jobs/:id", 200, Json::object());
        QCOMPARE(failureOf(compose.waitForRenderJob("j", {}, {})),
            QStringLiteral("I didn't get a status back for that build."));
    }

    void assetKindsOfARecipe()
    {
        const Json recipe {
            { "tracks",
                Json::array({ videoTrack(Json::array({ Json { { "assetId", "a" } },
                                  Json { { "assetId", "b" }, { "assetKind", "image" } }, 3 })),
                    Json { { "kind", "audio" },
                        { "clips",
                            Json::array({ Json { { "assetId", "a" }, { "assetKind", "audio" } },
                                Json { { "assetId", "" } } }) } } }) },
            { "captions", Json { { "assetId", "b" } } }
        };
        const QList<QPair<QString, QString>> expected { { "a", "audio" }, { "b", "image" } };
        QCOMPARE(VideoComposeService::compositionAssetKinds(recipe), expected);
        Json withCaptions = recipe;
        withCaptions["captions"]["assetId"] = "c";
        QCOMPARE(VideoComposeService::compositionAssetKinds(withCaptions).last(),
            (QPair<QString, QString> { "c", "text" }));
        withCaptions["captions"] = Json { { "assetId", 5 } };
        QCOMPARE(VideoComposeService::compositionAssetKinds(withCaptions).size(), 2);
    }

    void mimeGuesses()
    {
        QCOMPARE(VideoComposeService::guessMime("Clip.MOV"), QStringLiteral("video/quicktime"));
        QCOMPARE(VideoComposeService::guessMime("song.m4a"), QStringLiteral("audio/mp4"));
        QCOMPARE(VideoComposeService::guessMime("a.b.jpeg"), QStringLiteral("image/jpeg"));
        QCOMPARE(VideoComposeService::guessMime("noextension"), QStringLiteral("application/octet-stream"));
        QCOMPARE(VideoComposeService::guessMime("x.exe"), QStringLiteral("application/octet-stream"));
    }

    void whatTheScenesPageCanEdit_data()
    {
        QTest::addColumn<QByteArray>("recipe");
        QTest::addColumn<bool>("simple");
        auto with = [](const Json& clips, const Json& extra = Json::object()) {
            Json recipe { { "tracks", Json::array({ videoTrack(clips) }) } };
            for (auto it = extra.begin(); it != extra.end(); ++it)
                recipe[it.key()] = it.value();
            return QByteArray::fromStdString(recipe.dump());
        };
        QTest::newRow("50 ms apart is no gap")
            << with(Json::array({ clip(0, 0, 1000), clip(1050, 0, 500) })) << true;
        QTest::newRow("51 ms is a gap")
            << with(Json::array({ clip(0, 0, 1000), clip(1051, 0, 500) })) << false;
        QTest::newRow("speed 2 covers half")
            << with(Json::array({ clip(0, 0, 2000, 2), clip(1000, 0, 10) })) << true;
        QTest::newRow("speed 2 leaves a gap")
            << with(Json::array({ clip(0, 0, 2000, 2), clip(1100, 0, 10) })) << false;
        QTest::newRow("speed 0 is unscaled")
            << with(Json::array({ clip(0, 0, 1000, 0), clip(1000, 0, 10) })) << true;
        QTest::newRow("out of order clips are sorted")
            << with(Json::array({ clip(1000, 0, 10), clip(0, 0, 1000) })) << true;
        QTest::newRow("overlap is no gap")
            << with(Json::array({ clip(0, 0, 1000), clip(500, 0, 10) })) << true;
        QTest::newRow("captions null") << with(Json::array(), Json { { "captions", nullptr } }) << true;
        QTest::newRow("captions set")
            << with(Json::array(), Json { { "captions", Json::object() } }) << false;
        QTest::newRow("empty transitions")
            << with(Json::array(), Json { { "transitions", Json::array() } }) << true;
        QTest::newRow("a transition")
            << with(Json::array(), Json { { "transitions", Json::array({ 1 }) } }) << false;
        QTest::newRow("two video tracks") << QByteArray::fromStdString(
            Json { { "tracks", Json::array({ videoTrack(Json::array()), videoTrack(Json::array()) }) } }
                .dump()) << false;
        QTest::newRow("a text track") << QByteArray::fromStdString(
            Json { { "tracks", Json::array({ videoTrack(Json::array()), Json { { "kind", "text" } } }) } }
                .dump()) << false;
        QTest::newRow("no tracks") << QByteArray("{}") << false;
    }
    void whatTheScenesPageCanEdit()
    {
        QFETCH(QByteArray, recipe);
        QFETCH(bool, simple);
        QCOMPARE(VideoComposeService::isEditableOnMobile(json::parseOrThrow(recipe)), simple);
    }

    void friendlyMessages()
    {
        QCOMPARE(
            VideoComposeService::friendlyMessage(std::make_exception_ptr(VideoComposeError("Cancelled."))),
            QStringLiteral("Cancelled."));
        QVERIFY(!VideoComposeService::friendlyMessage(std::make_exception_ptr(std::runtime_error("x")))
                     .isEmpty());
    }
};

VESK_TEST_MAIN(TstVideoCompose)
#include "tst_video_compose.moc"
