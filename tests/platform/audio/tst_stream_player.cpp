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

    void plainHttpIsPlayedOnlyFromTheGivenOrigins_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("playable");
        QTest::newRow("own host") << QStringLiteral("http://localhost:9999/stand-in/a.wav") << true;
        QTest::newRow("own host, upper case") << QStringLiteral("http://LOCALHOST:9999/a.wav") << true;
        QTest::newRow("other port") << QStringLiteral("http://localhost:9998/a.wav") << false;
        QTest::newRow("default port") << QStringLiteral("http://localhost/a.wav") << false;
        QTest::newRow("foreign host") << QStringLiteral("http://cdn.example.com/a.mp3") << false;
        QTest::newRow("host as a prefix")
            << QStringLiteral("http://localhost.example.com:9999/a.wav") << false;
        QTest::newRow("user info") << QStringLiteral("http://x@localhost:9999/a.wav") << false;
        QTest::newRow("https still") << QStringLiteral("https://cdn.example.com/a.mp3") << true;
        QTest::newRow("file") << QStringLiteral("file://localhost:9999/etc/passwd") << false;
    }
    void plainHttpIsPlayedOnlyFromTheGivenOrigins()
    {
        QFETCH(QString, url);
        QFETCH(bool, playable);
        // An https origin in the list never widens anything.
        const QStringList origins { QStringLiteral("http://localhost:9999"),
            QStringLiteral("https://cdn.example.com") };
        QCOMPARE(MpvStreamPlayer::isPlayableAddress(url, origins), playable);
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

    void anAllowedOriginPassesOnlyItsOwnAddresses()
    {
        MpvStreamPlayer player(QStringLiteral("null"));
        if (!player.isAvailable())
            QSKIP("libmpv could not start here");
        player.allowPlainHttpFrom({ QStringLiteral("http://127.0.0.1:9") });
        QSignalSpy failed(&player, &AudioStreamPlayer::failed);
        player.play(QStringLiteral("http://127.0.0.2:9/a.mp3"));
        QVERIFY(!player.isPlaying());
        QVERIFY(failed.wait(2000) || failed.count() == 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Only https audio addresses are played"));
    }
};

VESK_TEST_MAIN(TstStreamPlayer)
#include "tst_stream_player.moc"
