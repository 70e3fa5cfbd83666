#include "ui/content/template_library_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"

#include "fake_wait.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct Entry {
    QString title;
    QString description;
    QString category;
};

using Scaffold = TemplateLibraryScaffold<Entry>;

TemplateLibrarySettings settings()
{
    return { QStringLiteral("Check-ins"), QStringLiteral("Ready-made check-ins."),
        QStringLiteral("routines.library"), QStringLiteral("Search check-ins"), KitIcon::alarmClock };
}

Scaffold::Accessors accessors(QStringList* opened = nullptr)
{
    Scaffold::Accessors a;
    a.titleOf = [](const Entry& e) { return e.title; };
    a.descriptionOf = [](const Entry& e) { return e.description; };
    a.categoryOf = [](const Entry& e) { return e.category; };
    a.metaBuilder
        = [](const Entry& e) -> QWidget* { return new KitLabel(QStringLiteral("meta ") + e.title); };
    a.trailingBuilder = [](const Entry&) -> QWidget* { return new KitLabel(QStringLiteral("trail")); };
    if (opened)
        a.onOpen = [opened](const Entry& e) { *opened << e.title; };
    return a;
}

QList<Entry> sample()
{
    return {
        { QStringLiteral("Morning brief"), QStringLiteral("Daily at 8"), QStringLiteral("outreach") },
        { QStringLiteral("Loose ends"), QStringLiteral("Anything left open"), QString() },
        { QStringLiteral("Quote chaser"), QStringLiteral("Two days after a quote"),
            QStringLiteral("follow_up") },
        { QStringLiteral("Monthly newsletter"), QStringLiteral("Follow up with readers"),
            QStringLiteral("outreach") },
    };
}

QStringList titles(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out << e.title;
    return out;
}

QStringList optionLabels(const ListControlsDropdown& filter)
{
    QStringList out;
    for (const auto& o : filter.options)
        out << o.label;
    return out;
}

// A window wide enough for the expanded layout, with the scaffold shown in it.
struct Shown {
    QWidget window;
    Scaffold* scaffold;
    explicit Shown(Scaffold::Accessors a = accessors(), int width = 1200)
    {
        window.resize(width, 900);
        scaffold = new Scaffold(settings(), std::move(a), &window);
        scaffold->resize(width, 900);
        window.show();
    }
};

} // namespace

class TestTemplateLibrary : public QObject {
    Q_OBJECT
private slots:
    void categoryLabel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << ""
                               << "Other";
        QTest::newRow("mixed separators") << "lead_follow-up"
                                          << "Lead Follow Up";
        QTest::newRow("case is normalised") << "OUTREACH"
                                            << "Outreach";
        QTest::newRow("empty pieces dropped") << "__re--engage_"
                                              << "Re Engage";
        QTest::newRow("only separators") << "-_-"
                                         << "";
    }
    void categoryLabel()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(TemplateLibraryCore::categoryLabel(key), label);
    }

    void filterOptionsFollowFirstOccurrenceWithOtherLast()
    {
        Scaffold scaffold(settings(), accessors());
        scaffold.setEntries(sample());
        const ListControlsDropdown filter = scaffold.categoryFilter();
        QCOMPARE(optionLabels(filter), QStringList({ "All categories", "Outreach", "Follow Up", "Other" }));
        QCOMPARE(filter.label, QStringLiteral("All categories"));
        QCOMPARE(filter.icon, KitIcon::filter);
        QVERIFY(filter.options.first().selected);
        QVERIFY(!filter.options.first().value.isValid());
        // The uncategorised option is a real (empty) key, not "all".
        QVERIFY(filter.options.last().value.isValid());
        QCOMPARE(filter.options.last().value.toString(), QString());
    }

    void searchAndCategory_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("category"); // "*": all
        QTest::addColumn<QStringList>("shown");
        const QStringList all { "Morning brief", "Loose ends", "Quote chaser", "Monthly newsletter" };
        QTest::newRow("no query") << ""
                                  << "*" << all;
        QTest::newRow("blank query") << "   "
                                     << "*" << all;
        QTest::newRow("title, any case") << "  MORNING "
                                         << "*" << QStringList { "Morning brief" };
        QTest::newRow("category key") << "follow_up"
                                      << "*" << QStringList { "Quote chaser" };
        QTest::newRow("label form is not the key")
            << "follow up"
            << "*" << QStringList { "Monthly newsletter" }; // its description
        QTest::newRow("description") << "open"
                                     << "*" << QStringList { "Loose ends" };
        QTest::newRow("category only") << ""
                                       << "outreach" << QStringList { "Morning brief", "Monthly newsletter" };
        QTest::newRow("uncategorised") << ""
                                       << "" << QStringList { "Loose ends" };
        QTest::newRow("both") << "news"
                              << "outreach" << QStringList { "Monthly newsletter" };
        QTest::newRow("nothing") << "zebra"
                                 << "*" << QStringList {};
    }
    void searchAndCategory()
    {
        QFETCH(QString, query);
        QFETCH(QString, category);
        QFETCH(QStringList, shown);
        Scaffold scaffold(settings(), accessors());
        scaffold.setEntries(sample());
        scaffold.searchController()->setText(query);
        if (category != QLatin1String("*"))
            scaffold.selectCategory(category);
        QCOMPARE(titles(scaffold.filteredEntries()), shown);
    }

    void choosingFromThePillFilters()
    {
        Shown s;
        s.scaffold->setEntries(sample());
        ElegantListControls* bar = s.scaffold->controls();
        bar->chooseFilter(0, QVariant(QStringLiteral("follow_up")));
        QCOMPARE(s.scaffold->selectedCategory(), std::optional<QString>(QStringLiteral("follow_up")));
        QCOMPARE(bar->filterPills().first()->label(), QStringLiteral("Follow Up"));
        QCOMPARE(titles(s.scaffold->filteredEntries()), QStringList { "Quote chaser" });
        const auto options = s.scaffold->categoryFilter().options;
        QVERIFY(!options.first().selected);
        QVERIFY(options.at(2).selected);
        bar->chooseFilter(0, QVariant());
        QVERIFY(!s.scaffold->selectedCategory());
        QCOMPARE(bar->filterPills().first()->label(), QStringLiteral("All categories"));
        QCOMPARE(s.scaffold->filteredEntries().size(), 4);
    }

    void bodyStates()
    {
        Shown s;
        SetupListPage* page = s.scaffold->page();
        // No entries: the default empty card, no bar.
        QCOMPARE(s.scaffold->body(), TemplateLibraryCore::Body::emptyCard);
        QVERIFY(!page->controlsShown());
        QTRY_VERIFY(s.scaffold->bodyWidget());
        QCOMPARE(s.scaffold->bodyWidget()->objectName(), QStringLiteral("emptyCard"));
        QVERIFY(s.scaffold->bodyWidget()->findChild<KitLabel*>());

        // Entries: the grid of cards, with the bar.
        s.scaffold->setEntries(sample());
        QCOMPARE(s.scaffold->body(), TemplateLibraryCore::Body::grid);
        QVERIFY(page->controlsShown());
        QTRY_COMPARE(s.scaffold->cards().size(), 4);

        // A search that leaves nothing: the no-match line, the bar stays.
        s.scaffold->searchController()->setText(QStringLiteral("zebra"));
        QCOMPARE(s.scaffold->body(), TemplateLibraryCore::Body::noMatch);
        QVERIFY(page->controlsShown());
        QTRY_VERIFY(s.scaffold->bodyWidget());
        QCOMPARE(s.scaffold->bodyWidget()->objectName(), QStringLiteral("noMatch"));
        QCOMPARE(s.scaffold->bodyWidget()->findChild<KitLabel*>()->text(),
            QStringLiteral("Nothing matches your search or filter."));
        QVERIFY(s.scaffold->cards().isEmpty());
    }

    void onlyOneBodyIsKept()
    {
        Shown s;
        s.scaffold->setEntries(sample());
        s.scaffold->searchController()->setText(QStringLiteral("o"));
        s.scaffold->searchController()->setText(QStringLiteral("ou"));
        s.scaffold->setEntries(sample());
        QVERIFY(fakeSettle());
        QCOMPARE(s.window.findChildren<TemplateLibraryGrid*>().size(), 1);
    }

    void loadingHidesTheBar()
    {
        Shown s;
        s.scaffold->setEntries(sample());
        LoadOnly load;
        load.begin();
        s.scaffold->show(load);
        QCOMPARE(s.scaffold->page()->phase(), LoadFaces::Phase::loading);
        QVERIFY(!s.scaffold->page()->controlsShown());
        load.set({});
        s.scaffold->show(load);
        QVERIFY(s.scaffold->page()->controlsShown());
    }

    void errorPanelRetries()
    {
        Shown s;
        s.scaffold->setEntries(sample());
        int refreshes = 0;
        s.scaffold->setRefresh([&refreshes]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        });
        LoadOnly load;
        load.fail(QStringLiteral("The library did not load."));
        s.scaffold->show(load);
        SetupListPage* page = s.scaffold->page();
        QCOMPARE(page->phase(), LoadFaces::Phase::failed);
        QVERIFY(!page->controlsShown());
        QWidget* panel = page->errorView();
        QVERIFY(panel);
        QCOMPARE(panel->objectName(), QStringLiteral("errorPanel"));
        bool found = false;
        for (auto* label : panel->findChildren<KitLabel*>())
            found = found || label->text() == QLatin1String("The library did not load.");
        QVERIFY(found);
        auto* retry = panel->findChild<PrimaryButton*>(QStringLiteral("retryButton"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(refreshes, 1);
        // F5 runs the same refresh.
        Q_EMIT page->refreshRequested();
        QTRY_COMPARE(refreshes, 2);
    }

    void cardsOpenOnlyWithOnOpen()
    {
        QStringList opened;
        {
            Shown s(accessors(&opened));
            s.scaffold->setEntries(sample());
            QTRY_COMPARE(s.scaffold->cards().size(), 4);
            ElegantCard* card = s.scaffold->cards().at(2);
            QVERIFY(card->isTappable());
            QTest::mouseClick(card, Qt::LeftButton);
            QCOMPARE(opened, QStringList { "Quote chaser" });
        }
        Shown s;
        s.scaffold->setEntries(sample());
        QTRY_COMPARE(s.scaffold->cards().size(), 4);
        for (ElegantCard* card : s.scaffold->cards())
            QVERIFY(!card->isTappable());
    }

    void cardShowsTrimmedDescriptionOnlyWhenGiven()
    {
        Shown s;
        s.scaffold->setEntries({ { QStringLiteral("A"), QStringLiteral("  words  "), QStringLiteral("x") },
            { QStringLiteral("B"), QStringLiteral("   "), QStringLiteral("x") } });
        QTRY_COMPARE(s.scaffold->cards().size(), 2);
        auto* first = s.scaffold->cards().at(0)->findChild<KitLabel*>(QStringLiteral("entryDescription"));
        QVERIFY(first);
        QCOMPARE(first->text(), QStringLiteral("words"));
        QVERIFY(!s.scaffold->cards().at(1)->findChild<KitLabel*>(QStringLiteral("entryDescription")));
    }

    // On a card too narrow for both, the category chip elides and the
    // entry's action keeps its whole label.
    void aNarrowCardKeepsItsActionWhole()
    {
        Scaffold::Accessors a = accessors();
        a.trailingBuilder = [](const Entry&) -> QWidget* {
            auto* use = new TextActionButton(QStringLiteral("Use this goal"));
            use->setIcon(KitIcon::sparkles);
            return use;
        };
        Shown s(a, 1200);
        s.scaffold->setEntries({ { QStringLiteral("Grow repeat orders"),
            QStringLiteral("Regulars back monthly"), QStringLiteral("neighbourhood_customer_outreach") } });
        QTRY_VERIFY(s.window.findChild<TextActionButton*>());
        auto* use = s.window.findChild<TextActionButton*>();
        auto* chip = s.window.findChild<TemplateLibraryGrid*>()->findChild<ElegantToneChip*>();
        QVERIFY(chip);
        QTRY_VERIFY(use->isVisible() && use->width() > 0);
        QVERIFY(chip->sizeHint().width() + use->sizeHint().width() > use->parentWidget()->width() - 32);
        QTRY_COMPARE(use->width(), use->sizeHint().width());
        QTRY_VERIFY(chip->width() < chip->sizeHint().width());
        QVERIFY(chip->geometry().right() < use->geometry().left());
    }

    void gridColumnsFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("expanded") << 1200 << 4;
        QTest::newRow("compact") << 700 << 2;
    }
    void gridColumnsFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        Shown s(accessors(), width);
        s.scaffold->setEntries(sample());
        QTRY_VERIFY(s.window.findChild<TemplateLibraryGrid*>());
        auto* grid = s.window.findChild<TemplateLibraryGrid*>();
        QCOMPARE(grid->columns(), columns);
        QCOMPARE(grid->cardWidth(1000), (1000 - 16 * (columns - 1)) / columns);
        // Cards wrap onto a second row with 16 px between rows, each as tall as its content.
        QTRY_VERIFY(grid->width() > 0);
        const auto cards = grid->cards();
        if (columns == 2) {
            QCOMPARE(cards.at(2)->x(), cards.at(0)->x());
            QVERIFY(cards.at(2)->y() >= cards.at(0)->geometry().bottom() + 1 + 16);
        } else {
            QCOMPARE(cards.at(3)->y(), cards.at(0)->y());
            QCOMPARE(cards.at(1)->x(), cards.at(0)->x() + cards.at(0)->width() + 16);
        }
    }

    // A grid narrowed by the columns beside the page drops columns rather
    // than squeezing cards under 220 px.
    void aNarrowGridShowsFewerColumns_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("wide grid") << 1200 << 1000 << 4;
        QTest::newRow("beside a sidebar") << 1200 << 720 << 3;
        QTest::newRow("two fit") << 1200 << 460 << 2;
        QTest::newRow("one fits") << 1200 << 300 << 1;
        QTest::newRow("compact, room for more") << 700 << 1000 << 2;
    }
    void aNarrowGridShowsFewerColumns()
    {
        QFETCH(int, window);
        QFETCH(int, gridWidth);
        QFETCH(int, columns);
        Shown s(accessors(), window);
        s.scaffold->setEntries(sample());
        QTRY_VERIFY(s.window.findChild<TemplateLibraryGrid*>());
        auto* grid = s.window.findChild<TemplateLibraryGrid*>();
        QCOMPARE(grid->columnsFor(gridWidth), columns);
        QCOMPARE(grid->cardWidth(gridWidth), (gridWidth - 16 * (columns - 1)) / columns);
        QVERIFY(columns == 1 || grid->cardWidth(gridWidth) >= 220);
    }

    void staleCategoryKeepsItsLabelUntilAllIsChosen()
    {
        Shown s;
        s.scaffold->setEntries(sample());
        s.scaffold->selectCategory(QStringLiteral("follow_up"));
        s.scaffold->setEntries({ { QStringLiteral("Only"), QString(), QStringLiteral("outreach") } });
        QCOMPARE(s.scaffold->categoryFilterLabel(), QStringLiteral("Follow Up"));
        QCOMPARE(s.scaffold->body(), TemplateLibraryCore::Body::noMatch);
        s.scaffold->controls()->chooseFilter(0, QVariant());
        QCOMPARE(s.scaffold->body(), TemplateLibraryCore::Body::grid);
    }
};

VESK_TEST_MAIN(TestTemplateLibrary)
#include "tst_template_library.moc"
