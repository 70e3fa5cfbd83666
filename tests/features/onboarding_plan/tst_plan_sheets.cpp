#include "contrast_ratio.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_sheets_page.h"
#include "features/onboarding_plan/plan_sheets_view_model.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/plan_select_chip.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"

#include "fake_wait.h"
#include "ui/onboarding/plan_tap_line.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString sheetsPath = QStringLiteral("/onboarding/plan-sheets");
const QString approvePath = QStringLiteral("/onboarding/plan-sheets/s%2F1/approve");
const QString patchPath = QStringLiteral("/onboarding/patch-row");

// A content plan with a row of every type and both kinds of question, and a
// follow-up ladder without questions.
Json sheets(bool secondApproved = false)
{
    Json content { { "sheetId", "s/1" }, { "template", "content-plan" }, { "title", "Content plan" },
        { "goalIds", { "g1", "g3" } },
        { "rows",
            { { { "key", "posts" }, { "type", "threshold" }, { "label", "Posts a week" }, { "value", 3 },
                  { "editableKeys", { "value" } } },
                { { "key", "floor" }, { "type", "threshold" }, { "label", "Floor" } },
                { { "key", "channel" }, { "type", "choice" }, { "label", "Channel" }, { "value", "Email" },
                    { "editableKeys", { "value" } } },
                { { "key", "voice" }, { "type", "binding" }, { "label", "Voice" }, { "value", "Warm" } },
                { { "key", "slot" }, { "type", "routine" }, { "label", "When" },
                    { "value", "t|Tuesday|9am" } },
                { { "key", "pillar1" }, { "type", "text" }, { "label", "Pillar" },
                    { "value", "Recipes|g1,g2" } } } },
        { "questions",
            { { { "key", "tone" }, { "label", "Which tone?" }, { "options", { "Playful", "Plain" } } },
                { { "key", "ads" }, { "label", "Spend on ads?" }, { "kind", "budget" } } } } };
    Json ladder { { "sheetId", "s2" }, { "template", "follow-up" }, { "title", "Get paid" },
        { "goalIds", { "g1" } },
        { "rows",
            { { { "key", "steps" }, { "type", "ladder" }, { "label", "Reminders" },
                { "params", { { "s1", "1|email|polite" }, { "s2", "7|WhatsApp|urgent" } } } } } },
        { "approved", secondApproved } };
    return { { "data", { { "sheets", { content, ladder } } } } };
}

struct SheetsFixture : PlanPageFixture {
    SheetsFixture() { path = QStringLiteral("/onboarding/plan-sheets"); }
    OnboardingPlanServices services()
    {
        OnboardingPlanServices s = PlanPageFixture::services();
        s.goalNames = []() -> QCoro::Task<QHash<QString, QString>> {
            co_return QHash<QString, QString> { { QStringLiteral("g1"), QStringLiteral("Grow reach") },
                { QStringLiteral("g2"), QStringLiteral("Sell more") },
                { QStringLiteral("g3"), QStringLiteral("content plan ") } };
        };
        return s;
    }
    // The page on the usual sheets, shown active; null when it never reached
    // its body.
    std::unique_ptr<OnboardingPlanSheetPage> shownOnSheets()
    {
        transport->on("GET", sheetsPath, ok(sheets()));
        auto page = std::make_unique<OnboardingPlanSheetPage>(services());
        if (!showActive(*page)
            || !QTest::qWaitFor([&page] { return page->frame()->view() == PlanBeatFrame::View::body; }))
            return nullptr;
        return page;
    }
};

PlanSheetRow sheetRow(const Json& json)
{
    return PlanSheetRow::fromJson(json);
}

// The inline number fields sit on the secondary background and draw no
// border.
bool filledWithoutBorder(ElegantTextField* field)
{
    if (!field || field->borderWidth() != 0)
        return false;
    field->resize(field->sizeHint());
    const QImage image = field->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const QColor inside = image.pixelColor(int(4 * dpr), image.height() / 2);
    return inside == AppTheme::bgSecondary(field);
}

// The chip's fill just under its top edge, clear of the caption.
QColor chipFill(PlanSelectChip* chip)
{
    const QImage image = chip->grab().toImage();
    return image.pixelColor(image.width() / 2, int(2 * image.devicePixelRatio()));
}

// The running 150 ms blend of a chip's look, stepped by hand from here on.
QVariantAnimation* runningBlend(PlanSelectChip* chip)
{
    for (QVariantAnimation* animation : chip->findChildren<QVariantAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->duration() == 150)
            return animation;
    }
    return nullptr;
}

bool strictlyBetween(const QColor& mid, const QColor& from, const QColor& to)
{
    const auto within = [](int v, int a, int b) { return v >= qMin(a, b) && v <= qMax(a, b); };
    return mid != from && mid != to && within(mid.red(), from.red(), to.red())
        && within(mid.green(), from.green(), to.green()) && within(mid.blue(), from.blue(), to.blue());
}

} // namespace

class TestPlanSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowWordsFollowTheirType()
    {
        QCOMPARE(plan_sheet::ladderStepLine(QStringLiteral("2|WhatsApp|Urgent")),
            std::optional<QString>(QStringLiteral("Day 2: an urgent follow-up by WhatsApp")));
        QCOMPARE(plan_sheet::ladderStepLine(QStringLiteral("3||Polite")),
            std::optional<QString>(QStringLiteral("Day 3: a friendly reminder")));
        QCOMPARE(plan_sheet::ladderStepLine(QStringLiteral("5|email|Firm")),
            std::optional<QString>(QStringLiteral("Day 5: a firmer nudge by email")));
        QCOMPARE(plan_sheet::ladderStepLine(QStringLiteral("4|sms|gentle")),
            std::optional<QString>(QStringLiteral("Day 4: a gentle reminder by sms")));
        QCOMPARE(plan_sheet::ladderStepLine(QStringLiteral("9")),
            std::optional<QString>(QStringLiteral("Day 9: a reminder")));
        QCOMPARE(plan_sheet::ladderStepLine(QStringLiteral("  |email|firm")), std::nullopt);

        // Keys compared as texts: s1, s10, s2; a blank step gives no line.
        const PlanSheetRow ladder = sheetRow({ { "key", "l" }, { "type", "ladder" },
            { "params",
                { { "s2", "2|email|firm" }, { "s1", "1" }, { "s10", "10|sms|" }, { "s3", " |x|y" } } } });
        QCOMPARE(plan_sheet::ladderLines(ladder),
            QStringList({ QStringLiteral("Day 1: a reminder"), QStringLiteral("Day 10: a reminder by sms"),
                QStringLiteral("Day 2: a firmer nudge by email") }));

        const PlanSheetRow channel = sheetRow({ { "key", "channel" }, { "value", "Email" } });
        QCOMPARE(plan_sheet::choiceChips(channel),
            QStringList({ QStringLiteral("Email"), QStringLiteral("WhatsApp"), QStringLiteral("LinkedIn") }));
        QCOMPARE(plan_sheet::choiceChips(sheetRow({ { "key", "other" }, { "value", "x" } })),
            QStringList({ QStringLiteral("x") }));

        QVERIFY(plan_sheet::bindingBound(sheetRow({ { "value", "Gmail" } })));
        QVERIFY(!plan_sheet::bindingBound(sheetRow({ { "value", "Gmail or Outlook" } })));
        QVERIFY(!plan_sheet::bindingBound(sheetRow({ { "value", "  " } })));

        const PlanSheetRow routine = sheetRow({ { "value", "tag|Tuesday | 9am" } });
        QCOMPARE(plan_sheet::routineText(routine, true), QStringLiteral("On Tuesday: 9am"));
        QCOMPARE(plan_sheet::routineText(routine, false), QStringLiteral("Tag|Tuesday | 9am"));
        QCOMPARE(plan_sheet::routineText(sheetRow({ { "value", "a|b" } }), true), QStringLiteral("a|b"));
        QCOMPARE(plan_sheet::valueText(Json(12)), QStringLiteral("12"));
        QCOMPARE(plan_sheet::valueText(std::nullopt), QString());

        PlanSheet sheet
            = PlanSheet::fromJson({ { "template", "content-plan" }, { "goalIds", { "g1", "g3" } } });
        const plan_sheet::PillarText pillar = plan_sheet::pillarText(
            sheetRow({ { "key", "pillar2" }, { "value", "Recipes | g1, g2,," } }), sheet);
        QCOMPARE(pillar.text, QStringLiteral("Recipes"));
        QCOMPARE(pillar.goalIds, QStringList({ QStringLiteral("g2") }));
        sheet.templateName = QStringLiteral("generic");
        QCOMPARE(plan_sheet::pillarText(sheetRow({ { "key", "pillar2" }, { "value", "R|g2" } }), sheet).text,
            QStringLiteral("R|g2"));

        QCOMPARE(plan_sheet::lockedInLine(QStringLiteral("2026-03-05T12:00:00")),
            QStringLiteral("Locked in on 5 Mar."));
        QCOMPARE(plan_sheet::lockedInLine(QStringLiteral("soon")), QStringLiteral("Locked in."));
        QCOMPARE(plan_sheet::lockedInLine(std::nullopt), QStringLiteral("Locked in."));
    }

    void budgetAnswersOpenAndSendAsStored_data()
    {
        QTest::addColumn<QString>("stored"); // "-" for none
        QTest::addColumn<int>("opens"); // -1 unanswered, 0 "Not for now", 1 "Yes"
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("typed"); // "-" to leave the amount
        QTest::addColumn<QString>("sent"); // "-" for none
        QTest::newRow("yes with a spaced amount") << "yes: 1200" << 1 << "1200"
                                                  << "-"
                                                  << "yes:1200";
        QTest::newRow("yes amount typed with a comma") << "yes" << 1 << ""
                                                       << "5,000"
                                                       << "yes:5000";
        QTest::newRow("yes without amount") << "yes:" << 1 << ""
                                            << "-"
                                            << "yes";
        QTest::newRow("no") << "no" << 0 << ""
                            << "-"
                            << "no";
        QTest::newRow("another answer opens unanswered") << "maybe" << -1 << ""
                                                         << "-"
                                                         << "maybe";
        QTest::newRow("none stays none") << "-" << -1 << ""
                                         << "-"
                                         << "-";
    }
    void budgetAnswersOpenAndSendAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(int, opens);
        QFETCH(QString, amount);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Json question { { "key", "ads" }, { "label", "Spend?" }, { "kind", "budget" } };
        if (stored != u"-")
            question["answer"] = stored.toStdString();
        SheetReview review = SheetReview::of(PlanSheet::fromJson({ { "questions", { question } } }));
        QCOMPARE(review.budgetAnswers.contains(QStringLiteral("ads")), opens >= 0);
        if (opens >= 0)
            QCOMPARE(review.budgetAnswers.value(QStringLiteral("ads")), opens == 1);
        QCOMPARE(review.budgetAmounts.value(QStringLiteral("ads")), amount);
        QCOMPARE(review.allQuestionsAnswered(), opens >= 0);
        if (typed != u"-")
            review.budgetAmounts[QStringLiteral("ads")] = typed;
        const std::optional<QString> answer = review.questionsToSend().first().answer;
        QCOMPARE(answer.value_or(QStringLiteral("-")), sent);
    }

    void generatingPollsEvery4sUntilReadyAndAFailedPollChangesNothing()
    {
        SheetsFixture fixture;
        fixture.transport->onSequence("GET", sheetsPath,
            { ok({ { "data", { { "status", "generating" } } } }), FakeOnboardingTransport::empty(500),
                ok(sheets()) });
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().generating);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::skeleton);
        QVERIFY(page.frame()->showsGeneratingLine());
        // Two bars, then two cards of a full bar and two short ones, all 40
        // pixels high.
        const QList<QSize> card { { 0, 40 }, { 200, 40 }, { 200, 40 } };
        QCOMPARE(shownSkeletonBlocks(page), QList<QSize>({ { 0, 40 }, { 200, 40 } }) + card + card);
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression("^\\[PlanSheetPage\\] poll error \\(non-fatal\\): "));
        fixture.timers->advance(4s);
        QTRY_COMPARE(fixture.count("GET", sheetsPath), 2);
        QVERIFY(page.viewModel()->state().generating);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::skeleton);
        fixture.timers->advance(4s);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(fixture.timers->pending(), 0);
        QCOMPARE(page.cards().size(), 2);
    }

    void noGoalsDuringThePollEndsIt()
    {
        SheetsFixture fixture;
        fixture.transport->onSequence("GET", sheetsPath,
            { ok({ { "data", { { "status", "generating" } } } }), FakeOnboardingTransport::empty(409) });
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().generating);
        fixture.timers->advance(4s);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::noGoals);
        QCOMPARE(fixture.timers->pending(), 0);
    }

    void failedFirstLoadOffersTryAgain()
    {
        SheetsFixture fixture;
        fixture.transport->onSequence(
            "GET", sheetsPath, { FakeOnboardingTransport::failConnection(), ok(sheets()) });
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::loadError);
        Q_EMIT page.frame()->retryButton()->activated();
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
    }

    void emptyOrApprovedListsStayOnThePage()
    {
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok({ { "data", { { "sheets", Json::array() } } } }));
        {
            OnboardingPlanSheetPage page(fixture.services());
            QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
            QVERIFY(page.showsNoSheetsCard());
            QVERIFY(!page.showsAllApprovedStrip());
        }
        Json approved = sheets(true);
        approved["data"]["sheets"][0]["approved"] = true;
        approved["data"]["degraded"] = true;
        fixture.transport->on("GET", sheetsPath, ok(approved));
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QVERIFY(page.showsAllApprovedStrip());
        QVERIFY(page.showsDegradedNote());
        QVERIFY(page.cards().at(0)->showsApproved());
        QCOMPARE(page.cards().at(0)->approvedLine(), QStringLiteral("Locked in."));
        fixture.timers->advance(2s);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void cardShowsItsRowsGoalsAndQuestions()
    {
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_VERIFY(!page.viewModel()->state().goalNames.isEmpty());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        PlanSheetCard* content = page.cards().at(0);
        // g3's name is the title's (case and blanks aside): no chip for it.
        QCOMPARE(content->rowTexts(QStringLiteral("floor")),
            QStringList({ QStringLiteral("Floor"), QStringLiteral("0") }));
        QCOMPARE(content->rowTexts(QStringLiteral("slot")).last(), QStringLiteral("On Tuesday: 9am"));
        QCOMPARE(content->rowTexts(QStringLiteral("pillar1")).last(), QStringLiteral("Recipes"));
        // The pillar's goal that is not the sheet's own.
        QCOMPARE(
            content->rowGoalChips(QStringLiteral("pillar1")), QStringList({ QStringLiteral("Sell more") }));
        QCOMPARE(content->goalChips(), QStringList({ QStringLiteral("Grow reach") }));
        QCOMPARE(content->questionsHeading(), QStringLiteral("A couple of questions"));
        PlanSheetCard* ladder = page.cards().at(1);
        QCOMPARE(ladder->questionsHeading(), QString());
        QCOMPARE(ladder->rowTexts(QStringLiteral("steps")),
            QStringList({ QStringLiteral("Reminders"), QStringLiteral("Day 1: a friendly reminder by email"),
                QStringLiteral("Day 7: an urgent follow-up by WhatsApp"),
                QStringLiteral("Nothing goes out without your approval.") }));
        QVERIFY(ladder->approveButton()->isEnabled()); // no questions
    }

    // The lines between a sheet's rows show on the card in both themes (the
    // faint black of the light card vanished on the dark one); the sheet's
    // six rows have five.
    void rowDividersShowInBothThemes()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            SheetsFixture fixture;
            fixture.transport->on("GET", sheetsPath, ok(sheets()));
            OnboardingPlanSheetPage page(fixture.services());
            QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
            const QList<ElegantDivider*> dividers
                = page.cards().at(0)->findChildren<ElegantDivider*>(QStringLiteral("plan-sheet-row-divider"));
            QCOMPARE(dividers.size(), 5);
            for (const ElegantDivider* divider : dividers) {
                const qreal contrast = contrastRatio(divider->colour(), AppTheme::bgCard(divider));
                QVERIFY2(contrast >= 1.08 && contrast < 2.0,
                    qPrintable(QString::number(contrast) + (dark ? " dark" : " light")));
                if (dark)
                    QVERIFY2(contrast >= 1.25, qPrintable(QString::number(contrast)));
            }
        }
        ThemeController::instance().setDark(false, false);
    }

    // A chip picked from the keyboard remakes the sheet's rows and questions:
    // the focus stays on the picked chip, or, when the pick leaves it with
    // nothing to do (a row's chosen value), goes on to the chip after it.
    void aChoiceFromTheKeyboardKeepsTheFocus()
    {
        SheetsFixture fixture;
        const std::unique_ptr<OnboardingPlanSheetPage> page = fixture.shownOnSheets();
        QVERIFY(page);
        PlanSheetCard* card = page->cards().at(0);
        const auto focused = [] { return qobject_cast<PlanSelectChip*>(QApplication::focusWidget()); };

        card->chipsOf(QStringLiteral("?tone")).at(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(focused() == card->chipsOf(QStringLiteral("?tone")).at(1));
        QVERIFY(focused()->isSelected());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(focused() == card->chipsOf(QStringLiteral("?tone")).at(0));
        QVERIFY(focused()->isSelected());

        card->chipsOf(QStringLiteral("channel")).at(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The chosen value leads the row and takes no taps: the focus is on
        // the chip that followed it.
        QTRY_VERIFY(focused() == card->chipsOf(QStringLiteral("channel")).at(2));
        QCOMPARE(focused()->caption(), QStringLiteral("LinkedIn"));
        QCOMPARE(card->chipsOf(QStringLiteral("channel")).at(0)->caption(), QStringLiteral("WhatsApp"));
    }

    // A pick keeps the row's or question's chips: the picked chip blends into
    // the chosen look and the one it replaces out of it, each half-way after
    // half the time.
    void aPickBlendsTheKeptChips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("row choice") << "channel"
                                    << "WhatsApp"
                                    << "LinkedIn";
        QTest::newRow("question") << "?tone"
                                  << "Playful"
                                  << "Plain";
        QTest::newRow("budget") << "?ads"
                                << "Yes"
                                << "Not for now";
    }

    void aPickBlendsTheKeptChips()
    {
        QFETCH(QString, key);
        QFETCH(QString, first);
        QFETCH(QString, second);
        SheetsFixture fixture;
        const std::unique_ptr<OnboardingPlanSheetPage> page = fixture.shownOnSheets();
        QVERIFY(page);
        PlanSheetCard* card = page->cards().at(0);
        const auto chip = [card, key](const QString& caption) -> PlanSelectChip* {
            for (PlanSelectChip* candidate : card->chipsOf(key)) {
                if (candidate->caption() == caption)
                    return candidate;
            }
            return nullptr;
        };
        QPointer<PlanSelectChip> a = chip(first);
        QPointer<PlanSelectChip> b = chip(second);
        QVERIFY(a && b);
        QVERIFY(!a->isSelected() && !b->isSelected());
        const QColor idle = chipFill(a);
        QCOMPARE(chipFill(b), idle);

        a->tap();
        QCOMPARE(chip(first), a.data());
        QVERIFY(a->isSelected());
        QVariantAnimation* blend = runningBlend(a);
        QVERIFY(blend);
        QCOMPARE(chipFill(a), idle);
        blend->setCurrentTime(75);
        const QColor halfIn = chipFill(a);
        blend->setCurrentTime(150);
        const QColor chosen = chipFill(a);
        QVERIFY(chosen != idle);
        QVERIFY2(strictlyBetween(halfIn, idle, chosen), qPrintable(halfIn.name()));

        b->tap();
        QCOMPARE(chip(first), a.data());
        QCOMPARE(chip(second), b.data());
        QVERIFY(b->isSelected() && !a->isSelected());
        QVariantAnimation* out = runningBlend(a);
        QVariantAnimation* in = runningBlend(b);
        QVERIFY(out && in);
        out->setCurrentTime(75);
        in->setCurrentTime(75);
        QVERIFY(strictlyBetween(chipFill(a), chosen, idle));
        QVERIFY(strictlyBetween(chipFill(b), idle, chosen));
        out->setCurrentTime(150);
        in->setCurrentTime(150);
        QCOMPARE(chipFill(a), idle);
        QCOMPARE(chipFill(b), chosen);
    }

    void editsAndAnswersGoOutWithTheApproval()
    {
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        fixture.transport->on(
            "POST", approvePath, ok({ { "data", { { "approvedAt", "2026-03-05T12:00:00" } } } }));
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        PlanSheetCard* card = page.cards().at(0);
        QVERIFY(!card->approveButton()->isEnabled());

        // The threshold: a row without "value" among its editable keys
        // ignores taps; an empty commit keeps the old number.
        card->tapValue(QStringLiteral("floor"));
        QVERIFY(!card->editField());
        card->tapValue(QStringLiteral("posts"));
        QVERIFY(card->editField());
        QCOMPARE(card->editField()->text(), QStringLiteral("3"));
        QVERIFY2(filledWithoutBorder(card->editField()), "the threshold field");
        card->editField()->setText(QString());
        Q_EMIT card->editField()->submitted(QString());
        QTRY_VERIFY(!card->editField());
        QCOMPARE(card->rowTexts(QStringLiteral("posts")).last(), QStringLiteral("3"));
        // From the keyboard: only the editable number is a Tab stop, and Return opens it.
        QList<PlanTapLine*> reachable;
        for (PlanTapLine* line : card->findChildren<PlanTapLine*>())
            if (line->focusPolicy() == Qt::StrongFocus)
                reachable << line;
        QCOMPARE(reachable.size(), 1);
        QTest::keyClick(reachable.first(), Qt::Key_Return);
        QTRY_VERIFY(card->editField());
        QCOMPARE(card->editField()->text(), QStringLiteral("3"));
        Q_EMIT card->editField()->submitted(QString());
        QTRY_VERIFY(!card->editField());
        card->tapValue(QStringLiteral("posts"));
        card->editField()->setText(QStringLiteral("5x"));
        QCOMPARE(card->editField()->text(), QStringLiteral("5"));
        Q_EMIT card->editField()->submitted(QStringLiteral("5"));
        QTRY_VERIFY(!card->editField());

        // The choice row: the current value is selected and not tappable.
        QList<PlanSelectChip*> chips = card->chipsOf(QStringLiteral("channel"));
        QCOMPARE(chips.size(), 3);
        QVERIFY(chips.at(0)->isSelected() && !chips.at(0)->isTappable());
        chips.at(1)->tap();
        QVERIFY(card->chipsOf(QStringLiteral("channel")).at(0)->caption() == u"WhatsApp");

        card->chipsOf(QStringLiteral("?tone")).at(1)->tap();
        QVERIFY(!card->approveButton()->isEnabled());
        card->chipsOf(QStringLiteral("?ads")).at(0)->tap();
        QVERIFY(card->approveButton()->isEnabled()); // an amount is not required
        QVERIFY2(filledWithoutBorder(card->budgetField(QStringLiteral("ads"))), "the amount field");
        card->budgetField(QStringLiteral("ads"))->setText(QStringLiteral("2500"));
        Q_EMIT card->approveButton()->activated();
        QVERIFY(card->approveBusy());
        QTRY_VERIFY(card->showsApproved());
        QCOMPARE(card->approvedLine(), QStringLiteral("Locked in on 5 Mar."));
        QCOMPARE(QString::fromUtf8(json::dump(fixture.transport->last("POST", approvePath)->body)),
            QStringLiteral(R"({"rows":[{"key":"posts","type":"threshold","label":"Posts a week","value":5,)"
                           R"("editableKeys":["value"]},{"key":"floor","type":"threshold","label":"Floor"},)"
                           R"({"key":"channel","type":"choice","label":"Channel","value":"WhatsApp",)"
                           R"("editableKeys":["value"]},{"key":"voice","type":"binding","label":"Voice",)"
                           R"("value":"Warm"},{"key":"slot","type":"routine","label":"When",)"
                           R"("value":"t|Tuesday|9am"},{"key":"pillar1","type":"text","label":"Pillar",)"
                           R"("value":"Recipes|g1,g2"}],"questions":[{"key":"tone","label":"Which tone?",)"
                           R"("kind":"choice","options":["Playful","Plain"],"answer":"Plain"},)"
                           R"({"key":"ads","label":"Spend on ads?","kind":"budget","answer":"yes:2500"}]})"));
        // One sheet is left: no return yet.
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void lastApprovalReturnsToTheWalkerOnlyUnderOnboarding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("navigations");
        QTest::newRow("onboarding") << "/onboarding/plan-sheets" << 1;
        QTest::newRow("dev route") << "/_dev/plan-sheets" << 0;
    }
    void lastApprovalReturnsToTheWalkerOnlyUnderOnboarding()
    {
        QFETCH(QString, path);
        QFETCH(int, navigations);
        SheetsFixture fixture;
        fixture.path = path;
        Json list = sheets();
        list["data"]["sheets"][0]["approved"] = true;
        fixture.transport->on("GET", sheetsPath, ok(list));
        fixture.transport->on("POST", QStringLiteral("/onboarding/plan-sheets/s2/approve"),
            FakeOnboardingTransport::empty(409));
        OnboardingPlanSheetPage page(fixture.services(), path);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        Q_EMIT page.cards().at(1)->approveButton()->activated();
        QTRY_VERIFY(page.cards().at(1)->showsApproved());
        QCOMPARE(page.cards().at(1)->approvedLine(),
            QStringLiteral("Already approved earlier. Nothing more to do here."));
        QVERIFY(page.showsAllApprovedStrip());
        fixture.timers->advance(599ms);
        QVERIFY(fixture.navigations.isEmpty());
        fixture.timers->advance(1ms);
        QCOMPARE(fixture.navigations.size(), navigations);
        if (navigations)
            QCOMPARE(fixture.navigations.first(), QStringLiteral("/onboarding/walker"));
    }

    // An approval made from the keyboard keeps the focus in its card: the
    // button going busy used to hand it to the next Tab stop, after the last
    // sheet the back step, where an Enter during the return to the walker
    // went back instead. Approved, the focus stays on the card; refused, it
    // is back on the button.
    void aKeyboardApprovalKeepsTheFocusInItsCard_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("approved") << true;
        QTest::newRow("refused") << false;
    }
    void aKeyboardApprovalKeepsTheFocusInItsCard()
    {
        QFETCH(bool, accepted);
        SheetsFixture fixture;
        Json list = sheets();
        list["data"]["sheets"][0]["approved"] = true;
        fixture.transport->on("GET", sheetsPath, ok(list));
        fixture.transport->on("POST", QStringLiteral("/onboarding/plan-sheets/s2/approve"),
            accepted ? ok({ { "data", { { "approvedAt", "2026-03-05T12:00:00" } } } })
                     : FakeOnboardingTransport::text(500, QByteArray()));
        OnboardingPlanSheetPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        PlanSheetCard* card = page.cards().at(1);
        PrimaryButton* approve = card->approveButton();
        QTRY_VERIFY(approve->isVisible() && approve->isEnabled());
        approve->setFocus(Qt::TabFocusReason);
        fixture.transport->held = true;
        QTest::keyClick(approve, Qt::Key_Return);
        QTRY_COMPARE(fixture.transport->waiting, 1);
        QVERIFY(card->approveBusy());
        const auto focusInCard = [card] {
            QWidget* focused = QApplication::focusWidget();
            return focused && card->isAncestorOf(focused) && focused->isVisible();
        };
        QVERIFY(focusInCard());
        fixture.transport->held = false;
        if (accepted) {
            QTRY_VERIFY(card->showsApproved());
            QVERIFY(focusInCard());
            QVERIFY(!(QApplication::focusWidget()->focusPolicy() & Qt::TabFocus));
        } else {
            QTRY_VERIFY(!card->errorText().isEmpty());
            QTRY_COMPARE(QApplication::focusWidget(), approve);
        }
    }

    // Approving the lower sheet from the end of the page collapses its card:
    // what stays in view stays where it was, so the upper sheet's "Approve
    // plan" does not move under the pointer; scrolling up gives the room
    // back.
    void approvingTheLowerSheetKeepsTheUpperButtonInPlace()
    {
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        fixture.transport->on("POST", QStringLiteral("/onboarding/plan-sheets/s2/approve"),
            ok({ { "data", { { "approvedAt", "2026-03-05T12:00:00" } } } }));
        OnboardingPlanSheetPage page(fixture.services());
        QVERIFY(showActive(page, QSize(800, 700)));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QVERIFY(fakeSettle());
        PrimaryButton* upper = page.cards().at(0)->approveButton();
        PlanSheetCard* lower = page.cards().at(1);
        auto* view = page.findChild<QScrollArea*>();
        QVERIFY(view);
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(fakeSettle());
        QVERIFY(bar->value() > 0);
        const int y = upper->mapTo(&page, QPoint()).y();
        QTest::mouseClick(lower->approveButton(), Qt::LeftButton);
        QTRY_VERIFY(lower->showsApproved());
        QVERIFY(fakeSettle());
        QCOMPARE(upper->mapTo(&page, QPoint()).y(), y);
        // Back at the top the page is no taller than its cards.
        bar->setValue(0);
        QVERIFY(fakeSettle());
        bar->setValue(bar->maximum());
        QVERIFY(fakeSettle());
        const int cardsEnd = lower->mapTo(view->viewport(), QPoint(0, lower->height())).y();
        QVERIFY2(view->viewport()->height() - cardsEnd <= 64,
            qPrintable(QString::number(view->viewport()->height() - cardsEnd)));
    }

    // Answering a question remakes the sheet's questions around their kept
    // chips: the chip picked, by the pointer or the keyboard, stays where it
    // was in the view, with the question low in the view as well as high.
    void answeringAQuestionKeepsThePickedChipInPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<int>("fromBottom");
        QTest::newRow("800x700 mouse low") << QSize(800, 700) << true << 120;
        QTest::newRow("800x700 keyboard low") << QSize(800, 700) << false << 120;
        QTest::newRow("800x700 mouse high") << QSize(800, 700) << true << 400;
        QTest::newRow("1280x800 mouse low") << QSize(1280, 800) << true << 120;
        QTest::newRow("1280x800 keyboard low") << QSize(1280, 800) << false << 120;
        QTest::newRow("1280x800 keyboard high") << QSize(1280, 800) << false << 400;
    }
    void answeringAQuestionKeepsThePickedChipInPlace()
    {
        QFETCH(QSize, size);
        QFETCH(bool, byMouse);
        QFETCH(int, fromBottom);
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        OnboardingPlanSheetPage page(fixture.services());
        QVERIFY(showActive(page, size));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QVERIFY(fakeSettle());
        PlanSheetCard* card = page.cards().at(0);
        auto* view = page.findChild<QScrollArea*>();
        QVERIFY(view);
        QWidget* viewport = view->viewport();
        const auto yInView
            = [&] { return card->chipsOf(QStringLiteral("?tone")).at(1)->mapTo(viewport, QPoint()).y(); };
        // The question's chips this far above the view's bottom edge, as far
        // as the page scrolls.
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->value() + yInView() - (viewport->height() - fromBottom));
        QVERIFY(fakeSettle());
        const int y = yInView();
        QVERIFY2(y > 0 && y < viewport->height() - 30, qPrintable(QString::number(y)));
        PlanSelectChip* chip = card->chipsOf(QStringLiteral("?tone")).at(1);
        if (byMouse) {
            QTest::mouseClick(chip, Qt::LeftButton);
        } else {
            chip->setFocus(Qt::TabFocusReason);
            QVERIFY(fakeSettle());
            QCOMPARE(yInView(), y);
            QTest::keyClick(chip, Qt::Key_Space);
        }
        QTRY_COMPARE(page.viewModel()->state().sheets.at(0).sheet.questions.at(0).answer,
            std::optional<QString>(QStringLiteral("Plain")));
        QVERIFY(fakeSettle());
        QVERIFY(card->chipsOf(QStringLiteral("?tone")).at(1)->isSelected());
        QCOMPARE(yInView(), y);
        if (!byMouse)
            QTRY_VERIFY(card->chipsOf(QStringLiteral("?tone")).at(1)->hasFocus());
    }

    void refusedApprovalsShowOnTheCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("validation") << 400 << QByteArray(R"({"message":"Posts must be 1 or more."})")
                                    << "Posts must be 1 or more.";
        QTest::newRow("validation without message")
            << 400 << QByteArray("{}") << "That change did not go through.";
        QTest::newRow("server") << 500 << QByteArray() << "Something went wrong. Please try again.";
    }
    void refusedApprovalsShowOnTheCard()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        fixture.transport->on("POST", QStringLiteral("/onboarding/plan-sheets/s2/approve"),
            FakeOnboardingTransport::text(status, body));
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        PlanSheetCard* card = page.cards().at(1);
        Q_EMIT card->approveButton()->activated();
        QTRY_COMPARE(card->errorText(), error);
        QVERIFY(!card->showsApproved());
        QVERIFY(card->approveButton()->isEnabled());
    }

    void rewritesReplaceTheRowAndAReloadKeepsTheAffordances()
    {
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        fixture.transport->on("POST", patchPath,
            ok({ { "data",
                { { "previous", Json::object() },
                    { "patched",
                        { { "key", "voice" }, { "type", "binding" }, { "label", "Voice" },
                            { "value", "Warm or witty" } } } } } }));
        OnboardingPlanSheetPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        PlanSheetCard* card = page.cards().at(0);
        QPointer<RowEditAffordance> voice = card->affordance(QStringLiteral("voice"));
        voice->openPanel();
        voice->field()->setText(QStringLiteral("let it be playful too"));
        voice->submit();
        QTRY_COMPARE(card->rowTexts(QStringLiteral("voice")).last(), QStringLiteral("Warm or witty"));
        QCOMPARE(page.viewModel()->state().sheets.at(0).sheet.rows.at(3).value,
            std::optional<Json>("Warm or witty"));
        const QString request
            = QString::fromUtf8(json::dump(fixture.transport->last("POST", patchPath)->body));
        QCOMPARE(request,
            QStringLiteral(R"({"surface":"plan-sheet","instruction":"let it be playful too","sheetId":"s/1",)"
                           R"("rowKey":"voice"})"));

        // A local edit, then a reload (a row conflict): the edit is gone, the
        // card and its row affordances are the same widgets.
        card->chipsOf(QStringLiteral("?tone")).at(0)->tap();
        voice->openPanel();
        voice->field()->setText(QStringLiteral("half typed"));
        page.viewModel()->reload();
        QTRY_COMPARE(fixture.count("GET", sheetsPath), 2);
        QTRY_VERIFY(!page.viewModel()->state().sheets.at(0).sheet.questions.at(0).answer);
        QCOMPARE(page.cards().at(0), card);
        QCOMPARE(card->affordance(QStringLiteral("voice")), voice.data());
        QVERIFY(voice->isOpen());
        QCOMPARE(voice->field()->text(), QStringLiteral("half typed"));
    }

    void pageDeletedWhileLoadingOrApprovingDropsTheAnswer()
    {
        SheetsFixture fixture;
        fixture.transport->on("GET", sheetsPath, ok(sheets()));
        fixture.transport->held = true;
        auto* page = new OnboardingPlanSheetPage(fixture.services());
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);

        fixture.transport->on("POST", QStringLiteral("/onboarding/plan-sheets/s2/approve"),
            ok({ { "data", { { "approvedAt", "2026-03-05T12:00:00Z" } } } }));
        page = new OnboardingPlanSheetPage(fixture.services());
        QTRY_COMPARE(page->frame()->view(), PlanBeatFrame::View::body);
        fixture.transport->held = true;
        Q_EMIT page->cards().at(1)->approveButton()->activated();
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TestPlanSheets)
#include "tst_plan_sheets.moc"
