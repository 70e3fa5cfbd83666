#include "data/artifacts/media_artifacts.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/saga_review_opener.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "viewer_test_util.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

// A player that plays nothing: the test says when it is ready or failed.
class FakePlayer : public MediaPlayerController {
public:
    using MediaPlayerController::MediaPlayerController;
    QStringList opened;
    bool playing = false;
    int pauses = 0;
    qint64 position = 65'000;
    qint64 duration = 125'000;
    QList<qint64> seeks;

    void open(const QString& url) override { opened << url; }
    void play() override
    {
        playing = true;
        Q_EMIT progressed();
    }
    void pause() override
    {
        playing = false;
        ++pauses;
        Q_EMIT progressed();
    }
    bool isPlaying() const override { return playing; }
    bool buffering = false;
    bool isBuffering() const override { return buffering; }
    qint64 positionMs() const override { return position; }
    qint64 durationMs() const override { return duration; }
    void seek(qint64 to) override { seeks << to; }
    // The player moved on: the position, the length or playing changed.
    void report(qint64 at, qint64 length)
    {
        position = at;
        duration = length;
        Q_EMIT progressed();
    }
    void setRate(double) override { }
    void setVolume(double) override { }
    double aspectRatio() const override { return 16.0 / 9.0; }
};

} // namespace

class TstMediaPlayers : public QObject {
    Q_OBJECT

    QList<QPointer<FakePlayer>> _players;
    FakePlayer* last() { return _players.isEmpty() ? nullptr : _players.last().data(); }

private Q_SLOTS:
    void init()
    {
        _players.clear();
        media_players::setFactory([this](bool, QObject* parent) -> MediaPlayerController* {
            auto* player = new FakePlayer(parent);
            _players << player;
            return player;
        });
    }
    void cleanup() { media_players::setFactory({}); }

    void videoPlaysWhenReadyAndPausesWhenHidden()
    {
        VideoArtifact video(QStringLiteral("https://x.test/v.mp4"));
        QCOMPARE(last()->opened, QStringList { QStringLiteral("https://x.test/v.mp4") });
        // Hidden before it is ready: nothing to pause.
        video.onVisibilityChanged(false);
        QCOMPARE(last()->pauses, 0);
        Q_EMIT last()->ready();
        QVERIFY(video.isReady());
        QVERIFY(last()->playing);
        video.onVisibilityChanged(false);
        QCOMPARE(last()->pauses, 1);
        video.onVisibilityChanged(true);
        QVERIFY(!last()->playing);
    }

    void renewedVideoIgnoresTheOldStart()
    {
        VideoArtifact video(QStringLiteral("https://x.test/old.mp4"));
        QPointer<FakePlayer> first = last();
        Q_EMIT first->failed(QStringLiteral("403"));
        QVERIFY(video.hasError());
        video.reloadFrom(QStringLiteral("https://x.test/new.mp4"));
        QVERIFY(video.isReloading());
        QCOMPARE(_players.size(), 2);
        // A late answer of the replaced player changes nothing.
        if (first)
            Q_EMIT first->ready();
        QVERIFY(!video.isReady());
        Q_EMIT last()->ready();
        QVERIFY(video.isReady());
        QVERIFY(!video.hasError());
        QCOMPARE(video.fingerprint(), QStringLiteral("video:https://x.test/old.mp4"));
        QCOMPARE(video.currentUrl(), QStringLiteral("https://x.test/new.mp4"));

        video.dispose();
        video.reloadFrom(QStringLiteral("https://x.test/third.mp4"));
        QCOMPARE(_players.size(), 2);
    }

    void audioLoadsAndReloads()
    {
        AudioArtifact audio(QStringLiteral("https://x.test/a.mp3"));
        QCOMPARE(_players.size(), 1);
        Q_EMIT last()->failed(QStringLiteral("gone"));
        QVERIFY(audio.hasError());
        audio.reloadFrom(QStringLiteral("https://x.test/b.mp3"));
        QCOMPARE(_players.size(), 1);
        QCOMPARE(last()->opened.last(), QStringLiteral("https://x.test/b.mp3"));
        Q_EMIT last()->ready();
        QVERIFY(audio.isReady());
        QVERIFY(!audio.hasError());
        QCOMPARE(audio.fingerprint(), QStringLiteral("audio:https://x.test/a.mp3"));
        audio.dispose();
        audio.reloadFrom(QStringLiteral("https://x.test/c.mp3"));
        QVERIFY(!last() || last()->opened.size() == 2);
    }

    void withoutPlayersTheArtifactsFail()
    {
        media_players::setFactory({});
        VideoArtifact video(QStringLiteral("https://x.test/v.mp4"));
        AudioArtifact audio(QStringLiteral("https://x.test/a.mp3"));
        QVERIFY(video.hasError());
        QVERIFY(audio.hasError());
    }

    // Through the panel: the viewer shows the player and renews a failed
    // link once through the refresh address.
    void viewerRenewsOnceThroughThePanel()
    {
        NetFixture f;
        QVERIFY(f.start());
        ViewerEnvironmentGuard env;
        env.env->ioOverride.emplace(f.client.get());
        ArtifactPanelController& controller = testPanel();
        controller.resetForTesting();
        f.foreign.onJson("GET", "/refresh", 200,
            Json { { "data", { { "url", json::toStd(f.foreign.url("/fresh.mp4").toString()) } } } });
        artifact_viewers::openMediaFile(
            controller, f.foreign.url("/v.mp4").toString(), true, QStringLiteral("Clip"));
        OpenArtifact item = *controller.current();
        item.refreshUrl = f.foreign.url("/refresh").toString();
        controller.openItem(item);
        ViewerWindow window;
        auto* view = qobject_cast<MediaArtifactView*>(artifact_viewers::createViewer(controller, &window));
        QVERIFY(view);
        QCOMPARE(view->state(), MediaArtifactView::State::loading);
        Q_EMIT last()->failed(QStringLiteral("expired"));
        QTRY_COMPARE(_players.size(), 2);
        QCOMPARE(last()->opened, QStringList { f.foreign.url("/fresh.mp4").toString() });
        Q_EMIT last()->ready();
        QCOMPARE(view->state(), MediaArtifactView::State::playing);
        QCOMPARE(view->transport()->timeText(), QStringLiteral("01:05 / 02:05"));
        // "Open externally" hands over the renewed address, not the expired one.
        QList<QUrl> launched;
        view->transport()->setUrlLauncher([&launched](const QUrl& url) {
            launched << url;
            return true;
        });
        QVERIFY(view->transport()->openExternallyButton()->isVisibleTo(view));
        QVERIFY(view->transport()->openExternally());
        QCOMPARE(launched, QList<QUrl> { f.foreign.url("/fresh.mp4") });
        Q_EMIT last()->failed(QStringLiteral("again"));
        QTRY_COMPARE(_players.size(), 3);
        Q_EMIT last()->failed(QStringLiteral("and again"));
        QTRY_COMPARE(view->state(), MediaArtifactView::State::failed);
        QCOMPARE(_players.size(), 3);
        delete view;
        controller.resetForTesting();
    }

    // The audio card: the circle spins until the audio is ready, then plays
    // and pauses it; the scrubber shows the position inside the length
    // (disabled while there is none) and a drag seeks.
    void audioCardFollowsThePlayer_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("positionText");
        QTest::addColumn<QString>("lengthText");
        QTest::newRow("midway") << qint64(125'000) << qint64(65'000) << true << 125'000 << 65'000
                                << QStringLiteral("01:05") << QStringLiteral("02:05");
        QTest::newRow("no length yet") << qint64(0) << qint64(5'000) << false << 1 << 0
                                       << QStringLiteral("00:00") << QStringLiteral("00:00");
        QTest::newRow("past the end") << qint64(125'000) << qint64(130'000) << true << 125'000 << 125'000
                                      << QStringLiteral("02:05") << QStringLiteral("02:05");
        QTest::newRow("before the start") << qint64(125'000) << qint64(-300) << true << 125'000 << 0
                                          << QStringLiteral("00:00") << QStringLiteral("02:05");
        QTest::newRow("over an hour") << qint64(3'725'000) << qint64(65'000) << true << 3'725'000 << 65'000
                                      << QStringLiteral("01:05") << QStringLiteral("1:02:05");
    }
    void audioCardFollowsThePlayer()
    {
        QFETCH(qint64, length);
        QFETCH(qint64, position);
        QFETCH(bool, enabled);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, positionText);
        QFETCH(QString, lengthText);
        AudioArtifact audio(QStringLiteral("https://x.test/a.mp3"));
        ViewerWindow window;
        auto* view = new MediaArtifactView(&audio, nullptr, std::nullopt, std::nullopt, &window);
        view->resize(600, 400);
        view->show();
        QVERIFY(!view->transport());
        AudioPlayerCard* card = view->audioCard();
        QVERIFY(card);
        // The first load shows the card, its circle spinning and inert.
        QCOMPARE(view->state(), MediaArtifactView::State::loading);
        QVERIFY(card->isVisibleTo(view));
        QVERIFY(card->circle()->isLoading());
        QTest::keyClick(card->circle(), Qt::Key_Space);
        QVERIFY(!last()->playing);

        Q_EMIT last()->ready();
        QCOMPARE(view->state(), MediaArtifactView::State::playing);
        QVERIFY(!card->circle()->isLoading());
        QVERIFY(last()->playing);
        QVERIFY(card->circle()->showsPause());
        QTest::keyClick(card->circle(), Qt::Key_Space);
        QVERIFY(!last()->playing);
        QVERIFY(!card->circle()->showsPause());
        QTest::keyClick(card->circle(), Qt::Key_Space);
        QVERIFY(last()->playing);
        // Waiting for data mid-way, the circle spins again.
        last()->buffering = true;
        last()->report(last()->position, last()->duration);
        QVERIFY(card->circle()->isLoading());
        last()->buffering = false;
        last()->report(last()->position, last()->duration);
        QVERIFY(!card->circle()->isLoading());

        last()->report(position, length);
        QSlider* scrubber = card->scrubber();
        QCOMPARE(scrubber->isEnabled(), enabled);
        QCOMPARE(scrubber->maximum(), maximum);
        QCOMPARE(scrubber->value(), value);
        QCOMPARE(card->positionLabel()->text(), positionText);
        QCOMPARE(card->lengthLabel()->text(), lengthText);
        if (!enabled)
            return;
        scrubber->setSliderDown(true);
        scrubber->setSliderPosition(maximum / 2);
        // The player's reports while the user holds the scrubber leave it
        // where it is held.
        last()->report(position, length);
        QCOMPARE(scrubber->value(), maximum / 2);
        scrubber->setSliderDown(false);
        QCOMPARE(last()->seeks, QList<qint64> { maximum / 2 });
    }

    // The video's controls: play and pause follow the player, the progress
    // seeks, and a video of no length yet cannot be dragged.
    void videoControlsPlayPauseAndSeek()
    {
        VideoArtifact video(QStringLiteral("https://x.test/v.mp4"));
        ViewerWindow window;
        auto* view = new MediaArtifactView(&video, nullptr, std::nullopt, std::nullopt, &window);
        QVERIFY(!view->audioCard());
        Q_EMIT last()->ready();
        MediaTransportBar* bar = view->transport();
        QVERIFY(last()->playing);
        QCOMPARE(bar->playButton()->toolTip(), QStringLiteral("Pause"));
        bar->playButton()->activated();
        QVERIFY(!last()->playing);
        QCOMPARE(bar->playButton()->toolTip(), QStringLiteral("Play"));
        bar->playButton()->activated();
        QVERIFY(last()->playing);
        QCOMPARE(bar->positionLabel()->text(), QStringLiteral("01:05"));
        QCOMPARE(bar->lengthLabel()->text(), QStringLiteral("02:05"));
        bar->slider()->setSliderDown(true);
        bar->slider()->setSliderPosition(90'000);
        bar->slider()->setSliderDown(false);
        QCOMPARE(last()->seeks, QList<qint64> { 90'000 });
        last()->report(0, 0);
        QVERIFY(!bar->slider()->isEnabled());
        QCOMPARE(bar->timeText(), QStringLiteral("00:00 / 00:00"));
    }

    void playerClockTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("00:00");
        QTest::newRow("before the start") << qint64(-4'000) << QStringLiteral("00:00");
        QTest::newRow("a minute and five") << qint64(65'900) << QStringLiteral("01:05");
        QTest::newRow("just under an hour") << qint64(3'599'999) << QStringLiteral("59:59");
        QTest::newRow("an hour") << qint64(3'600'000) << QStringLiteral("1:00:00");
        QTest::newRow("an hour, two minutes, five") << qint64(3'725'000) << QStringLiteral("1:02:05");
        QTest::newRow("many hours") << qint64(37'230'000) << QStringLiteral("10:20:30");
    }
    void playerClockTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(artifact_viewers::playerClockText(ms), text);
    }

    // Only web addresses leave the app; a staged local copy or another
    // scheme opens nothing.
    void openExternallyTakesOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://x.test/v.mp4?sig=1") << true;
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8080/v.mp4") << true;
        QTest::newRow("local file") << QStringLiteral("file:///home/me/v.mp4") << false;
        QTest::newRow("bare path") << QStringLiteral("/tmp/staged/v.mp4") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("mail") << QStringLiteral("mailto:a@x.test") << false;
        QTest::newRow("no host") << QStringLiteral("https:///v.mp4") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void openExternallyTakesOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        MediaTransportBar bar;
        QVERIFY(bar.openExternallyButton()->isHidden());
        QList<QUrl> launched;
        bar.setUrlLauncher([&launched](const QUrl& url) {
            launched << url;
            return true;
        });
        bar.setExternalAddress([address] { return address; });
        QVERIFY(!bar.openExternallyButton()->isHidden());
        QCOMPARE(bar.openExternally(), opens);
        QCOMPARE(launched.size(), opens ? 1 : 0);
    }
};

VESK_TEST_MAIN(TstMediaPlayers)
#include "tst_media_players.moc"
