#include "features/connections/calendar_sync_section.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_switch.h"

#include <QCoro/QCoroTimer>
#include <QTest>

#include <stdexcept>

namespace {

struct CalendarWorld {
    Json calendars = Json::parse(R"({"calendars":[
        {"vendorCalendarId":"main","displayName":"Work","isPrimary":true,"selected":true,"streamStatus":"PAUSED"},
        {"vendorCalendarId":"team","displayName":"Team","selected":false},
        {"vendorCalendarId":"hols","displayName":"Holidays","canEdit":false,"selected":false}]})");
    bool listFails = false;
    bool saveFails = false;
    bool holdSave = false;
    Json saveReply;
    QList<QStringList> saved;
};

CalendarSyncServices calendarServices(std::shared_ptr<CalendarWorld> w)
{
    CalendarSyncServices s;
    s.list = [w](QString) -> QCoro::Task<QList<SelectableCalendar>> {
        if (w->listFails)
            throw std::runtime_error("500");
        const QList<SelectableCalendar> calendars = CalendarSelectionService::parse(w->calendars);
        co_return calendars;
    };
    s.setSelection = [w](QString, QStringList ids) -> QCoro::Task<QList<SelectableCalendar>> {
        w->saved << ids;
        while (w->holdSave)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (w->saveFails)
            throw std::runtime_error("500");
        const QList<SelectableCalendar> calendars = CalendarSelectionService::parse(w->saveReply);
        co_return calendars;
    };
    return s;
}

} // namespace

// The calendar sync section: what is chosen, dirtiness, the notes, saving
// and its failures.
class TstCalendarSyncSection : public QObject {
    Q_OBJECT
    std::shared_ptr<CalendarWorld> _w;

    std::unique_ptr<CalendarSyncViewModel> openSection()
    {
        auto vm = std::make_unique<CalendarSyncViewModel>(QStringLiteral("g1"), calendarServices(_w));
        runTask(vm->load());
        return vm;
    }

private Q_SLOTS:
    void init() { _w = std::make_shared<CalendarWorld>(); }

    void switchingOnAndOffAgainStaysClean()
    {
        auto vm = openSection();
        QCOMPARE(vm->state().chosen, QSet<QString> { QStringLiteral("main") });
        QVERIFY(!vm->isDirty());
        vm->setChosen(QStringLiteral("team"), true);
        QVERIFY(vm->isDirty());
        vm->setChosen(QStringLiteral("team"), false);
        QVERIFY(!vm->isDirty());
        vm->setChosen(QStringLiteral("main"), false);
        vm->setChosen(QStringLiteral("team"), true);
        QVERIFY(vm->isDirty()); // same size, other calendar
    }

    void notesFollowTheChoiceAndTheStream()
    {
        auto vm = openSection();
        const QList<SelectableCalendar> calendars = vm->state().calendars;
        QCOMPARE(vm->noteFor(calendars[0]).value_or(QString()),
            QStringLiteral("I'm having trouble keeping up with this one"));
        QCOMPARE(vm->noteFor(calendars[2]).value_or(QString()),
            QStringLiteral("You can read this one but not change it"));
        QVERIFY(!vm->noteFor(calendars[1]));
        vm->setChosen(QStringLiteral("main"), false); // unsaved: the trouble gives way
        QCOMPARE(vm->noteFor(calendars[0]).value_or(QString()), QStringLiteral("Your main calendar"));
    }

    // The server's answer is the new truth, whatever was asked.
    void saveTakesTheServersAnswer()
    {
        _w->saveReply = Json::parse(R"({"calendars":[{"vendorCalendarId":"main","selected":true},
            {"vendorCalendarId":"team","selected":false}]})");
        auto vm = openSection();
        vm->setChosen(QStringLiteral("team"), true);
        runTask(vm->doSave());
        QCOMPARE(_w->saved, QList<QStringList> { (QStringList { "main", "team" }) });
        QCOMPARE(vm->state().chosen, QSet<QString> { QStringLiteral("main") });
        QVERIFY(!vm->isDirty());
    }

    void failuresShowTheirSentence_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("load") << true << "I couldn't read the calendars on this account just now.";
        QTest::newRow("save") << false << "I couldn't update which calendars I watch. Please try again.";
    }
    void failuresShowTheirSentence()
    {
        QFETCH(bool, listFails);
        QFETCH(QString, error);
        _w->listFails = listFails;
        _w->saveFails = true;
        auto vm = openSection();
        if (!listFails) {
            vm->setChosen(QStringLiteral("team"), true);
            runTask(vm->doSave());
            QVERIFY(!vm->state().applying);
        }
        QCOMPARE(vm->errorText(), error);
        // "Try again" reads the server again.
        _w->listFails = false;
        runTask(vm->load());
        QVERIFY(vm->errorText().isEmpty());
        QVERIFY(!vm->isDirty());
    }

    void sectionDisablesTheSwitchesWhileSaving()
    {
        _w->holdSave = true;
        CalendarSyncSection section(QStringLiteral("g1"), calendarServices(_w));
        section.resize(600, 400);
        section.show();
        QTRY_COMPARE(section.switches().size(), 3);
        QVERIFY(!section.saveButton());
        Q_EMIT section.switches()[1]->toggled(true);
        QVERIFY(section.saveButton());
        QCOMPARE(section.saveButton()->text(), QStringLiteral("Save calendars"));
        Q_EMIT section.saveButton()->activated();
        QTRY_VERIFY(section.viewModel()->state().applying);
        QCOMPARE(section.saveButton()->text(), QStringLiteral("Setting up…"));
        for (ElegantSwitch* s : section.switches())
            QVERIFY(!s->isEnabled());
        section.viewModel()->setChosen(QStringLiteral("hols"), true); // refused while applying
        QVERIFY(!section.viewModel()->state().chosen.contains(QStringLiteral("hols")));
        _w->holdSave = false;
        QTRY_VERIFY(!section.viewModel()->state().applying);
    }
};

VESK_TEST_MAIN(TstCalendarSyncSection)
#include "tst_calendar_sync_section.moc"
