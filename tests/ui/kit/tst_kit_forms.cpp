#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/popup_entry.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

class TestKitForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    void switchAsksForTheOppositeValue()
    {
        KitHost host(400, 200);
        auto* sw = host.add(new ElegantSwitch(false, QStringLiteral("Notify me")), Qt::AlignLeft);
        host.show();
        QSignalSpy spy(sw, &ElegantSwitch::toggled);
        click(sw);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), true);
        QCOMPARE(sw->value(), false); // the owner decides
        sw->setValue(true);
        QTRY_COMPARE(sw->position(), 1.0);
        QCOMPARE(sw->height(), 40);

        sw->setEnabled(false);
        click(sw);
        QTest::keyClick(sw, Qt::Key_Space);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(sw->value(), true);
    }

    void switchTrackColoursFollowValue()
    {
        KitHost host(200, 100);
        auto* sw = host.add(new ElegantSwitch(true), Qt::AlignLeft);
        host.show();
        const QImage on = renderWidget(sw);
        QVERIFY(near(on.pixelColor(6, sw->height() / 2), QColor::fromRgba(AppTheme::accent), 16));
    }

    // The arrows move the choice; with Ctrl, Alt or Meta held a key is the
    // window's (Alt+Left goes back) and passes on to the parent untouched.
    void segmentedArrowsMoveAndChordsPassOn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("chosen"); // 0: nothing chosen
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << 1;
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier) << 3;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << 0;
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Meta+Left") << int(Qt::Key_Left) << int(Qt::MetaModifier) << 0;
    }
    void segmentedArrowsMoveAndChordsPassOn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, chosen);
        struct Parent : QWidget {
            int watched = 0;
            int keys = 0;
            void keyPressEvent(QKeyEvent* event) override { keys += event->key() == watched; }
        } parent;
        parent.watched = key;
        auto* seg = new ElegantSegmentedControl(
            { { 1, QStringLiteral("Day") }, { 2, QStringLiteral("Week") }, { 3, QStringLiteral("Month") } },
            &parent);
        seg->setSelectedValue(2);
        QSignalSpy spy(seg, &ElegantSegmentedControl::valueChosen);
        QTest::keyClick(seg, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.count(), chosen ? 1 : 0);
        if (chosen)
            QCOMPARE(spy.first().first().toInt(), chosen);
        QCOMPARE(parent.keys, chosen ? 0 : 1);
    }

    void segmentedSizesAndPill()
    {
        KitHost host(600, 200);
        const QList<ElegantSegmentedOption> options { { 1, QStringLiteral("Day") },
            { 2, QStringLiteral("A much longer week") }, { 3, QStringLiteral("Month") } };
        auto* seg = host.add(new ElegantSegmentedControl(options), Qt::AlignLeft);
        host.show();
        const QFontMetricsF fm(KitPaint::font(nullptr, TextSpec { 14, 600, 0.2, 1.4 }));
        const qreal widest = std::ceil(fm.horizontalAdvance(QStringLiteral("A much longer week")));
        QCOMPARE(seg->segmentWidth(), widest + 40);
        QCOMPARE(seg->width(), int(std::ceil(seg->segmentWidth() * 3 + 8)));
        QVERIFY(!seg->hasPill());
        seg->setSelectedValue(99); // not an option
        QVERIFY(!seg->hasPill());

        QSignalSpy spy(seg, &ElegantSegmentedControl::valueChosen);
        seg->setSelectedValue(1);
        QVERIFY(seg->hasPill());
        // A click on the already selected segment still reports it.
        click(seg, QPoint(int(4 + seg->segmentWidth() / 2), seg->height() / 2));
        click(seg, QPoint(int(4 + seg->segmentWidth() * 2.5), seg->height() / 2));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).first().toInt(), 1);
        QCOMPARE(spy.at(1).first().toInt(), 3);
        seg->setSelectedValue(3);
        QTRY_COMPARE(seg->pillPosition(), 2.0);
    }

    void selectShowsCurrentOrPlaceholder()
    {
        KitHost host(400, 200);
        auto* select = host.add(new ElegantSelect({ { QStringLiteral("a"), QStringLiteral("Alpha") },
                                    { QStringLiteral("b"), QStringLiteral("Beta") } }),
            Qt::AlignLeft);
        select->setPlaceholder(QStringLiteral("Pick one"));
        host.show();
        QCOMPARE(select->shownLabel(), QStringLiteral("Pick one"));
        select->setCurrentValue(QStringLiteral("b"));
        QCOMPARE(select->field()->label(), QStringLiteral("Beta"));
        select->setCurrentValue(QStringLiteral("zzz"));
        QCOMPARE(select->shownLabel(), QStringLiteral("Pick one"));
        QCOMPARE(select->field()->height(), 40);

        QSignalSpy menu(select, &ElegantSelect::menuRequested);
        QSignalSpy chosen(select, &ElegantSelect::valueChosen);
        click(select->field());
        QCOMPARE(menu.count(), 1);
        // The kit popup opens against the field.
        QTRY_VERIFY(!host.window->findChildren<PopupEntry*>().isEmpty());
        select->choose(QStringLiteral("a"));
        QCOMPARE(chosen.count(), 1);
        select->setEnabled(false);
        click(select->field());
        select->choose(QStringLiteral("b"));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(chosen.count(), 1);
    }

    void typedSelectHandsBackItsOwnValues()
    {
        enum class Cadence { daily, weekly, monthly };
        KitHost host(400, 200);
        QList<Cadence> chosen;
        using Select = TypedElegantSelect<Cadence>;
        auto* select = host.add(new Select({ { Cadence::daily, QStringLiteral("Daily") },
                                               { Cadence::weekly, QStringLiteral("Weekly"), KitIcon::check },
                                               { Cadence::monthly, QStringLiteral("Monthly") } },
                                    Cadence::weekly, [&](const Cadence& c) { chosen.append(c); }),
            Qt::AlignLeft);
        host.show();
        QCOMPARE(select->field()->label(), QStringLiteral("Weekly"));
        select->choose(select->options().at(2).value); // what the popup reports for "Monthly"
        QCOMPARE(chosen, QList<Cadence> { Cadence::monthly });
        // The select shows what its owner gives it, not the choice.
        QCOMPARE(select->value(), std::optional<Cadence>(Cadence::weekly));
        select->setValue(Cadence::monthly);
        QCOMPARE(select->shownLabel(), QStringLiteral("Monthly"));

        // New options: the value is looked up again; no value, or none equal: the placeholder.
        select->setTypedOptions({ { Cadence::daily, QStringLiteral("Every day") } });
        QCOMPARE(select->shownLabel(), QStringLiteral("Select"));
        select->setValue(Cadence::daily);
        QCOMPARE(select->shownLabel(), QStringLiteral("Every day"));
        select->setValue(std::nullopt);
        QCOMPARE(select->shownLabel(), QStringLiteral("Select"));
        // A stale position (options replaced while a menu was open) is ignored.
        select->choose(QVariant::fromValue(qlonglong(2)));
        QCOMPARE(chosen.size(), 1);

        // Values without a Qt meta type work the same.
        struct Slot {
            int hour = 0;
            bool operator==(const Slot&) const = default;
        };
        TypedElegantSelect<Slot> times(
            { { Slot { 9 }, QStringLiteral("9:00") }, { Slot { 14 }, QStringLiteral("14:00") } },
            Slot { 14 });
        QCOMPARE(times.shownLabel(), QStringLiteral("14:00"));
    }

    void textFieldValidatesAndShowsError()
    {
        KitHost host(400, 300);
        auto* field = host.add(new ElegantTextField);
        field->setLabel(QStringLiteral("Name"));
        field->setValidator([](const QString& v) -> std::optional<QString> {
            if (v.trimmed().isEmpty())
                return QStringLiteral("Required");
            return std::nullopt;
        });
        host.show();
        field->editor()->clearFocus();
        QCOMPARE(field->borderColour(), AppTheme::bdrLight(field));
        QVERIFY(!ElegantTextField::validateAll(host.window.get()));
        QCOMPARE(field->errorText(), QStringLiteral("Required"));
        QCOMPARE(field->borderColour().rgba(), AppTheme::errorRed);

        QSignalSpy changed(field, &ElegantTextField::textChanged);
        QSignalSpy submitted(field, &ElegantTextField::submitted);
        field->editor()->setFocus();
        QTest::keyClicks(field->editor(), QStringLiteral("Ada"));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(field->errorText(), QString()); // re-validated while the error showed
        QCOMPARE(field->borderColour().rgba(), AppTheme::accent);
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.first().first().toString(), QStringLiteral("Ada"));

        field->setEnabled(false);
        QCOMPARE(field->borderColour().rgba(), AppTheme::withAlpha(AppTheme::bdrLight(field), 0.4).rgba());
    }

    void textFieldFormatsAndLimits()
    {
        ElegantTextField field;
        field.setFormatter([](const QString& v) {
            QString digits;
            for (QChar c : v)
                if (c.isDigit())
                    digits.append(c);
            return digits;
        });
        field.setMaxLength(4);
        QTest::keyClicks(field.editor(), QStringLiteral("1a2b345"));
        QCOMPARE(field.text(), QStringLiteral("1234"));

        ElegantTextField multi;
        multi.setLines(2, 4);
        QVERIFY(multi.isMultiLine());
        multi.setMaxLength(5);
        multi.setText(QStringLiteral("abcdefgh"));
        QCOMPARE(multi.text(), QStringLiteral("abcde"));
    }

    // A prefix text sits inside the box before the editor: the editor starts
    // after it, and what is typed is the value without it.
    void textFieldPrefixTextStandsBeforeTheEditor()
    {
        ElegantTextField plain;
        plain.resize(400, plain.sizeHint().height());
        plain.show();
        ElegantTextField prefixed;
        prefixed.setPrefixText(QStringLiteral("https://www.instagram.com/"));
        prefixed.resize(400, prefixed.sizeHint().height());
        prefixed.show();
        QCOMPARE(prefixed.prefixText(), QStringLiteral("https://www.instagram.com/"));
        const int shift = prefixed.editor()->geometry().left() - plain.editor()->geometry().left();
        QVERIFY2(shift > 100, qPrintable(QString::number(shift)));
        QVERIFY(prefixed.editor()->geometry().right() <= prefixed.width());
        QTest::keyClicks(prefixed.editor(), QStringLiteral("bakery"));
        QCOMPARE(prefixed.text(), QStringLiteral("bakery"));
        prefixed.setPrefixText(QString());
        QCOMPARE(prefixed.editor()->geometry().left(), plain.editor()->geometry().left());
    }

    // A prefix component (a logo) stands in the box before the editor, on
    // the first line; removing it gives the editor its place back.
    void textFieldPrefixWidgetStandsBeforeTheEditor()
    {
        ElegantTextField plain;
        plain.resize(400, plain.sizeHint().height());
        plain.show();
        ElegantTextField field;
        auto* logo = new QWidget;
        logo->setFixedSize(20, 20);
        QPointer<QWidget> guard(logo);
        field.setPrefixWidget(logo);
        field.resize(400, field.sizeHint().height());
        field.show();
        QCOMPARE(logo->parentWidget(), &field);
        QVERIFY(logo->geometry().right() < field.editor()->geometry().left());
        QVERIFY(logo->geometry().left() >= plain.editor()->geometry().left());
        QVERIFY(qAbs(logo->geometry().center().y() - field.editor()->geometry().center().y()) <= 2);
        field.setPrefixWidget(nullptr);
        QVERIFY(!guard);
        QCOMPARE(field.editor()->geometry().left(), plain.editor()->geometry().left());
    }

    void radioRowMarksSelection()
    {
        KitHost host(300, 200);
        auto* row = host.add(new ElegantRadioRow(QStringLiteral("Weekly")), Qt::AlignLeft);
        host.show();
        QSignalSpy spy(row, &ElegantRadioRow::activated);
        const int before = row->sizeHint().width();
        row->setSelected(true);
        QVERIFY(row->sizeHint().width() >= before); // semi-bold when selected
        click(row);
        QCOMPARE(spy.count(), 1);
    }

    void dropdownButtonSizesToContent()
    {
        KitHost host(400, 200);
        auto* a = host.add(new ElegantDropdownButton(QStringLiteral("All")), Qt::AlignLeft);
        auto* b = host.add(new ElegantDropdownButton(QStringLiteral("All categories")), Qt::AlignLeft);
        host.show();
        QVERIFY(b->width() > a->width());
        QCOMPARE(a->height(), 44);
        QSignalSpy spy(a, &ElegantDropdownButton::activated);
        click(a);
        QCOMPARE(spy.count(), 1);
    }

    // A button repainted after its label or width changed shows what a new
    // button with that label and width shows, elided afresh.
    void dropdownButtonRepaintsItsCurrentLabel()
    {
        ElegantDropdownButton button(QStringLiteral("Everywhere"));
        button.setFixedSize(120, 44);
        button.grab();
        const struct {
            QString label;
            int width;
        } steps[] = { { QStringLiteral("Only this business and its places"), 120 },
            { QStringLiteral("Only this business and its places"), 200 },
            { QStringLiteral("Only this business and its places"), 90 }, { QStringLiteral("Everywhere"), 90 },
            { QStringLiteral("Everywhere"), 160 } };
        for (const auto& step : steps) {
            button.setLabel(step.label);
            button.setFixedSize(step.width, 44);
            ElegantDropdownButton fresh(step.label);
            fresh.setFixedSize(step.width, 44);
            QCOMPARE(button.grab().toImage(), fresh.grab().toImage());
        }
    }
};

VESK_TEST_MAIN(TestKitForms)
#include "tst_kit_forms.moc"
