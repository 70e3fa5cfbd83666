#include "data/artifacts/fake_video_tools.h"
#include "fake_host.h"
#include "features/video_studio/video_compose_page.h"
#include "features/video_studio/video_compose_view_model.h"
#include "signed_in_session.h"
#include "studio/editor_web_view.h"
#include "studio/studio_crash_recovery_handle.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include "base/async.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// The composer's side of the channel: what the host sends, read back from
// the scripts it runs ("receive" calls and the asset-data calls), and a way
// to post messages as the composer does.
class ComposerChannel : public EditorScriptChannel {
public:
    QHash<QString, Handler> handlers;
    QList<Json> sent;
    int reloads = 0;

    void registerHandler(const QString& name, Handler handler) override
    {
        handlers.insert(name, std::move(handler));
    }
    QCoro::Task<QVariant> evaluate(QString script) override
    {
        record(script);
        co_return QVariant();
    }
    void evaluateDetached(const QString& script) override { record(script); }
    void reload() override { ++reloads; }

    void crash() { Q_EMIT renderProcessGone(); }
    void loaded(bool ok) { Q_EMIT mainFrameLoaded(ok); }
    void post(const Json& message)
    {
        const QVariant value = QJsonDocument::fromJson(json::dump(message)).object().toVariantMap();
        runTask(handlers.value(QStringLiteral("nuvoroVideoCompose"))(QVariantList { value }));
    }
    void postRaw(const QVariant& value)
    {
        runTask(handlers.value(QStringLiteral("nuvoroVideoCompose"))(QVariantList { value }));
    }

    QList<Json> ofType(const char* type) const
    {
        QList<Json> out;
        for (const Json& m : sent)
            if (m.value("type", "") == type)
                out << m;
        return out;
    }
    QStringList types() const
    {
        QStringList out;
        for (const Json& m : sent)
            out << QString::fromStdString(m.value("type", ""));
        return out;
    }

private:
    void record(const QString& script)
    {
        const QString head
            = QStringLiteral("window.nuvoroVideoCompose && window.nuvoroVideoCompose.receive(");
        if (script.startsWith(head) && script.endsWith(u");")) {
            const std::optional<Json> message
                = json::parse(script.mid(head.size(), script.size() - head.size() - 2));
            QVERIFY(message && message->is_object());
            sent << *message;
            return;
        }
        // The asset data: a call with the id, the Base64 text and the type.
        static const QRegularExpression call(
            QString::fromLatin1(R"re(\}\)\(("[^"]*"),"([A-Za-z0-9+/=]*)",("[^"]*")\);$)re"));
        const QRegularExpressionMatch match = call.match(script);
        QVERIFY2(match.hasMatch(), qPrintable(script.left(200)));
        QVERIFY(script.contains(u"bridge.receive({ type: 'assetData'"));
        sent << Json { { "type", "assetData" },
            { "payload",
                { { "assetId", json::parse(match.captured(1)).value_or(Json()) },
                    { "base64", json::toStd(match.captured(2)) },
                    { "mime", json::parse(match.captured(3)).value_or(Json()) } } } };
    }
};

// The composer's view as the page makes it: a widget on the fake channel.
class ComposerView : public QWidget, public EditorWebView {
public:
    using QWidget::QWidget;
    ComposerChannel composer;
    QWidget* widget() override { return this; }
    EditorScriptChannel* channel() override { return &composer; }
    void open(const EditorPageSource&, OpenExternal) override { }
};

Document composeRecord(const QString& id, const QString& fileName, std::optional<QString> url,
    const char* fileType = "video", Json metadata = Json())
{
    Document document;
    document.id = id;
    document.fileName = fileName;
    document.fileType = QString::fromLatin1(fileType);
    document.documentUrl = std::move(url);
    if (!metadata.is_null())
        document.metadata = metadata;
    return document;
}

Json boundVersion(const char* id)
{
    return Json { { "boundArtifact",
                      { { "artifactId", id }, { "kind", "video" }, { "fileName", "Trip.mp4" },
                          { "role", "DERIVED" } } },
        { "recipeFileId", "recipe-9" } };
}

const Json tripRecipe { { "schema", "videoCompositionV1" },
    { "tracks",
        Json::array({ Json { { "kind", "video" },
            { "clips",
                Json::array({ Json { { "assetId", "v1" }, { "sourceIn", 0 }, { "sourceOut", 2000 } },
                    Json { { "assetId", "img" }, { "assetKind", "image" } } }) } } }) } };

} // namespace

// The composer page's view model on a fake channel, a fake general API host
// and the fake video tools: "init" once both the data and "ready" are
// there, the asset pushes and requests, the composer's messages, saves
// asked by the composer and by the frame, the server build, the ready
// time-out, the crash and the retry.
class TstVideoComposePage : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _signedIn;
    QHash<QString, Document> _documents;
    QStringList _toasts;

    VideoStudioServices services()
    {
        VideoStudioServices s;
        s.composePorts.findDocument = [this](QString id) -> QCoro::Task<std::optional<Document>> {
            std::optional<Document> found;
            if (_documents.contains(id))
                found = _documents.value(id);
            co_return found;
        };
        s.composePorts.upload = [](Attachment attachment) -> QCoro::Task<Attachment> {
            attachment.id = QStringLiteral("up-1");
            attachment.uploadStatus = UploadStatus::success;
            co_return attachment;
        };
        s.tuneComposer = [](VideoComposeService& compose) {
            compose.setTimingForTesting(std::chrono::milliseconds(5), std::chrono::milliseconds(2000));
        };
        s.dialogs.presenter.toast
            = [this](ToastVariant, QString title, QString message) { _toasts << title + u'|' + message; };
        return s;
    }

    std::unique_ptr<VideoComposeViewModel> model(VideoComposeHooks hooks = {})
    {
        auto made = std::make_unique<VideoComposeViewModel>(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), QStringLiteral("c1") },
            services(), hooks);
        made->setTheme(Json { { "mode", "dark" }, { "tokens", { { "accent", "#d97548ff" } } } });
        return made;
    }

    void seedTrip(bool withRecipe)
    {
        _host.onReply("GET", "/v1.mp4", FakeReply::text(200, "video-bytes"));
        _host.onReply("GET", "/a.png", FakeReply::text(200, "png-bytes"));
        _host.onReply("GET", "/recipe.json", FakeReply::json(200, tripRecipe));
        _documents.insert("v1",
            composeRecord("v1", "Trip.mp4", _host.url("/v1.mp4").toString(), "video",
                withRecipe ? Json { { "recipeFileId", "r1" } } : Json()));
        _documents.insert(
            "r1", composeRecord("r1", "recipe.json", _host.url("/recipe.json").toString(), "json"));
        _documents.insert("img", composeRecord("img", "a.png", _host.url("/a.png").toString(), "image"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _signedIn.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _documents.clear();
        _toasts.clear();
    }

    // "init" goes out once the data and "ready" are both there, whichever
    // comes last, and only once per composer load; the assets follow it one
    // by one, the source first.
    void initWaitsForTheDataAndReady_data()
    {
        QTest::addColumn<bool>("readyFirst");
        QTest::newRow("ready before the data") << true;
        QTest::newRow("data before ready") << false;
    }
    void initWaitsForTheDataAndReady()
    {
        QFETCH(bool, readyFirst);
        FakeVideoToolsScope tools;
        tools.tools.videoInfo = VideoSourceInfo { 720, 1280, 4'000, true };
        seedTrip(true);
        ComposerChannel channel;
        auto vm = model();
        vm->setHtmlLoaded(true);
        vm->setChannel(&channel);
        if (readyFirst) {
            channel.post(Json { { "type", "ready" } });
            QVERIFY(channel.sent.isEmpty());
        }
        vm->start();
        if (readyFirst) {
            QTRY_COMPARE(channel.ofType("init").size(), 1);
        } else {
            QTRY_VERIFY(tools.tools.probedPaths.size() == 1);
            QVERIFY(fakeSettle());
            QVERIFY(channel.sent.isEmpty());
            channel.post(Json { { "type", "ready" } });
        }
        QTRY_COMPARE(channel.ofType("assetData").size(), 2);
        QCOMPARE(channel.types(), (QStringList { "init", "assetData", "assetData" }));
        QVERIFY(!vm->state().loading());
        const Json payload = channel.ofType("init").first()["payload"];
        QVERIFY(payload["composition"] == tripRecipe);
        QCOMPARE(payload["assets"].size(), 2u);
        QVERIFY(payload["sourceAsset"]["assetId"] == "v1");
        QVERIFY(payload["sourceAsset"]["durationMs"] == 4000);
        QVERIFY(payload["canvas"]["height"] == 1280);
        QVERIFY(payload["theme"]["mode"] == "dark");
        QVERIFY(payload["capabilities"] == (Json { { "generateLayer", false } }));
        const QList<Json> data = channel.ofType("assetData");
        QVERIFY(data[0]["payload"]["assetId"] == "v1");
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(data[0]["payload"]["base64"])),
            QByteArray("video-bytes"));
        QVERIFY(data[0]["payload"]["mime"] == "video/mp4");
        QVERIFY(data[1]["payload"]["assetId"] == "img");

        // A second "ready" without a crash or a retry sends nothing.
        channel.post(Json { { "type", "ready" } });
        QVERIFY(fakeSettle());
        QCOMPARE(channel.ofType("init").size(), 1);
    }

    // A video without a recipe gets a null composition and its one asset.
    void aVideoWithoutARecipe()
    {
        FakeVideoToolsScope tools;
        seedTrip(false);
        ComposerChannel channel;
        auto vm = model();
        vm->setChannel(&channel);
        vm->start();
        channel.post(Json { { "type", "ready" } });
        QTRY_COMPARE(channel.ofType("init").size(), 1);
        const Json payload = channel.ofType("init").first()["payload"];
        QVERIFY(payload["composition"].is_null());
        QCOMPARE(payload["assets"].size(), 1u);
        QVERIFY(payload["canvas"].is_object());
    }

    // A clip that cannot be delivered is told to the composer and shown;
    // a request without an id gets no answer.
    void assetsThatFail()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        _host.onReply("GET", "/a.png", FakeReply::text(404, "gone"));
        ComposerChannel channel;
        auto vm = model();
        vm->setChannel(&channel);
        vm->start();
        channel.post(Json { { "type", "ready" } });
        QTRY_COMPARE(channel.ofType("assetError").size(), 1);
        QVERIFY(channel.ofType("assetError").first()["payload"]["assetId"] == "img");
        QCOMPARE(_toasts.size(), 1);
        QVERIFY(_toasts.first().startsWith(u"Couldn't load a clip|"));

        const qsizetype before = channel.sent.size();
        channel.post(Json { { "type", "requestAsset" }, { "payload", { { "assetId", "" } } } });
        channel.post(Json { { "type", "requestAsset" } });
        QVERIFY(fakeSettle());
        QCOMPARE(channel.sent.size(), before);

        channel.post(Json { { "type", "requestAsset" }, { "payload", { { "assetId", "nope" } } } });
        QTRY_COMPARE(channel.ofType("assetError").size(), 2);
        QVERIFY(channel.ofType("assetError").last()["payload"]["message"] == "Couldn't find that clip.");
        channel.post(Json { { "type", "requestAsset" }, { "payload", { { "assetId", "v1" } } } });
        QTRY_COMPARE(channel.ofType("assetData").size(), 2);
    }

    // The composer's own reports: the dirty flag only for an exact true,
    // its errors as toasts, members of the wrong type fail the message.
    void messagesFromTheComposer_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("toast");
        QTest::newRow("dirty true") << QByteArray(R"({"type":"dirty","payload":{"isDirty":true}})") << true
                                    << "";
        QTest::newRow("dirty text") << QByteArray(R"({"type":"dirty","payload":{"isDirty":"true"}})") << false
                                    << "";
        QTest::newRow("dirty missing") << QByteArray(R"({"type":"dirty"})") << false << "";
        QTest::newRow("error") << QByteArray(R"({"type":"error","payload":{"message":"Boom"}})") << false
                               << "The composer hit a problem|Boom";
        QTest::newRow("empty error") << QByteArray(R"({"type":"error","payload":{"message":""}})") << false
                                     << "";
        QTest::newRow("error not text")
            << QByteArray(R"({"type":"error","payload":{"message":5}})") << false << "";
        QTest::newRow("type not text")
            << QByteArray(R"({"type":5,"payload":{"isDirty":true}})") << false << "";
        QTest::newRow("unknown type")
            << QByteArray(R"({"type":"paint","payload":{"isDirty":true}})") << false << "";
    }
    void messagesFromTheComposer()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, dirty);
        QFETCH(QString, toast);
        ComposerChannel channel;
        auto vm = model();
        vm->setChannel(&channel);
        QSignalSpy dirtySpy(vm->session(), &EditorSessionContract::dirtyChanged);
        channel.post(json::parseOrThrow(message));
        QCOMPARE(vm->session()->isDirty(), dirty);
        QCOMPARE(dirtySpy.size(), dirty ? 1 : 0);
        QCOMPARE(_toasts.join(u'\n'), toast);
        // An argument that is no object is ignored.
        channel.postRaw(QStringLiteral("{\"type\":\"dirty\",\"payload\":{\"isDirty\":true}}"));
        QCOMPARE(vm->session()->isDirty(), dirty);
    }

    // A save the composer starts shows its own toast; one the frame asks
    // for is answered through the frame only; the next save binds from the
    // new version; an empty composition is refused.
    void savingTheComposition()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        _host.onSequence("POST", "/documents/:id/derived-video-version",
            { FakeReply::json(200, boundVersion("v2")), FakeReply::json(200, boundVersion("v3")) });
        _documents.insert("v2", composeRecord("v2", "Trip.mp4", _host.url("/v1.mp4").toString()));
        ComposerChannel channel;
        auto vm = model();
        vm->setChannel(&channel);
        channel.post(Json { { "type", "dirty" }, { "payload", { { "isDirty", true } } } });

        channel.post(Json { { "type", "save" },
            { "payload", { { "composition", tripRecipe }, { "changeSummary", "  Cut  " } } } });
        QTRY_COMPARE(vm->documentId(), QStringLiteral("v2"));
        QCOMPARE(_toasts, QStringList { "Saved|" });
        QVERIFY(!vm->session()->isDirty());
        const FakeRequest first = _host.lastRequest("POST", "/documents/:id/derived-video-version");
        QCOMPARE(first.rawPath, QStringLiteral("/documents/v1/derived-video-version"));
        // The bridge hands objects over with their keys sorted.
        QVERIFY(first.json()["recipeJson"]["tracks"][0]["clips"] == tripRecipe["tracks"][0]["clips"]);

        // The frame's Save: "requestSave", then the composer's "save".
        _toasts.clear();
        bool saved = false;
        auto frameSave = [](VideoComposeSession* session, bool* saved) -> QCoro::Task<> {
            co_await session->save();
            *saved = true;
        };
        runDetached(frameSave(vm->session(), &saved));
        QTRY_COMPARE(channel.ofType("requestSave").size(), 1);
        channel.post(Json { { "type", "save" }, { "payload", { { "composition", tripRecipe } } } });
        QTRY_VERIFY(saved);
        QCOMPARE(vm->documentId(), QStringLiteral("v3"));
        QCOMPARE(_host.lastRequest("POST", "/documents/:id/derived-video-version").rawPath,
            QStringLiteral("/documents/v2/derived-video-version"));
        QVERIFY(_toasts.isEmpty());

        channel.post(Json { { "type", "save" }, { "payload", { { "composition", Json::object() } } } });
        QCOMPARE(_toasts, QStringList { "Could not save|No composition to save." });
        QCOMPARE(_host.count("POST", "/documents/:id/derived-video-version"), 2);
    }

    // The frame's Save fails at once without a web view, and after the
    // time-out when the composer does not answer; the late "save" then
    // still completes that request without a toast of its own.
    void frameSavesThatFail()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        _host.onJson("POST", "/documents/:id/derived-video-version", 200, boundVersion("v2"));
        VideoComposeHooks hooks;
        hooks.saveTimeoutMs = 50;
        auto vm = model(hooks);
        QString failure;
        auto save = [](VideoComposeSession* session, QString* failure) -> QCoro::Task<> {
            try {
                co_await session->save();
                *failure = QStringLiteral("saved");
            } catch (const VideoComposeError& error) {
                *failure = error.message();
            }
        };
        runDetached(save(vm->session(), &failure));
        QCOMPARE(failure, QStringLiteral("The composer isn't ready yet."));

        ComposerChannel channel;
        vm->setChannel(&channel);
        failure.clear();
        runDetached(save(vm->session(), &failure));
        QTRY_COMPARE(failure,
            QStringLiteral("Couldn't reach the composer to save. Use its own Save button, or try again."));
        channel.post(Json { { "type", "save" }, { "payload", { { "composition", tripRecipe } } } });
        QTRY_COMPARE(vm->documentId(), QStringLiteral("v2"));
        QVERIFY(_toasts.isEmpty());
    }

    // One server build at a time; it reports its stages, ends with its
    // toast and moves the page to the built version; an empty composition
    // is dropped.
    void buildingOnTheServer()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        _host.onSequence("POST", "/documents/:id/derived-video-version",
            { FakeReply::json(200, boundVersion("bound-1")), FakeReply::json(200, boundVersion("built-2")) });
        _host.onJson("POST", "/render/jobs", 200, Json { { "jobId", "job-1" } });
        _host.onSequence("GET", "/render/jobs/:id",
            { FakeReply::json(200, Json { { "status", "RUNNING" }, { "progress", 0.5 } }),
                FakeReply::json(200, Json { { "status", "RUNNING" }, { "progress", 0.6 } }),
                FakeReply::json(200, Json { { "status", "SUCCEEDED" }, { "outputFileId", "out-1" } }) });
        ComposerChannel channel;
        auto vm = model();
        vm->setChannel(&channel);
        QStringList phases;
        connect(vm.get(), &VideoComposeViewModel::changed, this, [&] {
            if (vm->state().renderPhase && (phases.isEmpty() || phases.last() != *vm->state().renderPhase))
                phases << *vm->state().renderPhase;
        });
        channel.post(Json { { "type", "render" }, { "payload", { { "composition", Json::object() } } } });
        QVERIFY(!vm->state().rendering);
        const Json render { { "type", "render" }, { "payload", { { "composition", tripRecipe } } } };
        channel.post(render);
        QVERIFY(vm->state().rendering);
        channel.post(render); // dropped while the first runs
        QTRY_VERIFY(!vm->state().rendering);
        QCOMPARE(vm->documentId(), QStringLiteral("built-2"));
        QCOMPARE(_toasts, QStringList { "Video built|" });
        QCOMPARE(_host.count("POST", "/render/jobs"), 1);
        QCOMPARE(phases.first(), QStringLiteral("Preparing"));
        QVERIFY(phases.contains(QStringLiteral("Building")));
        QVERIFY(!vm->state().renderPhase && !vm->state().renderProgress);
    }

    // A composer that never says "ready" gives the error view; "Try again"
    // with the page text loaded waits again and reloads; a crash reloads,
    // is reported to the frame, and the reloaded composer gets "init" anew.
    void readyTimeoutRetryAndCrash()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        VideoComposeHooks hooks;
        hooks.readyTimeoutMs = 60;
        ComposerChannel channel;
        auto vm = model(hooks);
        int crashes = 0;
        QObject frame;
        vm->crashHandle()->bind(&frame, [&crashes] { ++crashes; });
        vm->setHtmlLoaded(true);
        vm->setChannel(&channel);
        vm->start();
        QTRY_VERIFY(vm->state().failed());
        QCOMPARE(vm->state().message(), QStringLiteral("The composer didn't start. Try again."));
        QVERIFY(!vm->state().loading());

        QSignalSpy htmlWanted(vm.get(), &VideoComposeViewModel::htmlWanted);
        vm->retryLoad();
        QVERIFY(!vm->state().failed() && vm->state().loading());
        QCOMPARE(channel.reloads, 1);
        QCOMPARE(htmlWanted.size(), 0);
        channel.post(Json { { "type", "ready" } });
        QTRY_COMPARE(channel.ofType("init").size(), 1);
        QTest::qWait(100); // past the time-out: "ready" stopped it
        QVERIFY(!vm->state().failed());

        channel.crash();
        QCOMPARE(crashes, 1);
        QCOMPARE(channel.reloads, 2);
        QVERIFY(vm->state().loading());
        channel.post(Json { { "type", "ready" } });
        QTRY_COMPARE(channel.ofType("init").size(), 2);
        QVERIFY(!vm->state().loading());

        channel.loaded(false);
        QCOMPARE(vm->state().message(), QStringLiteral("Couldn't load the video composer."));
        vm->setHtmlLoaded(false);
        QCOMPARE(vm->state().message(), QStringLiteral("Couldn't load the video composer. Try again."));
        vm->retryLoad();
        QCOMPARE(htmlWanted.size(), 1);
    }

    // After the page closed a build stops and nothing is shown.
    void closingStopsTheBuild()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        _host.onJson("POST", "/documents/:id/derived-video-version", 200, boundVersion("bound-1"));
        _host.onJson("POST", "/render/jobs", 200, Json { { "jobId", "job-1" } });
        _host.onJson("GET", "/render/jobs/:id", 200, Json { { "status", "RUNNING" } });
        ComposerChannel channel;
        auto vm = model();
        vm->setChannel(&channel);
        channel.post(Json { { "type", "render" }, { "payload", { { "composition", tripRecipe } } } });
        QTRY_VERIFY(_host.count("GET", "/render/jobs/:id") >= 1);
        vm->close();
        const int readings = _host.count("GET", "/render/jobs/:id");
        QTest::qWait(100);
        QVERIFY(_host.count("GET", "/render/jobs/:id") <= readings + 1);
        QVERIFY(_toasts.isEmpty());
    }

    void colourTokens_data()
    {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<QString>("token");
        QTest::newRow("accent") << 0xFFD97548u << "#d97548ff";
        QTest::newRow("hairline") << 0x20000000u << "#00000020";
        QTest::newRow("accent tint") << 0x1FD97548u << "#d975481f";
        QTest::newRow("white") << 0xFFFFFFFFu << "#ffffffff";
        QTest::newRow("clear") << 0x00000000u << "#00000000";
    }
    void colourTokens()
    {
        QFETCH(uint, argb);
        QFETCH(QString, token);
        QCOMPARE(VideoComposeViewModel::colourToken(argb), token);
    }

    // The page's faces: the composer loads while shown, under the spinner;
    // a failed load shows its sentence and "Try again", which loads the
    // composer again under the spinner; once it started the page shows the
    // composer alone.
    void composePageFaces()
    {
        FakeVideoToolsScope tools;
        seedTrip(true);
        QPointer<ComposerView> view;
        EditorWebViewLoader::setFactoryForTesting([&view](QWidget* parent) {
            view = new ComposerView(parent);
            return static_cast<EditorWebView*>(view.data());
        });
        auto page = std::make_unique<VideoComposePage>(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), QStringLiteral("c1") },
            services());
        EditorWebViewLoader::setFactoryForTesting({});
        page->resize(900, 600);
        page->show();
        QVERIFY(view);
        auto* faces = page->findChild<LoadFaces*>();
        QVERIFY(faces);
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(view->isVisible());
        QVERIFY(faces->currentFace()->isVisible());

        view->composer.loaded(false);
        QCOMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(!view->isVisible());
        const QList<KitLabel*> labels = faces->currentFace()->findChildren<KitLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](KitLabel* label) {
            return label->isVisible() && label->text() == QStringLiteral("Couldn't load the video composer.");
        }));
        auto* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QCOMPARE(view->composer.reloads, 1);
        QTRY_VERIFY(view->isVisible());

        view->composer.post(Json { { "type", "ready" } });
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QVERIFY(view->isVisible());
    }
};

VESK_TEST_MAIN(TstVideoComposePage)
#include "tst_video_compose_page.moc"
