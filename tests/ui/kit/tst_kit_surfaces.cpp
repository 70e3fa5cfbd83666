#include "kit_test_helpers.h"
#include "test_environment.h"

#include "platform/memory_preferences_store.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_banner.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_list_section_card.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/elided_line.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/linked_text_label.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/tarvenix_card.h"
#include "ui/kit/turning_chevron.h"
#include "ui/style/shadow_underlay.h"
#include "ui/style/zoom_scope.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
// A store whose every read and write fails, as an unreadable settings file does.
class FailingStore : public MemoryPreferencesStore {
public:
    std::optional<bool> getBool(const QString&) const override { throw std::runtime_error("unreadable"); }
    void setBool(const QString&, bool) override { throw std::runtime_error("read-only"); }
};
} // namespace

class TestKitSurfaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    // A paragraph with a link: the link answers under the pointer and
    // nowhere else, shows the hand, opens on a click released where it was
    // pressed and from the keyboard; without a link it is no Tab stop.
    void linkedTextLabelOpensItsLinkByPointerAndKeyboard()
    {
        KitHost host(600, 200);
        auto* label = host.add(new LinkedTextLabel(KitText::small, ink(&AppTheme::txtTertiary)));
        label->setLinkStyle(ink(&AppTheme::txtSecondary), 600);
        label->setRuns({ { QStringLiteral("Read the "), {} },
            { QStringLiteral("policy"), QStringLiteral("p") }, { QStringLiteral(" first."), {} } });
        host.show();
        QCOMPARE(label->text(), QStringLiteral("Read the policy first."));
        QCOMPARE(label->focusPolicy(), Qt::TabFocus);

        // One line: the link is one stretch of x between plain words.
        const qreal y = label->height() / 2.0;
        int first = -1, last = -1;
        for (int x = 0; x < label->width(); ++x) {
            if (label->linkAt(QPointF(x, y)) != QStringLiteral("p"))
                continue;
            QVERIFY2(last < 0 || last == x - 1, "the link is not one stretch");
            if (first < 0)
                first = x;
            last = x;
        }
        QVERIFY(first > 0);
        const QFontMetricsF metrics(KitPaint::font(label, KitText::small));
        QVERIFY(last - first > metrics.horizontalAdvance(QStringLiteral("polic")));
        QVERIFY(label->linkAt(QPointF(first / 2.0, y)).isEmpty());
        QVERIFY(label->linkAt(QPointF(last + 30, y)).isEmpty());
        QVERIFY(label->linkAt(QPointF((first + last) / 2.0, 0.5)).isEmpty());

        QSignalSpy opened(label, &LinkedTextLabel::linkActivated);
        const QPoint onLink((first + last) / 2, int(y));
        const QPoint onWords(first / 2, int(y));
        QTest::mouseMove(label, onWords);
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(label, onLink);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.takeFirst().value(0).toString(), QStringLiteral("p"));
        // Pressed on the link, let go over the words: nothing opens.
        QTest::mousePress(label, Qt::LeftButton, {}, onLink);
        QTest::mouseRelease(label, Qt::LeftButton, {}, onWords);
        QTest::mouseClick(label, Qt::LeftButton, {}, onWords);
        QCOMPARE(opened.count(), 0);

        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
            QTest::keyClick(label, key);
        QCOMPARE(opened.count(), 3);

        label->setRuns({ { QStringLiteral("Only words."), {} } });
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(opened.count(), 3);
    }

    // A linked paragraph keeps its heights and its laid-out lines: after each
    // change (words, link face, zoom) it measures and paints what a paragraph
    // made afresh with the same settings does, also after a theme switch.
    void linkedTextLabelAnswersAsAFreshOne()
    {
        const QList<TextRun> shortRuns { { QStringLiteral("See the "), {} },
            { QStringLiteral("terms"), QStringLiteral("t") } };
        const QList<TextRun> longRuns { { QStringLiteral("Your words are sent to a service of another "
                                                         "company to be answered. For more, see our "),
                                            {} },
            { QStringLiteral("Privacy Policy"), QStringLiteral("p") }, { QStringLiteral("."), {} } };
        struct Settings {
            QList<TextRun> runs;
            int linkWeight = 600;
            qreal zoom = 1.0;
            bool dark = false;
        };
        const QList<Settings> steps {
            { shortRuns },
            { longRuns },
            { shortRuns },
            { longRuns, 700 },
            { longRuns, 700, 1.5 },
            { longRuns, 700, 1.5, true },
        };
        ZoomScope keptScope;
        auto* kept = new LinkedTextLabel(KitText::small, ink(&AppTheme::txtTertiary), &keptScope);
        kept->setAlignment(Qt::AlignHCenter);
        int keptWeight = 600;
        kept->setLinkStyle(ink(&AppTheme::txtSecondary), keptWeight);
        QImage before;
        for (const Settings& step : steps) {
            useTheme(step.dark);
            if (step.zoom != keptScope.factor())
                keptScope.setFactor(step.zoom);
            // Only what changes is set, as a page would.
            if (step.linkWeight != keptWeight)
                kept->setLinkStyle(ink(&AppTheme::txtSecondary), keptWeight = step.linkWeight);
            kept->setRuns(step.runs);
            ZoomScope freshScope;
            freshScope.setFactor(step.zoom);
            auto* fresh = new LinkedTextLabel(KitText::small, ink(&AppTheme::txtTertiary), &freshScope);
            fresh->setAlignment(Qt::AlignHCenter);
            fresh->setLinkStyle(ink(&AppTheme::txtSecondary), step.linkWeight);
            fresh->setRuns(step.runs);
            // Painted first, with the lines the last step left.
            kept->resize(260, kept->heightForWidth(260));
            fresh->resize(kept->size());
            const QImage keptImage = renderWidget(kept);
            QCOMPARE(keptImage, renderWidget(fresh));
            QVERIFY(keptImage != before);
            before = keptImage;
            QCOMPARE(kept->sizeHint(), fresh->sizeHint());
            for (int width : { 90, 260, 90, 700, 260 })
                QCOMPARE(kept->heightForWidth(width), fresh->heightForWidth(width));
            // Measured, then painted again, as in a layout pass.
            QCOMPARE(renderWidget(kept), keptImage);
        }
        useTheme(false);
        // Narrower, it takes more lines.
        QVERIFY(kept->heightForWidth(90) > kept->heightForWidth(700));
    }

    // A kit label keeps its heights per shown text, line limit and width:
    // after each change, and on going back to an earlier text, it answers
    // what a label made afresh with the same settings and zoom answers.
    void kitLabelMeasuresAsAFreshOne()
    {
        const QString shortText = QStringLiteral("Weekly plan");
        const QString longText = QStringLiteral("Every goal of the week with its owner, the day it is due "
                                                "and what is still open, one line after another.");
        struct Settings {
            QString text;
            int lines = 0;
            bool upper = false;
            const TextSpec* spec = &KitText::body;
            qreal zoom = 1.0;
        };
        const QList<Settings> steps {
            { shortText },
            { longText },
            { shortText },
            { longText, 2 },
            { longText, 2, true },
            { longText, 0, true, &KitText::title },
            { longText, 0, true, &KitText::title, 1.5 },
            { longText, 3, false, &KitText::title, 1.5 },
        };
        ZoomScope keptScope;
        auto* kept = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtPrimary), &keptScope);
        const TextSpec* keptSpec = &KitText::body;
        for (const Settings& step : steps) {
            // Only what changes is set, as a page would.
            if (step.zoom != keptScope.factor())
                keptScope.setFactor(step.zoom);
            if (step.spec != keptSpec)
                kept->setTextSpec(*(keptSpec = step.spec));
            kept->setText(step.text);
            kept->setMaxLines(step.lines);
            kept->setUpperCase(step.upper);
            ZoomScope freshScope;
            freshScope.setFactor(step.zoom);
            auto* fresh = new KitLabel(step.text, *step.spec, ink(&AppTheme::txtPrimary), &freshScope);
            fresh->setMaxLines(step.lines);
            fresh->setUpperCase(step.upper);
            for (int width : { 90, 260, 90, 700, 260 })
                QCOMPARE(kept->heightForWidth(width), fresh->heightForWidth(width));
        }
    }

    // Cards made without a parent (their shadow starts out in a window of
    // its own, 640 px wide) and put in a column: the ones hidden before the
    // window is shown leave no shadow at the column's corner, the shown one
    // has its shadow round it.
    void parentlessCardsShadowOnlyWhereTheyShow()
    {
        QWidget window;
        window.resize(900, 600);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(40, 40, 40, 40);
        auto* hiddenCard = new ElegantCard(CardStyles::form);
        hiddenCard->bodyLayout()->addWidget(new KitLabel(QStringLiteral("No goals yet")));
        auto* shownCard = new ElegantCard(CardStyles::form);
        shownCard->bodyLayout()->addWidget(new KitLabel(QStringLiteral("Plan")));
        column->addWidget(hiddenCard);
        column->addWidget(shownCard);
        column->addStretch(1);
        hiddenCard->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto underlayOf = [&window](QWidget* card) -> ShadowUnderlay* {
            const QObjectList& siblings = window.children();
            const qsizetype at = siblings.indexOf(card);
            return at > 0 ? qobject_cast<ShadowUnderlay*>(siblings.at(at - 1)) : nullptr;
        };
        ShadowUnderlay* hiddenShadow = underlayOf(hiddenCard);
        ShadowUnderlay* shownShadow = underlayOf(shownCard);
        QVERIFY(hiddenShadow && shownShadow);
        QVERIFY(!hiddenShadow->isVisible());
        QVERIFY(shownShadow->isVisible());
        const QRect card = shownCard->geometry();
        const QRect shadow = shownShadow->geometry();
        QVERIFY(shadow.contains(card));
        // The shadow reaches a few pixels past the card, no more.
        const QMargins reach(card.left() - shadow.left(), card.top() - shadow.top(),
            shadow.right() - card.right(), shadow.bottom() - card.bottom());
        QVERIFY(reach.left() < 40 && reach.top() < 40 && reach.right() < 40 && reach.bottom() < 40);

        // Shown later, its shadow comes with it, round its laid-out place.
        hiddenCard->show();
        QTRY_COMPARE(hiddenCard->geometry().topLeft(), QPoint(40, 40));
        QTRY_VERIFY(hiddenShadow->isVisible());
        QTRY_COMPARE(hiddenShadow->geometry(), hiddenCard->geometry().marginsAdded(reach));
    }

    // A kept line paints the very pixels drawText paints for the elided
    // text, drawn again after it was kept, at widths where it fits, where it
    // is cut and where the rect is lower than the line.
    void keptLinesPaintWhatDrawTextPaints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("alignment");
        const int leftMiddle = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("fits, left and middle")
            << QStringLiteral("Follow up with supplier 3") << QRectF(4.5, 3.25, 260, 22) << leftMiddle;
        QTest::newRow("fits, centred")
            << QStringLiteral("3d") << QRectF(10, 2, 40, 22) << int(Qt::AlignCenter);
        QTest::newRow("fits, top") << QStringLiteral("Tile 12") << QRectF(0, 0, 120, 30)
                                   << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("cut at the right") << QStringLiteral("Follow up with supplier 3 about the invoices")
                                          << QRectF(2, 2, 90, 22) << leftMiddle;
        QTest::newRow("lower than the line")
            << QStringLiteral("Due tomorrow") << QRectF(2, 2, 200, 8) << leftMiddle;
        QTest::newRow("right to left")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd world") << QRectF(2, 2, 200, 22) << leftMiddle;
        QTest::newRow("accents and a face outside the plane")
            << QStringLiteral("Caf\u00e9 \U0001F600 r\u00e9sum\u00e9") << QRectF(2, 2, 200, 22) << leftMiddle;
        QTest::newRow("aligned right")
            << QStringLiteral("Tile 3") << QRectF(2, 2, 200, 22) << int(Qt::AlignRight | Qt::AlignVCenter);
    }
    void keptLinesPaintWhatDrawTextPaints()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, rect);
        QFETCH(int, alignment);
        QFont font = QGuiApplication::font();
        font.setPixelSize(15);
        const auto paint = [&](bool kept) {
            QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            if (kept) {
                KitPaint::drawElidedLine(painter, font, rect, Qt::Alignment(alignment), text);
            } else {
                painter.setFont(font);
                painter.drawText(
                    rect, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
            }
            return image;
        };
        const QImage expected = paint(false);
        QCOMPARE(paint(true), expected); // shaped and kept
        QCOMPARE(paint(true), expected); // drawn from what was kept
    }

    void cardFooterSitsUnderARuleWithItsOwnGaps()
    {
        KitHost host(400, 400);
        auto* body = new QWidget;
        body->setFixedHeight(30);
        auto* footer = new QWidget;
        footer->setFixedHeight(20);
        auto* card = host.add(new ElegantCard(body, CardStyles::standard, nullptr));
        card->setPadding({});
        card->setFooter(footer);
        host.show();
        // No padding: the footer spans the card with 12 pixels above and below it.
        QCOMPARE(footer->geometry().left(), 0);
        QCOMPARE(footer->width(), card->width());
        QCOMPARE(card->height() - footer->geometry().bottom() - 1, 12);
        QCOMPARE(footer->geometry().top() - body->geometry().bottom() - 1, 1 + 12); // the rule, then the gap
    }

    void cardColoursFollowTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void cardColoursFollowTheTheme()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        KitHost host(400, 300);
        auto* card = host.add(new ElegantCard);
        card->setFixedHeight(100);
        card->setAccentColour(QColor::fromRgba(AppTheme::accent));
        host.show();
        const QImage image = renderWidget(card);
        QVERIFY(near(image.pixelColor(card->width() / 2, 50), AppTheme::bgCard(card)));
        // The accent border at 28 % over the card colour, on the left edge.
        const QColor edge = image.pixelColor(0, 50);
        QVERIFY(!near(edge, AppTheme::bgCard(card), 2));
        QCOMPARE(card->decoration().shadows.size(), 1);
        useTheme(false);
    }

    void cardSizesUnderZoom()
    {
        KitHost host(600, 400, 1.5);
        auto* child = new QWidget;
        child->setFixedHeight(30);
        auto* card = host.add(new ElegantCard(child, CardStyles::standard, nullptr));
        host.show();
        QCOMPARE(child->geometry().left(), 24); // 16 × 1.5
        QCOMPARE(card->height(), 30 + 48);
        QCOMPARE(card->decoration().radiusTopLeft, 9.0);
    }

    void tappableCardActivates()
    {
        KitHost host(300, 300);
        auto* card = host.add(new ElegantCard);
        card->setFixedHeight(60);
        card->setTappable(true);
        host.show();
        QSignalSpy spy(card, &ElegantCard::activated);
        click(card);
        QCOMPARE(spy.count(), 1);
        card->setTappable(false);
        click(card);
        QCOMPARE(spy.count(), 1);
    }

    // A tinted chip keeps its tone's tint and writes in the tone, moved just
    // so far that it reads at 4.5:1 on the tint over every ground; a solid
    // chip fills with the tone, deepened until white reads on it.
    void toneChipColours_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("solid");
        QTest::addColumn<QRgb>("toneColour");
        QTest::newRow("critical") << int(ElegantTone::critical) << false << QRgb(0xFFD9534F);
        QTest::newRow("success solid") << int(ElegantTone::success) << true << QRgb(0xFF2D8B3D);
        QTest::newRow("info") << int(ElegantTone::info) << false << QRgb(0xFF0078D4);
        QTest::newRow("neutral") << int(ElegantTone::neutral) << false << QRgb(0xFFD97548);
    }
    void toneChipColours()
    {
        QFETCH(int, tone);
        QFETCH(bool, solid);
        QFETCH(QRgb, toneColour);
        ElegantToneChip chip(QStringLiteral("Live"), ElegantTone(tone), solid);
        const QColor fill = chip.fillColour();
        const QColor text = chip.textColour();
        const QColor toneInk = QColor::fromRgba(toneColour);
        QCOMPARE(fill.hslHue() / 4, toneInk.hslHue() / 4);
        if (solid) {
            QCOMPARE(text.rgba(), QRgb(0xFFFFFFFF));
            QCOMPARE(fill.alpha(), 255);
            QVERIFY(AppTheme::contrastRatio(text, fill) >= AppTheme::labelContrast);
        } else {
            QCOMPARE(fill.rgba(), (toneColour & 0x00FFFFFFu) | 0x1F000000u);
            QCOMPARE(text.hslHue() / 4, toneInk.hslHue() / 4);
            for (const QColor& ground : { AppTheme::bg(&chip), AppTheme::bgCard(&chip) }) {
                const QColor under = AppTheme::mix(ground, toneInk, fill.alphaF());
                QVERIFY2(AppTheme::contrastRatio(text, under) >= AppTheme::labelContrast,
                    qPrintable(text.name() + QStringLiteral(" on ") + under.name()));
            }
        }
        QCOMPARE(toString(ElegantTone(tone)).startsWith(QLatin1String("ElegantTone.")), true);
    }

    void statTileNeutralUsesPrimaryInk()
    {
        ElegantStatTile neutral(QStringLiteral("12"), QStringLiteral("Open"));
        QCOMPARE(neutral.valueColour(), AppTheme::txtPrimary(&neutral));
        ElegantStatTile warning(QStringLiteral("3"), QStringLiteral("Late"), ElegantTone::warning);
        QCOMPARE(warning.valueColour().rgba(), AppTheme::accent);
    }

    void emptyStateGaps_data()
    {
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<int>("gapAfterTitle");
        QTest::newRow("title only") << false << false << -1;
        QTest::newRow("action only") << false << true << 16;
        QTest::newRow("body") << true << false << 8;
    }
    void emptyStateGaps()
    {
        QFETCH(bool, withBody);
        QFETCH(bool, withAction);
        QFETCH(int, gapAfterTitle);
        KitHost host(500, 500);
        auto* action = withAction ? new PrimaryButton(QStringLiteral("Add")) : nullptr;
        auto* empty = host.add(new ElegantEmptyState(
            { QStringLiteral("Nothing here"), withBody ? QStringLiteral("Add one.") : QString() }, action));
        host.show();
        const auto labels = empty->findChildren<KitLabel*>();
        QVERIFY(!labels.isEmpty());
        const QRect title(labels.first()->mapTo(empty->card(), QPoint(0, 0)), labels.first()->size());
        QWidget* next = withBody ? static_cast<QWidget*>(labels.value(1)) : static_cast<QWidget*>(action);
        if (gapAfterTitle < 0) {
            QCOMPARE(labels.size(), 1);
            // Nothing under the title but the card's own padding.
            QCOMPARE(empty->card()->height() - title.bottom() - 1, 24);
        } else {
            QVERIFY(next);
            QCOMPARE(next->mapTo(empty->card(), QPoint(0, 0)).y() - title.bottom() - 1, gapAfterTitle);
        }
    }

    void friendlyErrorActions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("retryAvailable");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("location");
        QTest::newRow("retry") << int(FriendlyErrorAction::retry) << true << QStringLiteral("Try again")
                               << true << QString();
        QTest::newRow("retry without action")
            << int(FriendlyErrorAction::retry) << false << QStringLiteral("Try again") << false << QString();
        QTest::newRow("reconnect") << int(FriendlyErrorAction::reconnect) << true
                                   << QStringLiteral("Open Connections") << true
                                   << QStringLiteral("/settings");
        QTest::newRow("sign in") << int(FriendlyErrorAction::signIn) << true << QStringLiteral("Sign in")
                                 << true << QStringLiteral("/login");
        QTest::newRow("none") << int(FriendlyErrorAction::none) << true << QString() << false << QString();
    }
    void friendlyErrorActions()
    {
        QFETCH(int, action);
        QFETCH(bool, retryAvailable);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        QFETCH(QString, location);
        KitHost host(900, 600);
        auto* view = host.add(
            new FriendlyErrorView({ QStringLiteral("Couldn't load"), QStringLiteral("Check your connection."),
                                      FriendlyErrorAction(action) },
                retryAvailable));
        host.show();
        QSignalSpy retry(view, &FriendlyErrorView::retryRequested);
        QSignalSpy navigate(view, &FriendlyErrorView::navigationRequested);
        if (label.isEmpty()) {
            QVERIFY(!view->actionButton());
            return;
        }
        QCOMPARE(view->actionButton()->text(), label);
        QCOMPARE(view->actionButton()->isEnabled(), enabled);
        click(view->actionButton());
        if (!location.isEmpty()) {
            QCOMPARE(navigate.count(), 1);
            QCOMPARE(navigate.first().first().toString(), location);
        } else {
            QCOMPARE(retry.count(), enabled ? 1 : 0);
        }
    }

    void rowSkeletonLineWidths()
    {
        KitHost host(400, 400);
        auto* four = host.add(new ElegantRowSkeleton(4));
        auto* none = host.add(new ElegantRowSkeleton(0));
        host.show();
        const QList<qreal> expected { 0.55, 0.85, 0.85, 0.85 };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(four->fractionOf(i), expected[i]);
        const auto lines = four->findChildren<ShimmerLoader*>();
        QCOMPARE(lines.size(), 4);
        const int inner = four->width() - 24;
        QVERIFY(qAbs(lines[0]->width() - inner * 0.55) <= 1);
        QCOMPARE(lines[0]->height(), 14);
        QCOMPARE(lines[1]->height(), 12);
        QCOMPARE(lines[1]->geometry().top() - lines[0]->geometry().bottom() - 1, 8);
        QCOMPARE(lines[2]->geometry().top() - lines[1]->geometry().bottom() - 1, 6);
        QVERIFY(none->findChildren<ShimmerLoader*>().isEmpty());
    }

    void listSectionCardRows()
    {
        KitHost host(500, 500);
        auto* section = host.add(new ElegantListSectionCard(QStringLiteral("SETUP"),
            { { QString(), QStringLiteral("Rules"), 3 },
                { QString(), QStringLiteral("Goals"), std::nullopt, true } }));
        auto* empty = host.add(new ElegantListSectionCard(QStringLiteral("EMPTY")));
        host.show();
        QSignalSpy spy(section, &ElegantListSectionCard::rowActivated);
        click(section->rowWidget(1));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), 1);
        QCOMPARE(empty->rowCount(), 0);
        QVERIFY(empty->card()->isVisible());
    }

    void tarvenixCardOverflow_data()
    {
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("hidden");
        QTest::newRow("three") << 3 << 3 << 0;
        QTest::newRow("four") << 4 << 2 << 2;
    }
    void tarvenixCardOverflow()
    {
        QFETCH(int, actions);
        QFETCH(int, visible);
        QFETCH(int, hidden);
        int ran = -1;
        TarvenixCard::Content content { QStringLiteral("Ada"), QStringLiteral("Supporter") };
        for (int i = 0; i < actions; ++i)
            content.actions.append(
                { QStringLiteral("Action %1").arg(i), KitIcon::none, [&ran, i] { ran = i; } });
        TarvenixCard card(content);
        QCOMPARE(card.visibleActions().size(), visible);
        QCOMPARE(card.hiddenActions().size(), hidden);
        QCOMPARE(card.overflowButton() != nullptr, hidden > 0);
        if (hidden > 0) {
            card.runHiddenAction(1);
            QCOMPARE(ran, 3);
        }
    }

    void introCardDismissalIsRemembered()
    {
        MemoryPreferencesStore store;
        KitHost host(1000, 600);
        auto* card = host.add(new PageIntroCard(
            { QStringLiteral("documents"), QStringLiteral("Documents"), QStringLiteral("What I wrote.") },
            false, nullptr, &store));
        auto* other = host.add(new PageIntroCard(
            { QStringLiteral("goals"), QStringLiteral("Goals"), QStringLiteral("Targets.") }, false, nullptr,
            &store));
        host.show();
        QVERIFY(!card->isDismissed());
        QVERIFY(card->height() > 0);
        QVERIFY(card->usesWideLayout());
        click(card->dismissButton());
        QVERIFY(card->isDismissed());
        QCOMPARE(
            store.getBool(QStringLiteral("pageIntroCard.dismissed.documents")), std::optional<bool>(true));
        QApplication::processEvents();
        QCOMPARE(card->height(), 0);
        QVERIFY(!other->isDismissed()); // another id is independent

        // A new card with the same id stays hidden from the start; in a sheet it still shows.
        PageIntroCard again(
            { QStringLiteral("documents"), QStringLiteral("Documents"), {} }, false, nullptr, &store);
        QVERIFY(again.isDismissed());
        QCOMPARE(again.heightForWidth(800), 0);
        PageIntroCard sheet(
            { QStringLiteral("documents"), QStringLiteral("Documents"), QStringLiteral("What I wrote.") },
            true, nullptr, &store);
        QVERIFY(sheet.heightForWidth(800) > 0);
        QVERIFY(!sheet.dismissButton());
        sheet.dismiss();
        QVERIFY(sheet.heightForWidth(800) > 0);
    }

    void introCardWithFailingStore()
    {
        FailingStore store;
        PageIntroCard card(
            { QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("Y") }, false, nullptr, &store);
        QVERIFY(!card.isDismissed()); // unreadable: shown
        card.dismiss(); // failed write: hidden anyway
        QVERIFY(card.isDismissed());
    }

    void introCardTitleForms_data()
    {
        QTest::addColumn<QString>("eyebrow");
        QTest::addColumn<QString>("examples");
        QTest::addColumn<bool>("taller");
        QTest::newRow("blank eyebrow and examples") << QStringLiteral("   ") << QStringLiteral("  ") << false;
        QTest::newRow("examples") << QString() << QStringLiteral("budgets, reports") << true;
    }
    void introCardTitleForms()
    {
        QFETCH(QString, eyebrow);
        QFETCH(QString, examples);
        QFETCH(bool, taller);
        MemoryPreferencesStore store;
        PageIntroCard plain({ QStringLiteral("a"), QStringLiteral("Documents"), QStringLiteral("Files.") },
            true, nullptr, &store);
        PageIntroCard card(
            { QStringLiteral("a"), QStringLiteral("Documents"), QStringLiteral("Files."), eyebrow, examples },
            true, nullptr, &store);
        QCOMPARE(card.heightForWidth(600) > plain.heightForWidth(600), taller);
    }

    void bannerAndAdvisory()
    {
        KitHost host(500, 300);
        auto* banner = host.add(new ElegantBanner(QStringLiteral("Syncing takes a minute.")));
        auto* advisory = host.add(new ElegantAdvisoryCard(
            QStringLiteral("Heads up"), QStringLiteral("Two posts clash."), ElegantTone::warning));
        host.show();
        const QImage image = renderWidget(banner);
        // Info blue at 10 % over the window behind: a faint blue tint inside the banner.
        const QColor inside = image.pixelColor(banner->width() / 2, 2);
        QVERIFY(inside.blue() >= inside.red());
        QCOMPARE(advisory->accentColour()->rgba(), AppTheme::accent);
        QCOMPARE(toString(ElegantBannerTone::info), QStringLiteral("ElegantBannerTone.info"));
    }

    // Icons the kit draws from its own outlines where the icon font is not
    // installed: the microphone and the upload arrow ink their box.
    void iconsWithAnOutlineInkTheirBox_data()
    {
        QTest::addColumn<KitIcon>("icon");
        QTest::newRow("mic") << KitIcon::mic;
        QTest::newRow("upload") << KitIcon::upload;
        QTest::newRow("image") << KitIcon::image;
    }
    void iconsWithAnOutlineInkTheirBox()
    {
        QFETCH(KitIcon, icon);
        QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            KitIcons::paint(painter, QRectF(0, 0, 24, 24), icon, Qt::black);
        }
        int inked = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x)
                inked += qAlpha(canvas.pixel(x, y)) > 0 ? 1 : 0;
        }
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    }

    // A turning chevron draws its glyph turned about its middle: half a turn
    // is the upright drawing upside down, and a swing lands on its target
    // over the style's time while a jump lands at once.
    void turningChevronTurnsAboutItsMiddle()
    {
        TurningChevron chevron({ KitIcon::chevronDown, 18, 120 }, fixedInk(0xFF000000));
        chevron.resize(chevron.sizeHint());
        // How dark a pixel is over the light window behind the glyph.
        const auto inkAt = [](const QImage& image, int x, int y) { return 255 - qGray(image.pixel(x, y)); };
        const QImage upright = chevron.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        chevron.turnTo(180, false);
        QCOMPARE(chevron.turn(), 180.0);
        const QImage turned = chevron.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(turned.size(), upright.size());
        int inked = 0;
        int mirrored = 0;
        int unlike = 0;
        const int w = upright.width();
        const int h = upright.height();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                inked += inkAt(upright, x, y) > 128 ? 1 : 0;
                mirrored += qAbs(inkAt(upright, x, y) - inkAt(turned, w - 1 - x, h - 1 - y)) > 64 ? 1 : 0;
                unlike += qAbs(inkAt(upright, x, y) - inkAt(turned, x, y)) > 64 ? 1 : 0;
            }
        }
        QVERIFY2(inked > 10, qPrintable(QString::number(inked)));
        QVERIFY2(mirrored <= inked / 10, qPrintable(QStringLiteral("%1 of %2").arg(mirrored).arg(inked)));
        QVERIFY2(unlike > inked / 2, qPrintable(QStringLiteral("%1 of %2").arg(unlike).arg(inked)));

        chevron.turnTo(90);
        QVERIFY(chevron.isTurning());
        QCOMPARE(chevron.targetTurn(), 90.0);
        QVERIFY(chevron.turn() > 90.0);
        QTRY_VERIFY(!chevron.isTurning());
        QCOMPARE(chevron.turn(), 90.0);
    }
};

VESK_TEST_MAIN(TestKitSurfaces)
#include "tst_kit_surfaces.moc"
