#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/fake_video_tools.h"
#include "data/artifacts/media_artifacts.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The staged copies of one edit mode lying in the temporary folder.
QStringList stagedCopies(const QString& prefix)
{
    return QDir::temp().entryList({ prefix + QLatin1Char('*') }, QDir::Files);
}

struct MediaKind {
    DocumentFormat format;
    const char* path;
    const char* stagePrefix;
    QString toolsMissing;
};

MediaKind mediaKind(const QString& name)
{
    if (name == QLatin1String("video"))
        return { DocumentFormat::video, "/clip.mp4", "nuvoro_edit_",
            QStringLiteral("This computer isn't set up to edit videos yet.") };
    return { DocumentFormat::audio, "/note.mp3", "nuvoro_audio_src_",
        QStringLiteral("This computer isn't set up to edit audio yet.") };
}

} // namespace

// The panel's parts behind the controller: each test makes its own
// controller, with the fake video tools and a loopback host.
class TstArtifactPanelParts : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<FakeVideoTools> _fakeTools;
    std::unique_ptr<ArtifactPanelController> _panel;

    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

    void openMedia(const MediaKind& kind)
    {
        ArtifactOpenRequest request { foreign(kind.path), QStringLiteral("media"), kind.format,
            QStringLiteral("m1") };
        runTask(_panel->openFromUrl(request));
        QVERIFY(_panel->current());
    }
    QCoro::Task<> enter(DocumentFormat format)
    {
        return format == DocumentFormat::video ? _panel->mediaEditing().enterVideoEditMode()
                                               : _panel->mediaEditing().enterAudioEditMode();
    }
    bool preparing(DocumentFormat format) const
    {
        return format == DocumentFormat::video ? _panel->isPreparingVideoEdit()
                                               : _panel->isPreparingAudioEdit();
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _fakeTools = std::make_unique<FakeVideoTools>();
        _panel = std::make_unique<ArtifactPanelController>(
            ArtifactPanelController::Uploader(), _fakeTools.get());
        _panel->setIOForTesting(ArtifactIO(_f->client.get()));
        _f->api.onJson("GET", "/documents/:id", 404, Json { { "message", "not found" } });
        _f->foreign.onReply("GET", "/clip.mp4", FakeReply::text(200, "video-bytes", "video/mp4"));
        _f->foreign.onReply("GET", "/note.mp3", FakeReply::text(200, "audio-bytes", "audio/mpeg"));
    }
    void cleanup()
    {
        _panel.reset();
        _fakeTools.reset();
        // The staged files' delayed removal runs before the next test.
        QTest::qWait(int(artifact_panel::stagedFileDeleteDelay.count()) + 50);
        _f.reset();
    }

    // Video and audio share one preparation: both raise their own flag
    // while the tools probe the staged copy, and both end with their
    // editable artifact in the same item.
    void bothModesGoThroughOnePreparation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("video") << QStringLiteral("video");
        QTest::newRow("audio") << QStringLiteral("audio");
    }
    void bothModesGoThroughOnePreparation()
    {
        QFETCH(QString, kind);
        const MediaKind media = mediaKind(kind);
        openMedia(media);
        const QString itemId = _panel->current()->id;
        const int generation = _panel->generation();
        bool preparingDuringProbe = false;
        QString stagedDuringProbe;
        _fakeTools->duringProbe = [&] {
            preparingDuringProbe = preparing(media.format);
            stagedDuringProbe = _fakeTools->probedPaths.last();
        };
        runTask(enter(media.format));
        QVERIFY(preparingDuringProbe);
        QVERIFY(!preparing(media.format));
        QCOMPARE(_panel->loadError(), std::nullopt);
        QCOMPARE(_panel->current()->id, itemId);
        QCOMPARE(_panel->generation(), generation);
        QCOMPARE(_panel->current()->formatHint, media.format);
        QVERIFY(QFileInfo(stagedDuringProbe).fileName().startsWith(QLatin1String(media.stagePrefix)));
        QCOMPARE(
            _fakeTools->probedBytes, media.format == DocumentFormat::video ? "video-bytes" : "audio-bytes");
        Artifact* editable = _panel->current()->artifact;
        if (media.format == DocumentFormat::video) {
            QVERIFY(qobject_cast<EditableVideoArtifact*>(editable));
            _panel->exitVideoEditMode();
        } else {
            QVERIFY(qobject_cast<EditableAudioArtifact*>(editable));
            _panel->close();
        }
        QTRY_VERIFY(!QFile::exists(stagedDuringProbe));
    }

    // Whichever step of the preparation fails, the mode is not entered:
    // the same player stays in the same item, the flag is down, the panel
    // says why and no staged copy is left behind.
    void aFailedPreparationLeavesNoHalfEnteredMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        for (const QString& kind : { QStringLiteral("video"), QStringLiteral("audio") }) {
            for (const char* failure :
                { "no tools handed in", "tools not found", "download refused", "probe fails" })
                QTest::newRow(qPrintable(kind + QStringLiteral(": ") + QLatin1String(failure)))
                    << kind << QString::fromLatin1(failure);
        }
    }
    void aFailedPreparationLeavesNoHalfEnteredMode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        const MediaKind media = mediaKind(kind);
        std::optional<QString> expected;
        if (failure == QLatin1String("no tools handed in")) {
            _panel->setVideoTools(nullptr);
            expected = media.toolsMissing;
        } else if (failure == QLatin1String("tools not found")) {
            _fakeTools->available = false;
            expected = media.toolsMissing;
        } else if (failure == QLatin1String("probe fails")) {
            _fakeTools->probeFailure = QStringLiteral("Couldn't read that file.");
            expected = _fakeTools->probeFailure;
        }
        openMedia(media);
        if (failure == QLatin1String("download refused"))
            _f->foreign.onReply("GET", media.path, FakeReply::text(404, "gone", "text/plain"));
        const QStringList stagedBefore = stagedCopies(QLatin1String(media.stagePrefix));
        const QString itemId = _panel->current()->id;
        const int generation = _panel->generation();
        QPointer<Artifact> player = _panel->current()->artifact;

        runTask(enter(media.format));

        QVERIFY(!preparing(media.format));
        QVERIFY(_panel->loadError());
        if (expected)
            QCOMPARE(_panel->loadError(), expected);
        QCOMPARE(_panel->current()->id, itemId);
        QCOMPARE(_panel->generation(), generation);
        QCOMPARE(_panel->current()->artifact, player);
        QVERIFY(media.format == DocumentFormat::video ? bool(qobject_cast<VideoArtifact*>(player.data()))
                                                      : bool(qobject_cast<AudioArtifact*>(player.data())));
        QCOMPARE(stagedCopies(QLatin1String(media.stagePrefix)), stagedBefore);

        // A later attempt starts afresh once the cause is gone.
        _panel->setVideoTools(_fakeTools.get());
        _fakeTools->available = true;
        _fakeTools->probeFailure.reset();
        _f->foreign.onReply("GET", media.path, FakeReply::text(200, "media-bytes", "video/mp4"));
        runTask(enter(media.format));
        QCOMPARE(_panel->loadError(), std::nullopt);
        QVERIFY(qobject_cast<EditableArtifact*>(_panel->current()->artifact.data()));
        if (media.format == DocumentFormat::video)
            _panel->exitVideoEditMode();
        else
            _panel->close();
    }

    // Two controllers share nothing: what one opens, binds or is told
    // stays in it.
    void controllersAreIndependent()
    {
        ArtifactPanelController other;
        QSignalSpy otherChanged(&other, &ArtifactPanelController::changed);
        QSignalSpy otherCollapse(&other, &ArtifactPanelController::middleColumnCollapseRequested);
        _panel->openFromBytes("a,b\n1,2\n", QStringLiteral("t.csv"));
        _panel->setActiveConversation(QStringLiteral("c1"));
        _panel->hydrateBindings(QStringLiteral("c1"), { BoundArtifact {} });
        _panel->bumpConversationArtifactsRefresh(QStringLiteral("c1"));
        // What the calls posted runs: the other panel hears none of it.
        QCoreApplication::processEvents();
        QVERIFY(_panel->isShown());
        QVERIFY(!other.isShown());
        QCOMPARE(other.generation(), 0);
        QCOMPARE(other.activeConversationId(), std::nullopt);
        QVERIFY(other.boundFor(QStringLiteral("c1")).isEmpty());
        QCOMPARE(other.conversationArtifactsRefresh(), 0);
        QCOMPARE(otherChanged.count(), 0);
        QCOMPARE(otherCollapse.count(), 0);
    }

    // Without an upload handed in, copies fail with a message and leave no
    // temporary file; the edit session's part reaches the open buffer.
    void savingACopyWithoutAnUploadSaysSo()
    {
        _panel->openFromBytes("a,b\n1,2\n", QStringLiteral("plan.csv"));
        const QStringList before = QDir::temp().entryList({ QStringLiteral("saveasnew_*") }, QDir::Files);
        bool failed = false;
        try {
            runTask(_panel->documentEditing().saveAsNewDocument());
        } catch (const ArtifactIOError& error) {
            failed = true;
            QCOMPARE(error.message(), QStringLiteral("Uploading files is not available here."));
        }
        QVERIFY(failed);
        QCOMPARE(QDir::temp().entryList({ QStringLiteral("saveasnew_*") }, QDir::Files), before);
    }
};

VESK_TEST_MAIN(TstArtifactPanelParts)
#include "tst_artifact_panel_parts.moc"
