#include "features/briefings/broadcast_pages.h"
#include "features/briefings/digest_pages.h"
#include "features/briefings/update_pages.h"
#include "net/dio_client.h"
#include "platform/audio/fake_audio_stream_player.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

// The briefings pages against the local stand-in, as a local build shows
// them. With BRIEFINGS_SHOTS set to a folder, each page is also saved there
// at 1280x800 and 800x700, light and dark.
class TstBriefingsStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;
    QPointer<FakeAudioStreamPlayer> _player;

    BriefingsServices services()
    {
        BriefingsServices s;
        s.client = &DioClient::instance();
        s.push = [](const QString&) {};
        s.audioPlayer = [this]() -> AudioStreamPlayer* {
            _player = new FakeAudioStreamPlayer;
            return _player;
        };
        s.sleep = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
        return s;
    }

    static void shoot(QWidget& page, const QString& name)
    {
        const QString folder = qEnvironmentVariable("BRIEFINGS_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        for (bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            for (const QSize size : { QSize(1280, 800), QSize(800, 700) }) {
                page.resize(size);
                QTest::qWait(350);
                page.grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                     .arg(folder, name)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
        ThemeController::instance().setDark(false, false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _session.reset(); }

    void latestDigestNarrates()
    {
        DigestDetailPage page(std::nullopt, services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().digest.isLoaded() && page.viewModel()->digest());
        QCOMPARE(page.viewModel()->digest()->id, QStringLiteral("digest-news-watch"));
        QVERIFY(!page.viewModel()->digest()->hasAudio());
        page.viewModel()->togglePlayPause();
        QTRY_COMPARE(_player->played().size(), 1);
        QVERIFY(_player->played().first().endsWith(
            QStringLiteral("/stand-in/digest-audio/digest-news-watch.wav")));
        _player->reportDuration(65'000);
        _player->reportPosition(12'000);
        QCOMPARE(page.narration()->secondLine()->text(), QStringLiteral("0:12 / 1:05"));
        shoot(page, QStringLiteral("digest"));
    }

    void missingDigestIsEmpty()
    {
        DigestDetailPage page(QStringLiteral("digest-missing"), services());
        QTRY_VERIFY(page.viewModel()->state().digest.isLoaded());
        QVERIFY(!page.viewModel()->digest());
        QCOMPARE(page.viewModel()->title(), QStringLiteral("Digest"));
        shoot(page, QStringLiteral("digest-empty"));
    }

    void digestHistoryPages()
    {
        DigestsListPage page(services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().load.isLoaded() && !page.viewModel()->digests().isEmpty());
        QCOMPARE(page.viewModel()->digests().size(), 20);
        QScrollBar* bar = page.list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(page.viewModel()->digests().size(), 40);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(page.viewModel()->digests().size(), 45);
        QVERIFY(!page.viewModel()->hasMore());
        bar->setValue(0);
        shoot(page, QStringLiteral("digests"));
    }

    void broadcastsPageAndRun()
    {
        BroadcastActivityPage page(services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().load.isLoaded() && !page.viewModel()->runs().isEmpty());
        QTRY_VERIFY(page.viewModel()->runs().size() >= 20);
        page.viewModel()->setFilter(QStringLiteral("FAILED"));
        QTRY_VERIFY(page.viewModel()->state().load.isLoaded() && !page.viewModel()->runs().isEmpty());
        QTRY_COMPARE(page.viewModel()->runs().size(), 9);
        page.viewModel()->setFilter(QStringLiteral("ALL"));
        QTRY_VERIFY(page.viewModel()->state().load.isLoaded() && !page.viewModel()->runs().isEmpty());
        shoot(page, QStringLiteral("broadcasts"));

        BroadcastRunPage run(QStringLiteral("saga-0"), std::nullopt, services());
        run.resize(1280, 800);
        run.show();
        QTRY_VERIFY(run.viewModel()->state().run.isLoaded() && run.viewModel()->run());
        QCOMPARE(broadcast_formats::postsOf(*run.viewModel()->run()).size(), 4);
        QCOMPARE(run.viewModel()->conversationRoute(),
            QStringLiteral("/conversation/conv-broadcast-1?from=broadcast"));
        shoot(run, QStringLiteral("broadcast-run"));
    }

    void updatesWithTheirStories()
    {
        UpdateDetailByIdPage video(QStringLiteral("upd-video"), services());
        video.resize(1280, 800);
        video.show();
        QTRY_COMPARE(video.viewModel()->body(), UpdateByIdViewModel::Body::update);
        QStringList sections = video.detail()->sectionNames();
        QVERIFY(sections.contains(QStringLiteral("transcript")));
        QVERIFY(sections.contains(QStringLiteral("engagement")));
        QVERIFY(!sections.contains(QStringLiteral("timeline")));
        shoot(video, QStringLiteral("update-video"));

        UpdateDetailByIdPage story(QStringLiteral("upd-story"), services());
        story.resize(1280, 800);
        story.show();
        QTRY_COMPARE(story.viewModel()->body(), UpdateByIdViewModel::Body::update);
        auto* timeline
            = qobject_cast<StoryTimelineSection*>(story.detail()->section(QStringLiteral("timeline")));
        QVERIFY(timeline);
        QCOMPARE(timeline->viewModel()->showAllLabel(), QStringLiteral("Show all 12"));
        // The page scrolls: the long story's cards keep their own height.
        QTRY_VERIFY(timeline->height() >= timeline->minimumSizeHint().height());
        timeline->viewModel()->setRowOpen(QStringLiteral("upd-sib-1"), true);
        QTRY_VERIFY(timeline->viewModel()->row(QStringLiteral("upd-sib-1")).item().has_value());
        shoot(story, QStringLiteral("update-story"));
        // "Newest | Oldest" changed from the keyboard: the timeline is built
        // again and the focus stays on the switch.
        QApplication::setActiveWindow(&story);
        QVERIFY(QTest::qWaitForWindowActive(&story));
        QPointer<QWidget> order = timeline->findChild<QWidget*>(QStringLiteral("storyTimelineOrder"));
        QVERIFY(order);
        order->setFocus(Qt::TabFocusReason);
        QTest::keyClick(order, Qt::Key_Right);
        QTRY_VERIFY(!order);
        QTRY_VERIFY((order = timeline->findChild<QWidget*>(QStringLiteral("storyTimelineOrder"))));
        QTRY_VERIFY(order->hasFocus());

        UpdateDetailByIdPage refetch(QStringLiteral("upd-refetch"), services());
        QTRY_COMPARE(refetch.viewModel()->body(), UpdateByIdViewModel::Body::update);
        auto* again
            = qobject_cast<StoryTimelineSection*>(refetch.detail()->section(QStringLiteral("timeline")));
        QVERIFY(again);
        const LoadState& siblings = again->viewModel()->state().refetch;
        QTRY_VERIFY(
            !siblings.isLoading() && !siblings.hasFailed() && !again->viewModel()->siblings().isEmpty());

        UpdateDetailByIdPage gone(QStringLiteral("upd-gone"), services());
        QTRY_COMPARE(gone.viewModel()->body(), UpdateByIdViewModel::Body::unavailable);
        UpdateDetailByIdPage flaky(QStringLiteral("upd-flaky"), services());
        QTRY_COMPARE(flaky.viewModel()->body(), UpdateByIdViewModel::Body::update);
    }
};

VESK_TEST_MAIN(TstBriefingsStandIn)
#include "tst_briefings_stand_in.moc"
