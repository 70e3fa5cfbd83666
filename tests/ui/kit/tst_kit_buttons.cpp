#include "focus_ring_probe.h"
#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>
#include <QSignalSpy>

namespace {

// A clickable kit widget that paints a plain fill and no focus ring of its own.
class PlainTile : public KitWidget {
public:
    PlainTile()
    {
        setClickable(true);
        setFixedSize(48, 48);
    }
    bool ringWanted() const { return showsFocusRing(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(Qt::white));
    }
};

int accentPixels(const QImage& image)
{
    int count = 0;
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), accent, 60) ? 1 : 0;
    }
    return count;
}

int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, 40) ? 1 : 0;
    }
    return count;
}

} // namespace

class TestKitButtons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    void keyboardFocusAlwaysShows()
    {
        KitHost host(200, 200);
        auto* tile = host.add(new PlainTile);
        auto* button = host.add(new PrimaryButton(QStringLiteral("Go")));
        host.show();
        QApplication::setActiveWindow(host.window.get());
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        // Focus from the keyboard: the kit's ring around a widget that draws none.
        button->setFocus(Qt::MouseFocusReason);
        QCOMPARE(accentPixels(tile->grab().toImage()), 0);
        QTest::keyClick(button, Qt::Key_Shift); // the last input was the keyboard
        tile->setFocus(Qt::TabFocusReason);
        QVERIFY(tile->hasFocus());
        QVERIFY(tile->ringWanted());
        QVERIFY(accentPixels(tile->grab().toImage()) > 20);
        // Focus from the mouse shows no ring.
        button->setFocus(Qt::MouseFocusReason);
        tile->setFocus(Qt::MouseFocusReason);
        QCOMPARE(accentPixels(tile->grab().toImage()), 0);
        // Nor does focus that Qt moves on by itself after a click (a Tab
        // reason, but the last input was the pointer).
        button->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(button, Qt::LeftButton);
        tile->setFocus(Qt::TabFocusReason);
        QCOMPARE(accentPixels(tile->grab().toImage()), 0);
        tile->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(tile, Qt::Key_Shift);
        // A widget with its own ring keeps it (and gets no second one).
        button->setFocus(Qt::TabFocusReason);
        button->grab();
        QCOMPARE(KitPaint::lastFocusRingWidget(), static_cast<const QWidget*>(button));
    }

    // On the accent fill of a main button the accent ring cannot be seen: the
    // ring there is drawn in the fill's own ink, in both themes: on the main
    // button and on a clean button filled with the accent (a picked chip).
    void aFilledButtonsRingStandsOutOnItsFill_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("clean");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("clean primary, light") << false << true;
        QTest::newRow("clean primary, dark") << true << true;
    }
    void aFilledButtonsRingStandsOutOnItsFill()
    {
        QFETCH(bool, dark);
        QFETCH(bool, clean);
        useTheme(dark);
        KitHost host(240, 120);
        auto* other = host.add(new PlainTile);
        QWidget* button = clean ? static_cast<QWidget*>(
                              host.add(new CleanButton(QStringLiteral("Go"), CleanButtonVariant::primary)))
                                : static_cast<QWidget*>(host.add(new PrimaryButton(QStringLiteral("Go"))));
        button->setFixedSize(160, 44);
        host.show();
        QApplication::setActiveWindow(host.window.get());
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        const QColor ink = QColor::fromRgba(AppTheme::inkOnFill);
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Shift); // the last input was the keyboard
        const int resting = pixelsNear(button->grab().toImage(), ink);
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const int focused = pixelsNear(button->grab().toImage(), ink);
        // A 2 px ring round a 160 x 44 button is some 700 pixels; the label is the same in both.
        QVERIFY2(focused - resting > 300, qPrintable(QStringLiteral("%1 / %2").arg(resting).arg(focused)));
        QCOMPARE(KitPaint::lastFocusRingWidget(), static_cast<const QWidget*>(button));
    }

    // Every focused control's ring stands at 3:1 against what it covers, and
    // the white label of a filled one at 4.5:1 on its fill, in both themes
    // (the accent ring at 70% faded into the light page, and white on the
    // accent reads at about 3.2:1).
    void ringsAndFilledLabelsStandOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("filled");
        for (const bool dark : { false, true }) {
            const char* theme = dark ? "dark" : "light";
            for (const auto& [kind, filled] : { std::pair { "primary", true }, std::pair { "top bar", true },
                     std::pair { "destructive", true }, std::pair { "clean primary", true },
                     std::pair { "clean secondary", false }, std::pair { "text", false },
                     std::pair { "icon", false } })
                QTest::addRow("%s, %s", kind, theme) << dark << QString::fromLatin1(kind) << filled;
        }
    }
    void ringsAndFilledLabelsStandOut()
    {
        QFETCH(bool, dark);
        QFETCH(QString, kind);
        QFETCH(bool, filled);
        useTheme(dark);
        KitHost host(320, 160);
        auto* other = host.add(new PlainTile);
        QWidget* button = nullptr;
        if (kind == u"primary")
            button = new PrimaryButton(QStringLiteral("Send"));
        else if (kind == u"top bar")
            button = PrimaryButton::topBar(QStringLiteral("New"));
        else if (kind == u"destructive")
            button = new PrimaryButton(QStringLiteral("Delete"), nullptr, PrimaryButtonStyles::destructive);
        else if (kind == u"clean primary")
            button = new CleanButton(QStringLiteral("Go"), CleanButtonVariant::primary);
        else if (kind == u"clean secondary")
            button = new CleanButton(QStringLiteral("Go"), CleanButtonVariant::secondary);
        else if (kind == u"text")
            button = new TextActionButton(QStringLiteral("Back"));
        else
            button = new ElegantIconButton(KitIcon::plus, QStringLiteral("Add"));
        host.add(button, Qt::AlignLeft);
        host.show();
        QApplication::setActiveWindow(host.window.get());
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Shift); // the last input was the keyboard
        if (filled) {
            const qreal label = labelOnFillContrast(button);
            QVERIFY2(label >= 4.5, qPrintable(QString::number(label)));
        }
        const qreal ring = ringContrast(button);
        QVERIFY2(ring >= 3, qPrintable(QString::number(ring)));
        useTheme(false);
    }

    void clickAndKeysActivate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        for (const char* kind : { "primary", "text", "clean", "icon" }) {
            QTest::newRow(QByteArray(QByteArray(kind) + "/click").constData())
                << QString::fromLatin1(kind) << 0;
            QTest::newRow(QByteArray(QByteArray(kind) + "/enter").constData())
                << QString::fromLatin1(kind) << int(Qt::Key_Return);
            QTest::newRow(QByteArray(QByteArray(kind) + "/space").constData())
                << QString::fromLatin1(kind) << int(Qt::Key_Space);
        }
    }
    void clickAndKeysActivate()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        KitHost host;
        KitWidget* w = nullptr;
        std::unique_ptr<QSignalSpy> spy;
        if (kind == QLatin1String("primary")) {
            auto* b = host.add(new PrimaryButton(QStringLiteral("Save")), Qt::AlignLeft);
            spy = std::make_unique<QSignalSpy>(b, &PrimaryButton::activated);
            w = b;
        } else if (kind == QLatin1String("text")) {
            auto* b = host.add(new TextActionButton(QStringLiteral("Back")), Qt::AlignLeft);
            spy = std::make_unique<QSignalSpy>(b, &TextActionButton::activated);
            w = b;
        } else if (kind == QLatin1String("clean")) {
            auto* b = host.add(new CleanButton(QStringLiteral("Go")), Qt::AlignLeft);
            spy = std::make_unique<QSignalSpy>(b, &CleanButton::activated);
            w = b;
        } else {
            auto* b = host.add(new ElegantIconButton(KitIcon::plus, QStringLiteral("Add")), Qt::AlignLeft);
            spy = std::make_unique<QSignalSpy>(b, &ElegantIconButton::activated);
            w = b;
        }
        host.show();
        if (key == 0) {
            click(w);
        } else {
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, Qt::Key(key));
        }
        QCOMPARE(spy->count(), 1);

        // Disabled: inert to clicks and keys alike.
        w->setEnabled(false);
        click(w);
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(spy->count(), 1);
    }

    // A chip made tappable is a Tab stop; made untappable again it is words
    // the Tab key passes by, unless it chose a focus policy of its own.
    void aTabStopGoesWithTheTap_data()
    {
        QTest::addColumn<bool>("ownPolicy");
        QTest::newRow("the kit's stop") << false;
        QTest::newRow("a policy of its own") << true;
    }
    void aTabStopGoesWithTheTap()
    {
        QFETCH(bool, ownPolicy);
        KitHost host(300, 200);
        auto* before = host.add(new PrimaryButton(QStringLiteral("Before")), Qt::AlignLeft);
        auto* chip
            = host.add(new ElegantToneChip(QStringLiteral("Review"), ElegantTone::warning), Qt::AlignLeft);
        auto* after = host.add(new PrimaryButton(QStringLiteral("After")), Qt::AlignLeft);
        if (ownPolicy)
            chip->setFocusPolicy(Qt::TabFocus);
        host.show();
        QApplication::setActiveWindow(host.window.get());
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        const auto nextAfterBefore = [&] {
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            return QApplication::focusWidget();
        };
        QCOMPARE(nextAfterBefore(), ownPolicy ? static_cast<QWidget*>(chip) : after);
        for (int round = 0; round < 2; ++round) {
            chip->setTappable(true);
            QCOMPARE(nextAfterBefore(), static_cast<QWidget*>(chip));
            chip->setTappable(false);
            QCOMPARE(nextAfterBefore(), ownPolicy ? static_cast<QWidget*>(chip) : after);
        }
    }

    void releaseOutsideCancelsTap()
    {
        KitHost host;
        auto* b = host.add(new PrimaryButton(QStringLiteral("Save")), Qt::AlignLeft);
        host.show();
        QSignalSpy spy(b, &PrimaryButton::activated);
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QVERIFY(b->isPressed());
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 20, b->height() + 20));
        QVERIFY(!b->isPressed());
        QCOMPARE(spy.count(), 0);
    }

    void primaryButtonSizes_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void primaryButtonSizes()
    {
        QFETCH(qreal, zoom);
        KitHost host(1000, 800, zoom);
        auto* b = host.add(new PrimaryButton(QStringLiteral("Send the report")), Qt::AlignLeft);
        auto* bar = host.add(PrimaryButton::topBar(QStringLiteral("New")), Qt::AlignLeft);
        host.show();
        const int label = int(std::ceil(KitPaint::textWidth(b, b->style().label, b->text())));
        QCOMPARE(b->width(), label + int(std::lround(48 * zoom)));
        QCOMPARE(b->height(), int(std::lround(44 * zoom)));
        QCOMPARE(bar->height(), int(std::lround(34 * zoom)));
        QCOMPARE(bar->style().radius, 6.0);

        // A trailing glyph adds its size and gap after the label, and is
        // drawn there: the right part of the face holds white pixels beyond
        // the label's end.
        auto* onward = host.add(new PrimaryButton(QStringLiteral("Send the report")), Qt::AlignLeft);
        onward->setTrailingIcon(KitIcon::arrowRight);
        QTRY_COMPARE(onward->width(), b->width() + int(std::ceil(18 * zoom + 8 * zoom)));
        const QImage face = renderWidget(onward);
        const int glyphFrom = b->width() - int(std::lround(24 * zoom));
        bool glyph = false;
        for (int x = glyphFrom; x < onward->width() - int(std::lround(24 * zoom)) && !glyph; ++x)
            for (int y = 0; y < face.height() && !glyph; ++y)
                glyph = qGray(face.pixel(x, y)) > 230;
        QVERIFY(glyph);

        auto* wide = new PrimaryButton(QStringLiteral("Continue"));
        wide->setFillWidth(true);
        host.column->insertWidget(0, wide);
        QTRY_COMPARE(wide->width(), host.window->width());
    }

    void primaryOverlayFollowsPressOverHover()
    {
        KitHost host;
        auto* b = host.add(new PrimaryButton(QStringLiteral("Save")), Qt::AlignLeft);
        host.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
        QTRY_COMPARE(b->overlayAlpha(), 0.08);
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QTRY_COMPARE(b->overlayAlpha(), 0.18);

        // Disabled while pressed: the plain disabled face, no overlay.
        b->setEnabled(false);
        QCOMPARE(b->overlayAlpha(), 0.0);
        QCOMPARE(b->cursor().shape(), Qt::ForbiddenCursor);
        // The translucent disabled fill, never a darkened gradient.
        QTRY_VERIFY(qAbs(renderWidget(b).pixelColor(3, b->height() / 2).alpha() - 20) <= 3);
    }

    void primaryFillsFromTheAccentGradient()
    {
        KitHost host;
        auto* b = host.add(new PrimaryButton(QStringLiteral("Save")), Qt::AlignLeft);
        host.show();
        const QImage image = renderWidget(b);
        // Near the top-left the gradient is at its accent end, near the bottom-right at its far end,
        // each deepened as far as the white label needs.
        QVERIFY(near(image.pixelColor(6, 6), AppTheme::fillUnderInk(QColor::fromRgba(AppTheme::accent)), 12));
        QVERIFY(near(image.pixelColor(b->width() - 6, b->height() - 6),
            AppTheme::fillUnderInk(QColor::fromRgba(AppTheme::accentGradientEnd)), 12));
    }

    void textButtonPressWinsOverHover()
    {
        KitHost host;
        auto* b = host.add(new TextActionButton(QStringLiteral("Back")), Qt::AlignLeft);
        host.show();
        QCOMPARE(TextActionButton(QStringLiteral("At rest")).currentFill(), QColor(Qt::transparent));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
        QCOMPARE(
            b->currentFill().rgba(), AppTheme::withAlpha(QColor::fromRgba(AppTheme::primary), 0.10).rgba());
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QCOMPARE(
            b->currentFill().rgba(), AppTheme::withAlpha(QColor::fromRgba(AppTheme::secondary), 0.15).rgba());
        b->setEnabled(false);
        QCOMPARE(b->currentFill(), QColor(Qt::transparent));
    }

    void cleanButtonLoadingIsInertAndDimmed()
    {
        KitHost host;
        auto* b = host.add(
            new CleanButton(QStringLiteral("Connect"), CleanButtonVariant::secondary), Qt::AlignLeft);
        host.show();
        QSignalSpy spy(b, &CleanButton::activated);
        b->setLoading(true);
        click(b);
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(b->contentOpacity(), 0.38);
        b->setLoading(false);
        QTRY_COMPARE(b->contentOpacity(), 1.0);
        click(b);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(b->foregroundColour(), AppTheme::txtPrimary(b));
        b->setVariant(CleanButtonVariant::primary);
        QCOMPARE(b->foregroundColour(), QColor(Qt::white));
    }

    void iconButtonStates()
    {
        KitHost host;
        auto* b = host.add(new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter")), Qt::AlignLeft);
        host.show();
        QCOMPARE(b->size(), QSize(44, 44));
        QCOMPARE(b->toolTip(), QStringLiteral("Filter"));
        QCOMPARE(b->glyphColour(), AppTheme::txtSecondary(b));
        b->setActive(true);
        QCOMPARE(b->glyphColour().rgba(), AppTheme::accent);
        b->setEnabled(false);
        QTRY_COMPARE(b->glyphOpacity(), 0.38);
        b->setSvgAsset(QStringLiteral("assets/icons/missing.svg"));
        QVERIFY(b->drawsIcon()); // the icon wins over an SVG
    }

    // A corner radius squares the hover shape; without one it stays round.
    // Taking another style resizes the button.
    void iconButtonTakesACornerRadiusAndAnotherStyle()
    {
        KitHost host;
        auto* round = host.add(new ElegantIconButton(KitIcon::plus, QStringLiteral("Round")), Qt::AlignLeft);
        auto* square
            = host.add(new ElegantIconButton(KitIcon::plus, QStringLiteral("Square")), Qt::AlignLeft);
        ElegantIconButtonStyle style;
        style.glyph = 20;
        style.size = 32;
        square->setButtonStyle(style);
        square->setCornerRadius(8);
        host.show();
        QTRY_COMPARE(square->size(), QSize(32, 32));
        QCOMPARE(square->buttonStyle().glyph, 20.0);
        QVERIFY(!round->cornerRadius());
        QCOMPARE(round->size(), QSize(44, 44));
        for (ElegantIconButton* b : { round, square }) {
            QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
            QApplication::sendEvent(b, &enter);
            QVERIFY(b->isHovered());
        }
        // Just inside the top-left corner: outside a circle, inside the
        // rounded square.
        QTRY_VERIFY(renderWidget(square).pixelColor(4, 4).alpha() > 0);
        QVERIFY(renderWidget(round).pixelColor(round->width() / 2, 4).alpha() > 0);
        QCOMPARE(renderWidget(round).pixelColor(4, 4).alpha(), 0);
        style.glyph = 18;
        style.size = 30;
        square->setButtonStyle(style);
        QTRY_COMPARE(square->size(), QSize(30, 30));
    }
};

VESK_TEST_MAIN(TestKitButtons)
#include "tst_kit_buttons.moc"
