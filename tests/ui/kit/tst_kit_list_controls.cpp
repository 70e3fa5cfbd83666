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
        // Counts that change while shown build the strip again.
        deck->setStats(s.stats);
        stats.clear();
        for (auto* w : deck->findChildren<KitWidget*>()) {
            if (w->accessibleName().startsWith(QLatin1String("91 ")))
                stats << w;
        }
        QCOMPARE(stats.size(), 4);
        QTRY_VERIFY(allShown());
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
