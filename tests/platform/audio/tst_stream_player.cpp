#include "platform/audio/mpv_clip_player.h"
#include "platform/audio/mpv_stream_player.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

class TstStreamPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyHttpsAddressesWithAHostArePlayable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("playable");
        QTest::newRow("https") << QStringLiteral("https://cdn.example.com/digest/1.mp3") << true;
        QTest::newRow("signed https") << QStringLiteral("https://cdn.example.com/a.mp3?sig=x%2By") << true;
        QTest::newRow("http") << QStringLiteral("http://cdn.example.com/a.mp3") << false;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://cdn.example.com/a.mp3") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("local path") << QStringLiteral("/tmp/a.mp3") << false;
        QTest::newRow("mpv protocol") << QStringLiteral("ytdl://something") << false;
        QTest::newRow("no host") << QStringLiteral("https:///a.mp3") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyHttpsAddressesWithAHostArePlayable()
    {
        QFETCH(QString, url);
        QFETCH(bool, playable);
        QCOMPARE(MpvStreamPlayer::isPlayableAddress(url), playable);
    }

    void theLockedDownPlayerStartsWhereLibmpvDoes()
    {
        // Every lock is an option libmpv must accept; a refused one leaves
        // the player unmade instead of running unlocked.
        MpvClipPlayer plain(QStringLiteral("null"));
        if (!plain.isAvailable())
            QSKIP("libmpv could not start here");
        MpvStreamPlayer player(QStringLiteral("null"));
        QVERIFY(player.isAvailable());
    }

    void anAddressThatIsNotHttpsFailsWithoutPlaying()
    {
        MpvStreamPlayer player(QStringLiteral("null"));
        QSignalSpy failed(&player, &AudioStreamPlayer::failed);
        QSignalSpy playing(&player, &AudioStreamPlayer::playingChanged);
        player.play(QStringLiteral("http://127.0.0.1:9/a.mp3"));
        QVERIFY(!player.isPlaying());
        QVERIFY(failed.wait(2000) || failed.count() == 1);
        QCOMPARE(playing.count(), 0);
    }
};

VESK_TEST_MAIN(TstStreamPlayer)
#include "tst_stream_player.moc"
