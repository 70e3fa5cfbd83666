#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_progress_ring.h"
#include "ui/kit/elegant_waveform.h"
#include "ui/kit/fade_rise_effect.h"
#include "ui/kit/onboarding_step_list_skeleton.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/shimmer_text.h"
#include "ui/style/clean_container.h"

#include <QPainter>

#include <cmath>
#include <limits>

class TestKitLoaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    // A fade leaves no effect behind: faded in, or faded out, hidden and
    // shown again, the widget paints whole.
    void fadesLeaveNoEffectBehind_data()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("rise in") << false;
        QTest::newRow("fade out and hide") << true;
    }
    void fadesLeaveNoEffectBehind()
    {
        QFETCH(bool, out);
        QWidget holder;
        holder.resize(100, 100);
        auto* faded = new QWidget(&holder);
        faded->setAutoFillBackground(true);
        QPalette palette = faded->palette();
        palette.setColor(QPalette::Window, Qt::red);
        faded->setPalette(palette);
        faded->setGeometry(10, 10, 40, 40);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        if (out)
            fadeOutAndHide(faded, 30);
        else
            fadeRiseIn(faded, 30, 0.04);
        QVERIFY(faded->graphicsEffect());
        if (out)
            QTRY_VERIFY(faded->isHidden());
        QTRY_VERIFY(!faded->graphicsEffect());
        faded->show();
        const QImage image = holder.grab().toImage();
        QCOMPARE(image.pixelColor(QPoint(30, 30) * image.devicePixelRatio()), QColor(Qt::red));
    }

    void ringFractionIsMadeSafe_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("fraction");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << 0.0;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << 0.0;
        QTest::newRow("negative") << -0.3 << 0.0;
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("over one") << 1.4 << 1.0;
    }
    void ringFractionIsMadeSafe()
    {
        QFETCH(double, value);
        QFETCH(double, fraction);
        ElegantProgressRing ring;
        ring.setValue(value);
        QCOMPARE(ring.fraction(), fraction);
    }

    // The arc starts at twelve o'clock and runs clockwise.
    void ringPaintsTrackAndArc_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("topIsProgress");
        QTest::addColumn<bool>("rightIsProgress");
        QTest::addColumn<bool>("leftIsProgress");
        QTest::newRow("empty") << 0.0 << false << false << false;
        QTest::newRow("quarter+") << 0.3 << true << true << false;
        QTest::newRow("full") << 1.0 << true << true << true;
    }
    void ringPaintsTrackAndArc()
    {
        QFETCH(double, fraction);
        QFETCH(bool, topIsProgress);
        QFETCH(bool, rightIsProgress);
        QFETCH(bool, leftIsProgress);
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        const QColor progress(Qt::red), track(Qt::blue);
        ElegantProgressRing::paintRing(p, QRectF(0, 0, 60, 60), fraction, progress, track, 6);
        p.end();
        // Radius (60 - 6) / 2 = 27 around (30, 30); sample mid-stroke.
        auto isProgress = [&](int x, int y) { return near(image.pixelColor(x, y), progress, 60); };
        auto isTrack = [&](int x, int y) { return near(image.pixelColor(x, y), track, 60); };
        QCOMPARE(isProgress(31, 3), topIsProgress); // a little clockwise of the top
        QCOMPARE(isProgress(57, 30), rightIsProgress);
        QCOMPARE(isProgress(3, 30), leftIsProgress);
        if (!leftIsProgress)
            QVERIFY(isTrack(3, 30));
    }

    void ringTooltipNeedsText_data()
    {
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("text") << QStringLiteral("3 of 4 done") << QStringLiteral("3 of 4 done");
    }
    void ringTooltipNeedsText()
    {
        QFETCH(QString, tooltip);
        QFETCH(QString, shown);
        ElegantProgressRing ring;
        ring.setRingTooltip(tooltip);
        QCOMPARE(ring.effectiveTooltip(), shown);
        QVERIFY(ring.toolTip().isEmpty()); // shown by the ring's own 500 ms timer
    }

    void stepListSkeletonHasItsRowsAndBlocks()
    {
        QWidget window;
        window.resize(600, 800);
        auto* skeleton = new OnboardingStepListSkeleton(5, &window);
        skeleton->setGeometry(0, 0, 600, skeleton->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(skeleton->rowCount(), 5);
        for (int i = 0; i < skeleton->rowCount(); ++i) {
            const QList<ShimmerLoader*> blocks = skeleton->blocksOf(i);
            QCOMPARE(blocks.size(), 4);
            const QList<QSizeF> sizes = { { 40, 40 }, { 120, 16 }, { 80, 12 }, { 24, 24 } };
            for (int b = 0; b < 4; ++b)
                QCOMPARE(blocks[b]->blockRect().size(), sizes[b]);
            QCOMPARE(skeleton->row(i)->options().padding, QMarginsF(16, 16, 16, 16));
            // The trailing square sits at the row's end, the column after the leading one.
            QVERIFY(blocks[3]->geometry().right() > blocks[1]->geometry().right());
            QCOMPARE(blocks[1]->x() - blocks[0]->geometry().right() - 1, 12);
            QCOMPARE(blocks[2]->y() - blocks[1]->geometry().bottom() - 1, 4);
        }
        // 12 pixels between rows; nothing scrolls.
        QCOMPARE(skeleton->row(1)->y() - skeleton->row(0)->geometry().bottom() - 1, 12);
        QCOMPARE(OnboardingStepListSkeleton(0).rowCount(), 0);
    }

    void circularLoaderSpinsAndSizesByWidth()
    {
        KitHost host;
        auto* loader = host.add(new CircularLoader, Qt::AlignLeft);
        host.show();
        QCOMPARE(loader->size(), QSize(22, 22));
        const qreal start = loader->phase();
        QTRY_VERIFY(loader->phase() != start);

        QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        CircularLoader::paintSpinner(p, QRectF(0, 0, 80, 40), 0.0, QColor::fromRgba(AppTheme::accent), 2);
        p.end();
        // Radius follows the width (39), so the circle reaches well beyond the box's height.
        QVERIFY(!near(image.pixelColor(1, 20), Qt::white, 10));
        QVERIFY(near(image.pixelColor(40, 20), Qt::white, 10));
    }

    void shimmerCircleIgnoresRadiusAndStretches()
    {
        KitHost host(400, 300);
        auto* block = host.add(new ShimmerLoader(40));
        auto* circle = host.add(new ShimmerLoader(40), Qt::AlignLeft);
        circle->setBlockWidth(40);
        circle->setShape(ShimmerLoader::Shape::circle);
        circle->setBorderRadius(0);
        host.show();
        QCOMPARE(block->width(), 400);
        QCOMPARE(circle->width(), 40);
        const QImage image = renderWidget(circle);
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0); // corner outside the circle
        QVERIFY(image.pixelColor(20, 20).alpha() > 200);
        const qreal first = block->highlightPosition();
        QVERIFY(first >= -2 && first <= 2);
        QTRY_VERIFY(block->highlightPosition() != first);
    }

    void shimmerColoursFollowTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shimmerColoursFollowTheTheme()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        KitHost host(200, 100);
        auto* text = host.add(new ShimmerText(QStringLiteral("Working")));
        host.show();
        QCOMPARE(text->baseColour(), AppTheme::warmTextMutedClr(text));
        text->setColour(fixedInk(0xFF112233));
        QCOMPARE(text->baseColour().rgba(), 0xFF112233u);
        useTheme(false);
    }

    void waveformRings_data()
    {
        QTest::addColumn<int>("ring");
        QTest::addColumn<bool>("glows");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("5") << 5 << true;
        QTest::newRow("9") << 9 << true;
        QTest::newRow("10") << 10 << false;
        QTest::newRow("11") << 11 << false;
    }
    void waveformRings()
    {
        QFETCH(int, ring);
        QFETCH(bool, glows);
        QCOMPARE(ElegantWaveform::ringOpacity(ring) > 0.5, glows);
        QVERIFY(ElegantWaveform::ringOpacity(ring) >= 0.3 && ElegantWaveform::ringOpacity(ring) <= 0.8);
    }

    void waveformGeometryAndPulse()
    {
        QCOMPARE(ElegantWaveform::ringOpacity(0), 0.3);
        QCOMPARE(ElegantWaveform::ringRadius(0, 100), 40.0);
        QCOMPARE(ElegantWaveform::ringRadius(11, 100), 100.0);
        QCOMPARE(ElegantWaveform::pulseScaleAt(0), 0.96);
        QVERIFY(qFuzzyCompare(ElegantWaveform::pulseScaleAt(0.5), 1.02));
        QCOMPARE(ElegantWaveform::pulseScaleAt(1.0), 0.96);

        KitHost host(300, 300);
        auto* wave = host.add(new ElegantWaveform);
        host.show();
        QCOMPARE(wave->rotation(), 0.0); // inactive: still
        wave->setActive(true);
        QTRY_VERIFY(wave->rotation() > 0);
        wave->setActive(false);
        const qreal frozen = wave->rotation();
        QTest::qWait(50); // a few animation frames: a stopped loop does not turn
        QCOMPARE(wave->rotation(), frozen);
    }

    // The intensity is kept within 0..1 and dims the stars: the same frame
    // painted at a lower intensity differs less from the empty background,
    // and at 0 only the monogram is left.
    void waveformIntensityDimsTheStars()
    {
        ElegantWaveform wave;
        wave.resize(300, 300);
        QCOMPARE(wave.intensity(), 1.0);
        wave.setIntensity(1.7);
        QCOMPARE(wave.intensity(), 1.0);
        wave.setIntensity(-0.2);
        QCOMPARE(wave.intensity(), 0.0);

        const auto inkOf = [&wave](qreal intensity) {
            wave.setIntensity(intensity);
            QImage frame(wave.size(), QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
            wave.render(&frame, {}, {}, QWidget::RenderFlags());
            // Outside the monogram's box: the rings alone.
            qint64 sum = 0;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    if (std::hypot(x - 150, y - 150) > 100)
                        sum += qAlpha(frame.pixel(x, y));
                }
            }
            return sum;
        };
        const qint64 full = inkOf(1.0);
        const qint64 idle = inkOf(0.4);
        QVERIFY(full > 0);
        QVERIFY2(idle < full * 0.6, qPrintable(QStringLiteral("%1 of %2").arg(idle).arg(full)));
        QVERIFY(idle > 0);
        QCOMPARE(inkOf(0.0), 0);
    }
};

VESK_TEST_MAIN(TestKitLoaders)
#include "tst_kit_loaders.moc"
