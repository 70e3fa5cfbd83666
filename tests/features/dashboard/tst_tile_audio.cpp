#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/tracking_health_api.h"
#include "fake_wait.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "features/dashboard/tile_audio.h"
#include "features/dashboard/widget_tile.h"
#include "platform/audio/fake_audio_stream_player.h"
#include "task_runner.h"

#include <QCoro/QCoroTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

Json playableRow(const std::string& id, bool playable = true)
{
    return Json { { "id", id }, { "title", "Digest " + id }, { "meta", { { "audioPlayable", playable } } } };
}

HomeWidget digestTile(Json metadata)
{
    HomeWidget widget;
    widget.id = QStringLiteral("digests");
    widget.title = QStringLiteral("Digests");
    widget.color = 0xFF3D4A94;
    widget.metadata = std::move(metadata);
    return widget;
}

WidgetTileInputs inputsFor(HomeWidget widget, std::optional<WidgetTileAudioState> audio)
{
    WidgetTileInputs inputs;
    inputs.widget = std::move(widget);
    inputs.size = WidgetTileSize::large;
    inputs.audio = std::move(audio);
    return inputs;
}

HomeWidgetPreviewItem itemOf(const Json& json)
{
    return HomeWidgetPreviewItem::fromJson(json);
}

// The first point of the tile where a hit of `kind` (and `index`) lands.
std::optional<QPointF> pointOf(const WidgetTileLayout& layout, WidgetTileHit::Kind kind, int index = -1)
{
    for (int y = 0; y < layout.height(); y += 2) {
        for (int x = 0; x < layout.width(); x += 2) {
            const WidgetTileHit hit = layout.hitTest(QPointF(x, y));
            if (hit.kind == kind && (index == -1 || hit.index == index))
                return QPointF(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

class TstTileAudio : public QObject {
    Q_OBJECT
    QWidget _context;

private Q_SLOTS:
    void durationsShowWholeMinutesAndTwoDigitSeconds_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0:00");
        QTest::newRow("9 s") << qint64(9000) << QStringLiteral("0:09");
        QTest::newRow("75 s") << qint64(75000) << QStringLiteral("1:15");
        QTest::newRow("part of a second") << qint64(61999) << QStringLiteral("1:01");
        QTest::newRow("59:59") << qint64(3599000) << QStringLiteral("59:59");
        QTest::newRow("an hour and more counts on in minutes")
            << qint64((3600 + 125) * 1000) << QStringLiteral("62:05");
        QTest::newRow("75 minutes") << qint64(75 * 60 * 1000) << QStringLiteral("75:00");
        QTest::newRow("negative") << qint64(-4000) << QStringLiteral("0:00");
    }
    void durationsShowWholeMinutesAndTwoDigitSeconds()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(tile_audio::formatDuration(ms), text);
    }

    void aPlaybarIsReadWithItsDefaultsAndNamesTheDigest()
    {
        const auto bare
            = HomeWidgetPreview::playbar(digestTile(Json { { "playbar", { { "digestId", "d1" } } } }));
        QVERIFY(bare);
        QCOMPARE(bare->title, QStringLiteral("Audio summary"));
        QCOMPARE(tile_audio::readLineText(*bare),
            QStringLiteral("Play or Read the Audio summary Digest  (audio generating)"));
        QCOMPARE(tile_audio::digestRoute(*bare), QStringLiteral("/digest/d1"));
        // The server's id is one path segment; a playbar without one opens the latest digest.
        const auto odd
            = HomeWidgetPreview::playbar(digestTile(Json { { "playbar", { { "digestId", "a/b?c" } } } }));
        QCOMPARE(tile_audio::digestRoute(*odd), QStringLiteral("/digest/a%2Fb%3Fc"));
        const auto none = HomeWidgetPreview::playbar(digestTile(Json { { "playbar", Json::object() } }));
        QVERIFY(none);
        QCOMPARE(tile_audio::digestRoute(*none), QStringLiteral("/digest/latest"));
        const auto ready = HomeWidgetPreview::playbar(digestTile(
            Json { { "playbar", { { "digestId", "d2" }, { "title", "Weekly" }, { "audioReady", true } } } }));
        QCOMPARE(tile_audio::readLineText(*ready), QStringLiteral("Play or Read the Weekly Digest"));
        // The playbar's button plays a stand-alone playable item of the digest.
        const HomeWidgetPreviewItem item = tile_audio::playbarItem(*ready);
        QCOMPARE(item.id, QStringLiteral("d2"));
        QVERIFY(tile_audio::isPlayable(item));
        QVERIFY(!HomeWidgetPreview::playbar(digestTile(Json { { "playbar", "d1" } })));
        QVERIFY(!HomeWidgetPreview::playbar(
            digestTile(Json { { "playbar", { { "digestId", 7 } } }, { "previewItems", Json::array() } })));
    }

    void theDigestAddressIsFetchedWithAnEncodedIdAndAReplyWithoutOneFails()
    {
        DashboardFixture f;
        QVERIFY(f.start());
        f.net.api.onJson("POST", "/digest/:id/audio", 200,
            Json { { "data", { { "audioUrl", "https://cdn.example.com/d.mp3" } } } });
        const DigestAudioApi api(f.net.client.get());
        QCOMPARE(runTask(api.audioUrl(QStringLiteral("week/1 a"))),
            QStringLiteral("https://cdn.example.com/d.mp3"));
        QCOMPARE(f.net.api.lastRequest().rawPath, QStringLiteral("/digest/week%2F1%20a/audio"));
        f.net.api.onJson("POST", "/digest/:id/audio", 200, Json { { "data", Json::object() } });
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(api.audioUrl(QStringLiteral("d1"))));
    }

    void aToggleLoadsPlaysPausesAndResumesOnlyPlayableItems()
    {
        auto* player = new FakeAudioStreamPlayer;
        QStringList fetched;
        DigestAudioPlayer audio([player] { return player; },
            [&fetched](QString id) -> QCoro::Task<QString> {
                fetched << id;
                co_return QStringLiteral("https://cdn.example.com/") + id + QStringLiteral(".mp3");
            });
        audio.toggle(itemOf(playableRow("plain", false)));
        QVERIFY(!audio.state().activeItemId);
        QVERIFY(fetched.isEmpty());

        const HomeWidgetPreviewItem item = itemOf(playableRow("d1"));
        audio.toggle(item);
        QVERIFY(fakeWaitFor([&] { return !audio.state().isLoading; }));
        QCOMPARE(player->played(), QStringList { QStringLiteral("https://cdn.example.com/d1.mp3") });
        QVERIFY(audio.state().isActive(QStringLiteral("d1")));
        QVERIFY(audio.state().isPlaying);
        player->reportDuration(90000);
        player->reportPosition(30000);
        QCOMPARE(audio.state().durationMs, qint64(90000));
        QCOMPARE(audio.state().positionMs, qint64(30000));
        // A move the tiles would not show is kept without drawing them again.
        QSignalSpy redraws(&audio, &DigestAudioPlayer::changed);
        player->reportPosition(30040);
        QCOMPARE(redraws.count(), 0);
        QCOMPARE(audio.state().positionMs, qint64(30040));
        player->reportPosition(31000);
        QCOMPARE(redraws.count(), 1);

        audio.toggle(item);
        QVERIFY(!audio.state().isPlaying);
        QVERIFY(audio.state().isActive(QStringLiteral("d1")));
        audio.toggle(item);
        QVERIFY(audio.state().isPlaying);
        QCOMPARE(fetched.size(), 1); // pausing and resuming fetch nothing

        audio.state().onSeek(61500);
        QCOMPARE(player->seeks(), QList<qint64> { 61500 });

        player->finish();
        QVERIFY(!audio.state().activeItemId);
        QCOMPARE(audio.state().positionMs, qint64(0));
        QVERIFY(!audio.state().isPlaying);
    }

    void aFailedFetchOrPlaybackClearsTheActiveItemAndSaysSo()
    {
        auto* player = new FakeAudioStreamPlayer;
        bool fail = true;
        DigestAudioPlayer audio([player] { return player; },
            [&fail](QString id) -> QCoro::Task<QString> {
                if (fail)
                    throw std::runtime_error("no audio yet");
                co_return QStringLiteral("https://cdn.example.com/") + id;
            });
        QSignalSpy failures(&audio, &DigestAudioPlayer::failed);
        audio.toggle(itemOf(playableRow("d1")));
        QVERIFY(fakeWaitFor([&] { return !audio.state().activeItemId; }));
        QVERIFY(player->played().isEmpty());
        QVERIFY(!audio.state().isLoading);
        QCOMPARE(failures.count(), 1);

        fail = false;
        audio.toggle(itemOf(playableRow("d1")));
        QVERIFY(fakeWaitFor([&] { return audio.state().isPlaying; }));
        player->fail(QStringLiteral("broken stream"));
        QVERIFY(!audio.state().activeItemId);
        QCOMPARE(failures.count(), 2);
    }

    void anAddressForAnItemNoLongerActiveIsDropped()
    {
        auto* player = new FakeAudioStreamPlayer;
        static constexpr std::chrono::milliseconds slowAnswer { 80 };
        DigestAudioPlayer audio([player] { return player; },
            [](QString id) -> QCoro::Task<QString> {
                if (id == u"slow")
                    co_await QCoro::sleepFor(slowAnswer);
                co_return QStringLiteral("https://cdn.example.com/") + id;
            });
        audio.toggle(itemOf(playableRow("slow")));
        audio.toggle(itemOf(playableRow("fast")));
        QVERIFY(fakeWaitFor([&] { return audio.state().isPlaying; }));
        QTest::qWait(int(slowAnswer.count()) + 70); // past the slow answer, which comes too late
        QCOMPARE(player->played(), QStringList { QStringLiteral("https://cdn.example.com/fast") });
        QVERIFY(audio.state().isActive(QStringLiteral("fast")));
    }

    void playableRowsGetAnAudioButtonOnlyWithAnAudioStateAndWithoutAMarker()
    {
        Json rows = Json::array({ playableRow("a"), playableRow("b") });
        rows[1]["marker"] = Json { { "tone", "critical" } };
        const HomeWidget tile = digestTile(Json { { "previewItems", rows } });
        std::optional<HomeWidgetPreviewItem> toggled;
        WidgetTileAudioState audio;
        audio.onToggle = [&toggled](const HomeWidgetPreviewItem& item) { toggled = item; };

        const WidgetTileLayout withAudio(inputsFor(tile, audio), 400, &_context);
        const auto button = pointOf(withAudio, WidgetTileHit::Kind::audioToggle);
        QVERIFY(button);
        const WidgetTileHit hit = withAudio.hitTest(*button);
        QCOMPARE(hit.index, 0);
        QCOMPARE(withAudio.audioItemAt(hit)->id, QStringLiteral("a"));
        // The marked row keeps its dot: no audio hit on row 1.
        QVERIFY(!pointOf(withAudio, WidgetTileHit::Kind::audioToggle, 1));

        const WidgetTileLayout without(inputsFor(tile, std::nullopt), 400, &_context);
        QVERIFY(!pointOf(without, WidgetTileHit::Kind::audioToggle));
        QCOMPARE(without.hitTest(*button).kind, WidgetTileHit::Kind::row);
    }

    void thePlaybarShowsOnlyWithAnAudioStateAndLeadsToTheDigest()
    {
        const HomeWidget tile = digestTile(Json { { "previewItems", Json::array({ playableRow("a") }) },
            { "playbar", { { "digestId", "w1" }, { "title", "Weekly" } } } });
        const WidgetTileLayout without(inputsFor(tile, std::nullopt), 400, &_context);
        QVERIFY(!without.playbar());
        QVERIFY(!pointOf(without, WidgetTileHit::Kind::playbarRead));

        WidgetTileAudioState audio;
        const WidgetTileLayout with(inputsFor(tile, audio), 400, &_context);
        QVERIFY(with.playbar());
        QCOMPARE(with.height(), without.height() + 56 + 8);
        const auto button = pointOf(with, WidgetTileHit::Kind::audioToggle, -1);
        QVERIFY(button);
        QCOMPARE(with.audioItemAt(with.hitTest(*button))->id, QStringLiteral("w1"));
        QVERIFY(pointOf(with, WidgetTileHit::Kind::playbarRead));

        // Once its digest plays and the length is known the read line gives
        // way to the progress line, which does not lead anywhere.
        audio.activeItemId = QStringLiteral("w1");
        audio.isLoading = true;
        const WidgetTileLayout loading(inputsFor(tile, audio), 400, &_context);
        QVERIFY(pointOf(loading, WidgetTileHit::Kind::playbarRead));
        audio.isLoading = false;
        audio.isPlaying = true;
        audio.durationMs = 60000;
        const WidgetTileLayout playing(inputsFor(tile, audio), 400, &_context);
        QVERIFY(!pointOf(playing, WidgetTileHit::Kind::playbarRead));
    }

    void theProgressStripFollowsThePlayingRowAndSeeksByPosition()
    {
        const HomeWidget tile
            = digestTile(Json { { "previewItems", Json::array({ playableRow("a"), playableRow("b") }) } });
        WidgetTileAudioState audio;
        audio.activeItemId = QStringLiteral("elsewhere");
        WidgetTileLayout layout(inputsFor(tile, audio), 400, &_context);
        QVERIFY(layout.seekTrackRect().isEmpty());

        audio.activeItemId = QStringLiteral("b");
        audio.durationMs = 100000;
        audio.positionMs = 150000; // beyond the length: drawn at the end
        // Another row became active: the tile must be laid out anew.
        QVERIFY(!layout.updateAudio(audio));
        layout = WidgetTileLayout(inputsFor(tile, audio), 400, &_context);
        const QRectF track = layout.seekTrackRect();
        QVERIFY(!track.isEmpty());
        QCOMPARE(layout.seekPositionAt(track.left()), qint64(0));
        QCOMPARE(layout.seekPositionAt(track.right() + 40), qint64(100000));
        QCOMPARE(layout.seekPositionAt(track.left() + track.width() * 0.615), qint64(61500));
        QCOMPARE(audio.clampedMs(), qint64(100000));
        // Only the position moved: painted again, not laid out.
        audio.positionMs = 2000;
        QVERIFY(layout.updateAudio(audio));

        // Nothing known of the length yet: the slider does not seek.
        audio.durationMs = 0;
        const WidgetTileLayout unknown(inputsFor(tile, audio), 400, &_context);
        QVERIFY(!unknown.seekTrackRect().isEmpty());
        QVERIFY(!pointOf(unknown, WidgetTileHit::Kind::audioSeek));
        QCOMPARE(unknown.seekPositionAt(unknown.seekTrackRect().center().x()), qint64(0));
    }

    void theGridSeeksWhileTheSliderIsDraggedAndRelaysOutOnlyForANewPlayingRow()
    {
        const HomeWidget tile
            = digestTile(Json { { "previewItems", Json::array({ playableRow("a"), playableRow("b") }) } });
        QList<qint64> seeks;
        WidgetTileAudioState audio;
        audio.onSeek = [&seeks](qint64 ms) { seeks << ms; };
        DashboardTileGrid grid;
        grid.resize(420, 900);
        grid.show();
        grid.setTiles({ inputsFor(tile, audio) });
        const int before = grid.tileRect(0).height();

        audio.activeItemId = QStringLiteral("a");
        audio.durationMs = 100000;
        grid.setAudioState(audio);
        QVERIFY(grid.tileRect(0).height() > before);
        const QRectF track = grid.tileLayout(0).seekTrackRect().translated(grid.tileRect(0).topLeft());
        const QPoint start(int(track.left() + track.width() / 2), int(track.center().y()));
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(track.right(), track.center().y()),
            grid.viewport()->mapToGlobal(QPointF(track.right(), track.center().y())), Qt::NoButton,
            Qt::LeftButton, {});
        QCoreApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(int(track.right()), start.y()));
        QCOMPARE(seeks.size(), 2);
        QVERIFY(qAbs(seeks.at(0) - 50000) <= 1000);
        QCOMPARE(seeks.at(1), qint64(100000));

        // The position alone keeps the tile where it is.
        const QRect playingRect = grid.tileRect(0);
        audio.positionMs = 4000;
        grid.setAudioState(audio);
        QCOMPARE(grid.tileRect(0), playingRect);
    }

    void theAudioButtonIsPaintedInTheTileColour()
    {
        WidgetTileAudioState audio;
        audio.activeItemId = QStringLiteral("a");
        audio.isPlaying = true;
        const WidgetTileLayout layout(
            inputsFor(digestTile(Json { { "previewItems", Json::array({ playableRow("a") }) } }), audio), 400,
            &_context);
        QImage image(layout.width(), layout.height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        layout.paint(painter, &_context, {});
        painter.end();
        const auto button = pointOf(layout, WidgetTileHit::Kind::audioToggle, 0);
        QVERIFY(button);
        // Just inside the circle's left edge, clear of the white pause bars.
        const QColor sample = image.pixelColor((*button + QPointF(4, 15)).toPoint());
        QCOMPARE(sample.rgb(), QColor::fromRgba(0xFF3D4A94).rgb());
    }
};

QTEST_MAIN(TstTileAudio)
#include "tst_tile_audio.moc"
