#include "data/onboarding/held_onboarding_transport.h"
#include "fake_wait.h"
#include "ink_probe.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/manual_cadence_picker.h"
#include "ui/onboarding/plan_cadence_chip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/onboarding/plan_tap_line.h"
#include "ui/onboarding/plan_wording.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

#include <memory>

namespace {

const QString patchPath = QStringLiteral("/onboarding/patch-row");

Json patchReply(const Json& previous, const Json& patched, const char* summary = "")
{
    return { { "data", { { "previous", previous }, { "patched", patched }, { "summary", summary } } } };
}

struct Rewrites {
    std::shared_ptr<HeldOnboardingTransport> transport = std::make_shared<HeldOnboardingTransport>();
    OnboardingRowPatchApi api() const
    {
        return OnboardingRowPatchApi(std::static_pointer_cast<OnboardingTransport>(transport));
    }
    RowEditAffordance::Options options(const QString& surface) const
    {
        RowEditAffordance::Options options;
        options.surface = surface;
        options.api = api();
        return options;
    }
    int posts() const
    {
        int n = 0;
        for (const OnboardingRequest& request : transport->requests)
            n += request.path == patchPath ? 1 : 0;
        return n;
    }
};

DecisionRowDto rule(const QString& key, bool ticked = true)
{
    DecisionRowDto row;
    row.rowKey = key;
    row.condition = QStringLiteral("When ") + key + QStringLiteral(" happens");
    row.ticked = ticked;
    return row;
}

DecisionGroupDto group(const QString& key, int rows)
{
    DecisionGroupDto g;
    g.key = key;
    g.title = QStringLiteral("Group ") + key;
    for (int i = 0; i < rows; ++i)
        g.rows << rule(key + QStringLiteral("-") + QString::number(i), i % 2 == 0);
    return g;
}

} // namespace

class TestPlanReviewWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowLines_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("line");
        QTest::newRow("label, importance, daily")
            << QByteArray(R"({"label":"Churn","matters":"critical","cadenceMinutes":1440})")
            << QString("Churn (critical), checked daily");
        QTest::newRow("identifier only") << QByteArray(R"({"identifier":"news-feed","cadenceMinutes":90})")
                                         << QString("news-feed, checked every 90 minutes");
        QTest::newRow("cadence alone")
            << QByteArray(R"({"cadenceMinutes":20160})") << QString("every 2 weeks");
        QTest::newRow("label wins over identifier")
            << QByteArray(R"({"label":"Launch","identifier":"launch-feed"})") << QString("Launch");
        QTest::newRow("zero value is shown")
            << QByteArray(R"({"label":"Posts","value":0})") << QString("Posts: 0");
        QTest::newRow("severity when no matters")
            << QByteArray(R"({"condition":"A refund","severity":"important","streams":["gmail","stripe"],)"
                          R"("actions":["Tell me","Draft a reply"]})")
            << QString("A refund (important), gmail, stripe: Tell me; Draft a reply");
        QTest::newRow("matters empty hides severity")
            << QByteArray(R"({"text":"Judge by value","matters":"","severity":"critical"})")
            << QString("Judge by value");
        QTest::newRow("importance alone") << QByteArray(R"({"severity":"routine"})") << QString("(routine)");
        QTest::newRow("non-text members skipped")
            << QByteArray(R"({"condition":"X","streams":[1,"news",null]})") << QString("X, news");
        QTest::newRow("fractional cadence ignored")
            << QByteArray(R"({"label":"Feed","cadenceMinutes":90.5})") << QString("Feed");
        QTest::newRow("empty row") << QByteArray("{}") << QString("");
    }
    void rowLines()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, line);
        try {
            QCOMPARE(plan_wording::rowLine(Json::parse(row.toStdString())), line);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    void cadencePhrases_data()
    {
        QTest::addColumn<QByteArray>("minutes");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("week") << QByteArray("10080") << QString("weekly");
        QTest::newRow("3 weeks") << QByteArray("30240") << QString("every 3 weeks");
        QTest::newRow("day") << QByteArray("1440") << QString("daily");
        QTest::newRow("2 days") << QByteArray("2880") << QString("every 2 days");
        QTest::newRow("hour") << QByteArray("60") << QString("every hour");
        QTest::newRow("6 hours") << QByteArray("360") << QString("every 6 hours");
        QTest::newRow("minutes") << QByteArray("45") << QString("every 45 minutes");
        QTest::newRow("whole float") << QByteArray("120.0") << QString("every 2 hours");
        QTest::newRow("zero") << QByteArray("0") << QString("");
        QTest::newRow("negative") << QByteArray("-60") << QString("");
        QTest::newRow("text") << QByteArray("\"60\"") << QString("");
    }
    void cadencePhrases()
    {
        QFETCH(QByteArray, minutes);
        QFETCH(QString, phrase);
        QCOMPARE(plan_wording::cadencePhrase(Json::parse(minutes.toStdString())), phrase);
    }

    void sharedWords()
    {
        const QList<std::tuple<QString, QString, ElegantTone>> importance {
            { QStringLiteral("Critical"), QStringLiteral("Critical"), ElegantTone::critical },
            { QStringLiteral("important"), QStringLiteral("Important"), ElegantTone::warning },
            { QString(), QStringLiteral("Routine"), ElegantTone::neutral },
            { QStringLiteral("urgent"), QStringLiteral("Routine"), ElegantTone::neutral },
        };
        for (const auto& [matters, label, tone] : importance) {
            QCOMPARE(plan_wording::importanceLabel(matters), label);
            QVERIFY(plan_wording::importanceTone(matters) == tone);
        }
        QCOMPARE(plan_wording::sourceName(QStringLiteral("LinkedIn")), QStringLiteral("LinkedIn"));
        QCOMPARE(plan_wording::sourceName(QStringLiteral("twitter")), QStringLiteral("X"));
        QCOMPARE(plan_wording::sourceName(QStringLiteral("meta-ads")), QStringLiteral("Ads"));
        QCOMPARE(plan_wording::sourceName(QStringLiteral("tiktok")), QStringLiteral("Tiktok"));
        QCOMPARE(plan_wording::joinAnd({}), QString());
        QCOMPARE(plan_wording::joinAnd({ QStringLiteral("A") }), QStringLiteral("A"));
        QCOMPARE(
            plan_wording::joinAnd({ QStringLiteral("A"), QStringLiteral("B") }), QStringLiteral("A and B"));
        QCOMPARE(plan_wording::joinAnd({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }),
            QStringLiteral("A, B and C"));
        QCOMPARE(plan_wording::counted(1, QStringLiteral("thing")), QStringLiteral("1 thing"));
        QCOMPARE(plan_wording::counted(0, QStringLiteral("thing")), QStringLiteral("0 things"));
        QCOMPARE(plan_wording::counted(2, QStringLiteral("entry"), QStringLiteral("entries")),
            QStringLiteral("2 entries"));
    }

    void dayMonthReadsEveryIsoForm()
    {
        const QDateTime utc(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        const QString expected = QString::number(utc.toLocalTime().date().day()) + QLatin1Char(' ')
            + QStringList { "Jan", "Feb", "Mar", "Apr" }.at(utc.toLocalTime().date().month() - 1);
        QCOMPARE(plan_wording::dayMonth(QStringLiteral("2026-03-05T12:00:00Z")), expected);
        QCOMPARE(plan_wording::dayMonth(QStringLiteral("2026-03-05T12:00:00.123456+00:00")), expected);
        QCOMPARE(plan_wording::dayMonth(QStringLiteral("2026-11-09")), QStringLiteral("9 Nov"));
        QCOMPARE(plan_wording::dayMonth(QStringLiteral("yesterday")), std::nullopt);
        QCOMPARE(plan_wording::dayMonth(QString()), std::nullopt);
    }

    // ---- the cadence picker ----

    void pickerRestores_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("preset"); // -1: Custom
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("unit");
        QTest::newRow("hour") << 60 << 60 << 60 << QString("Minutes");
        QTest::newRow("day") << 1440 << 1440 << 1440 << QString("Minutes");
        QTest::newRow("2 hours") << 120 << -1 << 2 << QString("Hours");
        QTest::newRow("2 days") << 2880 << -1 << 2 << QString("Days");
        QTest::newRow("90 minutes") << 90 << -1 << 90 << QString("Minutes");
        QTest::newRow("45 minutes") << 45 << -1 << 45 << QString("Minutes");
        QTest::newRow("zero") << 0 << -1 << 0 << QString("Days");
    }
    void pickerRestores()
    {
        QFETCH(int, minutes);
        QFETCH(int, preset);
        QFETCH(int, value);
        QFETCH(QString, unit);
        const CadencePickerModel model(minutes, 15, 1440, cadence_picker::standardPresets());
        QCOMPARE(model.selectedPreset().value_or(-1), preset);
        QCOMPARE(model.customValue(), value);
        QCOMPARE(CadencePickerModel::unitName(model.customUnit()), unit);
    }

    void pickerReportsOnlyValidChoices()
    {
        using Unit = CadencePickerModel::Unit;
        CadencePickerModel model(60, 15, 1440, cadence_picker::standardPresets());
        QCOMPARE(model.selectPreset(60), std::nullopt); // already selected
        QCOMPARE(model.selectCustom(), std::optional<int>(60)); // keeps 60 minutes
        QCOMPARE(model.selectCustom(), std::nullopt);
        QCOMPARE(model.customTextChanged(QStringLiteral("5")), std::nullopt); // below the floor
        QCOMPARE(model.customValue(), 5);
        QCOMPARE(model.customTextChanged(QStringLiteral("20")), std::optional<int>(20));
        QCOMPARE(model.customTextChanged(QString()), std::nullopt);
        QCOMPARE(model.customTextChanged(QStringLiteral("0")), std::nullopt);
        QCOMPARE(model.customValue(), 20);
        QCOMPARE(model.selectUnit(Unit::hours), std::optional<int>(1200));
        QCOMPARE(model.selectUnit(Unit::hours), std::nullopt);
        QCOMPARE(model.selectUnit(Unit::days), std::nullopt); // 28,800 is too many
        QCOMPARE(model.customValue(), 20);
        QCOMPARE(model.customTextChanged(QStringLiteral("1")), std::optional<int>(1440));
        QCOMPARE(model.customTextChanged(QStringLiteral("2")), std::nullopt);
        QCOMPARE(model.selectPreset(240), std::optional<int>(240));
        QCOMPARE(model.customValue(), 2); // presets leave the custom fields alone
        QCOMPARE(CadencePickerModel::toString(Unit::days), QStringLiteral("_CadenceUnit.days"));
    }

    void pickerWidgetKeepsTypingAcrossRebuilds()
    {
        QList<int> reported;
        ManualCadencePicker::Options options;
        options.minutes = 60;
        options.onChanged = [&](int minutes) { reported << minutes; };
        ManualCadencePicker picker(options);
        QVERIFY(picker.customRow()->isHidden());
        QVERIFY(picker.chip(QStringLiteral("cadence-preset-60")));
        QTest::mouseClick(picker.chip(QStringLiteral("cadence-preset-custom")), Qt::LeftButton);
        QVERIFY(!picker.customRow()->isHidden());
        QCOMPARE(reported, QList<int> { 60 });
        picker.customField()->setText(QStringLiteral("90"));
        QCOMPARE(reported, (QList<int> { 60, 90 }));
        picker.setMinutes(90); // the owner hands back what it was told
        picker.customField()->setText(QStringLiteral("9"));
        QCOMPARE(reported, (QList<int> { 60, 90 })); // 9 minutes is below the floor
        picker.setMinutes(90); // same value: nothing restored
        QCOMPARE(picker.customField()->text(), QStringLiteral("9"));
        picker.chooseUnit(CadencePickerModel::Unit::hours);
        QCOMPARE(reported.last(), 540);
        // A custom value equal to a preset selects the preset on the next rebuild.
        picker.customField()->setText(QStringLiteral("1"));
        QCOMPARE(reported.last(), 60);
        picker.setMinutes(60);
        QCOMPARE(picker.model().selectedPreset(), std::optional<int>(60));
        QVERIFY(picker.customRow()->isHidden());
    }

    // The chosen preset's caption reads on its tint in both themes (the
    // selection indigo is lifted in dark, where it stood at about 2:1).
    void chosenPresetReadsInBothThemes()
    {
        const auto luminance = [](const QColor& c) {
            const auto lin
                = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            ManualCadencePicker::Options options;
            options.minutes = 60;
            ManualCadencePicker picker(options);
            picker.resize(picker.sizeHint());
            QWidget* chip = picker.chip(QStringLiteral("cadence-preset-60"));
            QVERIFY(chip);
            chip->resize(chip->sizeHint());
            const QImage image = chip->grab().toImage();
            const QColor fill = image.pixelColor(image.width() / 2, int(3 * image.devicePixelRatio()));
            qreal best = 1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const qreal a = luminance(image.pixelColor(x, y)) + 0.05;
                    const qreal b = luminance(fill) + 0.05;
                    best = std::max(best, std::max(a, b) / std::min(a, b));
                }
            }
            QVERIFY2(
                best >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(dark ? "dark" : "light").arg(best)));
        }
        ThemeController::instance().setDark(false, false);
    }

    // The custom number sits on the card colour and draws a 1.3 px orange
    // line while it has the keyboard.
    void pickerFieldLineFollowsTheFocus()
    {
        ManualCadencePicker::Options options;
        options.minutes = 90;
        ManualCadencePicker picker(options);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        ElegantTextField* field = picker.customField();
        QVERIFY(field->isVisible());
        QVERIFY(field->borderColour() != QColor::fromRgba(AppTheme::accent));
        field->setFocus();
        QTRY_VERIFY(field->isEditorFocused());
        QCOMPARE(field->borderColour(), QColor::fromRgba(0xFFD97548));
        QCOMPARE(field->borderWidth(), field->pxf(1.3));
    }

    // ---- the row rewrite ----

    void rewriteSendsTrimmedRequestOnce()
    {
        Rewrites rewrites;
        rewrites.transport->on("POST", patchPath,
            FakeOnboardingTransport::json(200,
                patchReply({ { "condition", "Old" } }, { { "condition", "New" }, { "severity", "critical" } },
                    "Sharper")));
        QList<Json> patched;
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("decision-rule");
        options.rulesRowType = QStringLiteral("decision-row");
        options.rowKey = Json("r1");
        options.api = rewrites.api();
        options.onPatched = [&](const RowPatchResult& result) { patched << result.patched; };
        RowEditAffordance affordance(new QWidget, options);
        affordance.openPanel();
        affordance.field()->setText(QStringLiteral("   "));
        affordance.submit();
        QCOMPARE(rewrites.posts(), 0);
        QVERIFY(!affordance.error());

        rewrites.transport->held = true;
        affordance.field()->setText(QStringLiteral("  Only refunds over 100  "));
        affordance.submit();
        affordance.submit();
        QVERIFY(affordance.isSubmitting());
        rewrites.transport->held = false;
        QTRY_VERIFY(affordance.result());
        QCOMPARE(rewrites.posts(), 1);
        // Stored by the server as it answered: the page has it before "Done".
        QCOMPARE(patched.size(), 1);
        const Json body = rewrites.transport->last("POST", patchPath)->body;
        QCOMPARE(QString::fromStdString(body.dump()),
            QStringLiteral(R"({"surface":"decision-rule","instruction":"Only refunds over 100",)"
                           R"("rowKey":"r1","rulesRowType":"decision-row"})"));
        QCOMPARE(affordance.previousLine(), QStringLiteral("Old"));
        QCOMPARE(affordance.patchedLine(), QStringLiteral("New (critical)"));
        QCOMPARE(affordance.summaryLine(), QStringLiteral("Sharper"));
        QCOMPARE(affordance.primaryButton()->text(), QStringLiteral("Done"));
        QCOMPARE(affordance.secondaryButton()->text(), QStringLiteral("Edit again"));
        // "Edit again": the stored rewrite is handed over and the input returns.
        affordance.editAgain();
        QCOMPARE(patched.size(), 1);
        QVERIFY(affordance.isOpen());
        QVERIFY(!affordance.result());
        QCOMPARE(affordance.field()->text(), QString());
    }

    // Esc in the open input closes it as Cancel does, before a page's own
    // Esc (a window shortcut standing for going back) takes it, and gives
    // the focus back to the edit glyph; while the rewrite is sent it does
    // nothing at all.
    void escapeClosesTheOpenInput()
    {
        Rewrites rewrites;
        rewrites.transport->on("POST", patchPath,
            FakeOnboardingTransport::json(200, patchReply({ { "label", "A" } }, { { "label", "B" } })));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* affordance = new RowEditAffordance(
            new QLabel(QStringLiteral("A row")), rewrites.options(QStringLiteral("plan-sheet")));
        column->addWidget(affordance);
        int backs = 0;
        auto* back = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        QObject::connect(back, &QShortcut::activated, &window, [&backs] { ++backs; });
        window.resize(600, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        affordance->tapGlyph();
        QVERIFY(affordance->isOpen());
        QTRY_VERIFY(affordance->field()->isVisible());
        affordance->field()->setFocus(Qt::TabFocusReason);
        QVERIFY(affordance->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!affordance->isOpen());
        QCOMPARE(backs, 0);
        QTRY_VERIFY(QApplication::focusWidget() && affordance->isAncestorOf(QApplication::focusWidget()));

        // Sending: Esc leaves the input as it is.
        affordance->tapGlyph();
        QTRY_VERIFY(affordance->field()->isVisible());
        affordance->field()->setText(QStringLiteral("Shorter"));
        affordance->field()->setFocus(Qt::TabFocusReason);
        rewrites.transport->held = true;
        affordance->submit();
        QTRY_COMPARE(rewrites.transport->waiting, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(affordance->isOpen());
        QCOMPARE(backs, 0);
        rewrites.transport->held = false;
        QTRY_VERIFY(affordance->result());
        // Closed, Esc is the page's again.
        affordance->tapGlyph();
        QVERIFY(!affordance->isOpen());
        window.setFocus();
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(backs, 1);
    }

    void rewriteFailuresKeepThePanel_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("locked in") << 409 << QByteArray("{}") << QString("This has already been locked in.")
                                   << true;
        QTest::newRow("unprocessable")
            << 422 << QByteArray(R"({"message":"Say which feed."})") << QString("Say which feed.") << false;
        QTest::newRow("unprocessable, no message")
            << 422 << QByteArray("{}") << QString("That change could not be applied. Try rephrasing.")
            << false;
        QTest::newRow("server error")
            << 500 << QByteArray("{}") << QString("Something went wrong. Please try again.") << false;
        QTest::newRow("odd reply") << 200 << QByteArray("[1]")
                                   << QString("Something went wrong. Please try again.") << false;
    }
    void rewriteFailuresKeepThePanel()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(bool, reloads);
        Rewrites rewrites;
        rewrites.transport->on("POST", patchPath, FakeOnboardingTransport::text(status, body));
        int conflicts = 0;
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("plan-sheet");
        options.api = rewrites.api();
        options.onConflict = [&] { ++conflicts; };
        RowEditAffordance affordance(new QWidget, options);
        affordance.openPanel();
        affordance.field()->setText(QStringLiteral("fewer posts"));
        affordance.submit();
        QTRY_VERIFY(!affordance.isSubmitting());
        QCOMPARE(affordance.error().value_or(QString()), error);
        QCOMPARE(conflicts, reloads ? 1 : 0);
        QVERIFY(affordance.isOpen());
        QCOMPARE(affordance.field()->text(), QStringLiteral("fewer posts"));
    }

    void dismissingTheDiffFollowsTheSurface()
    {
        // On a stored surface the glyph applies the rewrite; on a watch row
        // it drops the proposal, as "Undo" does.
        for (const QString& surface : { QStringLiteral("plan-sheet"), QStringLiteral("watch-row") }) {
            Rewrites rewrites;
            rewrites.transport->on("POST", patchPath,
                FakeOnboardingTransport::json(200, patchReply({ { "label", "A" } }, { { "label", "A" } })));
            int applied = 0;
            RowEditAffordance::Options options;
            options.surface = surface;
            options.api = rewrites.api();
            options.onPatched = [&](const RowPatchResult&) { ++applied; };
            RowEditAffordance affordance(new QWidget, options);
            affordance.tapGlyph();
            QVERIFY(affordance.isOpen());
            affordance.field()->setText(QStringLiteral("x"));
            affordance.submit();
            QTRY_VERIFY(affordance.result());
            QCOMPARE(affordance.previousLine(), QString()); // same line: no struck copy
            affordance.tapGlyph();
            QVERIFY(!affordance.isOpen());
            QCOMPARE(applied, RowEditAffordance::persists(surface) ? 1 : 0);
            if (!RowEditAffordance::persists(surface))
                QCOMPARE(affordance.primaryButton()->text(), QStringLiteral("Keep"));
        }
    }

    // The instruction field sits on the secondary background with no line,
    // idle or focused; the patched line keeps its gap only under a struck one.
    void thePanelDrawsItsFieldAndLinesAsSet()
    {
        Rewrites rewrites;
        rewrites.transport->on("POST", patchPath,
            FakeOnboardingTransport::json(200, patchReply({ { "label", "A" } }, { { "label", "A" } })));
        RowEditAffordance affordance(new QWidget, rewrites.options(QStringLiteral("plan-sheet")));
        affordance.resize(400, 200);
        affordance.show();
        QVERIFY(QTest::qWaitForWindowExposed(&affordance));
        affordance.openPanel();
        ElegantTextField* field = affordance.field();
        QTRY_VERIFY(field->isEditorFocused());
        QCOMPARE(field->borderWidth(), 0.0);
        const QImage image = field->grab().toImage();
        QCOMPARE(image.pixelColor(int(4 * image.devicePixelRatio()), image.height() / 2),
            AppTheme::bgSecondary(field));
        field->setFocus();
        field->clearFocus();
        QCOMPARE(field->borderWidth(), 0.0);

        const auto patchedGap = [&affordance] {
            for (const KitLabel* label : affordance.findChildren<KitLabel*>()) {
                if (label->text() == affordance.patchedLine())
                    return label->contentsMargins().top();
            }
            return -1;
        };
        field->setText(QStringLiteral("x"));
        affordance.submit();
        QTRY_VERIFY(affordance.result());
        QCOMPARE(affordance.previousLine(), QString());
        QCOMPARE(patchedGap(), 0);
        rewrites.transport->on("POST", patchPath,
            FakeOnboardingTransport::json(200, patchReply({ { "label", "A" } }, { { "label", "B" } })));
        affordance.editAgain();
        field->setText(QStringLiteral("y"));
        affordance.submit();
        QTRY_COMPARE(affordance.previousLine(), QStringLiteral("A"));
        QCOMPARE(patchedGap(), 4);
    }

    void disabledRowOffersNothing()
    {
        Rewrites rewrites;
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("decision-rule");
        options.api = rewrites.api();
        options.disabled = true;
        RowEditAffordance affordance(new QWidget, options);
        affordance.tapGlyph();
        affordance.longPress();
        affordance.openPanel();
        QVERIFY(!affordance.isOpen());
        QVERIFY(affordance.glyph()->isHidden());
        QCOMPARE(affordance.glyphOpacity(), 0.0);
        affordance.setDisabled(false);
        QVERIFY(!affordance.glyph()->isHidden());
        affordance.longPress();
        QVERIFY(affordance.isOpen());
        QCOMPARE(affordance.glyphOpacity(), 1.0);
    }

    // The glyph shows only under the pointer; one reached by Tab shows too
    // (else its focus ring circles nothing) and hides once the focus moves on.
    void focusedGlyphShows()
    {
        Rewrites rewrites;
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("decision-rule");
        options.api = rewrites.api();
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* other = new PrimaryButton(QStringLiteral("Other"));
        layout->addWidget(other);
        auto* affordance = new RowEditAffordance(new QWidget, options);
        layout->addWidget(affordance);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(affordance->glyphOpacity(), 0.0);
        affordance->glyph()->setFocus(Qt::TabFocusReason);
        QCOMPARE(affordance->glyphOpacity(), 1.0);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(affordance->glyphOpacity(), 0.0);
    }

    // "Edit this row" shows half a second after the pointer comes to rest on
    // the glyph, not at the toolkit's own pace.
    void glyphTipShowsAfterHalfASecond()
    {
        KitTooltip::installForToolTips();
        Rewrites rewrites;
        RowEditAffordance affordance(new QWidget, rewrites.options(QStringLiteral("decision-rule")));
        affordance.resize(400, 40);
        affordance.show();
        QVERIFY(QTest::qWaitForWindowExposed(&affordance));
        QWidget* glyph = affordance.glyph();
        glyph->setAttribute(Qt::WA_UnderMouse);
        const QPointF at(glyph->width() / 2.0, glyph->height() / 2.0);
        QEnterEvent enter(at, glyph->mapTo(&affordance, at), glyph->mapToGlobal(at));
        QCoreApplication::sendEvent(glyph, &enter);
        QTest::qWait(300);
        QVERIFY(!KitTooltip::shownToolTipBubble());
        QTRY_VERIFY_WITH_TIMEOUT(KitTooltip::shownToolTipBubble(), 400);
        QCOMPARE(KitTooltip::shownToolTipBubble()->text(), QStringLiteral("Edit this row"));
        QEvent leave(QEvent::Leave);
        glyph->setAttribute(Qt::WA_UnderMouse, false);
        QCoreApplication::sendEvent(glyph, &leave);
        QTRY_VERIFY(!KitTooltip::shownToolTipBubble());
    }

    void instructionIsCutAt300()
    {
        Rewrites rewrites;
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("watch-row");
        options.api = rewrites.api();
        RowEditAffordance affordance(new QWidget, options);
        affordance.openPanel();
        affordance.field()->setText(QString(400, QLatin1Char('a')));
        QCOMPARE(affordance.field()->text().size(), 300);
    }

    void rewriteAnswerAfterTheRowIsGoneIsDropped()
    {
        Rewrites rewrites;
        rewrites.transport->on("POST", patchPath,
            FakeOnboardingTransport::json(200, patchReply(Json::object(), { { "label", "B" } })));
        rewrites.transport->held = true;
        int applied = 0;
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("watch-row");
        options.api = rewrites.api();
        options.onPatched = [&](const RowPatchResult&) { ++applied; };
        auto* affordance = new RowEditAffordance(new QWidget, options);
        affordance->openPanel();
        affordance->field()->setText(QStringLiteral("x"));
        affordance->submit();
        QTRY_COMPARE(rewrites.transport->waiting, 1);
        delete affordance;
        rewrites.transport->held = false;
        QTRY_COMPARE(rewrites.transport->waiting, 0);
        QVERIFY(fakeSettle());
        QCOMPARE(applied, 0);
    }

    // ---- the decision group card ----

    void cardShowsTenRowsThenTheLink_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("more");
        QTest::newRow("ten") << 10 << 10 << QString("");
        QTest::newRow("eleven") << 11 << 10 << QString("1 more rule");
        QTest::newRow("twelve") << 12 << 10 << QString("2 more rules");
    }
    void cardShowsTenRowsThenTheLink()
    {
        QFETCH(int, rows);
        QFETCH(int, shown);
        QFETCH(QString, more);
        DecisionGroupCard card(group(QStringLiteral("g"), rows), false, {});
        QCOMPARE(card.shownRows(), shown);
        QCOMPARE(card.moreText(), more);
        QCOMPARE(card.moreButton()->isHidden(), more.isEmpty());
        if (!more.isEmpty()) {
            card.expand();
            QCOMPARE(card.shownRows(), rows);
            QVERIFY(card.moreButton()->isHidden());
        }
    }

    // "These look right" and the more-rules link are in the indigo fitted to
    // the theme, never the brand orange.
    void cardLinksAreIndigoInBothThemes()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            DecisionGroupCard card(group(QStringLiteral("g"), 12), false, {});
            card.bulkButton()->resize(card.bulkButton()->sizeHint());
            card.moreButton()->resize(card.moreButton()->sizeHint());
            QVERIFY2(paintsIndigo(card.bulkButton()), dark ? "dark" : "light");
            QVERIFY2(paintsIndigo(card.moreButton()), dark ? "dark" : "light");
        }
        ThemeController::instance().setDark(false, false);
    }

    void cardCountsHiddenRowsAndLocks()
    {
        DecisionGroupDto g = group(QStringLiteral("g"), 12);
        int toggles = 0;
        int bulk = 0;
        DecisionGroupCard::Callbacks callbacks;
        callbacks.onToggleRow = [&](int) { ++toggles; };
        callbacks.onBulkRatify = [&] { ++bulk; };
        DecisionGroupCard card(g, false, callbacks);
        QCOMPARE(card.countText(), QStringLiteral("6 of 12"));
        for (DecisionRowDto& row : g.rows)
            row.ticked = true;
        card.setGroup(g, false);
        QCOMPARE(card.countText(), QStringLiteral("12 of 12"));
        card.rowView(1)->tap();
        QCOMPARE(toggles, 1);
        QVERIFY(card.offersBulkRatify());
        card.setGroup(g, true);
        card.rowView(1)->tap();
        card.rowView(1)->checkBox()->setFocus();
        QTest::mouseClick(card.rowView(1)->checkBox(), Qt::LeftButton);
        QCOMPARE(toggles, 1);
        QVERIFY(!card.offersBulkRatify());
        QVERIFY(card.bulkButton()->isHidden());
        QVERIFY(card.rowAffordance(0)->isDisabled());
        QCOMPARE(card.countText(), QStringLiteral("12 of 12"));

        const DecisionGroupCard empty(group(QStringLiteral("e"), 0), false, {});
        QCOMPARE(empty.countText(), QStringLiteral("0 of 0"));
        QVERIFY(!empty.offersBulkRatify());
        QVERIFY(empty.showsEmptyText());
    }

    // "2 more rules" pressed from the keyboard shows the rows and hands the
    // focus to the first of them, not on past them to what follows the card.
    void moreRulesFromTheKeyboardFocusTheFirstShownRow()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* card = new DecisionGroupCard(group(QStringLiteral("g"), 12), false, {});
        column->addWidget(card);
        auto* after = new QPushButton(QStringLiteral("after"));
        column->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        card->moreButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card->moreButton(), Qt::Key_Return);
        QCOMPARE(card->shownRows(), 12);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(card->rowView(10)->checkBox()));
    }

    void cardRowsShowWordsAndSources()
    {
        DecisionGroupDto g = group(QStringLiteral("stream:gmail"), 2);
        g.rows[0].streams = QStringList { QStringLiteral("twitter"), QStringLiteral("tiktok") };
        g.rows[0].severity = QStringLiteral("IMPORTANT");
        g.rows[1].severity = QString();
        g.rows[1].editable = false;
        g.rows[0].actions = QStringList { QStringLiteral("Tell me"), QStringLiteral("Draft a reply") };
        DecisionGroupCard own(g, false, {});
        QCOMPARE(own.rowView(0)->streamChips(), QStringList());
        QCOMPARE(own.rowView(0)->importance(), QStringLiteral("Important"));
        QCOMPARE(own.rowView(1)->importance(), QStringLiteral("Routine"));
        QCOMPARE(own.rowView(0)->actionLines(), g.rows[0].actions);
        QVERIFY(own.rowAffordance(1)->isDisabled());
        QVERIFY(!own.rowAffordance(0)->isDisabled());
        g.key = QStringLiteral("growth");
        const DecisionGroupCard other(g, false, {});
        QCOMPARE(
            other.rowView(0)->streamChips(), (QStringList { QStringLiteral("X"), QStringLiteral("Tiktok") }));
    }

    // The actions and sources are painted by one widget: its height has to
    // follow the lines and the chips' wrap, or a narrow card clips them.
    void paintedActionsAndSourcesGrowTheRowWhenNarrow()
    {
        DecisionGroupDto g = group(QStringLiteral("growth"), 1);
        g.rows[0].actions = QStringList { QStringLiteral("Draft a reply for me to approve"),
            QStringLiteral("Tell me in the morning note") };
        g.rows[0].streams = QStringList { QStringLiteral("gmail"), QStringLiteral("whatsapp"),
            QStringLiteral("instagram"), QStringLiteral("twitter") };
        DecisionGroupCard card(g, false, {});
        card.resize(900, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        DecisionRowView* row = card.rowView(0);
        auto* details = row->findChild<DecisionRowDetails*>();
        QVERIFY(details);
        QVERIFY(details->isVisible());
        QCOMPARE(details->actions(), g.rows[0].actions);
        QCOMPARE(details->sources(), row->streamChips());
        for (const QString& text : g.rows[0].actions + row->streamChips())
            QVERIFY2(details->accessibleName().contains(text), qPrintable(text));
        const int wide = details->height();
        QVERIFY(wide >= details->heightForWidth(details->width()));

        card.resize(260, 800);
        QTRY_VERIFY(details->width() < 200);
        QTRY_VERIFY(details->height() > wide);
        QVERIFY(details->height() >= details->heightForWidth(details->width()));
        // Nothing of it runs past the row.
        QVERIFY(details->geometry().bottom() <= row->rect().bottom());
        // The last chip line is painted: the chip fill sits near the bottom left.
        const QImage image = details->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const QColor fill
            = image.pixelColor(int(2 * dpr), int((details->heightForWidth(details->width()) - 3) * dpr));
        QVERIFY2(fill.alpha() > 0 && fill != image.pixelColor(image.width() - 1, image.height() - 1),
            qPrintable(fill.name(QColor::HexArgb)));

        // Without sources or actions it takes no room.
        g.rows[0].actions.clear();
        g.rows[0].streams.clear();
        card.setGroup(g, false);
        QVERIFY(details->isHidden());
    }

    void cardKeepsOpenRewritesAcrossRefresh()
    {
        Rewrites rewrites;
        DecisionGroupCard::Callbacks callbacks;
        callbacks.api = rewrites.api();
        DecisionGroupDto g = group(QStringLiteral("g"), 12);
        DecisionGroupCard card(g, false, callbacks);
        card.expand();
        RowEditAffordance* third = card.rowAffordance(2);
        third->openPanel();
        third->field()->setText(QStringLiteral("half typed"));
        // A refresh with a row taken out before it and one changed.
        g.rows.removeAt(0);
        g.rows[1].condition = QStringLiteral("Reworded");
        card.setGroup(g, false);
        QCOMPARE(card.rowAffordance(1), third);
        QVERIFY(third->isOpen());
        QCOMPARE(third->field()->text(), QStringLiteral("half typed"));
        QCOMPARE(card.rowView(1)->condition(), QStringLiteral("Reworded"));
        QVERIFY(card.isExpanded());
        QCOMPARE(card.shownRows(), 11);
    }

    void cadenceChipWords_data()
    {
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("tappable");
        QTest::newRow("an option's minutes")
            << true << std::optional<qint64>(1440) << QString("Daily") << true;
        QTest::newRow("minutes of no option")
            << true << std::optional<qint64>(720) << QString("720m") << true;
        QTest::newRow("hours of no option") << true << std::optional<qint64>(360) << QString("360m") << true;
        QTest::newRow("no minutes") << true << std::optional<qint64>() << QString("as it happens") << true;
        QTest::newRow("no options") << false << std::optional<qint64>(60) << QString("as it happens")
                                    << false;
    }
    void cadenceChipWords()
    {
        QFETCH(bool, withOptions);
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(QString, shown);
        QFETCH(bool, tappable);
        const QList<PlanCadenceOption> options = withOptions
            ? QList<PlanCadenceOption> { { QStringLiteral("Hourly"), 60 }, { QStringLiteral("Daily"), 1440 } }
            : QList<PlanCadenceOption> {};
        PlanCadenceChip chip;
        chip.setCadence(options, minutes);
        QCOMPARE(chip.text(), shown);
        QCOMPARE(chip.isTappable(), tappable);
        QSignalSpy chosen(&chip, &PlanCadenceChip::chosen);
        if (!tappable) {
            chip.openMenu(); // nothing to choose from
            QCOMPARE(chosen.count(), 0);
        }
    }

    // A plan line with a tap is reached by Tab and tapped by a click or by
    // Enter, Return or Space (once, a held key not repeating it), even when
    // the tap removes the line: the tap runs after the event has finished,
    // whichever it was. One without a tap is skipped by Tab and ignores both.
    void tapLineAnswersClicksAndKeys_data()
    {
        QTest::addColumn<bool>("withTap");
        QTest::addColumn<int>("key"); // 0: a click
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("deletesItself");
        QTest::addColumn<int>("taps");
        QTest::newRow("Return") << true << int(Qt::Key_Return) << false << false << 1;
        QTest::newRow("Enter") << true << int(Qt::Key_Enter) << false << false << 1;
        QTest::newRow("Space") << true << int(Qt::Key_Space) << false << false << 1;
        QTest::newRow("held Space") << true << int(Qt::Key_Space) << true << false << 0;
        QTest::newRow("a letter") << true << int(Qt::Key_A) << false << false << 0;
        QTest::newRow("a click") << true << 0 << false << false << 1;
        QTest::newRow("tap removes the line") << true << int(Qt::Key_Return) << false << true << 1;
        QTest::newRow("click removes the line") << true << 0 << false << true << 1;
        QTest::newRow("no tap") << false << int(Qt::Key_Return) << false << false << 0;
        QTest::newRow("no tap, a click") << false << 0 << false << false << 0;
    }
    void tapLineAnswersClicksAndKeys()
    {
        QFETCH(bool, withTap);
        QFETCH(int, key);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, deletesItself);
        QFETCH(int, taps);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* before = new PrimaryButton(QStringLiteral("Before"));
        layout->addWidget(before);
        int tapped = 0;
        QPointer<PlanTapLine> line = new PlanTapLine;
        line->setMinimumHeight(24);
        if (withTap)
            line->setOnTap([&] {
                ++tapped;
                if (deletesItself)
                    delete line.data();
            });
        layout->addWidget(line);
        auto* after = new PrimaryButton(QStringLiteral("After"));
        layout->addWidget(after);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), withTap ? static_cast<QWidget*>(line.data()) : after);
        if (key == 0) {
            QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        } else {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
            QApplication::sendEvent(line, &press);
        }
        QCOMPARE(tapped, 0);
        QCoreApplication::processEvents();
        QCOMPARE(tapped, taps);
        QCOMPARE(line.isNull(), deletesItself);
        if (!deletesItself) {
            // Losing its tap, the line is no Tab stop any more.
            line->setOnTap({});
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
        }
    }
};

VESK_TEST_MAIN(TestPlanReviewWidgets)
#include "tst_plan_review_widgets.moc"
