#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/fake_video_tools.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/video_tools_manager.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/media_edit_view.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/video_tools_setup.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/primary_button.h"
#include "viewer_test_util.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QFile>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

// Plays nothing; remembers what it was asked to open.
class SilentPlayer : public MediaPlayerController {
public:
    explicit SilentPlayer(QObject* parent)
        : MediaPlayerController(parent)
    {
        made << this;
    }
    void open(const QString& url) override { opened << url; }
    void play() override { playing = true; }
    void pause() override
    {
        playing = false;
        ++pauses;
    }
    bool isPlaying() const override { return playing; }
    qint64 positionMs() const override { return 0; }
    qint64 durationMs() const override { return 0; }
    void seek(qint64) override { }
    void setRate(double) override { }
    void setVolume(double) override { }
    double aspectRatio() const override { return 16.0 / 9.0; }
    bool playing = false;
    int pauses = 0;
    static inline QStringList opened;
    static inline QList<QPointer<SilentPlayer>> made;
};

template<typename T> T* currentAs()
{
    const auto& current = testPanel().current();
    return current ? qobject_cast<T*>(current->artifact.data()) : nullptr;
}

enum class Opened { video, audio, csv, videoBeingEdited };

} // namespace

Q_DECLARE_METATYPE(Opened)

class TstMediaEditEntries : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<FakeVideoToolsScope> _tools;
    std::unique_ptr<ViewerWindow> _window;

    ArtifactPanelController& panel() { return testPanel(); }
    FakeVideoTools& tools() { return _tools->tools; }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

    void openMedia(const char* path, DocumentFormat format)
    {
        ArtifactOpenRequest request { foreign(path), QString::fromLatin1(path).mid(1), format,
            QStringLiteral("v1") };
        request.openedFromConversationId = QStringLiteral("c1");
        runTask(panel().openFromUrl(request));
    }
    // Builds what the panel would put in its header's leading place.
    VideoEditHeaderAction* headerAction()
    {
        QWidget* widget = artifact_viewers::createMediaEditHeaderActions(panel(), _window.get());
        auto* action = qobject_cast<VideoEditHeaderAction*>(widget);
        if (widget && !action)
            delete widget;
        return action;
    }
    template<typename T> T* body()
    {
        QWidget* widget = artifact_viewers::createMediaEditView(panel(), _window.get());
        if (!widget)
            widget = artifact_viewers::createViewer(panel(), _window.get());
        if (widget) {
            _window->layout()->addWidget(widget);
            widget->show();
        }
        return qobject_cast<T*>(widget);
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _tools = std::make_unique<FakeVideoToolsScope>();
        testPanel().setVideoTools(&_tools->tools);
        SilentPlayer::opened.clear();
        SilentPlayer::made.clear();
        media_players::setFactory(
            [](bool, QObject* parent) -> MediaPlayerController* { return new SilentPlayer(parent); });
        panel().setIOForTesting(ArtifactIO(_f->client.get()));
        panel().resetForTesting();
        _f->api.onJson("GET", "/documents/:id", 200,
            Json { { "success", true },
                { "data",
                    { { "id", "v1" }, { "fileName", "v.mp4" }, { "createdAt", "2026-01-01T00:00:00Z" } } } });
        // Slow enough that the busy states can be seen.
        _f->foreign.onReply("GET", "/v.mp4", FakeReply::text(200, "video-bytes", "video/mp4").after(150));
        _f->foreign.onReply("GET", "/a.mp3", FakeReply::text(200, "audio-bytes", "audio/mpeg").after(150));
        _window = std::make_unique<ViewerWindow>();
        new QVBoxLayout(_window.get());
    }
    void cleanup()
    {
        panel().exitVideoEditMode();
        if (auto* audio = currentAs<EditableAudioArtifact>())
            QFile::remove(audio->sourcePath());
        _window.reset();
        panel().resetForTesting();
        panel().setIOForTesting(std::nullopt);
        panel().setUploaderForTesting({});
        // The staged files' delayed removal runs before the next test.
        QTest::qWait(int(ArtifactPanelController::stagedFileDeleteDelay.count()) + 50);
        media_players::setFactory({});
        testPanel().setVideoTools(nullptr);
        _tools.reset();
        _f.reset();
    }

    void editVideoIsOfferedOnlyForAPlayingVideo_data()
    {
        QTest::addColumn<Opened>("opened");
        QTest::addColumn<bool>("offered");
        QTest::newRow("video") << Opened::video << true;
        QTest::newRow("audio") << Opened::audio << false;
        QTest::newRow("csv") << Opened::csv << false;
        QTest::newRow("video being edited") << Opened::videoBeingEdited << false;
    }
    void editVideoIsOfferedOnlyForAPlayingVideo()
    {
        QFETCH(Opened, opened);
        QFETCH(bool, offered);
        if (opened == Opened::audio)
            openMedia("/a.mp3", DocumentFormat::audio);
        else if (opened == Opened::csv)
            panel().openFromBytes("a,b\n1,2\n", QStringLiteral("t.csv"));
        else
            openMedia("/v.mp4", DocumentFormat::video);
        if (opened == Opened::videoBeingEdited) {
            runTask(panel().enterVideoEditMode());
            QVERIFY(currentAs<EditableVideoArtifact>());
        }
        VideoEditHeaderAction* action = headerAction();
        QCOMPARE(action != nullptr, offered);
        if (action)
            QCOMPARE(action->button()->toolTip(), QStringLiteral("Edit video"));
    }

    // The header's button opens the staged copy in the panel; Done plays
    // the original again.
    void editVideoFromTheHeaderAndBack()
    {
        openMedia("/v.mp4", DocumentFormat::video);
        VideoEditHeaderAction* action = headerAction();
        QVERIFY(action);
        QVERIFY(!action->button()->isHidden());
        clickOn(action->button());
        QTRY_VERIFY(action->button()->isHidden()); // the spinner while the copy is staged
        QTRY_VERIFY(currentAs<EditableVideoArtifact>());
        QTRY_VERIFY(!action->button()->isHidden());
        QCOMPARE(tools().probedPaths.size(), 1);

        auto* editable = currentAs<EditableVideoArtifact>();
        auto* view = body<MediaEditView>();
        QVERIFY(view);
        const QString staged = QUrl::fromLocalFile(editable->sourcePath()).toString();
        QCOMPARE(view->previewUrl(), staged);
        QVERIFY(SilentPlayer::opened.contains(staged));
        QVERIFY(view->saveButton()->isHidden()); // no edit yet
        // Hiding the panel pauses the copy.
        QPointer<SilentPlayer> copyPlayer = SilentPlayer::made.last();
        Q_EMIT copyPlayer->ready();
        panel().toggleVisibility();
        QTRY_COMPARE(copyPlayer->pauses, 1);
        panel().toggleVisibility();

        VideoEditParams turned;
        turned.quarterTurns = 1;
        editable->update(turned);
        QTRY_VERIFY(!view->saveButton()->isHidden());

        const QString stagedPath = editable->sourcePath();
        clickOn(view->doneButton());
        auto* video = currentAs<VideoArtifact>();
        QVERIFY(video);
        QCOMPARE(video->url(), foreign("/v.mp4"));
        QVERIFY(!artifact_viewers::createMediaEditView(panel(), _window.get()));
        QVERIFY(body<MediaArtifactView>());
        QTRY_VERIFY(!QFile::exists(stagedPath));
    }

    // "Edit video" and the panel's "Open the editor" push the full-screen
    // editor over the panel's own editable video.
    void theEditorRouteCarriesThePanelsEditableVideo()
    {
        ViewerEnvironmentGuard environment;
        openMedia("/v.mp4", DocumentFormat::video);
        VideoEditHeaderAction* action = headerAction();
        QVERIFY(action);
        clickOn(action->button());
        QTRY_COMPARE(environment.env->events, QStringList { "route:/documents/video/v1/editor" });
        auto* editable = currentAs<EditableVideoArtifact>();
        QVERIFY(editable);
        const auto* args = environment.env->lastRouteExtra.get<VideoEditorPageArgs>();
        QVERIFY(args);
        QCOMPARE(args->video.data(), editable);
        QCOMPARE(args->title, QStringLiteral("v.mp4"));
        QCOMPARE(args->backendArtifactId, QStringLiteral("v1"));
        QCOMPARE(args->conversationId, QStringLiteral("c1"));
        QTRY_VERIFY(NetFixture::fileLog().contains("[VIDEO_EDIT] push studio fileId=v1"));

        environment.env->events.clear();
        auto* view = body<MediaEditView>();
        QVERIFY(view && view->openEditorButton());
        QVERIFY(!view->missingMusicLabel());
        clickOn(view->openEditorButton());
        QCOMPARE(environment.env->events, QStringList { "route:/documents/video/v1/editor" });
        QCOMPARE(environment.env->lastRouteExtra.get<VideoEditorPageArgs>()->video.data(), editable);

        // Nothing to edit, nothing pushed.
        panel().exitVideoEditMode();
        environment.env->events.clear();
        QVERIFY(!artifact_viewers::openVideoEditor(panel()));
        QVERIFY(environment.env->events.isEmpty());
    }

    // Without the local video tools the press offers their download; "Not
    // now" changes nothing and the video keeps playing.
    void withoutVideoToolsTheVideoKeepsPlaying()
    {
        tools().available = false;
        // The dialog asks the download's size of a loopback host (no manifest there).
        VideoToolsManager::instance().setManifestUrlForTesting(foreign("/video-tools/linux-x64/latest.json"));
        openMedia("/v.mp4", DocumentFormat::video);
        VideoEditHeaderAction* action = headerAction();
        clickOn(action->button());
        VideoToolsSetupCard* setup = nullptr;
        QTRY_VERIFY((setup = _window->findChild<VideoToolsSetupCard*>()));
        QCOMPARE(setup->secondaryButton()->text(), QStringLiteral("Not now"));
        setup->secondaryButton()->activated();
        QTRY_VERIFY(!_window->findChild<VideoToolsSetupCard*>());
        QCOMPARE(panel().loadError(), std::nullopt);
        QVERIFY(!action->isBusy());
        QVERIFY(currentAs<VideoArtifact>());
        QVERIFY(body<MediaArtifactView>()); // the video keeps playing
        VideoToolsManager::instance().setManifestUrlForTesting({});
    }

    // The audio "Edit" offers the same download; "Not now" keeps the
    // audio playing, and once the tools are there it opens the editor.
    void audioEditOffersTheVideoTools()
    {
        tools().available = false;
        VideoToolsManager::instance().setManifestUrlForTesting(foreign("/video-tools/linux-x64/latest.json"));
        openMedia("/a.mp3", DocumentFormat::audio);
        auto* player = body<MediaArtifactView>();
        QVERIFY(player && player->editButton());
        TextActionButton* edit = player->editButton()->button();
        clickOn(edit);
        VideoToolsSetupCard* setup = nullptr;
        QTRY_VERIFY((setup = _window->findChild<VideoToolsSetupCard*>()));
        clickOn(edit); // a second press while asked opens nothing more
        QCOMPARE(_window->findChildren<VideoToolsSetupCard*>().size(), 1);
        setup->secondaryButton()->activated();
        QTRY_VERIFY(!_window->findChild<VideoToolsSetupCard*>());
        QCOMPARE(panel().loadError(), std::nullopt);
        QVERIFY(currentAs<AudioArtifact>());
        QVERIFY(tools().probedPaths.isEmpty());

        tools().available = true;
        clickOn(edit);
        QTRY_VERIFY(currentAs<EditableAudioArtifact>());
        QVERIFY(!_window->findChild<VideoToolsSetupCard*>());
        VideoToolsManager::instance().setManifestUrlForTesting({});
    }

    void savingTheEditAsANewVersion_data()
    {
        QTest::addColumn<int>("bindStatus");
        QTest::newRow("bound") << 200;
        QTest::newRow("refused") << 500;
    }
    void savingTheEditAsANewVersion()
    {
        QFETCH(int, bindStatus);
        panel().setUploaderForTesting([](Attachment attachment) -> QCoro::Task<Attachment> {
            Attachment result = attachment;
            result.id = QStringLiteral("up1");
            result.uploadStatus = UploadStatus::success;
            co_return result;
        });
        const Json bound { { "artifactId", "v9" }, { "kind", "video" }, { "fileName", "Trip.mp4" },
            { "role", "DERIVED" }, { "downloadUrl", json::toStd(foreign("/v9.mp4")) } };
        if (bindStatus == 200)
            _f->api.onJson(
                "POST", "/documents/:id/derived-video-version", 200, Json { { "boundArtifact", bound } });
        else
            _f->api.onJson(
                "POST", "/documents/:id/derived-video-version", bindStatus, Json { { "message", "Nope." } });
        _f->api.onJson("DELETE", "/upload/:id", 200, Json::object());
        tools().renderDelayMs = 150;

        openMedia("/v.mp4", DocumentFormat::video);
        runTask(panel().enterVideoEditMode());
        QPointer<EditableVideoArtifact> editable = currentAs<EditableVideoArtifact>();
        VideoEditParams turned;
        turned.quarterTurns = 1;
        editable->update(turned);
        QPointer<MediaEditView> view = body<MediaEditView>();
        QVERIFY(view);
        clickOn(view->saveButton());
        QCOMPARE(view->saveButton()->text(), QStringLiteral("Saving…"));
        QVERIFY(!view->saveButton()->isEnabled());
        QVERIFY(!view->doneButton()->isEnabled());
        QTRY_VERIFY(!view->isSaving());

        if (bindStatus == 200) {
            QCOMPARE(panel().current()->backendArtifactId, QStringLiteral("v9"));
            QCOMPARE(currentAs<VideoArtifact>()->url(), foreign("/v9.mp4"));
            QVERIFY(!artifact_viewers::createMediaEditView(panel(), _window.get()));
            return;
        }
        // Refused: the edit stays open and can be saved again.
        QCOMPARE(currentAs<EditableVideoArtifact>(), editable.data());
        QVERIFY2(view->errorText().contains(QStringLiteral("Nope.")), qPrintable(view->errorText()));
        QCOMPARE(view->saveButton()->text(), QStringLiteral("Save as new version"));
        QVERIFY(view->saveButton()->isEnabled());
        QVERIFY(view->doneButton()->isEnabled());
    }

    void editAudioFromItsPlayerAndBack()
    {
        openMedia("/a.mp3", DocumentFormat::audio);
        auto* player = body<MediaArtifactView>();
        QVERIFY(player && player->editButton());
        Q_EMIT SilentPlayer::made.last()->ready();
        QVERIFY(player->editButton()->isVisible());
        TextActionButton* edit = player->editButton()->button();
        QCOMPARE(edit->text(), QStringLiteral("Edit"));
        clickOn(edit);
        QTRY_COMPARE(edit->text(), QStringLiteral("Opening…"));
        QVERIFY(!edit->isEnabled());
        clickOn(edit);
        QTRY_VERIFY(currentAs<EditableAudioArtifact>());
        QCOMPARE(tools().probedPaths.size(), 1);

        auto* view = body<MediaEditView>();
        QVERIFY(view);
        QVERIFY(!view->saveButton());
        QVERIFY(!view->player()->editButton()); // no "Edit" on the copy
        QCOMPARE(view->previewUrl(),
            QUrl::fromLocalFile(currentAs<EditableAudioArtifact>()->sourcePath()).toString());
        const QString staged = currentAs<EditableAudioArtifact>()->sourcePath();

        clickOn(view->doneButton());
        QTRY_VERIFY(currentAs<AudioArtifact>());
        QCOMPARE(currentAs<AudioArtifact>()->url(), foreign("/a.mp3"));
        QCOMPARE(panel().current()->backendArtifactId, QStringLiteral("v1"));
        QCOMPARE(panel().current()->openedFromConversationId, QStringLiteral("c1"));
        QFile::remove(staged);
    }
};

VESK_TEST_MAIN(TstMediaEditEntries)
#include "tst_media_edit_entries.moc"
