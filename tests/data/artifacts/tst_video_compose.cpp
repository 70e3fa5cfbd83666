#include "data/artifacts/video_compose_service.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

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

} // namespace

class TstVideoCompose : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _session;

    VideoComposeService service() const
    {
        VideoComposeService compose(&DioClient::instance());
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
