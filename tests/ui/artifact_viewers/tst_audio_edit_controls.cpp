#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/fake_video_tools.h"
#include "platform/audio/fake_audio_clip_player.h"
#include "test_environment.h"
#include "ui/artifact_viewers/audio_edit_controls.h"
#include "ui/artifact_viewers/audio_edit_texts.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

using namespace audio_edit_texts;

class TstAudioEditControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts()
    {
        const QList<QPair<qint64, QString>> clocks { { 7'000, "0:07" }, { 750'000, "12:30" }, { 499, "0:00" },
            { 59'600, "1:00" } };
        for (const auto& [ms, text] : clocks)
            QCOMPARE(clockText(ms), text);
        QCOMPARE(gainText(0), QStringLiteral("+0.0 dB"));
        QCOMPARE(gainText(-3.5), QStringLiteral("-3.5 dB"));
        QCOMPARE(fadeText(1'260), QStringLiteral("1.3s"));
        AudioEditParams params;
        QCOMPARE(fadeMaximumMs(params, 15'000), 7'500);
        QCOMPARE(fadeMaximumMs(params, 40'000), 10'000);
        QCOMPARE(fadeMaximumMs(params, 0), 0);
    }

    void footnotes_data()
    {
        QTest::addColumn<bool>("fades");
        QTest::addColumn<bool>("normalize");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << false << false << false << "Saves as .m4a.";
        QTest::newRow("one") << false << true << false
                             << "You'll hear evening out the volume once you save. Saves as .m4a.";
        QTest::newRow("two") << true << false << true
                             << "You'll hear fades and reverse once you save. Saves as .m4a.";
        QTest::newRow("three")
            << true << true << true
            << "You'll hear fades, evening out the volume and reverse once you save. Saves as .m4a.";
    }
    void footnotes()
    {
        QFETCH(bool, fades);
        QFETCH(bool, normalize);
        QFETCH(bool, reverse);
        QFETCH(QString, text);
        AudioEditParams params;
        params.fadeOutMs = fades ? 500 : 0;
        params.normalize = normalize;
        params.reverse = reverse;
        QCOMPARE(footnote(params), text);
    }

    // The handles stay 100 ms apart and inside the source.
    void handleDrags_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<bool>("startHandle");
        QTest::addColumn<double>("dx");
        QTest::addColumn<qint64>("result");
        // A bar of 1000 px: one pixel is a thousandth of the source.
        QTest::newRow("start moves") << qint64(10'000) << qint64(0) << qint64(0) << true << 100.0
                                     << qint64(1'000);
        QTest::newRow("start stops before the end")
            << qint64(10'000) << qint64(0) << qint64(5'000) << true << 900.0 << qint64(4'900);
        QTest::newRow("start stays at 0")
            << qint64(10'000) << qint64(1'000) << qint64(0) << true << -500.0 << qint64(0);
        QTest::newRow("end stops after the start")
            << qint64(10'000) << qint64(3'000) << qint64(0) << false << -900.0 << qint64(3'100);
        QTest::newRow("end stays at the end")
            << qint64(10'000) << qint64(0) << qint64(8'000) << false << 500.0 << qint64(10'000);
        QTest::newRow("a 60 ms source keeps its end")
            << qint64(60) << qint64(0) << qint64(0) << false << -900.0 << qint64(60);
    }
    void handleDrags()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(bool, startHandle);
        QFETCH(double, dx);
        QFETCH(qint64, result);
        AudioEditParams params;
        params.trimStartMs = start;
        params.trimEndMs = end;
        QCOMPARE(startHandle ? draggedStartMs(params, duration, 1000, dx)
                             : draggedEndMs(params, duration, 1000, dx),
            result);
    }

    // The waveform shows the kept part in the accent and the rest in the
    // neutral ink, whether its bars are wider than a few pixels or packed
    // into one column per pixel.
    void waveformColoursTheKeptPart_data()
    {
        QTest::addColumn<int>("peaks");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("wide bars") << 20 << qreal(1);
        QTest::newRow("packed, one to one") << 600 << qreal(1);
        QTest::newRow("packed, double density") << 600 << qreal(2);
    }
    void waveformColoursTheKeptPart()
    {
        QFETCH(int, peaks);
        QFETCH(qreal, ratio);
        const QList<double> loud(peaks, 0.9);
        WaveformTrimBar bar;
        bar.resize(300, 40);
        bar.setState(&loud, 60'000, 0.25, 0.75);
        QImage canvas(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        bar.render(&canvas);
        const QColor accent = AppTheme::role(&bar, ThemeRoles::mediaAccent);
        const auto at = [&](int x) { return canvas.pixelColor(QPoint(int(x * ratio), int(20 * ratio))); };
        // Well inside the kept part and well outside it, clear of the grips.
        QCOMPARE(at(150).rgb(), accent.rgb());
        QVERIFY(at(30).rgb() != accent.rgb());
        QVERIFY(at(270).rgb() != accent.rgb());
        QVERIFY(at(30).alpha() > 0);
    }

    // The keys move a slider row by its own steps in value units, whatever
    // the resolution of a drag; without steps, by a hundredth and a tenth of
    // the range.
    void sliderKeysMoveBySensibleSteps_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("single");
        QTest::addColumn<double>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("moved");
        QTest::newRow("speed, arrow") << 0.5 << 2.0 << 0.05 << 0.25 << int(Qt::Key_Right) << 0.05;
        QTest::newRow("speed, page") << 0.5 << 2.0 << 0.05 << 0.25 << int(Qt::Key_PageUp) << 0.25;
        QTest::newRow("gain, arrow down") << -20.0 << 20.0 << 1.0 << 5.0 << int(Qt::Key_Left) << -1.0;
        QTest::newRow("fade, page") << 0.0 << 7500.0 << 100.0 << 1000.0 << int(Qt::Key_PageUp) << 1000.0;
        QTest::newRow("no steps, arrow") << 0.0 << 2.0 << 0.0 << 0.0 << int(Qt::Key_Right) << 0.02;
        QTest::newRow("no steps, page") << 0.0 << 2.0 << 0.0 << 0.0 << int(Qt::Key_PageUp) << 0.2;
    }
    void sliderKeysMoveBySensibleSteps()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, single);
        QFETCH(double, page);
        QFETCH(int, key);
        QFETCH(double, moved);
        MediaSliderRow row(QStringLiteral("Row"));
        const double start = (minimum + maximum) / 2;
        row.setState(minimum, maximum, start, QString());
        if (single > 0)
            row.setKeySteps(single, page);
        QList<double> values;
        connect(&row, &MediaSliderRow::moved, &row, [&values](double value) { values << value; });
        QTest::keyClick(row.slider(), Qt::Key(key));
        QCOMPARE(values.size(), 1);
        QVERIFY2(
            std::abs(values.first() - (start + moved)) < 1e-9, qPrintable(QString::number(values.first())));
        // A later sync of the range keeps the steps.
        row.setState(minimum, maximum, start, QString());
        QTest::keyClick(row.slider(), Qt::Key(key));
        QVERIFY(std::abs(values.last() - (start + moved)) < 1e-9);
    }

    // The controls follow the artifact and change it; a drag on the bar
    // moves the trim.
    void controlsFollowAndChangeTheArtifact()
    {
        EditableAudioArtifact audio({ 700'000 }, "/tmp/none.mp3", QList<double>(600, 0.4), "u");
        AudioEditControls controls(&audio);
        controls.resize(640, 480);
        controls.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controls));
        QVERIFY(!controls.resetButton()->isEnabled());
        QCOMPARE(controls.lengthText(), QStringLiteral("11:40"));
        QCOMPARE(controls.footnoteText(), QStringLiteral("Saves as .m4a."));
        // Over ten minutes: reversing is refused, and the toggle says why.
        QVERIFY(!controls.reverseToggle()->isEnabled());
        QCOMPARE(controls.reverseToggle()->toolTip(), QStringLiteral("This clip is too long to reverse"));

        // Three quarters of -20..20.
        controls.volumeRow()->slider()->setValue(controls.volumeRow()->slider()->maximum() * 3 / 4);
        QCOMPARE(audio.params().gainDb, 10.0);
        QCOMPARE(controls.volumeRow()->valueText(), QStringLiteral("+10.0 dB"));
        QVERIFY(controls.resetButton()->isEnabled());

        WaveformTrimBar* bar = controls.trimBar();
        QVERIFY(bar->hasHandles());
        const int y = bar->height() / 2;
        const int endX = bar->width() - 1;
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(endX, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(endX / 2.0, y), bar->mapToGlobal(QPointF(endX / 2.0, y)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(endX / 2, y));
        QVERIFY(audio.params().trimEndMs > 300'000 && audio.params().trimEndMs < 400'000);
        QVERIFY(controls.reverseToggle()->isEnabled());
        QCOMPARE(bar->endFraction(), double(audio.params().trimEndMs) / 700'000.0);

        audio.toggleReverse();
        audio.toggleNormalize();
        QCOMPARE(controls.reverseToggle()->property("on").toBool(), true);
        QCOMPARE(controls.footnoteText(),
            QStringLiteral("You'll hear evening out the volume and reverse once you save. Saves as .m4a."));
        controls.resetButton()->activated();
        QVERIFY(audio.params().isIdentity(700'000));
        QVERIFY(!controls.resetButton()->isEnabled());
    }

    // "Play kept part" plays the trimmed span of the staged file at the
    // edit's volume (to 2.0); the volume follows live, a moved grip plays
    // the new span, the end or "Stop" ends it.
    void previewPlaysTheKeptPartAtItsVolume()
    {
        QPointer<FakeAudioClipPlayer> player;
        AudioEditControls::setClipPlayerFactoryForTesting([&player](QObject* parent) -> AudioClipPlayer* {
            player = new FakeAudioClipPlayer(parent);
            return player;
        });
        EditableAudioArtifact audio({ 10'000 }, "/tmp/staged.m4a", QList<double>(600, 0.4), "u");
        AudioEditControls controls(&audio);
        audio.setTrim(2'000, 6'000);
        audio.setGainDb(6.0);
        controls.previewButton()->activated();
        QVERIFY(player);
        QVERIFY(controls.isPreviewing());
        QCOMPARE(player->current(), QStringLiteral("/tmp/staged.m4a"));
        QCOMPARE(player->clip()->first, qint64(2'000));
        QCOMPARE(player->clip()->second, std::optional<qint64>(6'000));
        QCOMPARE(player->volume(), audio.previewVolume());
        QVERIFY(player->volume() > 1.9 && player->volume() <= 2.0);

        audio.setGainDb(20.0); // past 2.0 the preview stays at 2.0
        QCOMPARE(player->volume(), 2.0);
        QCOMPARE(player->played().size(), 1);
        audio.setTrim(3'000, std::nullopt);
        QCOMPARE(player->played().size(), 2);
        QCOMPARE(player->clip()->first, qint64(3'000));

        player->finishPlaying();
        QVERIFY(!controls.isPreviewing());
        QCOMPARE(controls.previewButton()->text(), QStringLiteral("Play kept part"));
        controls.previewButton()->activated();
        controls.previewButton()->activated();
        QVERIFY(!controls.isPreviewing());
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->stops(), 1);
        AudioEditControls::setClipPlayerFactoryForTesting({});
    }

    void emptySourceAndBuildStates()
    {
        EditableAudioArtifact empty({ 0 }, "/tmp/none.mp3", {}, "u");
        AudioEditControls none(&empty);
        QVERIFY(!none.trimBar()->hasHandles());
        QCOMPARE(none.fadeInRow()->value(), 0.0);

        FakeVideoToolsScope fake;
        fake.tools.renderDelayMs = 40;
        fake.tools.renderFailure = QStringLiteral("Couldn't finish building the video. Please try again.");
        EditableAudioArtifact audio({ 8'000 }, "/tmp/none.mp3", {}, "u");
        AudioEditControls controls(&audio);
        audio.setFadeIn(500);
        bool ended = false;
        auto build = [&]() -> QCoro::Task<> {
            try {
                co_await audio.exportAudio();
            } catch (...) { }
            ended = true;
        };
        auto running = build();
        QVERIFY(controls.isShowingBuild());
        QVERIFY(controls.resetButton()->isHidden());
        QTRY_VERIFY(ended);
        QVERIFY(!controls.isShowingBuild());
        QCOMPARE(
            controls.errorText(), QStringLiteral("Couldn't finish building the video. Please try again."));
    }
};

VESK_TEST_MAIN(TstAudioEditControls)
#include "tst_audio_edit_controls.moc"
