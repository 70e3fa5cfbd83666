#include "ui/content/calendar_event_card.h"
#include "ui/content/calendar_utils.h"
#include "ui/content/elegant_calendar_widget.h"

#include "test_environment.h"
#include "ui/kit/kit_paint.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <QTest>

Q_DECLARE_METATYPE(EventType)

namespace {

TrackedEvent eventOn(const QDateTime& date, EventType type = EventType::meeting, const QString& title = {})
{
    TrackedEvent e;
    e.id = title.isEmpty() ? QStringLiteral("e") : title;
    e.title = title.isEmpty() ? QStringLiteral("Event") : title;
    e.date = date;
    e.type = type;
    return e;
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A shown calendar that records what it reports.
struct Harness {
    QList<QDateTime> picked;
    QList<QDateTime> months;
    std::unique_ptr<ElegantCalendarWidget> calendar;
    explicit Harness(const QDateTime& selected, QList<TrackedEvent> events = {},
        std::optional<QDateTime> first = {}, std::optional<QDateTime> last = {})
    {
        calendar = std::make_unique<ElegantCalendarWidget>(inputs(selected, std::move(events), first, last));
        calendar->resize(420, calendar->heightForWidth(420));
        calendar->show();
    }
    ElegantCalendarWidget::Inputs inputs(const QDateTime& selected, QList<TrackedEvent> events,
        std::optional<QDateTime> first = {}, std::optional<QDateTime> last = {})
    {
        return { selected, std::move(events), [this](const QDateTime& d) { picked.append(d); },
            [this](const QDateTime& d) { months.append(d); }, first, last };
    }
    void click(const QRectF& rect) const
    {
        QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, rect.center().toPoint());
    }
};

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void dateKeyPadsMonthAndDay()
    {
        QCOMPARE(CalendarUtils::dateKey(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
        QCOMPARE(CalendarUtils::dateKey(QDate(987, 11, 21)), QStringLiteral("987-11-21"));
    }

    void dayGridShape_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("leadingEmpty");
        QTest::newRow("Feb 2015 starts Sunday, 28 days") << QDate(2015, 2, 1) << 4 << 0;
        QTest::newRow("Mar 2025 starts Saturday, 31 days") << QDate(2025, 3, 1) << 6 << 6;
        QTest::newRow("Jan 2025 starts Wednesday") << QDate(2025, 1, 1) << 5 << 3;
    }
    void dayGridShape()
    {
        QFETCH(QDate, month);
        QFETCH(int, rows);
        QFETCH(int, leadingEmpty);
        Harness h(QDateTime(month, QTime(12, 0)));
        QCOMPARE(h.calendar->rowCount(), rows);
        for (int i = 0; i < leadingEmpty; ++i)
            QCOMPARE(h.calendar->dayOfCell(i), -1);
        QCOMPARE(h.calendar->dayOfCell(leadingEmpty), 1);
        int days = 0;
        for (int i = 0; i < rows * 7; ++i)
            days += h.calendar->dayOfCell(i) > 0;
        QCOMPARE(days, month.daysInMonth());
    }

    void yearlyTypesRecurEveryYear()
    {
        const QList<TrackedEvent> events
            = { eventOn(at(2019, 12, 25), EventType::religious, QStringLiteral("r")),
                  eventOn(at(2019, 12, 25, 9), EventType::meeting, QStringLiteral("m")) };
        Harness h(at(2024, 12, 3), events);
        QCOMPARE(h.calendar->eventsOn(QDate(2024, 12, 25)).size(), 1);
        QCOMPARE(h.calendar->eventsOn(QDate(2024, 12, 25)).first().id, QStringLiteral("r"));
        h.calendar->setInputs(h.inputs(at(2019, 12, 3), events));
        QCOMPARE(h.calendar->eventsOn(QDate(2019, 12, 25)).size(), 2);
    }

    void cacheCoversThreeMonthsAroundShown()
    {
        const QList<TrackedEvent> events = { eventOn(at(2025, 2, 1)), eventOn(at(2025, 4, 30)),
            eventOn(at(2025, 5, 1)), eventOn(at(2025, 1, 31)) };
        Harness h(at(2025, 3, 15), events);
        QCOMPARE(h.calendar->eventsOn(QDate(2025, 2, 1)).size(), 1);
        QCOMPARE(h.calendar->eventsOn(QDate(2025, 4, 30)).size(), 1);
        QVERIFY(h.calendar->eventsOn(QDate(2025, 5, 1)).isEmpty());
        QVERIFY(h.calendar->eventsOn(QDate(2025, 1, 31)).isEmpty());
        h.calendar->showNext();
        QCOMPARE(h.calendar->eventsOn(QDate(2025, 5, 1)).size(), 1);
    }

    void overflowMarker_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("three") << 3 << QString();
        QTest::newRow("five") << 5 << QStringLiteral("+2");
    }
    void overflowMarker()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(ElegantCalendarWidget::overflowText(count), text);
    }

    void firstDateGreysEarlierDays()
    {
        Harness h(at(2025, 3, 20), {}, at(2025, 3, 10, 10, 30));
        QVERIFY(h.calendar->isDateOutOfRange(QDate(2025, 3, 9)));
        QVERIFY(!h.calendar->isDateOutOfRange(QDate(2025, 3, 10)));
        h.click(h.calendar->dayCellRect(QDate(2025, 3, 9)));
        QVERIFY(h.picked.isEmpty());
        h.click(h.calendar->dayCellRect(QDate(2025, 3, 10)));
        QCOMPARE(h.picked, QList<QDateTime> { at(2025, 3, 10) });
        QCOMPARE(h.calendar->selectedDate(), at(2025, 3, 10));
    }

    void lastDateDisablesLaterMonthsAndYears()
    {
        Harness h(at(2024, 3, 1), {}, std::nullopt, at(2024, 6, 12));
        h.calendar->cycleView();
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::months);
        QVERIFY(!h.calendar->isMonthOutOfRange(2024, 6));
        for (int m = 7; m <= 12; ++m)
            QVERIFY(h.calendar->isMonthOutOfRange(2024, m));
        h.click(h.calendar->pickCellRect(7)); // Aug
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::months);
        QVERIFY(h.months.isEmpty());
        h.click(h.calendar->pickCellRect(4)); // May
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::days);
        QCOMPARE(h.months, QList<QDateTime> { at(2024, 5, 1) });
        QVERIFY(h.calendar->isYearOutOfRange(2025));
        QVERIFY(!h.calendar->isYearOutOfRange(2024));
    }

    void yearPagesAndTitleCycle()
    {
        Harness h(at(2025, 4, 9));
        h.calendar->cycleView();
        h.click(h.calendar->titleRect());
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::years);
        QCOMPARE(h.calendar->titleLine(), QStringLiteral("2016 \u2013 2027"));
        QCOMPARE(h.calendar->subtitleLine(), QStringLiteral("Pick a year"));
        h.click(h.calendar->nextRect());
        QCOMPARE(h.calendar->titleLine(), QStringLiteral("2028 \u2013 2039"));
        QVERIFY(h.months.isEmpty());
        h.click(h.calendar->titleRect());
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::days);
        QCOMPARE(h.calendar->titleLine(), QStringLiteral("April"));
        QCOMPARE(h.calendar->subtitleLine(), QStringLiteral("2025"));
    }

    void pickingYearThenMonthReportsOnce()
    {
        Harness h(at(2025, 4, 9));
        h.calendar->cycleView();
        h.calendar->cycleView();
        h.click(h.calendar->pickCellRect(2)); // 2018
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::months);
        QCOMPARE(h.calendar->currentMonth(), at(2018, 4, 1));
        QVERIFY(h.months.isEmpty());
        h.click(h.calendar->pickCellRect(0));
        QCOMPARE(h.months, QList<QDateTime> { at(2018, 1, 1) });
    }

    void stepping_data()
    {
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<bool>("monthView");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QDateTime>("reported");
        QTest::newRow("previous from January") << at(2025, 1, 10) << false << false << at(2024, 12, 1);
        QTest::newRow("next from December") << at(2024, 12, 10) << false << true << at(2025, 1, 1);
        QTest::newRow("month view steps a year") << at(2024, 6, 10) << true << true << at(2025, 6, 1);
    }
    void stepping()
    {
        QFETCH(QDateTime, selected);
        QFETCH(bool, monthView);
        QFETCH(bool, forward);
        QFETCH(QDateTime, reported);
        Harness h(selected, {}, selected, selected); // the range never limits the steps
        if (monthView)
            h.calendar->cycleView();
        h.click(forward ? h.calendar->nextRect() : h.calendar->previousRect());
        QCOMPARE(h.months, QList<QDateTime> { reported });
        QCOMPARE(h.calendar->currentMonth(), reported);
        QCOMPARE(h.calendar->selectedDate(), selected);
    }

    void todayReportsCurrentTimeEvenOutOfRange()
    {
        Harness h(at(2001, 5, 5), {}, at(2001, 1, 1), at(2001, 12, 31));
        h.calendar->cycleView();
        const QDateTime before = QDateTime::currentDateTime();
        h.click(h.calendar->todayRect());
        QCOMPARE(h.calendar->view(), ElegantCalendarWidget::View::days);
        QCOMPARE(h.picked.size(), 1);
        QVERIFY(h.picked.first() >= before.addMSecs(-1));
        QVERIFY(h.picked.first() <= QDateTime::currentDateTime());
        QCOMPARE(h.months.size(), 1);
        QCOMPARE(h.months.first().date(), QDate(before.date().year(), before.date().month(), 1));
    }

    void newSelectedDateFromCallerMovesWithoutReport()
    {
        const QList<TrackedEvent> events = { eventOn(at(2030, 8, 4)) };
        Harness h(at(2025, 1, 1), events);
        h.calendar->setInputs(h.inputs(at(2030, 8, 2), events));
        QCOMPARE(h.calendar->currentMonth(), at(2030, 8, 1));
        QCOMPARE(h.calendar->eventsOn(QDate(2030, 8, 4)).size(), 1);
        QVERIFY(h.months.isEmpty());
    }

    void sameSelectedDateKeepsShownMonth()
    {
        Harness h(at(2025, 1, 1));
        h.calendar->showNext();
        h.calendar->setInputs(h.inputs(at(2025, 1, 1), {}));
        QCOMPARE(h.calendar->currentMonth(), at(2025, 2, 1));
    }

    void rendersEveryView()
    {
        QList<TrackedEvent> many;
        for (int i = 0; i < 5; ++i)
            many.append(eventOn(at(2025, 3, 12, i)));
        Harness h(at(2025, 3, 12), many);
        for (int i = 0; i < 3; ++i) {
            QImage image(h.calendar->size(), QImage::Format_ARGB32);
            h.calendar->render(&image);
            QVERIFY(!image.isNull());
            h.calendar->cycleView();
        }
    }

    void timeDisplay_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        const QDateTime now = at(2025, 3, 10, 12, 0);
        QTest::newRow("20h ahead with time")
            << now.addSecs(20 * 3600).addSecs(5 * 60) << QStringLiteral("08:05");
        QTest::newRow("20h back at midnight") << at(2025, 3, 10, 0, 0) << QStringLiteral("Today");
        QTest::newRow("20h back with time") << now.addSecs(-20 * 3600) << QStringLiteral("16:00");
        QTest::newRow("tomorrow") << now.addDays(1) << QStringLiteral("Tomorrow");
        QTest::newRow("three days") << now.addDays(3) << QStringLiteral("3d");
        QTest::newRow("seven days") << now.addDays(7) << QStringLiteral("7d");
        QTest::newRow("eight days") << now.addDays(8) << QStringLiteral("18 Mar");
        QTest::newRow("yesterday") << now.addDays(-1) << QStringLiteral("Yesterday");
        QTest::newRow("two days back") << now.addDays(-2) << QStringLiteral("08 Mar");
    }
    void timeDisplay()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(CalendarEventCard::eventTimeDisplay(eventOn(date), at(2025, 3, 10, 12, 0)), text);
    }

    // By keyboard alone: Tab comes in on the header, walks its four controls
    // and the grid, then leaves; in the grid the arrows move the day, Page
    // Down turns the month and Enter picks; the ring shows all along.
    void keyboardWalksTheCalendar()
    {
        QList<QDateTime> picked;
        QList<QDateTime> months;
        QWidget frame;
        auto* column = new QVBoxLayout(&frame);
        auto* before = new QPushButton(QStringLiteral("before"));
        auto* calendar = new ElegantCalendarWidget(
            { at(2025, 3, 10), {}, [&picked](const QDateTime& d) { picked.append(d); },
                [&months](const QDateTime& d) { months.append(d); }, std::nullopt, std::nullopt });
        auto* after = new QPushButton(QStringLiteral("after"));
        column->addWidget(before);
        column->addWidget(calendar);
        column->addWidget(after);
        frame.resize(440, 640);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(&frame);
        before->setFocus(Qt::TabFocusReason);

        const auto ringShows = [calendar] {
            KitPaint::forgetLastFocusRingWidget();
            calendar->grab();
            return KitPaint::lastFocusRingWidget() == calendar;
        };
        for (int stop = 0; stop < 5; ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), calendar);
            QVERIFY2(ringShows(), qPrintable(QString::number(stop)));
        }
        QVERIFY(months.isEmpty() && picked.isEmpty()); // walking presses nothing
        QTest::keyClick(calendar, Qt::Key_Right);
        QTest::keyClick(calendar, Qt::Key_Down);
        QTest::keyClick(calendar, Qt::Key_Return);
        QCOMPARE(picked, QList<QDateTime>({ at(2025, 3, 18) }));
        QTest::keyClick(calendar, Qt::Key_PageDown);
        QCOMPARE(months, QList<QDateTime>({ at(2025, 4, 1) }));
        QTest::keyClick(calendar, Qt::Key_Space);
        QCOMPARE(picked.last(), at(2025, 4, 18));
        QTest::keyClick(calendar, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QVERIFY(!ringShows());
        // Back in from below: on the grid, the last stop.
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), calendar);
        QTest::keyClick(calendar, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(picked.size(), 3);
        // Up the header to the first control, then out above.
        for (int stop = 0; stop < 4; ++stop)
            QTest::keyClick(calendar, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), calendar);
        QTest::keyClick(calendar, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // Tab walks the card's four quick actions; Enter or Space opens the one
    // it is on.
    void keyboardOpensACardAction()
    {
        QList<QString> opened;
        QWidget frame;
        auto* column = new QVBoxLayout(&frame);
        auto* before = new QPushButton(QStringLiteral("before"));
        auto* card = new CalendarEventCard(
            eventOn(at(2025, 3, 10), EventType::contentPost, QStringLiteral("Launch")),
            [&opened](const QString& label, const QString&) { opened.append(label); });
        auto* after = new QPushButton(QStringLiteral("after"));
        column->addWidget(before);
        column->addWidget(card);
        column->addWidget(after);
        frame.resize(440, 400);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(&frame);
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card);
        QTest::keyClick(card, Qt::Key_Tab);
        QTest::keyClick(card, Qt::Key_Space);
        QCOMPARE(opened, QStringList({ QStringLiteral("Facebook Post") }));
        QTest::keyClick(card, Qt::Key_Tab);
        QTest::keyClick(card, Qt::Key_Tab);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(opened.last(), QStringLiteral("Poster"));
        QTest::keyClick(card, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
    }

    void cardDescriptionAndActions()
    {
        TrackedEvent e = eventOn(at(2025, 3, 10), EventType::contentPost, QStringLiteral("Launch"));
        e.description = QString();
        QList<std::pair<QString, QString>> opened;
        CalendarEventCard card(e, [&](const QString& l, const QString& p) { opened.append({ l, p }); });
        QVERIFY(!card.showsDescription());
        const int plainHeight = card.heightForWidth(420);
        e.description = QStringLiteral("Spring launch");
        CalendarEventCard described(e);
        QVERIFY(described.showsDescription());
        QVERIFY(described.heightForWidth(420) > plainHeight);

        card.resize(420, plainHeight);
        card.show();
        QCOMPARE(CalendarEventCard::actionLabels(),
            QStringList({ QStringLiteral("Tweet"), QStringLiteral("Facebook Post"), QStringLiteral("Video"),
                QStringLiteral("Poster") }));
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.actionRect(1).center().toPoint());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first, QStringLiteral("Facebook Post"));
        QVERIFY(opened.first().second.contains(QStringLiteral("Launch")));
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(30, 30)); // the card itself has no action
        QCOMPARE(opened.size(), 1);
    }

    void typeLabelsAndIcons_data()
    {
        QTest::addColumn<EventType>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("contentPost") << EventType::contentPost << QStringLiteral("Content Post")
                                     << QStringLiteral("assets/icons/content_post.svg");
        QTest::newRow("social") << EventType::social << QStringLiteral("Social")
                                << QStringLiteral("assets/icons/website.svg");
        QTest::newRow("taskDue") << EventType::taskDue << QStringLiteral("Task Due")
                                 << QStringLiteral("assets/icons/task_due.svg");
    }
    void typeLabelsAndIcons()
    {
        QFETCH(EventType, type);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QCOMPARE(EventTypeUtils::label(type), label);
        QCOMPARE(EventTypeUtils::iconAsset(type), icon);
    }
};

VESK_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
