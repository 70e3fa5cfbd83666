#include "account_state/change_feed.h"
#include "fake_wait.h"
#include "features/rules/subjects_page.h"
#include "rules_fixture.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QContextMenuEvent>
#include <QStackedWidget>
#include <QTest>

namespace {
Json subjects(std::initializer_list<const char*> names)
{
    Json list = Json::array();
    int i = 0;
    for (const char* name : names)
        list.push_back(Json { { "id", QStringLiteral("s%1").arg(i++).toStdString() }, { "name", name },
            { "category", "TOPIC" }, { "aliases", Json::array() } });
    return Json { { "data", list } };
}
} // namespace

// The subjects page: order, the refresh bus, stopping and who may do it.
class TstSubjectsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void orderAndTheBus()
    {
        f.host.onJson("GET", QStringLiteral("/subjects"), 200, subjects({ "beta", "Alpha", "alpha2" }));
        SubjectsViewModel vm(f.services());
        runTask(vm.reload());
        QStringList names;
        for (const Subject& s : vm.subjects())
            names << s.name;
        QCOMPARE(names, (QStringList { "Alpha", "alpha2", "beta" }));
        QCOMPARE(vm.snapshotContent().summary.value(), QStringLiteral("3 subjects"));
        QCOMPARE(vm.snapshotContent().items[0].value("category", std::string()), std::string("Topic"));

        ChangeFeed::current().publish(ChangeKind::goal, QString(), ChangeWhat::updated);
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count("GET", QStringLiteral("/subjects")), 1);
        ChangeFeed::current().publish(ChangeKind::subject, QString(), ChangeWhat::updated);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/subjects")), 2);
    }

    void stoppingRemovesThenReloads()
    {
        f.host.onSequence("GET", QStringLiteral("/subjects"),
            { FakeReply::json(200, subjects({ "Alpha", "beta" })),
                FakeReply::json(200, subjects({ "beta" })) });
        f.host.onSequence("DELETE", QStringLiteral("/subjects/s0"),
            { FakeReply::json(500, Json::object()), FakeReply::json(204, Json::object()) });
        f.host.onJson("DELETE", QStringLiteral("/user/operates-subjects/s0"), 500, Json::object());
        SubjectsViewModel vm(f.services());
        runTask(vm.reload());
        const Subject alpha = vm.subjects().first();
        f.confirmAnswers = { true, true };
        vm.stopWatching(alpha);
        QTRY_COMPARE(f.toasts.size(), 1);
        QCOMPARE(f.dialogs.first(), QStringLiteral("Stop watching \"Alpha\"?"));
        QCOMPARE(f.destructive, f.dialogs); // "Delete" / "Stop watching" in red
        QCOMPARE(f.toasts.first(), QStringLiteral("error|I couldn't stop watching Alpha.|"));
        QCOMPARE(vm.subjects().size(), 2);
        vm.stopWatching(alpha);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/subjects")), 2);
        QTRY_COMPARE(vm.subjects().size(), 1);
    }

    void aViewerCannotStopOrAdd()
    {
        f.host.onJson("GET", QStringLiteral("/subjects"), 200, subjects({ "Alpha" }));
        f.refused << QStringLiteral("subjects_management");
        SubjectsPage page(f.services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.body()->currentFace(), static_cast<QWidget*>(page.list()));
        QVERIFY(!page.addButton()->isVisibleTo(&page));
        QTRY_VERIFY(page.list()->rowWidget(0));
        QWidget* row = page.list()->rowWidget(0);
        QVERIFY(row->findChildren<ElegantIconButton*>().isEmpty());
        auto* card = row->findChild<ElegantCard*>();
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), card->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(card, &press);
        QVERIFY(fakeSettle());
        QVERIFY(f.dialogs.isEmpty());
        page.viewModel()->startWatching();
        QVERIFY(f.seeds.isEmpty());
    }

    void aManagerStopsWithALongPress()
    {
        f.host.onJson("GET", QStringLiteral("/subjects"), 200, Json { { "data", Json::array() } });
        SubjectsPage empty(f.services());
        QTRY_COMPARE(empty.body()->currentFace(), empty.emptyView());
        QVERIFY(empty.emptyView()->findChild<PrimaryButton*>()->isVisibleTo(empty.emptyView()));

        f.host.clearRoutes();
        f.host.onJson("GET", QStringLiteral("/subjects"), 200, subjects({ "Alpha" }));
        SubjectsPage page(f.services());
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.list()->rowWidget(0));
        auto* card = page.list()->rowWidget(0)->findChild<ElegantCard*>();
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), card->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(card, &press);
        QTRY_COMPARE(f.dialogs.size(), 1);
        page.viewModel()->startWatching();
        QCOMPARE(f.seeds, QStringList { QStringLiteral("I'd like to start watching ") });
    }

private:
    RulesFixture f;
};

VESK_TEST_MAIN(TstSubjectsPage)
#include "tst_subjects_page.moc"
