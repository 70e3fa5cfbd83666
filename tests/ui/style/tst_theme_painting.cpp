#include "test_environment.h"

#include "ui/style/app_theme.h"
#include "ui/style/clean_container.h"
#include "ui/style/shadow_underlay.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTest>

namespace {

QImage renderWidget(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QString hex(QRgb c)
{
    return QStringLiteral("0x%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// Pixel as straight (not premultiplied) ARGB.
QRgb pixel(const QImage& image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

int luminance(QRgb c)
{
    return qGray(c);
}

// One decoration painted into a transparent image.
QImage paint(const BoxDecoration& d, const QRectF& rect, QSize size = { 120, 120 }, qreal dpr = 1.0)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintDecoration(painter, rect, d);
    painter.end();
    return image;
}

int alphaAt(const QImage& image, qreal x, qreal y)
{
    const qreal dpr = image.devicePixelRatio();
    return qAlpha(image.pixel(int(x * dpr), int(y * dpr)));
}

} // namespace

class TestThemePainting : public QObject {
    Q_OBJECT

private slots:
    void init() { ThemeController::instance().setDark(false, false); }

    void cleanContainerPaintsTheThemeCard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<QRgb>("border");
        QTest::newRow("light") << false << QRgb(0xFFFAF7F0) << QRgb(0x4D000000);
        QTest::newRow("dark") << true << QRgb(0xFF2B2720) << QRgb(0x4DFFFFFF);
    }

    void cleanContainerPaintsTheThemeCard()
    {
        QFETCH(bool, dark);
        QFETCH(QRgb, fill);
        QFETCH(QRgb, border);
        ThemeController::instance().setDark(dark, false);

        CleanContainer container(nullptr, {});
        container.resize(200, 100);
        const QImage image = renderWidget(container);
        QCOMPARE(hex(pixel(image, 100, 50)), hex(fill));
        QCOMPARE(hex(pixel(image, 30, 30)), hex(fill));
        // Outside the 16-pixel corner arc.
        QCOMPARE(qAlpha(pixel(image, 1, 1)), 0);
        QCOMPARE(qAlpha(pixel(image, 198, 98)), 0);
        // The half-pixel border shades the outermost row and column towards its colour.
        const QRgb top = pixel(image, 100, 0);
        const QRgb left = pixel(image, 0, 50);
        QCOMPARE(top, left);
        QVERIFY2(top != fill, qPrintable(hex(top)));
        const bool lighter = qRed(border) > qRed(fill);
        QCOMPARE(luminance(top) > luminance(fill), lighter);
        QCOMPARE(hex(pixel(image, 100, 2)), hex(fill));
    }

    void cleanContainerFollowsTheApplicationTheme()
    {
        CleanContainer container;
        container.resize(80, 80);
        QCOMPARE(hex(pixel(renderWidget(container), 40, 40)), hex(0xFFFAF7F0));
        ThemeController::instance().setDark(true, false);
        QCOMPARE(hex(pixel(renderWidget(container), 40, 40)), hex(0xFF2B2720));
    }

    void cleanContainerTakesItsOptions()
    {
        CleanContainer::Options options;
        options.backgroundColor = QColor(0xFF336699);
        options.borderColor = QColor(Qt::red);
        options.borderRadius = 6;
        options.padding = QMarginsF(10, 12, 10, 12);
        auto* label = new QLabel(QStringLiteral("x"));
        CleanContainer container(label, options);
        container.resize(100, 60);
        const QImage image = renderWidget(container);
        QCOMPARE(hex(pixel(image, 95, 55)), hex(0xFF336699));
        // Radius 6: (2, 2) lies inside the arc; with the default 16 it would not.
        QCOMPARE(qAlpha(pixel(image, 2, 2)), 255);
        QVERIFY(qAlpha(pixel(image, 0, 0)) < 128);
        QVERIFY(qRed(pixel(image, 50, 0)) > qRed(0xFF336699));
        QCOMPARE(container.layout()->contentsMargins(), QMargins(10, 12, 10, 12));
        QCOMPARE(container.child(), label);

        options.width = 150;
        options.height = 40;
        container.setOptions(options);
        QCOMPARE(container.minimumSize(), QSize(150, 40));
        QCOMPARE(container.maximumSize(), QSize(150, 40));
        options.width = std::numeric_limits<qreal>::infinity();
        container.setOptions(options);
        QCOMPARE(container.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(container.maximumWidth(), QWIDGETSIZE_MAX);
    }

    void lightCardCastsItsSoftShadowOutsideItself()
    {
        QWidget parent;
        parent.resize(200, 200);
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        parent.setPalette(palette);
        auto* card = new CleanContainer(nullptr, {}, &parent);
        card->setGeometry(50, 50, 100, 60);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        // Light: just below the card the three faint shadows darken the white.
        QImage image = renderWidget(parent);
        const QRgb below = pixel(image, 100, 112);
        QVERIFY2(luminance(below) < 255, qPrintable(hex(below)));
        QVERIFY2(luminance(below) > 240, qPrintable(hex(below)));
        QCOMPARE(hex(pixel(image, 100, 80)), hex(0xFFFAF7F0));
        // Far away nothing.
        QCOMPARE(hex(pixel(image, 5, 5)), hex(0xFFFFFFFF));

        // The shadow follows the card when it moves.
        card->move(50, 20);
        image = renderWidget(parent);
        QCOMPARE(hex(pixel(image, 100, 112)), hex(0xFFFFFFFF));
        QVERIFY(luminance(pixel(image, 100, 82)) < 255);

        // Dark: no shadow at all.
        ThemeController::instance().setDark(true, false);
        image = renderWidget(parent);
        QCOMPARE(hex(pixel(image, 100, 82)), hex(0xFFFFFFFF));
        QCOMPARE(hex(pixel(image, 100, 50)), hex(0xFF2B2720));
    }

    void shadowBlurIsGaussianWithSigmaHalfTheBlur_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }

    void shadowBlurIsGaussianWithSigmaHalfTheBlur()
    {
        QFETCH(qreal, dpr);
        BoxDecoration d;
        d.shadows = { BoxShadow { Qt::black, QPointF(0, 0), 10, 0 } };
        // Box 40..80; sigma 5.
        const QImage image = paint(d, QRectF(40, 40, 40, 40), { 120, 120 }, dpr);
        QVERIFY(alphaAt(image, 60, 60) > 245);
        const int edge = alphaAt(image, 40, 60); // on the edge: half covered
        QVERIFY2(edge > 100 && edge < 160, qPrintable(QString::number(edge)));
        const int oneSigma = alphaAt(image, 35, 60); // 1 sigma outside: ~16 %
        QVERIFY2(oneSigma > 25 && oneSigma < 60, qPrintable(QString::number(oneSigma)));
        QVERIFY(alphaAt(image, 24, 60) < 4); // beyond 3 sigmas
        QCOMPARE(alphaAt(image, 5, 5), 0);
    }

    void shadowOffsetAndSpreadMoveItsShape()
    {
        BoxDecoration d;
        d.shadows = { BoxShadow { Qt::black, QPointF(0, 20), 0, 0 } };
        QImage image = paint(d, QRectF(40, 20, 40, 40));
        QCOMPARE(alphaAt(image, 60, 75), 255); // shifted down by 20
        QCOMPARE(alphaAt(image, 60, 30), 0);

        d.shadows = { BoxShadow { Qt::black, QPointF(0, 0), 0, 5 } };
        image = paint(d, QRectF(40, 40, 40, 40));
        QCOMPARE(alphaAt(image, 37, 60), 255);
        QCOMPARE(alphaAt(image, 33, 60), 0);

        d.shadows = { BoxShadow { Qt::black, QPointF(0, 0), 0, -5 } };
        image = paint(d, QRectF(40, 40, 40, 40));
        QCOMPARE(alphaAt(image, 42, 60), 0);
        QCOMPARE(alphaAt(image, 47, 60), 255);
    }

    void decorationHasPerCornerRadiiAndAnInsideBorder()
    {
        BoxDecoration d;
        d.fill = Qt::white;
        d.border = Qt::red;
        d.borderWidth = 4;
        d.radiusTopLeft = 20;
        const QImage image = paint(d, QRectF(0, 0, 100, 60), { 100, 60 });
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0); // rounded corner
        QCOMPARE(image.pixel(98, 1), QColor(Qt::red).rgba());
        QCOMPARE(image.pixel(1, 58), QColor(Qt::red).rgba());
        QCOMPARE(image.pixel(50, 1), QColor(Qt::red).rgba());
        QCOMPARE(image.pixel(50, 5), QColor(Qt::white).rgba());

        // Radii larger than the box shrink to fit, as in CSS: a pill.
        BoxDecoration pill;
        pill.fill = Qt::black;
        pill.setRadius(500);
        const QImage pillImage = paint(pill, QRectF(0, 0, 100, 40), { 100, 40 });
        QCOMPARE(qAlpha(pillImage.pixel(50, 20)), 255);
        QCOMPARE(qAlpha(pillImage.pixel(50, 1)), 255);
        QCOMPARE(qAlpha(pillImage.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(pillImage.pixel(1, 20)), 255);
    }

    void shadowsStillPaintAfterThePaletteChanged()
    {
        BoxDecoration d;
        d.shadows = { BoxShadow { Qt::black, QPointF(0, 0), 10, 0 } };
        const QImage before = paint(d, QRectF(40, 40, 40, 40));
        ThemeController::instance().setDark(true, false); // drops the cache
        const QImage after = paint(d, QRectF(40, 40, 40, 40));
        QCOMPARE(after, before);
    }

    // Shadows are blurred in buffers kept from the last one: a small shadow
    // blurred after a large one is the same as blurred first.
    void aShadowAfterALargerOneIsTheSame()
    {
        BoxDecoration small;
        small.setRadius(8);
        small.shadows = { BoxShadow { QColor(0, 0, 0, 180), QPointF(0, 2), 12, 0 } };
        BoxDecoration large = small;
        large.shadows = { BoxShadow { QColor(0, 0, 0, 180), QPointF(0, 6), 40, 4 } };
        const bool dark = ThemeController::instance().isDark();
        const auto dropCache = [dark] {
            ThemeController::instance().setDark(!dark, false);
            ThemeController::instance().setDark(dark, false);
        };
        dropCache();
        const QImage first = paint(small, QRectF(30, 30, 50, 40));
        paint(large, QRectF(40, 40, 300, 260), QSize(420, 380));
        dropCache();
        QCOMPARE(paint(small, QRectF(30, 30, 50, 40)), first);
    }

    void longShadowMatchesTheBlurOfTheWholeShape_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("spread");
        QTest::newRow("wide card") << 1.0 << QRectF(30, 30, 420, 60) << 16.0 << 0.0;
        QTest::newRow("tall, fractional height") << 1.0 << QRectF(30, 30, 70, 300.5) << 6.0 << 2.0;
        QTest::newRow("both ways, 2x") << 2.0 << QRectF(30, 30, 300, 200) << 12.0 << -3.0;
        QTest::newRow("square corners") << 1.0 << QRectF(30, 30, 300, 120) << 0.0 << 0.0;
    }

    // A long shape's shadow is composed from a small blurred shape whose
    // middle is repeated; it must equal the blur of the whole shape.
    void longShadowMatchesTheBlurOfTheWholeShape()
    {
        QFETCH(qreal, dpr);
        QFETCH(QRectF, box);
        QFETCH(qreal, radius);
        QFETCH(qreal, spread);
        BoxDecoration d;
        d.setRadius(radius);
        d.shadows = { BoxShadow { QColor(20, 10, 0, 200), QPointF(0, 4), 24, spread } };
        const QSize size(520, 420);
        const QImage composed = paint(d, box, size, dpr);
        setShadowStretching(false);
        const QImage whole = paint(d, box, size, dpr);
        setShadowStretching(true);
        int worst = 0;
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(composed.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("alpha differs by %1").arg(worst)));
        // Not trivially empty: the middle of the long side is shaded.
        QVERIFY(alphaAt(composed, box.center().x(), box.bottom() + 6) > 20);
    }

    void opaqueBoxPaintsAsOverTheWholeBlur_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<int>("fillAlpha");
        QTest::newRow("card") << 1.0 << QRectF(30, 30, 420, 300) << QPointF() << 1.0 << 255;
        QTest::newRow("fractional box, 2x")
            << 2.0 << QRectF(30.5, 30.25, 300, 200.5) << QPointF() << 1.0 << 255;
        QTest::newRow("painter moved") << 1.0 << QRectF(10, 10, 300, 240) << QPointF(23, 17) << 1.0 << 255;
        QTest::newRow("half-opaque painter") << 1.0 << QRectF(30, 30, 300, 240) << QPointF() << 0.5 << 255;
        QTest::newRow("translucent fill") << 1.0 << QRectF(30, 30, 300, 240) << QPointF() << 1.0 << 200;
    }

    // A long box's shadow is composed from a short blurred one, and what its
    // opaque fill covers is left out; painted over, nothing of it differs
    // from the whole shape's blur, nor where the fill lets it through.
    void opaqueBoxPaintsAsOverTheWholeBlur()
    {
        QFETCH(qreal, dpr);
        QFETCH(QRectF, box);
        QFETCH(QPointF, shift);
        QFETCH(qreal, opacity);
        QFETCH(int, fillAlpha);
        BoxDecoration d;
        d.setRadius(14);
        d.fill = QColor(250, 247, 240, fillAlpha);
        d.border = QColor(200, 190, 180);
        d.borderWidth = 1;
        d.shadows = { BoxShadow { QColor(20, 10, 0, 120), QPointF(0, 4), 24, 0 },
            BoxShadow { QColor(0, 0, 60, 40), QPointF(0, 12), 40, -4 } };
        const auto paintOnto = [&] {
            QImage image(QSize(520, 420) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(QColor(90, 160, 220));
            QPainter painter(&image);
            painter.translate(shift);
            painter.setOpacity(opacity);
            paintDecoration(painter, box, d);
            return image;
        };
        const QImage composed = paintOnto();
        setShadowStretching(false);
        const QImage whole = paintOnto();
        setShadowStretching(true);
        int worst = 0;
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x) {
                const QRgb a = composed.pixel(x, y), b = whole.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
            }
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
    }

    // A shadow blurred ahead on a worker is the one the paint would blur.
    void shadowPreparedAheadPaintsAsOneBlurredInPlace_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("long box") << 1.0 << QRectF(30, 30, 300, 200);
        QTest::newRow("short box, 2x") << 2.0 << QRectF(30, 30, 60, 50);
    }

    void shadowPreparedAheadPaintsAsOneBlurredInPlace()
    {
        QFETCH(qreal, dpr);
        QFETCH(QRectF, box);
        BoxDecoration d;
        d.setRadius(12);
        d.shadows = AppTheme::shadowThemedMd(nullptr);
        const bool dark = ThemeController::instance().isDark();
        const auto dropCache = [dark] {
            ThemeController::instance().setDark(!dark, false);
            ThemeController::instance().setDark(dark, false);
        };
        dropCache();
        const QImage inPlace = paint(d, box, QSize(400, 300), dpr);
        dropCache();
        // A widget of that pixel ratio: an image of it stands in.
        class Device : public QWidget {
        public:
            qreal ratio = 1;

        protected:
            int metric(PaintDeviceMetric m) const override
            {
                if (m == PdmDevicePixelRatioScaled)
                    return int(ratio * QPaintDevice::devicePixelRatioFScale());
                if (m == PdmDevicePixelRatio)
                    return int(ratio);
                return QWidget::metric(m);
            }
        } widget;
        widget.ratio = dpr;
        QCOMPARE(widget.devicePixelRatioF(), dpr);
        prepareDecoration(&widget, box, d);
        QCOMPARE(paint(d, box, QSize(400, 300), dpr), inPlace);
    }

    void underlayOfAnOpaqueCardPaintsOnlyTheVisibleRing()
    {
        // A card that fills its whole rounded box with an opaque colour.
        class Card : public QWidget {
        public:
            BoxDecoration decoration;
            using QWidget::QWidget;
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                BoxDecoration own = decoration;
                own.shadows.clear();
                paintDecoration(p, rect(), own);
            }
        };
        QWidget parent;
        parent.resize(300, 220);
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        parent.setPalette(palette);
        auto* card = new Card(&parent);
        card->decoration.fill = QColor(0xFFFAF7F0);
        card->decoration.setRadius(16);
        card->decoration.shadows = { BoxShadow { QColor(0, 0, 0, 90), QPointF(0, 6), 20, 0 } };
        card->setGeometry(50, 50, 200, 100);
        auto* underlay = new ShadowUnderlay(card, [card] { return card->decoration; });
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage full = renderWidget(parent);

        underlay->setOpaqueTarget(true);
        const QImage ring = renderWidget(parent);
        QCOMPARE(ring, full);
        // Under the card's straight middle the underlay paints nothing.
        QImage alone(underlay->size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        underlay->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPoint inside = underlay->mapFromParent(QPoint(150, 100));
        QCOMPARE(qAlpha(alone.pixel(inside)), 0);
        QVERIFY(qAlpha(alone.pixel(underlay->mapFromParent(QPoint(150, 158)))) > 0);

        // A translucent fill shows what is under it: the whole shadow again.
        card->decoration.fill = QColor(250, 247, 240, 128);
        underlay->refresh();
        alone.fill(Qt::transparent);
        underlay->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
        QVERIFY(qAlpha(alone.pixel(inside)) > 0);
    }

    // The underlay follows its target's visibility also while the window
    // has not been shown yet (no Show or Hide event reaches the target then).
    void underlayFollowsATargetHiddenBeforeTheWindowIsShown()
    {
        QWidget parent;
        parent.resize(300, 220);
        auto* target = new QWidget(&parent);
        target->setGeometry(50, 50, 120, 40);
        BoxDecoration decoration;
        decoration.shadows = { BoxShadow { QColor(0, 0, 0, 90), QPointF(0, 4), 12, 0 } };
        auto* underlay = new ShadowUnderlay(target, [decoration] { return decoration; });
        auto* shown = new QWidget(&parent);
        shown->setGeometry(50, 120, 120, 40);
        auto* shownUnderlay = new ShadowUnderlay(shown, [decoration] { return decoration; });
        target->hide();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(!target->isVisible());
        QVERIFY(!underlay->isVisible());
        QVERIFY(shownUnderlay->isVisible());

        target->show();
        QVERIFY(underlay->isVisible());
        QCOMPARE(
            underlay->geometry(), target->geometry().marginsAdded(ShadowUnderlay::reach(decoration.shadows)));
        target->hide();
        QVERIFY(!underlay->isVisible());

        // Shown again while the window is hidden: it comes back with the window.
        parent.hide();
        target->show();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(underlay->isVisible());
    }

    void reachCoversBlurSpreadAndOffset()
    {
        // Three sigmas (48) less the negative spread (4) on every side, moved 10 down.
        QCOMPARE(ShadowUnderlay::reach({ BoxShadow { Qt::black, QPointF(0, 10), 32, -4 } }),
            QMargins(44, 34, 44, 54));
        // The widest of several shadows on each side.
        QCOMPARE(ShadowUnderlay::reach({ BoxShadow { Qt::black, QPointF(0, -4), 16, 0 },
                     BoxShadow { Qt::black, QPointF(3, 0), 0, 2 } }),
            QMargins(24, 28, 24, 20));
        QCOMPARE(ShadowUnderlay::reach({}), QMargins());
        QCOMPARE(ShadowUnderlay::reach({ BoxShadow { Qt::transparent, QPointF(), 10, 0 } }), QMargins());
    }
};

VESK_TEST_MAIN(TestThemePainting)
#include "tst_theme_painting.moc"
