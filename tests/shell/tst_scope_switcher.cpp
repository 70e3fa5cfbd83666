#include "account_state/scope_context_view_model.h"
#include "platform/memory_preferences_store.h"
#include "shell/scope_choice.h"
#include "shell/scope_menu_column.h"
#include "shell/scope_switcher_rows.h"
#include "test_environment.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_label.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

Subject subject(const QString& id, const QString& name, const QString& category)
{
    Subject s;
    s.id = id;
    s.name = name;
    s.category = category;
    return s;
}

QStringList names(const QList<Subject>& subjects)
{
    QStringList out;
    for (const Subject& s : subjects)
        out << s.name;
    return out;
}

// The rows of a column or of the switcher rows, in layout order.
QList<ScopeChoiceRow*> choiceRows(QWidget* root)
{
    // Lays out the rows built by the last rebuild.
    QApplication::processEvents();
    QList<ScopeChoiceRow*> rows = root->findChildren<ScopeChoiceRow*>();
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [](QWidget* w) { return w->isHidden(); }), rows.end());
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return rows;
}

template<typename T> QStringList visibleTexts(QWidget* root)
{
    QApplication::processEvents();
    QList<T*> items = root->findChildren<T*>();
    items.erase(
        std::remove_if(items.begin(), items.end(), [](QWidget* w) { return w->isHidden(); }), items.end());
    std::sort(items.begin(), items.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList out;
    for (T* item : items)
        out << item->text();
    return out;
}

QString header(QWidget* column)
{
    for (KitLabel* label : column->findChildren<KitLabel*>(QStringLiteral("scopeHeader")))
        if (!label->isHidden())
            return label->text();
    return {};
}

} // namespace

class TestScopeSwitcher : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPreferencesStore> _prefs;

private Q_SLOTS:
    void init()
    {
        _prefs = std::make_shared<MemoryPreferencesStore>();
        PreferencesStore::setInstance(_prefs);
    }
    void cleanup() { ScopeContextViewModel::setDashboardScopeSink({}); }

    void alphabeticalIgnoresCaseAndLeavesTheInputAlone()
    {
        const QList<Subject> input
            = { subject("3", "gamma", "FARM"), subject("1", "alpha", "FARM"), subject("2", "Beta", "FARM") };
        QCOMPARE(names(scope_switcher::alphabetical(input)), QStringList({ "alpha", "Beta", "gamma" }));
        QCOMPARE(names(input), QStringList({ "gamma", "alpha", "Beta" }));
    }

    void categoryNouns_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("singular");
        QTest::addColumn<QString>("section");
        QTest::newRow("region") << "REGION"
                                << "constituency"
                                << "Constituencies";
        QTest::newRow("region, mixed case") << "Region"
                                            << "constituency"
                                            << "Constituencies";
        QTest::newRow("organization") << "ORGANIZATION"
                                      << "branch"
                                      << "Branches";
        QTest::newRow("place") << "PLACE"
                               << "site"
                               << "Sites";
        QTest::newRow("farm") << "farm"
                              << "farm"
                              << "Farms";
        QTest::newRow("other") << "COHORT"
                               << "place"
                               << "Places";
        QTest::newRow("empty") << ""
                               << "place"
                               << "Places";
    }
    void categoryNouns()
    {
        QFETCH(QString, category);
        QFETCH(QString, singular);
        QFETCH(QString, section);
        QCOMPARE(scope_switcher::categorySingular(category), singular);
        QCOMPARE(scope_switcher::categorySectionLabel(category), section);
    }

    void addAnotherLabelCountsCategoriesUpperCased_data()
    {
        QTest::addColumn<QList<Subject>>("subjects");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << QList<Subject>() << "Add another place";
        QTest::newRow("one category")
            << QList<Subject> { subject("1", "North", "REGION"), subject("2", "South", "REGION") }
            << "Add another constituency";
        QTest::newRow("same category, two spellings") << QList<Subject> { subject("1", "North", "Region"),
            subject("2", "South", "REGION") } << "Add another constituency";
        QTest::newRow("two categories")
            << QList<Subject> { subject("1", "North", "REGION"), subject("2", "Shop", "ORGANIZATION") }
            << "Add another place you run";
    }
    void addAnotherLabelCountsCategoriesUpperCased()
    {
        QFETCH(QList<Subject>, subjects);
        QFETCH(QString, label);
        QCOMPARE(scope_switcher::addAnotherLabel(subjects), label);
    }

    void groupingKeepsTheCategoryValueAndFirstSeenOrder()
    {
        const QList<Subject> sorted = scope_switcher::alphabetical(
            { subject("1", "Zed", "REGION"), subject("2", "Apple", "ORGANIZATION"),
                subject("3", "Mid", "Region"), subject("4", "Bee", "REGION") });
        const auto groups = scope_switcher::groupByCategory(sorted);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).category, QStringLiteral("ORGANIZATION"));
        QCOMPARE(groups.at(1).category, QStringLiteral("REGION"));
        QCOMPARE(names(groups.at(1).subjects), QStringList({ "Bee", "Zed" }));
        QCOMPARE(groups.at(2).category, QStringLiteral("Region"));
        QCOMPARE(scope_switcher::headerLabel(groups), QStringLiteral("Pick a place you run"));
        QCOMPARE(scope_switcher::headerLabel({}), QStringLiteral("What you run"));
        QCOMPARE(scope_switcher::headerLabel({ groups.at(0) }), QStringLiteral("Pick a branch"));
    }

    void columnWithoutSubjectsShowsOnlyTheSelectedAllRow()
    {
        ScopeContextViewModel scope;
        ScopeMenuColumn column(&scope);
        column.resize(280, 600);
        column.show();
        QCOMPARE(header(&column), QStringLiteral("What you run"));
        const auto rows = choiceRows(&column);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->label(), QStringLiteral("Everything you run"));
        QVERIFY(rows.first()->isSelected());
        QVERIFY(rows.first()->accentColour().has_value());
        QCOMPARE(rows.first()->labelWeight(), 600);
        QVERIFY(visibleTexts<ScopeAddRow>(&column).isEmpty());
        QVERIFY(visibleTexts<ElegantSectionLabel>(&column).isEmpty());
    }

    void columnOfOneCategoryHasNoCaptionAndOneAddRow()
    {
        ScopeContextViewModel scope;
        scope.setAvailableSubjects({ subject("s2", "South", "REGION"), subject("s1", "North", "REGION") });
        ScopeMenuColumn column(&scope);
        column.resize(280, 600);
        column.show();
        QCOMPARE(header(&column), QStringLiteral("Pick a constituency"));
        const auto rows = choiceRows(&column);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1)->label(), QStringLiteral("North"));
        QCOMPARE(rows.at(2)->label(), QStringLiteral("South"));
        QVERIFY(visibleTexts<ElegantSectionLabel>(&column).isEmpty());
        QCOMPARE(visibleTexts<ScopeAddRow>(&column), QStringList { "+ Add another constituency" });
    }

    void columnOfTwoCategoriesCaptionsEachGroup()
    {
        ScopeContextViewModel scope;
        scope.setAvailableSubjects({ subject("r1", "North", "REGION"), subject("o1", "Depot", "ORGANIZATION"),
            subject("r2", "Region lower", "Region") });
        ScopeMenuColumn column(&scope);
        column.resize(280, 800);
        column.show();
        QCOMPARE(header(&column), QStringLiteral("Pick a place you run"));
        // "Region" and "REGION" are two groups with the same caption and noun.
        QCOMPARE(visibleTexts<ElegantSectionLabel>(&column),
            QStringList({ "Branches", "Constituencies", "Constituencies" }));
        QCOMPARE(visibleTexts<ScopeAddRow>(&column),
            QStringList(
                { "+ Add another branch", "+ Add another constituency", "+ Add another constituency" }));
    }

    void selectionFollowsTheFocusAndATapWritesIt()
    {
        ScopeContextViewModel scope;
        QList<std::optional<QString>> pushed;
        ScopeContextViewModel::setDashboardScopeSink([&](const std::optional<QString>& id) { pushed << id; });
        scope.setAvailableSubjects({ subject("a", "Alpha", "FARM"), subject("b", "Bravo", "FARM") });
        ScopeMenuColumn column(&scope);
        column.resize(280, 600);
        column.show();

        QTest::mouseClick(choiceRows(&column).at(2), Qt::LeftButton);
        QCOMPARE(scope.scopeId(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(_prefs->getString(QStringLiteral("scope.currentSubjectId")),
            std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(pushed, (QList<std::optional<QString>> { QStringLiteral("b") }));
        // The column rebuilt from the notifier: Bravo is the selected row now.
        auto rows = choiceRows(&column);
        QVERIFY(!rows.at(0)->isSelected());
        QVERIFY(!rows.at(1)->isSelected());
        QVERIFY(rows.at(2)->isSelected());
        QCOMPARE(rows.at(1)->glyphColour().alpha(), 0);
        QCOMPARE(rows.at(2)->glyphColour(), QColor::fromRgba(AppTheme::accent));

        QTest::mouseClick(rows.at(0), Qt::LeftButton);
        QCOMPARE(scope.scopeId(), std::nullopt);
        QCOMPARE(_prefs->getString(QStringLiteral("scope.currentSubjectId")), std::nullopt);
        QCOMPARE(pushed.last(), std::nullopt);
        QVERIFY(choiceRows(&column).at(0)->isSelected());
    }

    void anUnknownFocusSelectsNothing()
    {
        ScopeContextViewModel scope;
        scope.setAvailableSubjects({ subject("a", "Alpha", "FARM") });
        scope.setCurrent(QStringLiteral("gone"));
        ScopeMenuColumn column(&scope);
        for (ScopeChoiceRow* row : choiceRows(&column))
            QVERIFY2(!row->isSelected(), qPrintable(row->label()));
        QCOMPARE(scope.currentSubject(), std::nullopt);
    }

    void anEmptyIdCountsAsNone()
    {
        ScopeContextViewModel scope;
        scope.setCurrent(QStringLiteral("a"));
        scope.setCurrent(QString());
        QCOMPARE(scope.scopeId(), std::nullopt);
    }

    void addRowOpensTheManagePage()
    {
        ScopeContextViewModel scope;
        scope.setAvailableSubjects({ subject("a", "Alpha", "PLACE") });
        ScopeMenuColumn column(&scope);
        QStringList went;
        column.setNavigate([&](const QString& location) { went << location; });
        column.resize(280, 600);
        column.show();
        auto adds = column.findChildren<ScopeAddRow*>();
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds.first()->text(), QStringLiteral("+ Add another site"));
        QTest::mouseClick(adds.first(), Qt::LeftButton);
        QCOMPARE(went, QStringList { "/profile/operates-subjects" });
    }

    void switcherRowsWithoutSubjects()
    {
        int all = 0, add = 0;
        ScopeSwitcherRows rows({}, std::nullopt, { [&] { ++all; }, {}, [&] { ++add; } });
        rows.resize(360, 300);
        rows.show();
        const auto choices = choiceRows(&rows);
        QCOMPARE(choices.size(), 1);
        QVERIFY(choices.first()->isSelected());
        QCOMPARE(visibleTexts<ScopeAddRow>(&rows), QStringList { "+ Add another place" });
        QTest::mouseClick(choices.first(), Qt::LeftButton);
        QTest::mouseClick(rows.findChild<ScopeAddRow*>(), Qt::LeftButton);
        QCOMPARE(all, 1);
        QCOMPARE(add, 1);
    }

    void switcherRowsAreSortedUngroupedAndReportTheSubject()
    {
        std::optional<Subject> chosen;
        const QList<Subject> subjects = { subject("g", "gamma", "REGION"),
            subject("a", "alpha", "ORGANIZATION"), subject("b", "Beta", "REGION") };
        ScopeSwitcherRows rows(
            subjects, QStringLiteral("b"), { {}, [&](const Subject& s) { chosen = s; }, {} });
        rows.resize(360, 400);
        rows.show();
        const auto choices = choiceRows(&rows);
        QCOMPARE(choices.size(), 4);
        QCOMPARE(choices.at(1)->label(), QStringLiteral("alpha"));
        QCOMPARE(choices.at(2)->label(), QStringLiteral("Beta"));
        QCOMPARE(choices.at(3)->label(), QStringLiteral("gamma"));
        QVERIFY(!choices.at(0)->isSelected());
        QVERIFY(choices.at(2)->isSelected());
        QCOMPARE(choices.at(1)->labelWeight(), 500);
        QVERIFY(rows.findChildren<ElegantSectionLabel*>().isEmpty());
        QCOMPARE(visibleTexts<ScopeAddRow>(&rows), QStringList { "+ Add another place you run" });
        QTest::mouseClick(choices.at(3), Qt::LeftButton);
        QVERIFY(chosen);
        QCOMPARE(chosen->id, QStringLiteral("g"));
    }
};

VESK_TEST_MAIN(TestScopeSwitcher)
#include "tst_scope_switcher.moc"
