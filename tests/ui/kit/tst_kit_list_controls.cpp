#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>

namespace {
ListControlsDropdown sortPill(QVariant* chosen = nullptr)
{
    ListControlsDropdown d;
    d.label = QStringLiteral("Newest");
    d.options = { { QStringLiteral("new"), QStringLiteral("Newest"), KitIcon::none, true },
        { QStringLiteral("old"), QStringLiteral("Oldest") } };
    d.onSelected = [chosen](const QVariant& v) {
        if (chosen)
            *chosen = v;
    };
    return d;
}
} // namespace

class TestKitListControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    void searchFieldClearButton()
    {
        KitTextController controller;
        KitHost host(500, 200);
        auto* field = host.add(new PageSearchField(&controller, QStringLiteral("Search rules")));
        host.show();
        QVERIFY(!field->showsClearButton());
        QCOMPARE(field->fillColour(), AppTheme::chatBubbleUser(field));
        QTest::keyClicks(field->editor(), QStringLiteral("tax"));
        QCOMPARE(controller.text(), QStringLiteral("tax"));
        QVERIFY(field->showsClearButton());
        QSignalSpy cleared(field, &PageSearchField::cleared);
        click(field->clearButton());
        QCOMPARE(controller.text(), QString());
        QVERIFY(!field->showsClearButton());
        QCOMPARE(cleared.count(), 1);

        // The page changes the text: the field follows; another controller: it moves.
        controller.setText(QStringLiteral("vat"));
        QCOMPARE(field->editor()->text(), QStringLiteral("vat"));
        KitTextController other;
        field->setController(&other);
        controller.setText(QStringLiteral("ignored"));
        QCOMPARE(field->editor()->text(), QString());
    }

    // The bar's search field takes the secondary background of the theme in
    // use, also after the theme changes while the bar is shown (either way).
    void searchFillFollowsTheTheme_data()
    {
        QTest::addColumn<bool>("startDark");
        QTest::newRow("light to dark") << false;
        QTest::newRow("dark to light") << true;
    }
    void searchFillFollowsTheTheme()
    {
        QFETCH(bool, startDark);
        useTheme(startDark);
        KitTextController search;
        ElegantListControls::Settings s;
        s.searchController = &search;
        s.searchHint = QStringLiteral("Search connectors");
        KitHost host(600, 300);
        auto* bar = host.add(new ElegantListControls(s));
        host.show();
        const QColor before = AppTheme::bgSecondary(bar);
        QCOMPARE(bar->searchField()->fillColour(), before);
        useTheme(!startDark);
        QVERIFY(AppTheme::bgSecondary(bar) != before);
        QCOMPARE(bar->searchField()->fillColour(), AppTheme::bgSecondary(bar));
    }

    void sortOnlyBarWideAndNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("700") << 700 << true;
        QTest::newRow("600") << 600 << false;
    }
    void sortOnlyBarWideAndNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        KitHost host(width, 300); // below 840: no card
        ElegantListControls::Settings s;
        s.sort = sortPill();
        auto* bar = host.add(new ElegantListControls(s));
        host.show();
        QTRY_COMPARE(bar->usesWideLayout(), wide);
        QVERIFY(!bar->hasFrame());
        QVERIFY(bar->sortPill());
        QTRY_COMPARE(bar->sortPill()->height(), 44);
        QCOMPARE(bar->sortPill()->mapTo(bar, QPoint(0, 0)).x(), 0); // no leading gap
    }

    void emptyNarrowBarTakesNoSpace()
    {
        KitHost host(500, 300);
        auto* bar = host.add(new ElegantListControls({}));
        host.show();
        QVERIFY(bar->isEmptyBar());
        QTRY_COMPARE(bar->height(), 0);
    }

    void framedOnlyWhenExpandedAndNotEmbedded()
    {
        KitHost host(1200, 400);
        ElegantListControls::Settings s;
        s.sort = sortPill();
        auto* framed = host.add(new ElegantListControls(s));
        s.embedded = true;
        auto* embedded = host.add(new ElegantListControls(s));
        host.show();
        QTRY_VERIFY(framed->hasFrame());
        QVERIFY(!embedded->hasFrame());
    }

    void pillsRequestMenusAndApplyChoices()
    {
        QVariant chosen;
        KitHost host(900, 300);
        ElegantListControls::Settings s;
        s.sort = sortPill(&chosen);
        ListControlsDropdown status;
        status.label = QStringLiteral("Any status");
        status.onSelected = [&chosen](const QVariant& v) { chosen = v; };
        s.filters = { status, status };
        auto* bar = host.add(new ElegantListControls(s));
        host.show();
        QSignalSpy filterMenu(bar, &ElegantListControls::filterMenuRequested);
        QSignalSpy sortMenu(bar, &ElegantListControls::sortMenuRequested);
        QCOMPARE(bar->filterPills().size(), 2);
        QTRY_VERIFY(bar->filterPills().at(1)->isVisible() && bar->filterPills().at(1)->width() > 0);
        click(bar->filterPills().at(1));
        QCOMPARE(filterMenu.count(), 1);
        QCOMPARE(filterMenu.first().at(0).toInt(), 1);
        QCOMPARE(filterMenu.first().at(1).value<QWidget*>(), bar->filterPills().at(1));
        bar->chooseFilter(1, QStringLiteral("done"));
        QCOMPARE(chosen.toString(), QStringLiteral("done"));
        click(bar->sortPill());
        QCOMPARE(sortMenu.count(), 1);
        bar->chooseSort(QStringLiteral("old"));
        QCOMPARE(chosen.toString(), QStringLiteral("old"));

        // A different number of filters makes new pills (new popup anchors).
        QPointer<ElegantDropdownButton> oldPill = bar->filterPills().first();
        bar->setFilters({ status });
        QCOMPARE(bar->filterPills().size(), 1);
        QVERIFY(oldPill.isNull());
    }

    // A narrow bar wraps its pills onto as many rows as they need and grows
    // for them: every pill, the sort last, lies inside the bar, and what
    // follows the bar starts below it. Also when the width changes while the
    // bar stays narrow, and in a scroll area as a page's body.
    void wrappedBarGrowsForItsRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("then");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("630, side list open") << 630 << 630 << false << true;
        QTest::newRow("630 in a scroll area") << 630 << 630 << true << true;
        QTest::newRow("narrowed 760 to 420") << 760 << 420 << false << true;
        QTest::newRow("widened 360 to 560, scrolled") << 360 << 560 << true << true;
        // Expanded, the bar sits in its card, which is too narrow for one row.
        QTest::newRow("framed at 850") << 850 << 850 << true << false;
    }
    void wrappedBarGrowsForItsRows()
    {
        QFETCH(int, width);
        QFETCH(int, then);
        QFETCH(bool, scrolled);
        QFETCH(bool, embedded);
        KitTextController search;
        ElegantListControls::Settings s;
        s.embedded = embedded;
        s.wideBreakpoint = 960;
        s.searchController = &search;
        s.searchHint = QStringLiteral("Search connectors");
        for (const char* label :
            { "Any status", "All areas", "All vendors", "Group by: Areas", "Any owner", "Any time" }) {
            ListControlsDropdown filter;
            filter.label = QString::fromLatin1(label);
            s.filters.append(filter);
        }
        s.sort = sortPill();
        s.sort->label = QStringLiteral("Connected first");
        KitHost host(width, 600);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* bar = new ElegantListControls(s, body);
        column->addWidget(bar);
        auto* below = new QWidget(body);
        below->setFixedHeight(40);
        column->addWidget(below);
        column->addStretch(1);
        if (scrolled) {
            auto* area = new QScrollArea;
            area->setFrameShape(QFrame::NoFrame);
            area->setWidgetResizable(true);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setWidget(body);
            host.column->addWidget(area, 1);
        } else {
            host.column->addWidget(body, 1);
        }
        host.show();
        if (then != width)
            host.window->resize(then, 600);
        QTRY_COMPARE(host.window->width(), then);
        QTRY_VERIFY(!bar->usesWideLayout());
        QTRY_COMPARE(bar->hasFrame(), !embedded);
        QList<QWidget*> parts { bar->searchField() };
        for (auto* pill : bar->filterPills())
            parts << pill;
        parts << bar->sortPill();
        const auto allInside = [&] {
            QApplication::processEvents();
            for (QWidget* part : parts) {
                const QRect r(part->mapTo(bar, QPoint(0, 0)), part->size());
                if (!part->isVisible() || r.isEmpty() || !bar->rect().contains(r))
                    return false;
            }
            return below->y() >= bar->geometry().bottom();
        };
        QTRY_VERIFY2(allInside(),
            qPrintable(QStringLiteral("bar %1 px high, sort at %2, below at %3")
                           .arg(bar->height())
                           .arg(bar->sortPill()->mapTo(bar, QPoint(0, 0)).y())
                           .arg(below->y())));
        // The pills did wrap: the sort lies below the first pill's row.
        QVERIFY(bar->sortPill()->mapTo(bar, QPoint(0, 0)).y()
            > bar->filterPills().first()->mapTo(bar, QPoint(0, 0)).y());
    }

    // A bar without a card resized across its breakpoint takes its new form
    // in that pass, at the height it reported for the new width before: the
    // column it sits in is not laid out again when the turn ends.
    void bareBarTakesItsNewFormInTheSamePass_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("withSearch");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("embedded, narrowed") << 1000 << 700 << true << true;
        QTest::newRow("embedded, widened") << 700 << 1000 << true << true;
        QTest::newRow("narrow window, narrowed") << 820 << 500 << true << false;
        QTest::newRow("pills only, narrowed to two rows") << 1000 << 300 << false << true;
        QTest::newRow("pills only, widened") << 300 << 1000 << false << true;
    }
    void bareBarTakesItsNewFormInTheSamePass()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, withSearch);
        QFETCH(bool, embedded);
        KitTextController search;
        ElegantListControls::Settings s;
        s.embedded = embedded;
        s.wideBreakpoint = embedded ? 960 : 640;
        if (withSearch) {
            s.searchController = &search;
            s.searchHint = QStringLiteral("Search connectors");
        }
        for (const char* label : { "Any status", "All areas", "All vendors", "Group by: Areas" }) {
            ListControlsDropdown filter;
            filter.label = QString::fromLatin1(label);
            s.filters.append(filter);
        }
        s.sort = sortPill();
        KitHost host(from, 600);
        auto* bar = host.add(new ElegantListControls(s));
        auto* below = host.add(new QWidget);
        below->setFixedHeight(40);
        host.show();
        const bool wasWide = from >= s.wideBreakpoint;
        QTRY_COMPARE(bar->usesWideLayout(), wasWide);
        QVERIFY(!bar->hasFrame());
        QVERIFY(bar->hasHeightForWidth());
        const int predicted = bar->heightForWidth(to);

        host.window->resize(to, 600);
        QCOMPARE(bar->usesWideLayout(), !wasWide);
        QCOMPARE(bar->height(), predicted);
        QCOMPARE(below->y(), bar->geometry().bottom() + 1 + host.column->spacing());
        QList<QWidget*> parts;
        if (withSearch)
            parts << bar->searchField();
        for (auto* pill : bar->filterPills())
            parts << pill;
        parts << bar->sortPill();
        QList<QRect> placed;
        for (QWidget* part : parts) {
            const QRect r(part->mapTo(bar, QPoint(0, 0)), part->size());
            QVERIFY2(!r.isEmpty() && bar->rect().contains(r), qPrintable(part->objectName()));
            placed << r;
        }
        // In one row every part starts at the top; wrapped, the pills lie
        // under the search and the sort under the first pill.
        const int firstY = bar->filterPills().first()->mapTo(bar, QPoint(0, 0)).y();
        const int sortY = bar->sortPill()->mapTo(bar, QPoint(0, 0)).y();
        if (!wasWide)
            QCOMPARE(qMax(firstY, sortY), (bar->height() - bar->sortPill()->height()) / 2);
        else if (withSearch)
            QVERIFY(firstY >= bar->searchField()->height());
        else
            QVERIFY(sortY > firstY);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(bar->height(), predicted);
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(QRect(parts[i]->mapTo(bar, QPoint(0, 0)), parts[i]->size()), placed[i]);
    }

    void deckInlineSearchNeedsAnExpandedWindow()
    {
        KitTextController controller;
        ElegantCommandDeck::Settings s;
        s.searchController = &controller;
        s.inlineSearch = true;
        KitHost narrow(700, 400);
        auto* deck = narrow.add(new ElegantCommandDeck(s));
        narrow.show();
        QVERIFY(!deck->usesInlineSearch());
        QVERIFY(deck->searchButton());
        QVERIFY(!deck->searchPanelShown());
        deck->toggleSearch();
        QVERIFY(deck->searchPanelShown());
        controller.setText(QStringLiteral("q3"));
        deck->toggleSearch(); // closing while a search runs leaves the panel
        QVERIFY(deck->searchPanelShown());
        QVERIFY(deck->searchButton()->isActive());
        controller.setText(QStringLiteral("  "));
        QVERIFY(!deck->searchPanelShown());

        KitHost wide(1200, 400);
        auto* wideDeck = wide.add(new ElegantCommandDeck(s));
        wide.show();
        QVERIFY(wideDeck->usesInlineSearch());
        QVERIFY(wideDeck->inlineSearchField());
        QVERIFY(wideDeck->inlineSearchField()->width() <= 260);
    }

    // The inline field keeps room for its whole hint beside stats and actions.
    void deckInlineSearchShowsItsWholeHint_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("roomy") << 1400;
        QTest::newRow("just expanded") << 860;
    }
    void deckInlineSearchShowsItsWholeHint()
    {
        QFETCH(int, width);
        KitTextController controller;
        ElegantCommandDeck::Settings s;
        s.searchController = &controller;
        s.searchHint = QStringLiteral("Search approvals");
        s.inlineSearch = true;
        s.stats << DeckStat { QStringLiteral("15"), QStringLiteral("waiting on you"), {}, {} };
        for (const QString& tip :
            { QStringLiteral("What I'll never send on my own"), QStringLiteral("Select") })
            s.actions << DeckIconAction { KitIcon::shield, tip, [] {}, false };
        KitHost host(width, 400);
        auto* deck = host.add(new ElegantCommandDeck(s));
        host.show();
        QVERIFY(deck->usesInlineSearch());
        QLineEdit* editor = deck->inlineSearchField()->editor();
        const int text = editor->fontMetrics().horizontalAdvance(s.searchHint);
        QVERIFY2(editor->width() - 4 >= text,
            qPrintable(QStringLiteral("editor %1 px for a hint of %2 px").arg(editor->width()).arg(text)));
    }

    // Beside the inline search, the icons and a primary action the stats wrap
    // onto more lines: the deck grows to show every one of them.
    void deckShowsEveryWrappedStat()
    {
        KitTextController controller;
        ElegantCommandDeck::Settings s;
        s.searchController = &controller;
        s.searchHint = QStringLiteral("Search your rules");
        s.inlineSearch = true;
        for (const char* label : { "act for you", "keep watch", "filter out noise", "paused" })
            s.stats << DeckStat { QStringLiteral("91"), QString::fromLatin1(label), {}, {} };
        ListControlsDropdown filter;
        filter.label = QStringLiteral("Kind");
        s.filters = { filter };
        s.actions << DeckIconAction { KitIcon::shield, QStringLiteral("Never on my own"), [] {}, false };
        s.primaryAction = new PrimaryButton(QStringLiteral("Add a rule"));
        KitHost host(1000, 600);
        host.column->setContentsMargins(164, 0, 164, 0); // the rules page's column
        auto* deck = host.add(new ElegantCommandDeck(s));
        host.show();
        QList<QWidget*> stats;
        for (auto* w : deck->findChildren<KitWidget*>()) {
            if (w->accessibleName().startsWith(QLatin1String("91 ")))
                stats << w;
        }
        QCOMPARE(stats.size(), 4);
        // Inside every widget around it up to the deck, none of which clips it.
        const auto allShown = [&] {
            for (QWidget* stat : stats) {
                for (QWidget* around = stat->parentWidget(); around; around = around->parentWidget()) {
                    if (!around->rect().contains(QRect(stat->mapTo(around, QPoint()), stat->size())))
                        return false;
                    if (around == deck)
                        break;
                }
            }
            return true;
        };
        QTRY_VERIFY(allShown());
        // Counts that change while shown keep every figure whole.
        deck->setStats(s.stats);
        stats.clear();
        for (auto* w : deck->findChildren<KitWidget*>()) {
            if (w->accessibleName().startsWith(QLatin1String("91 ")))
                stats << w;
        }
        QCOMPARE(stats.size(), 4);
        QTRY_VERIFY(allShown());
    }

    // New figures change in place: the inline search keeps its field, its
    // text and the focus; a figure added or dropped shows or goes.
    void deckStatsChangeInPlace()
    {
        KitTextController controller;
        ElegantCommandDeck::Settings s;
        s.searchController = &controller;
        s.inlineSearch = true;
        s.stats << DeckStat { QStringLiteral("3"), QStringLiteral("active") }
                << DeckStat { QStringLiteral("1"), QStringLiteral("paused") };
        KitHost host(1200, 400);
        auto* deck = host.add(new ElegantCommandDeck(s));
        host.show();
        host.window->activateWindow();
        const QPointer<PageSearchField> field = deck->inlineSearchField();
        QVERIFY(field);
        field->editor()->setFocus();
        QTest::keyClicks(field->editor(), QStringLiteral("zz"));
        const auto shownStats = [deck] {
            QStringList out;
            for (auto* w : deck->findChildren<KitWidget*>()) {
                if (!w->accessibleName().isEmpty() && w->accessibleName().at(0).isDigit())
                    out << w->accessibleName();
            }
            return out;
        };
        deck->setStats({ DeckStat { QStringLiteral("4"), QStringLiteral("active") },
            DeckStat { QStringLiteral("0"), QStringLiteral("paused") },
            DeckStat { QStringLiteral("2"), QStringLiteral("done") } });
        QCOMPARE(deck->inlineSearchField(), field.data());
        QCOMPARE(shownStats(), (QStringList { "4 active", "0 paused", "2 done" }));
        QTest::keyClicks(field->editor(), QStringLiteral("z"));
        QCOMPARE(controller.text(), QStringLiteral("zzz"));
        deck->setStats({ DeckStat { QStringLiteral("5"), QStringLiteral("active") } });
        QCOMPARE(shownStats(), QStringList { "5 active" });
        QCOMPARE(deck->inlineSearchField(), field.data());
    }

    void deckFilters()
    {
        ElegantCommandDeck::Settings s;
        KitHost host(700, 400);
        auto* bare = host.add(new ElegantCommandDeck(s));
        ListControlsDropdown f;
        f.label = QStringLiteral("Status");
        s.filters = { f };
        s.filtersActive = true;
        auto* active = host.add(new ElegantCommandDeck(s));
        host.show();
        QVERIFY(!bare->filterButton());
        QVERIFY(!bare->filterPanelShown());
        QVERIFY(active->filterPanelShown());
        QVERIFY(active->filterButton()->showsDot());
        QVERIFY(active->filterPanel()->isVisible());
        active->toggleFilters();
        QVERIFY(active->filterPanelShown()); // still active
        active->setFiltersActive(false);
        QVERIFY(active->filterPanelShown()); // opened by the icon
        active->toggleFilters();
        QVERIFY(!active->filterPanelShown());
        QVERIFY(!active->filterButton()->showsDot());
    }
};

VESK_TEST_MAIN(TestKitListControls)
#include "tst_kit_list_controls.moc"
