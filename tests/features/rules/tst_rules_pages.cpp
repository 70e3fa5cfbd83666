#include "fake_wait.h"
#include "features/rules/decision_detail_page.h"
#include "features/rules/decisions_page.h"
#include "features/rules/rule_parts.h"
#include "features/rules/rule_sheets.h"
#include "features/rules/sources_page.h"
#include "rules_fixture.h"
#include "shell/app_scaffold.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

Json page(const QList<Json>& rules)
{
    Json items = Json::array();
    for (const Json& r : rules)
        items.push_back(r);
    return RulesFixture::success(Json { { "items", items } });
}

} // namespace

// The rule pages bound to their view models: what shows for each state and
// what a control sends.
class TstRulesPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    // The rules of one kind stand as one card: their rows touch, only the
    // group's first row rounds its top corners and only its last its bottom
    // ones, a divider runs between two rows, and a kind of one rule is a
    // whole card.
    void aKindsRulesStandAsOneCard()
    {
        f.host.onJson("GET", QStringLiteral("/decisions"), 200,
            page({ RulesFixture::rule("a", "Refund asked", {}, "ACTIVE", 1),
                RulesFixture::rule("b", "Price raised", {}, "ACTIVE", 1),
                RulesFixture::rule("c", "Review posted", {}, "ACTIVE", 1),
                RulesFixture::rule("d", "Bot posts", { "twitter.layer2" }, "ACTIVE") }));
        DecisionsPage p(std::nullopt, f.services());
        p.resize(1000, 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QTRY_VERIFY(p.navigator()->rowWidget(5));
        QCOMPARE(p.entries().size(), 6); // heading, three rules, heading, one rule
        QWidget* rows[] = { p.navigator()->rowWidget(1), p.navigator()->rowWidget(2),
            p.navigator()->rowWidget(3), p.navigator()->rowWidget(5) };
        QCOMPARE(rows[1]->y(), rows[0]->y() + rows[0]->height());
        QCOMPARE(rows[2]->y(), rows[1]->y() + rows[1]->height());

        QWidget* viewport = p.navigator()->viewport();
        const QImage image = viewport->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QColor fill = AppTheme::bgCard(viewport);
        const auto isFill = [&](QPoint at) {
            const QColor c = image.pixelColor((QPointF(at) * ratio).toPoint());
            return qAbs(c.red() - fill.red()) < 4 && qAbs(c.green() - fill.green()) < 4
                && qAbs(c.blue() - fill.blue()) < 4;
        };
        // Corner pixels: top left and bottom left of each row.
        const auto corners = [&](QWidget* row) {
            const QRect g = row->geometry();
            return QPair<bool, bool>(isFill(g.topLeft()), isFill(g.bottomLeft()));
        };
        QCOMPARE(corners(rows[0]), qMakePair(false, true)); // first: rounded top
        QCOMPARE(corners(rows[1]), qMakePair(true, true)); // middle: square
        QCOMPARE(corners(rows[2]), qMakePair(true, false)); // last: rounded bottom
        QCOMPARE(corners(rows[3]), qMakePair(false, false)); // alone: rounded all round
        // The divider on the second row's top edge, inside the padding.
        const QRect second = rows[1]->geometry();
        QVERIFY(!isFill(QPoint(second.center().x(), second.top())));
        QVERIFY(isFill(QPoint(second.center().x(), second.top() + 3)));
    }

    void theListShowsKindsAndTheNoMatchLine()
    {
        f.host.onJson("GET", QStringLiteral("/decisions"), 200,
            page({ RulesFixture::rule("a", "Refund asked", { "pipeline:messaging" }, "ACTIVE", 1),
                RulesFixture::rule("b", "Bot posts", { "twitter.layer2" }, "PAUSED") }));
        DecisionsPage p(std::nullopt, f.services());
        p.resize(1000, 700);
        p.show();
        QTRY_COMPARE(p.body()->currentFace(), static_cast<QWidget*>(p.navigator()));
        QVERIFY(p.deck()->isVisibleTo(&p));
        QCOMPARE(p.entries().size(), 4); // two headings, two rules
        QCOMPARE(p.entries()[0].rank, 0);
        QCOMPARE(p.entries()[2].rank, 2);

        p.search()->setText(QStringLiteral("nothing like it"));
        QVERIFY(p.noMatchLabel()->isVisibleTo(&p));
        QCOMPARE(p.noMatchLabel()->text(), QStringLiteral("Nothing matches your search."));
        QVERIFY(!p.body()->isVisibleTo(&p));
        p.search()->clear();
        QVERIFY(p.body()->isVisibleTo(&p));

        QTRY_VERIFY(p.navigator()->rowWidget(1));
        auto* row = p.navigator()->rowWidget(1)->findChild<ElegantCard*>();
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(f.opened, QStringList { QStringLiteral("/decisions/a") });
    }

    // The counts strip wraps as the header narrows; whatever the width, the
    // rules page's frames give the deck the height of its lines, so no count
    // loses the bottom of its label.
    void theDeckShowsEveryCountWholeAtEachWidth_data()
    {
        // The window's width picks the layout; the columns beside the page take their share of it.
        // A short window leaves the list less height than its loading rows ask for.
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("beside");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("wide, alone") << 1440 << 0 << 800 << 1.0;
        QTest::newRow("wide, sidebar") << 1440 << 280 << 800 << 1.0;
        QTest::newRow("1216, sidebar") << 1216 << 280 << 800 << 1.0;
        QTest::newRow("1216, rail and menu") << 1216 << 352 << 708 << 1.0;
        QTest::newRow("1216, rail and menu, short") << 1216 << 352 << 560 << 1.0;
        QTest::newRow("1216, sidebar and menu") << 1216 << 560 << 640 << 1.0;
        QTest::newRow("1280, rail and menu") << 1280 << 352 << 748 << 1.0;
        QTest::newRow("1000, sidebar") << 1000 << 280 << 700 << 1.0;
        QTest::newRow("900, alone") << 900 << 0 << 600 << 1.0;
        QTest::newRow("700, alone") << 700 << 0 << 700 << 1.0;
        // Zoomed in a short window the page scrolls as one rather than squeezing the deck.
        QTest::newRow("800x700 at 2.0") << 800 << 0 << 644 << 2.0;
        QTest::newRow("1216x760, rail and menu, at 2.0") << 1216 << 352 << 708 << 2.0;
        QTest::newRow("800x700 at 1.5") << 800 << 0 << 644 << 1.5;
        // A few logical pixels either side of 400 and 533, where the button
        // and the counts no longer share one line.
        QTest::newRow("760x700 at 2.0") << 760 << 0 << 644 << 2.0;
        QTest::newRow("860x700 at 2.0") << 860 << 0 << 644 << 2.0;
        QTest::newRow("760x700 at 1.5") << 760 << 0 << 644 << 1.5;
        QTest::newRow("1000x700 at 1.5") << 1000 << 0 << 644 << 1.5;
        QTest::newRow("800x700 at 0.6") << 800 << 0 << 644 << 0.6;
        QTest::newRow("1216x760, rail and menu, at 0.6") << 1216 << 352 << 708 << 0.6;
    }
    void theDeckShowsEveryCountWholeAtEachWidth()
    {
        QFETCH(int, window);
        QFETCH(int, beside);
        QFETCH(int, height);
        QFETCH(qreal, zoom);
        f.host.onJson("GET", QStringLiteral("/decisions"), 200,
            page({ RulesFixture::rule("a", "Refund asked", { "pipeline:messaging" }, "ACTIVE", 1),
                RulesFixture::rule("b", "Bot posts", { "twitter.layer2" }, "PAUSED"),
                RulesFixture::rule("c", "Press mentions", { "news.layer3" }, "ACTIVE") }));
        QWidget shell;
        auto* row = new QHBoxLayout(&shell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* side = new QWidget;
        side->setFixedWidth(beside);
        row->addWidget(side);
        // The page under the pane's zoom, placed by hand as the shell places
        // the pane (a layout would grow the window to the page's height).
        auto* pane = new QWidget;
        row->addWidget(pane, 1);
        auto* scope = new ZoomScope(pane);
        scope->setFactor(zoom);
        auto* scopeColumn = new QVBoxLayout(scope);
        scopeColumn->setContentsMargins(0, 0, 0, 0);
        auto* pageWidget = new DecisionsPage(std::nullopt, f.services());
        scopeColumn->addWidget(pageWidget);
        struct Fill : QObject {
            QWidget* scope;
            Fill(QWidget* pane, QWidget* s)
                : QObject(pane)
                , scope(s)
            {
                pane->installEventFilter(this);
            }
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Resize)
                    scope->setGeometry(static_cast<QWidget*>(watched)->rect());
                return false;
            }
        };
        new Fill(pane, scope);
        DecisionsPage& p = *pageWidget;
        shell.resize(window, height);
        shell.show();
        QTRY_COMPARE(p.body()->currentFace(), static_cast<QWidget*>(p.navigator()));
        const auto counts = [&] {
            QList<QWidget*> found;
            for (auto* w : p.deck()->findChildren<QWidget*>()) {
                const QString name = w->accessibleName();
                if (name.endsWith(QLatin1String(" act for you"))
                    || name.endsWith(QLatin1String(" keep watch"))
                    || name.endsWith(QLatin1String(" filter out noise"))
                    || name.endsWith(QLatin1String(" paused")))
                    found << w;
            }
            return found;
        };
        QTRY_COMPARE(counts().size(), 4);
        // Each count at its full height, inside every widget around it up to
        // the page's frame (which scrolls in a pane too short for it).
        const auto whole = [&] {
            for (QWidget* count : counts()) {
                // A count's hint is the advance of its figure or caption,
                // whichever is wider: narrower, the caption is elided.
                if (!count->isVisibleTo(&p) || count->height() < count->sizeHint().height()
                    || count->width() < count->sizeHint().width())
                    return false;
                for (QWidget* around = count->parentWidget(); around; around = around->parentWidget()) {
                    if (qobject_cast<AppScaffold*>(around))
                        break;
                    if (!around->rect().contains(QRect(count->mapTo(around, QPoint()), count->size())))
                        return false;
                }
            }
            // The button's hint is its label's advance and padding.
            const auto buttons = p.deck()->findChildren<PrimaryButton*>();
            if (buttons.isEmpty())
                return false;
            for (PrimaryButton* button : buttons) {
                if (!button->isVisibleTo(&p) || button->width() < button->sizeHint().width()
                    || !p.deck()->rect().contains(QRect(button->mapTo(p.deck(), QPoint()), button->size())))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(whole());
        // The list under the deck keeps room for its rows once the page has
        // scrolled as far as it goes.
        auto* scaffold = p.findChild<AppScaffold*>();
        QVERIFY(scaffold);
        // The page settles whether it scrolls as one after the deck's last
        // layout, a turn or more later.
        const auto listShown = [&] {
            scaffold->setPageOffset(scaffold->pageRange());
            return QRect(p.navigator()->mapTo(scaffold, QPoint()), p.navigator()->size())
                .intersected(scaffold->rect())
                .height();
        };
        QTRY_VERIFY2(listShown() >= ZoomScope::px(scaffold, AppScaffold::shortPaneListRoom),
            qPrintable(QString::number(listShown())));
        scaffold->setPageOffset(0);
        // On expanded windows the deck's card stands 48 px past the rows
        // under it on each side, zoomed with them. A zoomed pane is laid
        // out at its width over the zoom, which at 2.0 here is no longer
        // expanded.
        const auto edges = [&p](QWidget* w) {
            const int left = w->mapTo(&p, QPoint()).x();
            return QPair<int, int>(left, left + w->width());
        };
        QWidget* card = nullptr;
        for (ElegantCard* c : p.deck()->findChildren<ElegantCard*>()) {
            if (c->isVisible() && (!card || c->width() > card->width()))
                card = c;
        }
        QVERIFY(card);
        QTRY_VERIFY(p.navigator()->rowWidget(0));
        const QPair<int, int> rows = edges(p.navigator()->rowWidget(0));
        const bool expanded = zoom == 1.0 ? window >= 840 : (window - beside) / zoom >= 840;
        const int outset = expanded ? int(std::lround(48 * zoom)) : 0;
        QTRY_COMPARE(edges(card), qMakePair(rows.first - outset, rows.second + outset));
    }

    void anEmptyListOffersAddOnlyToManagers()
    {
        f.host.onJson("GET", QStringLiteral("/decisions"), 200, page({}));
        f.refused << QStringLiteral("mandates_management");
        DecisionsPage viewer(std::nullopt, f.services());
        QTRY_COMPARE(viewer.body()->currentFace()->findChild<QWidget*>() != nullptr, true);
        QTRY_VERIFY(viewer.emptyView());
        QVERIFY(!viewer.deck()->isVisibleTo(&viewer));
        QVERIFY(!viewer.emptyView()->findChild<PrimaryButton*>());

        f.refused.clear();
        DecisionsPage manager(std::nullopt, f.services());
        QTRY_VERIFY(manager.emptyView());
        auto* add = manager.emptyView()->findChild<PrimaryButton*>();
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Add a rule"));
    }

    void aViewerSeesTheRuleWithoutControls()
    {
        serveRule(RulesFixture::rule("r1", "Watch it", { "news.layer3" }, "ACTIVE", 2));
        f.refused << QStringLiteral("mandates_management");
        DecisionDetailPage p(QStringLiteral("r1"), f.services());
        p.resize(1000, 800);
        p.show();
        QTRY_VERIFY(p.editor()->state().rule);
        QVERIFY(!p.statusButton()->isVisibleTo(&p));
        QVERIFY(!p.scopeEditButton()->isVisibleTo(&p));
        QVERIFY(!p.menuButton()->isVisibleTo(&p));
        QVERIFY(!p.floorSlider()->isEnabled());
        QVERIFY(!p.reachMeSwitch()->isEnabled());
        QVERIFY(p.actionsBox()->findChildren<ElegantIconButton*>().isEmpty());
        QTest::mouseClick(p.conditionDisplay(), Qt::LeftButton);
        QVERIFY(!p.editor()->state().editingCondition);
    }

    // The floor and the action editor's importance are accent sliders (the
    // handle and the track up to it in the accent, the rest of the track
    // not), and the chosen place of the scope picker wears the accent on its
    // border and marker, its marker standing clear of its title; in both themes.
    void slidersAndTheChosenPlaceWearTheAccent_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void slidersAndTheChosenPlaceWearTheAccent()
    {
        QFETCH(bool, dark);
        ThemeController::instance().setDark(dark, false);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16
                && qAbs(a.blue() - b.blue()) < 16;
        };
        const auto checkSlider = [&](QSlider* slider) {
            auto* step = dynamic_cast<rule_parts::StepSlider*>(slider);
            QVERIFY(step);
            const QImage image = slider->grab().toImage();
            const qreal ratio = image.devicePixelRatio();
            const QPointF centre = step->handleCentre();
            const auto at
                = [&](qreal x) { return image.pixelColor(QPoint(int(x * ratio), int(centre.y() * ratio))); };
            QVERIFY2(near(at(centre.x()), accent), qPrintable(at(centre.x()).name()));
            // Along the track: accent up to the handle (but for the step dots), not past it.
            const auto accentShare = [&](qreal from, qreal to) {
                int hits = 0, all = 0;
                for (qreal x = from; x < to; x += 1, ++all)
                    hits += near(at(x), accent) ? 1 : 0;
                return all ? qreal(hits) / all : 0.0;
            };
            const qreal filled = accentShare(12, centre.x() - 12),
                        rest = accentShare(centre.x() + 12, slider->width() - 12);
            QVERIFY2(filled > 0.8, qPrintable(QString::number(filled)));
            QVERIFY2(rest < 0.1, qPrintable(QString::number(rest)));
        };

        serveRule(RulesFixture::rule("r1", "Watch it", { "news.layer3" }, "ACTIVE", 0));
        DecisionDetailPage p(QStringLiteral("r1"), f.services());
        p.resize(1000, 800);
        p.show();
        QTRY_VERIFY(p.editor()->state().rule);
        QTRY_VERIFY(p.floorSlider()->isVisible() && p.floorSlider()->width() > 100);
        checkSlider(p.floorSlider());
        QVERIFY(near(p.floorNumber()->colour(), accent));

        ActionEditorForm editor(std::nullopt);
        editor.resize(500, 400);
        editor.show();
        QTRY_VERIFY(editor.relevance()->width() > 100);
        checkSlider(editor.relevance());

        ScopePickerForm form({ QStringLiteral("pipeline:messaging") });
        form.setSubjects({});
        form.resize(500, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ElegantCard* chosen = nullptr;
        for (auto* card : form.findChildren<ElegantCard*>()) {
            if (card->accessibleName() == QStringLiteral("Message channels"))
                chosen = card;
        }
        QVERIFY(chosen);
        QVERIFY(chosen->accentColour() && near(*chosen->accentColour(), accent));
        auto* marker = chosen->findChild<KitLabel*>(QStringLiteral("modeMarker"));
        QVERIFY(marker);
        QVERIFY(near(marker->colour(), accent));
        KitLabel* title = nullptr;
        for (auto* label : chosen->findChildren<KitLabel*>()) {
            if (label->text() == QStringLiteral("Message channels"))
                title = label;
        }
        QVERIFY(title);
        QTRY_VERIFY(
            title->mapTo(chosen, QPoint(0, 0)).x() - marker->mapTo(chosen, QPoint(marker->width(), 0)).x()
            >= 8);
        ThemeController::instance().setDark(false, false);
    }

    void dialsFollowTheTagsAndCommitKeys()
    {
        serveRule(RulesFixture::rule("r1", "Watch it", { "news.layer3" }, "ACTIVE", 0));
        f.host.onJson("PUT", QStringLiteral("/decisions/r1"), 200,
            RulesFixture::success(RulesFixture::rule("r1", "Watch it", { "news.layer3" })));
        DecisionDetailPage p(QStringLiteral("r1"), f.services());
        p.resize(1000, 800);
        p.show();
        QTRY_VERIFY(p.editor()->state().rule);
        QVERIFY(p.dialsCard()->isVisibleTo(&p));
        QVERIFY(p.reachMeSwitch()->isVisibleTo(&p));
        QCOMPARE(p.statusButton()->text(), QStringLiteral("Pause"));
        QCOMPARE(p.floorNumber()->text(), QStringLiteral("5"));
        // " / 10" stands on the large number's baseline.
        KitLabel* outOf = nullptr;
        for (KitLabel* label : p.findChildren<KitLabel*>())
            if (label->text() == QStringLiteral(" / 10"))
                outOf = label;
        QVERIFY(outOf);
        const auto baseline = [&p](const KitLabel* label) {
            const QFontMetricsF fm(KitPaint::font(label, label->textSpec()));
            const qreal lh = KitPaint::lineHeight(label, label->textSpec());
            return label->mapTo(&p, QPoint(0, 0)).y() + (lh - fm.height()) / 2 + fm.ascent();
        };
        QTRY_VERIFY(p.floorNumber()->height() > 0);
        QVERIFY2(std::abs(baseline(p.floorNumber()) - baseline(outOf)) <= 1.0,
            qPrintable(QStringLiteral("%1 vs %2").arg(baseline(p.floorNumber())).arg(baseline(outOf))));
        // A key step commits at once.
        p.floorSlider()->setFocus();
        QTest::keyClick(p.floorSlider(), Qt::Key_Right);
        QTRY_COMPARE(f.host.count("PUT", QStringLiteral("/decisions/r1")), 1);
        QVERIFY(f.host.requests("PUT", QStringLiteral("/decisions/r1")).first().json()
            == (Json { { "relevanceScore", 6 } }));
    }

    // A page scrolled by the wheel past the floor keeps scrolling (the slider
    // leaves the wheel to the page behind it) and the floor stays; once the
    // slider has the focus the wheel steps it and the step commits.
    void theWheelMovesTheFloorOnlyOnceItHasTheFocus()
    {
        serveRule(RulesFixture::rule("r1", "Watch it", { "news.layer3" }, "ACTIVE", 0));
        f.host.onJson("PUT", QStringLiteral("/decisions/r1"), 200,
            RulesFixture::success(RulesFixture::rule("r1", "Watch it", { "news.layer3" })));
        DecisionDetailPage p(QStringLiteral("r1"), f.services());
        p.resize(1000, 800);
        p.show();
        QTRY_VERIFY(p.editor()->state().rule);
        QSlider* floor = p.floorSlider();
        QTRY_VERIFY(floor->isVisible() && floor->width() > 100);
        const auto wheelUp = [floor] {
            const QPointF at = QRectF(floor->rect()).center();
            QWheelEvent wheel(at, floor->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(floor, &wheel);
            return wheel.isAccepted();
        };
        QVERIFY(!floor->hasFocus());
        QVERIFY(!wheelUp());
        QCOMPARE(floor->value(), 5);
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count("PUT", QStringLiteral("/decisions/r1")), 0);

        floor->setFocus();
        QVERIFY(wheelUp());
        QCOMPARE(floor->value(), 6);
        QTRY_COMPARE(f.host.count("PUT", QStringLiteral("/decisions/r1")), 1);
        QVERIFY(f.host.requests("PUT", QStringLiteral("/decisions/r1")).first().json()
            == (Json { { "relevanceScore", 6 } }));
    }

    // The cadence question is a dialog of the five cadences: a choice by
    // keyboard answers its minutes and a dismissal answers nothing.
    void theCadenceDialogMarksTheCurrentChoice()
    {
        QWidget window;
        window.resize(900, 700);
        OverlayHost* host = OverlayHost::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        struct Case {
            const char* name;
            bool dismiss;
            std::optional<int> answer;
        };
        for (const Case& c : { Case { "choose", false, 360 }, Case { "dismiss", true, std::nullopt } }) {
            std::optional<std::optional<int>> result;
            auto ask = [&]() -> QCoro::Task<> { result = co_await rule_sheets::chooseCadence(&window, 60); };
            ask();
            QTRY_VERIFY2(host->topEntry(), c.name);
            QList<TextActionButton*> choices = host->topEntry()->findChildren<TextActionButton*>();
            QCOMPARE(choices.size(), 5);
            if (c.dismiss) {
                QTest::keyClick(
                    QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
            } else {
                TextActionButton* sixHours = nullptr;
                for (TextActionButton* b : choices)
                    if (b->text() == QStringLiteral("Every 6 hours"))
                        sixHours = b;
                QVERIFY(sixHours);
                sixHours->setFocus(Qt::TabFocusReason);
                QTest::keyClick(sixHours, Qt::Key_Return);
            }
            QTRY_VERIFY2(result.has_value(), c.name);
            QCOMPARE(*result, c.answer);
            QTRY_VERIFY(!host->topEntry());
        }
    }

    void aFilterRuleHasNoFloorAndOnlyTheFilterSentence()
    {
        serveRule(RulesFixture::rule("r2", "Bots", { "twitter.layer2" }, "PAUSED", 1));
        DecisionDetailPage p(QStringLiteral("r2"), f.services());
        p.resize(1000, 800);
        p.show();
        QTRY_VERIFY(p.editor()->state().rule);
        QVERIFY(!p.dialsCard()->isVisibleTo(&p));
        QCOMPARE(p.statusButton()->text(), QStringLiteral("Activate"));
        bool sentence = false;
        for (KitLabel* label : p.actionsBox()->findChildren<KitLabel*>())
            sentence |= label->text().startsWith(QStringLiteral("I'll filter it out."));
        QVERIFY(sentence);
        QVERIFY(p.actionsBox()->findChildren<ElegantIconButton*>().isEmpty());
    }

    void anUnknownRuleShowsTheMissingState()
    {
        f.host.onJson("GET", QStringLiteral("/decisions/nope"), 404, Json::object());
        f.host.onJson("GET", QStringLiteral("/decisions/nope/executions"), 404, Json::object());
        DecisionDetailPage p(QStringLiteral("nope"), f.services());
        QTRY_VERIFY(p.editor()->state().load.isSettled());
        QVERIFY(p.stack()->currentFace()->findChild<PrimaryButton*>());
        QCOMPARE(p.stack()->currentFace()->findChild<PrimaryButton*>()->text(),
            QStringLiteral("Back to your rules"));
    }

    void theScopeFormWarnsAndSavesOnlyAChange()
    {
        ScopePickerForm form({ QStringLiteral("pipeline:messaging"), QStringLiteral("news.layer3") });
        form.setSubjects({});
        QCOMPARE(form.warning()->text(), QStringLiteral("Saving will remove: News."));
        QStringList saved;
        int cancelled = 0;
        connect(&form, &ScopePickerForm::saved, &form, [&saved](const QStringList& t) { saved = t; });
        connect(&form, &ScopePickerForm::cancelled, &form, [&cancelled] { ++cancelled; });
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        QCOMPARE(saved, QStringList { QStringLiteral("pipeline:messaging") });

        ScopePickerForm same({ QStringLiteral("twitter.layer2"), QStringLiteral("news.layer3") });
        connect(&same, &ScopePickerForm::cancelled, &same, [&cancelled] { ++cancelled; });
        QTest::mouseClick(same.saveButton(), Qt::LeftButton);
        QCOMPARE(cancelled, 1); // unchanged: nothing to save

        ScopePickerForm business({ QStringLiteral("provider:razorpay") });
        business.choice().toggle(scope_choice::ScopeMode::business, QStringLiteral("razorpay"));
        business.render();
        QVERIFY(!business.saveButton()->isEnabled());
    }

    // Choosing from the keyboard builds the rows again; the focus stays on
    // the row chosen, so the next key goes on from there.
    void theScopeFormKeepsTheFocusOnTheRowChosen()
    {
        ScopePickerForm form({ QStringLiteral("pipeline:messaging") });
        form.setSubjects({});
        form.resize(500, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        const auto named = [&form](const QString& name) -> QWidget* {
            for (QWidget* w : form.findChildren<QWidget*>()) {
                if (w->accessibleName() == name && w->isVisible())
                    return w;
            }
            return nullptr;
        };
        const auto choose = [&named](const QString& name) {
            QPointer<QWidget> row = named(name);
            QVERIFY(row);
            row->setFocus(Qt::TabFocusReason);
            QTest::keyClick(row, Qt::Key_Space);
            QTRY_VERIFY(!row); // built again
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget(), named(name));
        };
        // Each item shows its box, ticked while the item is in the set.
        const auto ticked = [&named](const QString& name) {
            QWidget* row = named(name);
            auto* box = row ? row->findChild<PlanCheckBox*>() : nullptr;
            return box && box->isVisible() ? std::optional<bool>(box->isTicked()) : std::nullopt;
        };
        // (the whole messaging pipeline: every channel is in the set)
        QCOMPARE(ticked(QStringLiteral("WhatsApp")), std::optional<bool>(true));
        QCOMPARE(ticked(QStringLiteral("Messenger")), std::optional<bool>(true));
        choose(QStringLiteral("WhatsApp"));
        QVERIFY(!form.choice().isSelected(scope_choice::ScopeMode::messaging, QStringLiteral("whatsapp")));
        QCOMPARE(ticked(QStringLiteral("WhatsApp")), std::optional<bool>(false));
        QCOMPARE(ticked(QStringLiteral("Messenger")), std::optional<bool>(true));
        choose(QStringLiteral("What I track"));
        QCOMPARE(form.choice().mode(), scope_choice::ScopeMode::tracking);
    }

private:
    void serveRule(const Json& rule)
    {
        const QString id = QString::fromStdString(rule["id"].get<std::string>());
        f.host.onJson("GET", QStringLiteral("/decisions/") + id, 200, RulesFixture::success(rule));
        f.host.onJson("GET", QStringLiteral("/decisions/") + id + QStringLiteral("/executions"), 200,
            RulesFixture::success(Json { { "items", Json::array() } }));
    }

    RulesFixture f;
};

VESK_TEST_MAIN(TstRulesPages)
#include "tst_rules_pages.moc"
