#include "data/artifacts/fake_video_tools.h"
#include "fake_host.h"
#include "features/video_studio/video_compose_page.h"
#include "features/video_studio/video_compose_view_model.h"
#include "signed_in_session.h"
#include "studio/editor_web_view.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

static void initComposerPage()
{
    Q_INIT_RESOURCE(video_studio);
}

// The application's own composer page in the real web view, spoken to over
// the real bridge: it says "ready", takes "init" and the clip's bytes, and
// answers the frame's Save with a "save" that is bound as a new version.
class TstVideoComposeWeb : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _signedIn;

private Q_SLOTS:
    void initTestCase()
    {
        initComposerPage();
        QVERIFY(_host.start());
        _signedIn.start(_host.url());
    }

    void theComposerStartsAndSaves()
    {
        FakeVideoToolsScope tools;
        const Json recipe { { "schema", "videoCompositionV1" },
            { "tracks",
                Json::array({ Json { { "kind", "video" },
                    { "clips",
                        Json::array({ Json { { "id", "a" }, { "assetId", "v1" }, { "start", 0 },
                            { "sourceIn", 0 }, { "sourceOut", 1500 } } }) } } }) } };
        _host.onReply("GET", "/v1.mp4", FakeReply::text(200, "video-bytes"));
        _host.onReply("GET", "/recipe.json", FakeReply::json(200, recipe));
        _host.onJson("POST", "/documents/:id/derived-video-version", 200,
            Json { { "boundArtifact",
                       { { "artifactId", "v2" }, { "kind", "video" }, { "fileName", "Trip.mp4" } } },
                { "recipeFileId", "r2" } });
        QHash<QString, Document> documents;
        Document video;
        video.id = QStringLiteral("v1");
        video.fileName = QStringLiteral("Trip.mp4");
        video.fileType = QStringLiteral("video");
        video.documentUrl = _host.url("/v1.mp4").toString();
        video.metadata = Json { { "recipeFileId", "r1" } };
        documents.insert("v1", video);
        Document recipeFile;
        recipeFile.id = QStringLiteral("r1");
        recipeFile.fileName = QStringLiteral("recipe.json");
        recipeFile.fileType = QStringLiteral("json");
        recipeFile.documentUrl = _host.url("/recipe.json").toString();
        documents.insert("r1", recipeFile);

        VideoStudioServices services;
        services.composePorts.findDocument
            = [&documents](QString id) -> QCoro::Task<std::optional<Document>> {
            std::optional<Document> found;
            if (documents.contains(id))
                found = documents.value(id);
            co_return found;
        };
        services.composePorts.upload = [](Attachment attachment) -> QCoro::Task<Attachment> {
            attachment.id = QStringLiteral("up-1");
            attachment.uploadStatus = UploadStatus::success;
            co_return attachment;
        };
        QStringList toasts;
        services.dialogs.presenter.toast
            = [&toasts](ToastVariant, QString title, QString message) { toasts << title + u'|' + message; };

        QWidget host;
        host.resize(900, 600);
        host.show();
        EditorWebView* view = EditorWebViewLoader::create(&host);
        QVERIFY2(view, "the editor web-view module did not load");
        view->widget()->resize(900, 600);
        view->widget()->show();

        VideoComposeViewModel model(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), QStringLiteral("c1") },
            services);
        model.setTheme(VideoComposePage::themeFor(&host));
        model.setHtmlLoaded(true);
        model.setChannel(view->channel());
        model.start();
        EditorPageSource source;
        source.address = VideoComposePage::editorAddress();
        view->open(source, {});

        QTRY_VERIFY_WITH_TIMEOUT(model.initSent(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.state().loading(), 10000);
        QVERIFY(!model.state().failed());

        runTask(model.session()->save(), 30000);
        QCOMPARE(model.documentId(), QStringLiteral("v2"));
        QVERIFY2(toasts.isEmpty(), qPrintable(toasts.join(u'\n')));
        const Json bound = _host.lastRequest("POST", "/documents/:id/derived-video-version").json();
        QVERIFY(bound["recipeJson"]["tracks"][0]["clips"][0]["id"] == "a");
        QVERIFY(bound["summary"] == "Composer edit");
    }
};

VESK_TEST_MAIN(TstVideoComposeWeb)
#include "tst_video_compose_web.moc"
