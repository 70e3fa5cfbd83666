#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/video_tools_manager.h"
#include "fake_host.h"
#include "platform/memory_preferences_store.h"
#include "test_environment.h"
#include "ui/artifact_viewers/video_tools_setup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kTool = "#!/bin/sh\nexit 0\n";

Json entry(const FakeHost& host, const char* name)
{
    return Json { { "name", name }, { "url", json::toStd(host.url(QStringLiteral("/f/") + name).toString()) },
        { "sha256",
            json::toStd(
                QString::fromLatin1(QCryptographicHash::hash(kTool, QCryptographicHash::Sha256).toHex())) },
        { "sizeBytes", 44'564'480 } };
}

} // namespace

class TstVideoToolsSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _root;
    std::unique_ptr<FakeHost> _host;
    VideoToolsManager _manager;

    void serve(bool files = true)
    {
        _host->onJson("GET", "/latest.json", 200,
            Json { { "build", "b1" },
                { "files", Json::array({ entry(*_host, "ffmpeg"), entry(*_host, "ffprobe") }) } });
        if (files) {
            _host->onReply("GET", "/f/ffmpeg", FakeReply::text(200, kTool));
            _host->onReply("GET", "/f/ffprobe", FakeReply::text(200, kTool));
        }
    }

private Q_SLOTS:
    void init()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        _root = std::make_unique<QTemporaryDir>();
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _manager.setToolsRootForTesting(QDir(_root->path()).filePath("video-tools"));
        _manager.setManifestUrlForTesting(_host->url("/latest.json").toString());
    }

    void consentShowsTheSize()
    {
        serve();
        VideoToolsSetupModel model(_manager);
        VideoToolsSetupCard card(&model);
        QCOMPARE(card.bodyText(),
            QStringLiteral(
                "I need to download video tools to edit on this computer. It's a one-time download."));
        QCOMPARE(card.secondaryButton()->text(), QStringLiteral("Not now"));
        QCOMPARE(card.primaryButton()->text(), QStringLiteral("Download"));
        QVERIFY(!card.showsProgress());
        model.loadSize();
        QTRY_VERIFY(model.sizeLabel());
        QCOMPARE(card.bodyText(),
            QStringLiteral(
                "I need to download video tools to edit on this computer. It's about 85 MB, one time."));
        QSignalSpy finished(&model, &VideoToolsSetupModel::finished);
        card.secondaryButton()->activated();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        model.dismiss();
        QCOMPARE(finished.count(), 1); // closes once
        QCOMPARE(VideoToolsSetupModel::formatSize(89'128'960), QStringLiteral("about 85 MB"));
        QCOMPARE(VideoToolsSetupModel::formatSize(300), QStringLiteral("under 1 MB"));
    }

    // A failure stays in the dialog and offers another try, which clears it
    // and installs.
    void failureThenTryAgain()
    {
        serve(false);
        _host->onJson("GET", "/f/ffprobe", 500, Json::object());
        _host->onReply("GET", "/f/ffmpeg", FakeReply::text(200, kTool));
        VideoToolsSetupModel model(_manager);
        VideoToolsSetupCard card(&model);
        QSignalSpy finished(&model, &VideoToolsSetupModel::finished);
        card.primaryButton()->activated();
        QVERIFY(card.showsProgress());
        QVERIFY(card.primaryButton()->isHidden());
        QCOMPARE(card.secondaryButton()->text(), QStringLiteral("Cancel"));
        QTRY_COMPARE(model.phase(), VideoToolsSetupModel::Phase::failed);
        QCOMPARE(card.bodyText(), QStringLiteral("Download failed. Please try again."));
        QCOMPARE(card.primaryButton()->text(), QStringLiteral("Try again"));

        _host->onReply("GET", "/f/ffprobe", FakeReply::text(200, kTool));
        card.primaryButton()->activated();
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(model.progress(), std::nullopt);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(_manager.installedBuild(), QStringLiteral("b1"));
    }

    // "Cancel" closes at once with false; the installer's late answer
    // changes nothing.
    void cancelClosesAtOnce()
    {
        serve(false);
        _host->onReply("GET", "/f/ffmpeg", FakeReply::hang());
        VideoToolsSetupModel model(_manager);
        QSignalSpy finished(&model, &VideoToolsSetupModel::finished);
        model.start();
        QVERIFY(_host->waitForRequests("GET", "/f/ffmpeg", 1));
        model.cancel();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QTRY_VERIFY(!_manager.isInstalling());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(model.phase(), VideoToolsSetupModel::Phase::downloading);
    }
};

VESK_TEST_MAIN(TstVideoToolsSetup)
#include "tst_video_tools_setup.moc"
