#include "data/core/task_status.h"
#include "ui/content/task_status_pill.h"
#include "ui/content/task_tag_chip.h"
#include "ui/style/app_theme.h"

#include "test_environment.h"

#include <QTest>

class TstTaskChips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fnv1aMatchesTheReferenceValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("hash");
        QTest::newRow("empty") << "" << quint32(2166136261u);
        QTest::newRow("a") << "a" << quint32(0xE40C292Cu);
        QTest::newRow("foobar") << "foobar" << quint32(0xBF9CF968u);
        QTest::newRow("abc") << "abc" << quint32(0x1A47E90Bu);
    }
    void fnv1aMatchesTheReferenceValues()
    {
        QFETCH(QString, text);
        QFETCH(quint32, hash);
        QCOMPARE(TaskTagChip::fnv1a(text), hash);
    }

    void tagColours_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("abc") << "abc" << 11 << QRgb(0xFFF59E0B);
        QTest::newRow("urgent") << "urgent" << 0 << QRgb(0xFFD97548);
        // The hash of the empty tag (the start value) would give index 1.
        QTest::newRow("empty tag") << "" << 0 << QRgb(0xFFD97548);
        // Hashed per UTF-16 code unit: the surrogate pair counts twice.
        QTest::newRow("outside the BMP")
            << QString::fromUtf8("\xF0\x9F\x94\xA5")
            << int(((((2166136261u ^ 0xD83Du) * 16777619u) ^ 0xDD25u) * 16777619u) % 12u) << QRgb(0);
    }
    void tagColours()
    {
        QFETCH(QString, tag);
        QFETCH(int, index);
        QFETCH(QRgb, colour);
        QCOMPARE(TaskTagChip::paletteIndex(tag), index);
        QCOMPARE(TaskTagChip::tagColour(tag).rgba(), TaskTagChip::palette().at(index));
        if (colour)
            QCOMPARE(TaskTagChip::tagColour(tag).rgba(), colour);
        QCOMPARE(TaskTagChip::palette().size(), 12);
    }

    void chipPaintsItsDotInTheTagColour()
    {
        TaskTagChip chip(QStringLiteral("abc"));
        chip.resize(chip.sizeHint());
        const QImage image = chip.grab().toImage();
        // The 6-pixel dot sits 8 pixels in from the left edge, centred.
        QCOMPARE(image.pixelColor(8 + 3, chip.height() / 2).rgb(), QColor::fromRgba(0xFFF59E0B).rgb());
        QVERIFY(chip.sizeHint().width() > 8 + 6 + 8 + 8);
    }

    void rowShowsAtMostTheMaximum_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("chips");
        QTest::addColumn<QString>("counter");
        const QStringList five { "a", "b", "c", "d", "e" };
        QTest::newRow("five of three") << five << 3 << 3 << "+2";
        QTest::newRow("three of three") << five.mid(0, 3) << 3 << 3 << "";
        QTest::newRow("task card") << five << 4 << 4 << "+1";
        QTest::newRow("one") << QStringList { "x" } << 3 << 1 << "";
    }
    void rowShowsAtMostTheMaximum()
    {
        QFETCH(QStringList, tags);
        QFETCH(int, max);
        QFETCH(int, chips);
        QFETCH(QString, counter);
        TaskTagChipRow row(tags, max);
        QCOMPARE(row.chips().size(), chips);
        for (int i = 0; i < chips; ++i)
            QCOMPARE(row.chips().at(i)->tag(), tags.at(i));
        QCOMPARE(row.counter() ? row.counter()->text() : QString(), counter);
        if (row.counter())
            QCOMPARE(row.counter()->colour(), AppTheme::txtTertiary(&row));
    }

    void emptyRowTakesNoRoom()
    {
        QWidget host;
        auto* row = new TaskTagChipRow({}, 3, &host);
        host.show();
        QVERIFY(row->isHidden());
        QCOMPARE(row->heightForWidth(300), 0);
        QCOMPARE(row->sizeHint(), QSize(0, 0));
        row->setTags({ QStringLiteral("late") });
        QVERIFY(row->isVisible());
        QCOMPARE(row->chips().size(), 1);
    }

    void rowWrapsWithFourPixelGaps()
    {
        const QStringList tags { "design", "marketing", "launch", "q3", "urgent", "website" };
        TaskTagChipRow row(tags, 6);
        const int oneLine = row.sizeHint().height();
        const int narrow
            = row.chips().at(0)->sizeHint().width() + row.chips().at(1)->sizeHint().width() + 4 + 10;
        row.resize(narrow, row.heightForWidth(narrow));
        row.show();
        QVERIFY(row.heightForWidth(narrow) > 2 * oneLine);
        const QRect first = row.chips().at(0)->geometry();
        const QRect second = row.chips().at(1)->geometry();
        const QRect third = row.chips().at(2)->geometry();
        QCOMPARE(second.left() - (first.left() + first.width()), 4);
        QCOMPARE(second.top(), first.top());
        QVERIFY(third.top() > first.top());
        QCOMPARE(third.left(), 0);
        QCOMPARE(third.top() - (first.top() + first.height()), 4);
    }

    void statusLabelsAndTones_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        QTest::newRow("done") << "done"
                              << "Done"
                              << "#ff0f7b0f";
        QTest::newRow("DONE") << "DONE"
                              << "Done"
                              << "#ff0f7b0f";
        QTest::newRow("Completed") << "Completed"
                                   << "Done"
                                   << "#ff0f7b0f";
        QTest::newRow("in progress") << "in_progress"
                                     << "Working on it"
                                     << "#ff0078d4";
        QTest::newRow("blocked") << "BLOCKED"
                                 << "Stuck"
                                 << "#ffe53e3e";
        QTest::newRow("cancelled") << "Cancelled"
                                   << "Cancelled"
                                   << "tertiary";
        QTest::newRow("pending") << "PENDING"
                                 << "Not started"
                                 << "secondary";
        QTest::newRow("unknown words") << "waiting_on_CLIENT"
                                       << "Waiting On Client"
                                       << "secondary";
        QTest::newRow("empty") << ""
                               << ""
                               << "secondary";
    }
    void statusLabelsAndTones()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        QCOMPARE(formatTaskStatus(status), label);
        TaskStatusPill pill(status);
        QCOMPARE(pill.label(), label);
        QColor expected;
        if (tone == QLatin1String("tertiary"))
            expected = AppTheme::txtTertiary(&pill);
        else if (tone == QLatin1String("secondary"))
            expected = AppTheme::txtSecondary(&pill);
        else
            expected = QColor(tone);
        QCOMPARE(pill.tone(), expected);
        QCOMPARE(taskStatusTone(status, &pill), expected);
    }

    void pillTintsItsFillAndMakesRoomForTheIcon()
    {
        ThemeController::instance().setDark(false, false);
        TaskStatusPill plain(QStringLiteral("IN_PROGRESS"));
        TaskStatusPill withIcon(QStringLiteral("IN_PROGRESS"), KitIcon::chevronDown);
        QCOMPARE(withIcon.sizeHint().width() - plain.sizeHint().width(), 2 + 14);
        plain.resize(plain.sizeHint());
        const QImage image = plain.grab().toImage();
        // Near the left edge, inside the border: the tone at 10 % over the background.
        const QColor fill = image.pixelColor(3, plain.height() / 2);
        const QColor bg = plain.palette().window().color();
        const QColor tone = QColor::fromRgba(0xFF0078D4);
        QVERIFY(qAbs(fill.blue() - int(bg.blue() * 0.9 + tone.blue() * 0.1)) <= 3);
        QVERIFY(qAbs(fill.red() - int(bg.red() * 0.9 + tone.red() * 0.1)) <= 3);
    }

    void separatorIsATertiaryDot()
    {
        TaskMetaSeparator separator;
        QCOMPARE(separator.text(), QStringLiteral("\u00B7"));
        QCOMPARE(separator.colour(), AppTheme::txtTertiary(&separator));
    }
};

VESK_TEST_MAIN(TstTaskChips)
#include "tst_task_chips.moc"
