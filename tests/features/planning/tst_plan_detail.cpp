#include "features/planning/person_picker_sheet.h"
#include "features/planning/plan_detail_page.h"
#include "features/planning/plan_detail_view_model.h"
#include "planning_fixture.h"
#include "test_environment.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

namespace {

Json planJson(int steps, std::optional<int> maxSteps, const char* status = "ACTIVE")
{
    Json list = Json::array();
    for (int i = 0; i < steps; ++i)
        list.push_back(Json { { "order", i + 1 }, { "offsetMinutes", i * 1440 }, { "brief", "Nudge" } });
    Json p { { "id", "p1" }, { "name", "Prospects" }, { "status", status }, { "steps", list } };
    if (maxSteps)
        p["maxSteps"] = *maxSteps;
    return p;
}

Json people(int count, const char* status = "ACTIVE", int currentStep = 0)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json { { "id", QStringLiteral("e%1").arg(i).toStdString() }, { "status", status },
            { "currentStep", currentStep },
            { "contact", { { "name", QStringLiteral("Person %1").arg(i).toStdString() } } } });
    return PlanningFixture::success(list);
}

QList<SequenceEnrollment> pickerPeople()
{
    const Json list = Json::array({
        Json { { "id", "e-corner" },
            { "contact", { { "name", "Corner Café" }, { "email", "hi@mill.example" } } } },
        Json { { "id", "e-beanery" }, { "contact", { { "email", "orders@beanery.example" } } } },
        Json { { "id", "e-rose" }, { "contact", { { "name", "Rose Delaney" } } } },
        Json { { "id", "e-none" }, { "contact", Json::object() } },
    });
    QList<SequenceEnrollment> people;
    for (const Json& item : list)
        people.append(SequenceEnrollment::fromJson(item));
    return people;
}

} // namespace

// The follow-up plan detail: figures, the person strip, the people's menus
// and changes, each followed by a reload.
class TstPlanDetail : public QObject {
    Q_OBJECT

    PlanningFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void figuresStripAndFocus()
    {
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(6, 4)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(9, "ACTIVE", 5));
        PlanDetailViewModel vm(f.services(), QStringLiteral("p1"));
        runTask(vm.loadNow());
        QCOMPARE(vm.figures().first(), (PlanDetailViewModel::Figure { 4, "steps", false }));
        QCOMPARE(vm.figures().at(1), (PlanDetailViewModel::Figure { 9, "people", false }));
        QCOMPARE(vm.manageLine(vm.enrollments().first()), QStringLiteral("Step 4 of 4"));
        QCOMPARE(vm.cells().size(), 6); // every step drawn, counts stop at the cap

        QList<PlanDetailViewModel::Chip> strip = vm.strip();
        QCOMPARE(strip.size(), 9); // everyone, seven people, +2
        QCOMPARE(strip.last().label, QStringLiteral("+2"));
        QVERIFY(strip.first().selected);
        vm.focusOn(QStringLiteral("e8"));
        strip = vm.strip();
        QVERIFY(strip.last().selected);
        for (int i = 0; i < 8; ++i)
            QVERIFY(!strip.at(i).selected);

        // The focused person gone after a reload: everyone again.
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(7));
        runTask(vm.loadNow());
        QVERIFY(!vm.focusedIndex());
        QCOMPARE(vm.strip().size(), 8); // no "+" chip for seven
    }

    void menusAndChanges()
    {
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(3, std::nullopt)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(1, "WAITING", 1));
        PlanDetailViewModel vm(f.services(), QStringLiteral("p1"));
        runTask(vm.loadNow());
        const SequenceEnrollment waiting = vm.enrollments().first();
        QCOMPARE(PlanDetailViewModel::enrollmentMenu(waiting), QStringList({ "Start over", "Stop" }));
        SequenceEnrollment done = waiting;
        done.status = EnrollmentStatus::completed;
        QVERIFY(PlanDetailViewModel::enrollmentMenu(done).isEmpty());
        QCOMPARE(PlanDetailViewModel::statusWords(waiting), QStringLiteral("Waiting on you"));

        f.host.onJson(
            "PATCH", "/sequences/:id/enrollments/:enrollment", 200, PlanningFixture::success(Json::object()));
        f.host.clearRecord();
        QVERIFY(runTask(vm.setEnrollment(waiting, EnrollmentStatus::active, QStringLiteral("resumed"))));
        const FakeRequest patch = f.host.lastRequest("PATCH", "/sequences/:id/enrollments/:enrollment");
        QVERIFY(patch.body.contains("ACTIVE"));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("success|resumed|Person 0 resumed."));
        QCOMPARE(f.host.count("GET", "/sequences/:id"), 1); // reloaded

        f.host.onJson(
            "GET", "/sequences/:id", 200, PlanningFixture::success(planJson(3, std::nullopt, "ARCHIVED")));
        runTask(vm.loadNow());
        QVERIFY(vm.planMenu().isEmpty());

        f.host.onJson("GET", "/sequences/:id", 500, Json { { "status", "error" } });
        runTask(vm.loadNow());
        QVERIFY(vm.error());
    }

    // Who the "View someone…" sheet lists for a search: the shown contact
    // (name, else e-mail), case and outer spaces ignored.
    void thePersonPickerMatchesTheShownContact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("blank: everyone") << QStringLiteral("  ") << QList<int> { 0, 1, 2, 3 };
        QTest::newRow("case and spaces") << QStringLiteral(" CORNER ") << QList<int> { 0 };
        QTest::newRow("e-mail when no name") << QStringLiteral("beanery") << QList<int> { 1 };
        QTest::newRow("a name hides its e-mail") << QStringLiteral("mill.example") << QList<int> {};
        QTest::newRow("unnamed") << QStringLiteral("unnamed") << QList<int> { 3 };
        QTest::newRow("several") << QStringLiteral("e") << QList<int> { 0, 1, 2, 3 };
        QTest::newRow("nobody") << QStringLiteral("zebra") << QList<int> {};
    }
    void thePersonPickerMatchesTheShownContact()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        QCOMPARE(person_picker::matching(pickerPeople(), text), found);
    }

    void thePersonPickerSheetFiltersAndPicks()
    {
        PersonPickerSheet sheet(pickerPeople());
        QCOMPARE(sheet.shownRows().size(), 4);
        sheet.search()->setText(QStringLiteral("corner"));
        QCOMPARE(sheet.shownRows(), QStringList { QStringLiteral("Corner Café") });
        QSignalSpy picked(&sheet, &PersonPickerSheet::picked);
        const QList<TextActionButton*> rows = sheet.findChildren<TextActionButton*>();
        TextActionButton* row = nullptr;
        for (TextActionButton* candidate : rows)
            row = candidate->text() == QStringLiteral("Corner Café") ? candidate : row;
        QVERIFY(row);
        Q_EMIT row->activated();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), QStringLiteral("e-corner"));

        sheet.search()->setText(QStringLiteral("zebra"));
        QVERIFY(sheet.showsNoMatch());
        bool said = false;
        for (const KitLabel* label : sheet.findChildren<KitLabel*>())
            said = said || label->text() == QStringLiteral("Nobody matches your search.");
        QVERIFY(said);
        sheet.search()->clear();
        QCOMPARE(sheet.shownRows().size(), 4);
    }

    void pageBuildsFromTheViewModel()
    {
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(5, 2)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(2));
        PlanDetailPage page(QStringLiteral("p1"), f.services());
        page.resize(1000, 800);
        QTRY_VERIFY(page.viewModel()->plan().has_value());
        QCOMPARE(page.viewModel()->cells().size(), 5);

        // The person strip's chips focus their person, "Everyone" no one; the
        // page rebuilds with the tapped chip selected.
        const auto chip = [&page](const QString& name) -> QWidget* {
            auto* strip = page.findChild<QWidget*>(QStringLiteral("personStrip"));
            if (!strip)
                return nullptr;
            for (QWidget* w : strip->findChildren<QWidget*>())
                if (w->accessibleName() == name)
                    return w;
            return nullptr;
        };
        QTRY_VERIFY(chip(QStringLiteral("Person 1")));
        QCOMPARE(chip(QStringLiteral("Everyone"))->accessibleDescription(), QStringLiteral("selected"));
        QTest::mouseClick(chip(QStringLiteral("Person 1")), Qt::LeftButton);
        QVERIFY(page.viewModel()->focusedIndex() == 1);
        QTRY_COMPARE(chip(QStringLiteral("Person 1"))->accessibleDescription(), QStringLiteral("selected"));
        QVERIFY(chip(QStringLiteral("Everyone"))->accessibleDescription().isEmpty());
        QTest::keyClick(chip(QStringLiteral("Everyone")), Qt::Key_Space);
        QTRY_VERIFY(!page.viewModel()->focusedIndex());
    }

    // The draft waiting for the leader's OK stands in a shaded box, its
    // fill set apart from the step card around it in both themes.
    void theDraftBoxIsShadedInBothThemes()
    {
        Json waiting = Json::array({ Json { { "id", "e0" }, { "status", "WAITING" }, { "currentStep", 1 },
            { "contact", { { "name", "Ana" } } },
            { "currentDraft", { { "stepOrder", 2 }, { "subject", "Quote" }, { "body", "Hello Ana" } } } } });
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(3, std::nullopt)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, PlanningFixture::success(waiting));
        PlanDetailPage page(QStringLiteral("p1"), f.services());
        page.resize(1000, 800);
        QTRY_VERIFY(page.viewModel()->plan().has_value() && !page.viewModel()->enrollments().isEmpty());
        page.viewModel()->focusOn(QStringLiteral("e0"));
        ElegantCard* box = nullptr;
        QTRY_VERIFY((box = page.findChild<ElegantCard*>(QStringLiteral("draftBox"))));
        auto* card = qobject_cast<ElegantCard*>(box->parentWidget());
        for (QWidget* w = box->parentWidget(); w && !card; w = w->parentWidget())
            card = qobject_cast<ElegantCard*>(w);
        QVERIFY(card);
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            QVERIFY2(
                box->style().fill.resolve(box) != card->style().fill.resolve(card), dark ? "dark" : "light");
        }
        ThemeController::instance().setDark(false, false);
    }

    // The figures' card is as wide as the column of steps and people under
    // it, on expanded and narrow windows alike.
    void theFiguresSpanTheColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("expanded") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void theFiguresSpanTheColumn()
    {
        QFETCH(int, width);
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(3, std::nullopt)));
        // Past the first step: its dot is filled, the others hollow.
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(2, "ACTIVE", 1));
        PlanDetailPage page(QStringLiteral("p1"), f.services());
        page.resize(width, 800);
        page.show();
        const auto edges = [](const QWidget* w) {
            const int left = w->mapToGlobal(QPoint()).x();
            return qMakePair(left, left + w->width());
        };
        QWidget* strip = nullptr;
        QTRY_VERIFY((strip = page.findChild<QWidget*>(QStringLiteral("personStrip"))));
        auto* deck = page.findChild<ElegantCommandDeck*>();
        QVERIFY(deck);
        auto* card = deck->findChild<ElegantCard*>();
        QVERIFY(card);
        QTRY_COMPARE(edges(card), edges(strip));
        // The step cards share one left edge whatever their dots.
        QSet<int> cardEdges;
        for (const ElegantToneChip* chip : page.findChildren<ElegantToneChip*>()) {
            if (chip->text().startsWith(QStringLiteral("Day ")))
                cardEdges.insert(chip->parentWidget()->mapToGlobal(QPoint()).x());
        }
        QCOMPARE(cardEdges.size(), 1);
    }

    // A reload keeps the sections that look the same (the figures, the
    // person strip, the words) and the scroll position; a changed section
    // shows its new text.
    void reloadKeepsTheUnchangedSections()
    {
        Json plan = planJson(12, std::nullopt);
        plan["description"] = "First words";
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(plan));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(2));
        PlanDetailPage page(QStringLiteral("p1"), f.services());
        page.resize(1000, 600);
        page.show();
        const auto label = [&page](const QString& text) -> KitLabel* {
            for (KitLabel* l : page.findChildren<KitLabel*>())
                if (l->text() == text)
                    return l;
            return nullptr;
        };
        QTRY_VERIFY(label(QStringLiteral("First words")));
        QScrollArea* scroller = nullptr;
        for (QScrollArea* area : page.findChildren<QScrollArea*>())
            if (area->objectName() != u"personStrip")
                scroller = area;
        QVERIFY(scroller);
        QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum() / 2);
        const int at = scroller->verticalScrollBar()->value();
        QVERIFY(at > 0);
        const QPointer<ElegantCommandDeck> deck(page.findChild<ElegantCommandDeck*>());
        const QPointer<QWidget> strip(page.findChild<QWidget*>(QStringLiteral("personStrip")));
        const QPointer<KitLabel> words(label(QStringLiteral("First words")));
        QVERIFY(deck && strip && words);

        const auto reload = [&](int answers) {
            page.viewModel()->load();
            QTRY_VERIFY(f.host.count("GET", "/sequences/:id") == answers && !page.viewModel()->isLoading());
        };
        reload(2);
        QVERIFY(deck && strip && words);
        QCOMPARE(page.findChild<ElegantCommandDeck*>(), deck.data());
        QCOMPARE(scroller->verticalScrollBar()->value(), at);

        plan["description"] = "Second words";
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(plan));
        reload(3);
        QVERIFY(label(QStringLiteral("Second words")));
        QVERIFY(!words);
        QVERIFY(deck && strip);
        QCOMPARE(scroller->verticalScrollBar()->value(), at);
    }
};

VESK_TEST_MAIN(TstPlanDetail)
#include "tst_plan_detail.moc"
