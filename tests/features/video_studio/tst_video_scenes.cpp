#include "base/async.h"
#include "fake_host.h"
#include "features/video_studio/video_scenes_page.h"
#include "features/video_studio/video_scenes_view_model.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

Json sceneClip(const char* id, double start, double sourceIn, double sourceOut,
    std::optional<double> speed = {}, const char* name = nullptr)
{
    Json clip { { "id", id }, { "assetId", "v1" }, { "start", start }, { "sourceIn", sourceIn },
        { "sourceOut", sourceOut } };
    if (speed)
        clip["speed"] = *speed;
    if (name)
        clip["metadata"] = Json { { "name", name } };
    return clip;
}

QList<qint64> startsOf(const Json& clips)
{
    QList<qint64> starts;
    for (const Json& clip : clips)
        starts << clip["start"].get<qint64>();
    return starts;
}

QStringList idsOf(const Json& clips)
{
    QStringList ids;
    for (const Json& clip : clips)
        ids << QString::fromStdString(clip["id"].get<std::string>());
    return ids;
}

Json scenesRecipe(Json clips, Json extraTracks = Json::array())
{
    Json tracks = Json::array({ Json { { "kind", "video" }, { "clips", std::move(clips) } } });
    for (const Json& track : extraTracks)
        tracks.push_back(track);
    return Json { { "schema", "videoCompositionV1" }, { "tracks", tracks } };
}

Json musicTrack()
{
    return Json { { "kind", "audio" },
        { "clips",
            Json::array({ Json { { "start", 0 }, { "gain", 0.8 }, { "metadata", { { "name", "Theme" } } } },
                Json { { "start", 0 } } }) } };
}

} // namespace

Q_DECLARE_METATYPE(Json)

// The scenes page: the running starts, the reorder rule, the clip sheet's
// checks and values as tables; the view model's load, save, build and
// back question on a fake host; the page's body per state.
class TstVideoScenes : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _signedIn;
    QHash<QString, Document> _documents;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    std::optional<bool>& _confirmAnswer = _presenter.confirmAnswer;
    QStringList _asked;
    int _pops = 0;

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
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return toast.title + u'|' + toast.message;
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        _presenter.onConfirm = [this](const FeaturePresenter::Confirm& request) {
            _asked << request.title + u'|' + request.body + u'|' + request.confirmLabel + u'|'
                    + request.cancelLabel;
        };
        s.dialogs.presenter = _presenter.presenter();
        s.pop = [this](QWidget*) { ++_pops; };
        return s;
    }

    void seed(std::optional<Json> recipe)
    {
        Document video;
        video.id = QStringLiteral("v1");
        video.fileName = QStringLiteral("Trip.mp4");
        video.fileType = QStringLiteral("video");
        video.documentUrl = _host.url("/v1.mp4").toString();
        if (recipe)
            video.metadata = Json { { "recipeFileId", "r1" } };
        _documents.insert("v1", video);
        Document recipeFile;
        recipeFile.id = QStringLiteral("r1");
        recipeFile.fileName = QStringLiteral("recipe.json");
        recipeFile.fileType = QStringLiteral("json");
        recipeFile.documentUrl = _host.url("/recipe.json").toString();
        _documents.insert("r1", recipeFile);
        Document saved = video;
        saved.id = QStringLiteral("v2");
        _documents.insert("v2", saved);
        _host.onReply("GET", "/v1.mp4", FakeReply::text(200, "video-bytes"));
        if (recipe)
            _host.onReply("GET", "/recipe.json", FakeReply::json(200, *recipe));
    }

    std::unique_ptr<VideoScenesViewModel> loaded()
    {
        auto vm = std::make_unique<VideoScenesViewModel>(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), QStringLiteral("c1") },
            services());
        runTask(vm->load());
        return vm;
    }

    const Json threeClips = Json::array({ sceneClip("a", 0, 0, 1000),
        sceneClip("b", 1000, 0, 2000, 2.0, "Beach"), sceneClip("c", 2000, 500, 1500) });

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
        _asked.clear();
        _confirmAnswer = std::nullopt;
        _pops = 0;
    }

    void runningStarts_data()
    {
        QTest::addColumn<Json>("clips");
        QTest::addColumn<QList<qint64>>("starts");
        QTest::newRow("speed halves the first clip")
            << Json::array({ sceneClip("a", 7, 0, 4000, 2.0), sceneClip("b", 9999, 1000, 3000, 1.0) })
            << QList<qint64> { 0, 2000 };
        QTest::newRow("an empty span adds nothing")
            << Json::array({ sceneClip("a", 0, 3000, 3000), sceneClip("b", 0, 0, 500) })
            << QList<qint64> { 0, 0 };
        QTest::newRow("speed 0 adds the whole span")
            << Json::array({ sceneClip("a", 0, 0, 1200, 0.0), sceneClip("b", 0, 0, 500) })
            << QList<qint64> { 0, 1200 };
        QTest::newRow("thirds round halves away from zero")
            << Json::array({ sceneClip("a", 0, 0, 1001, 2.0), sceneClip("b", 0, 0, 10) })
            << QList<qint64> { 0, 501 };
        QTest::newRow("fractional times are truncated")
            << Json::array({ sceneClip("a", 0, 0.9, 1000.9), sceneClip("b", 0, 0, 10) })
            << QList<qint64> { 0, 1000 };
    }
    void runningStarts()
    {
        QFETCH(Json, clips);
        QFETCH(QList<qint64>, starts);
        video_scenes::recomputeStarts(clips);
        QCOMPARE(startsOf(clips), starts);
    }

    void reorderRule_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first to the end") << 0 << 3 << QStringList { "b", "c", "a" };
        QTest::newRow("last to the top") << 2 << 0 << QStringList { "c", "a", "b" };
        QTest::newRow("first before the last") << 0 << 2 << QStringList { "b", "a", "c" };
        QTest::newRow("out of range changes nothing") << 3 << 0 << QStringList { "a", "b", "c" };
    }
    void reorderRule()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        Json clips = threeClips;
        video_scenes::moveClip(clips, from, to);
        QCOMPARE(idsOf(clips), order);
    }

    void clipTimeChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("under a tenth") << "1.0"
                                       << "1.05"
                                       << "End must be after start.";
        QTest::newRow("negative start") << "-1"
                                        << "2"
                                        << "Start can't be negative.";
        QTest::newRow("empty field") << ""
                                     << "2"
                                     << "Enter valid numbers for start and end.";
        QTest::newRow("not a number") << "1"
                                      << "two"
                                      << "Enter valid numbers for start and end.";
        QTest::newRow("a tenth") << "1.0"
                                 << "1.1"
                                 << "";
        QTest::newRow("end before start") << "3"
                                          << "2"
                                          << "End must be after start.";
    }
    void clipTimeChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QCOMPARE(video_scenes::validateClipTimes(start, end).value_or(QString()), message);
    }

    // The sheet works in tenths of a second and stores what it shows; the
    // speed is kept as stored until the slider moves, the volume clamped.
    void clipSheetValues()
    {
        Json clip = sceneClip("a", 0, 2550, 4000, 1.2345);
        clip["gain"] = 12.0;
        clip["keep"] = "me";
        const video_scenes::ClipEdit edit = video_scenes::clipEditFor(clip);
        QCOMPARE(edit.startText, QStringLiteral("2.5"));
        QCOMPARE(edit.endText, QStringLiteral("4.0"));
        QCOMPARE(edit.volume, 10.0);
        const Json done = video_scenes::applyClipEdit(clip, edit);
        QCOMPARE(done["sourceIn"].get<qint64>(), 2500);
        QCOMPARE(done["sourceOut"].get<qint64>(), 4000);
        QCOMPARE(done["speed"].get<double>(), 1.23);
        QCOMPARE(done["gain"].get<double>(), 10.0);
        QVERIFY(done["keep"] == "me");
        QCOMPARE(video_scenes::speedLabel(video_scenes::sliderToSpeed(10)), QStringLiteral("Speed  1.00×"));
        QCOMPARE(video_scenes::volumeLabel(video_scenes::sliderToVolume(15)), QStringLiteral("Volume  150%"));
        QCOMPARE(video_scenes::speedToSlider(3.0), 30);
        QCOMPARE(video_scenes::volumeToSlider(0.8), 8);
    }

    void rowTexts()
    {
        QCOMPARE(video_scenes::clipTitle(sceneClip("a", 0, 0, 1), 0), QStringLiteral("Clip 1"));
        QCOMPARE(video_scenes::clipTitle(sceneClip("a", 0, 0, 1, {}, "Beach"), 3), QStringLiteral("Beach"));
        QCOMPARE(video_scenes::sourceLengthText(sceneClip("a", 0, 500, 4000, 2.0)), QStringLiteral("3.5s"));
        QCOMPARE(video_scenes::sourceLengthText(sceneClip("a", 0, 4000, 500)), QStringLiteral("0.0s"));
        QCOMPARE(video_scenes::speedChipText(sceneClip("a", 0, 0, 1, 2.0)), QStringLiteral("2.00×"));
        QVERIFY(!video_scenes::speedChipText(sceneClip("a", 0, 0, 1, 1.0005)));
    }

    // What a load shows: no recipe, a recipe the page cannot edit (music
    // and Build only), an editable one (rows; Save waits for a change).
    void loadingTheRecipe()
    {
        seed(std::nullopt);
        auto none = loaded();
        QVERIFY(none->recipe().isSettled() && !none->state().hasComposition);
        QVERIFY(!none->state().canBuild());

        Json twoTracks
            = scenesRecipe(threeClips, Json::array({ musicTrack(), Json { { "kind", "video" } } }));
        _host.onReply("GET", "/recipe.json", FakeReply::json(200, twoTracks));
        seed(twoTracks);
        auto locked = loaded();
        QVERIFY(locked->state().hasComposition && !locked->state().editable);
        QVERIFY(locked->state().rows.isEmpty());
        QCOMPARE(
            locked->state().music, (QList<VideoMusicRow> { { "Theme", "80%" }, { "Music track", "100%" } }));
        QVERIFY(locked->state().canBuild() && !locked->state().canSave());

        seed(scenesRecipe(threeClips, Json::array({ musicTrack() })));
        auto vm = loaded();
        QVERIFY(vm->state().editable);
        QCOMPARE(vm->state().rows.size(), 3);
        QCOMPARE(vm->state().rows[1],
            (VideoSceneRow { "b", "Beach", "2.0s", std::optional<QString>(QStringLiteral("2.00×")) }));
        QVERIFY(!vm->state().canSave());
        vm->reorder(0, 3);
        QVERIFY(vm->state().canSave());
        const Json clips = (*vm->composition())["tracks"][0]["clips"];
        QCOMPARE(idsOf(clips), (QStringList { "b", "c", "a" }));
        QCOMPARE(startsOf(clips), (QList<qint64> { 0, 1000, 2000 }));
        // The music clips keep their starts.
        QVERIFY((*vm->composition())["tracks"][1]["clips"][0]["start"] == 0);

        _documents.remove("v1");
        auto failed = loaded();
        QCOMPARE(failed->recipe().error(), QStringLiteral("Couldn't find that video."));
    }

    // Save binds the edited recipe to the current bytes as a "Scene edit"
    // version and starts the next save from it; a failed save keeps the
    // edits.
    void savingTheScenes()
    {
        const Json recipe = scenesRecipe(threeClips);
        seed(recipe);
        _host.onSequence("POST", "/documents/:id/derived-video-version",
            { FakeReply::json(500, Json { { "message", "no" } }),
                FakeReply::json(200,
                    Json { { "boundArtifact",
                               { { "artifactId", "v2" }, { "kind", "video" }, { "fileName", "Trip.mp4" } } },
                        { "recipeFileId", "r2" } }) });
        _host.onJson("DELETE", "/upload/:id", 200, Json::object());
        auto vm = loaded();
        vm->reorder(2, 0);
        runTask(vm->save());
        QVERIFY(vm->state().dirty);
        QCOMPARE(_toasts.size(), 1);
        QVERIFY(_toasts.first().startsWith(u"Could not save|"));
        QCOMPARE(vm->documentId(), QStringLiteral("v1"));

        runTask(vm->save());
        QCOMPARE(_toasts.last(), QStringLiteral("Saved|"));
        QVERIFY(!vm->state().dirty && !vm->state().saving());
        QCOMPARE(vm->documentId(), QStringLiteral("v2"));
        const FakeRequest bind = _host.lastRequest("POST", "/documents/:id/derived-video-version");
        QCOMPARE(bind.rawPath, QStringLiteral("/documents/v1/derived-video-version"));
        QCOMPARE(idsOf(bind.json()["recipeJson"]["tracks"][0]["clips"]), (QStringList { "c", "a", "b" }));
        QVERIFY(bind.json()["summary"] == "Scene edit");
        // Nothing to save until the next change.
        runTask(vm->save());
        QCOMPARE(_host.count("POST", "/documents/:id/derived-video-version"), 2);
    }

    // Leaving: clean leaves at once; dirty asks, and only Discard leaves.
    void leavingWithChanges_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("clean") << false << std::optional<bool>() << true;
        QTest::newRow("discard") << true << std::optional<bool>(true) << true;
        QTest::newRow("keep editing") << true << std::optional<bool>(false) << false;
        QTest::newRow("dismissed") << true << std::optional<bool>() << false;
    }
    void leavingWithChanges()
    {
        QFETCH(bool, dirty);
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, leaves);
        seed(scenesRecipe(threeClips));
        auto vm = loaded();
        if (dirty)
            vm->reorder(0, 2);
        _confirmAnswer = answer;
        QCOMPARE(runTask(vm->handleBack()), leaves);
        QCOMPARE(_asked.size(), dirty ? 1 : 0);
        if (dirty)
            QCOMPARE(_asked.first(),
                QStringLiteral("Discard your changes?|You'll lose the reordering and trims you "
                               "made.|Discard|Keep editing"));
    }

    // The page: rows for an editable recipe, the bottom bar's buttons by
    // state, a drop that reorders, and a build that closes the page.
    void thePage()
    {
        const Json recipe = scenesRecipe(threeClips);
        seed(recipe);
        _host.onSequence("POST", "/documents/:id/derived-video-version",
            { FakeReply::json(200,
                  Json { { "boundArtifact",
                             { { "artifactId", "b1" }, { "kind", "video" }, { "fileName", "T.mp4" } } },
                      { "recipeFileId", "r2" } }),
                FakeReply::json(200,
                    Json { { "boundArtifact",
                               { { "artifactId", "b2" }, { "kind", "video" }, { "fileName", "T.mp4" } } },
                        { "recipeFileId", "r3" } }) });
        _host.onJson("POST", "/render/jobs", 200, Json { { "jobId", "j1" } });
        _host.onJson(
            "GET", "/render/jobs/:id", 200, Json { { "status", "SUCCEEDED" }, { "outputFileId", "o1" } });
        VideoScenesPage page(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), std::nullopt }, services());
        page.resize(800, 700);
        page.show();
        QTRY_COMPARE(page.rowWidgets().size(), 3);
        QVERIFY(page.saveButton()->isVisible() && !page.saveButton()->isEnabled());
        QVERIFY(page.buildButton()->isEnabled());
        QTRY_VERIFY(page.rowWidgets().last()->geometry().bottom() > 0);
        const int below = page.rowWidgets().last()->geometry().bottom() + 5;
        QCOMPARE(page.dropPositionAt(below), 3);
        QCOMPARE(page.dropPositionAt(page.rowWidgets().first()->geometry().top() + 1), 0);
        page.dropRow(0, 3);
        QVERIFY(page.saveButton()->isEnabled());
        QCOMPARE(page.rowWidgets().last()->objectName(), QStringLiteral("sceneRow_a"));

        Q_EMIT page.buildButton()->activated();
        QTRY_COMPARE(_pops, 1);
        QCOMPARE(_toasts, QStringList { "Video built|" });
        QCOMPARE(page.viewModel()->documentId(), QStringLiteral("b2"));
    }

    // A reorder moves the rows the page has: the same widgets in the new
    // order, the focused one keeping the focus and the list its scroll.
    void reorderKeepsTheRows()
    {
        seed(scenesRecipe(threeClips));
        VideoScenesPage page(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), std::nullopt }, services());
        page.resize(800, 180);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(page.rowWidgets().size(), 3);
        const QList<QWidget*> before = page.rowWidgets();
        auto* scroll = page.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const int scrolled = scroll->verticalScrollBar()->value();
        before.first()->setFocus(Qt::TabFocusReason);
        QVERIFY(before.first()->hasFocus());

        page.dropRow(0, 3);
        QApplication::processEvents();
        const QList<QWidget*> after = page.rowWidgets();
        QCOMPARE(after, (QList<QWidget*> { before.at(1), before.at(2), before.at(0) }));
        QCOMPARE(after.last()->objectName(), QStringLiteral("sceneRow_a"));
        QVERIFY(before.first()->hasFocus());
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
    }

    // Without a recipe there is a card and no bottom bar.
    void thePageWithoutARecipe()
    {
        seed(std::nullopt);
        VideoScenesPage page(
            VideoComposePageArgs { QStringLiteral("v1"), QStringLiteral("Trip"), std::nullopt }, services());
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->recipe().isSettled());
        QVERIFY(!page.buildButton()->isVisible());
        QVERIFY(page.rowWidgets().isEmpty());
    }
};

VESK_TEST_MAIN(TstVideoScenes)
#include "tst_video_scenes.moc"
