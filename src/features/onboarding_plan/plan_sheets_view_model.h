#pragma once

#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QMap>

#include <functional>
#include <optional>

// The words of one plan-sheet row as its view shows them.
namespace plan_sheet {
// The text form of a row's value: a text as it is, a number or truth value
// as written, none as the empty text.
QString valueText(const std::optional<Json>& value);
// "Day 2: an urgent follow-up by WhatsApp" from "2|WhatsApp|Urgent"; none
// when the day is blank.
std::optional<QString> ladderStepLine(const QString& step);
// The ladder's lines: the params' entries by key compared as texts.
QStringList ladderLines(const PlanSheetRow& row);
// The chips of a choice row: the value first, then the row key's options
// that are not the same word.
QStringList choiceChips(const PlanSheetRow& row);
// Bound to one thing: a value that is not blank and names no " or ".
bool bindingBound(const PlanSheetRow& row);
// "On Tuesday: 9am" from a content plan's "tag|Tuesday|9am"; else the value
// with its first letter upper-cased.
QString routineText(const PlanSheetRow& row, bool contentPlan);
// A content plan's pillar row: the theme and the goal ids after "|" that
// are not the sheet's own.
struct PillarText {
    QString text;
    QStringList goalIds;
};
PillarText pillarText(const PlanSheetRow& row, const PlanSheet& sheet);
// "Locked in on 5 Mar." for a readable time, else "Locked in.".
QString lockedInLine(const std::optional<QString>& approvedAt);
} // namespace plan_sheet

// One sheet under review and the leader's choices that go with its approval.
struct SheetReview {
    PlanSheet sheet;
    bool approving = false;
    bool alreadyApproved = false;
    std::optional<QString> error;
    std::optional<QString> editingKey; // the threshold row in inline edit
    QString editText;
    QMap<QString, bool> budgetAnswers; // question key -> "Yes"
    QMap<QString, QString> budgetAmounts; // question key -> digits typed

    static SheetReview of(PlanSheet sheet);
    bool allQuestionsAnswered() const;
    // The questions with the budget answers written in ("yes:5000", "yes",
    // "no"; unanswered ones as they came).
    QList<PlanSheetQuestion> questionsToSend() const;
};

struct PlanSheetsState : PlanLoad {
    bool generating = false;
    bool noGoals = false;
    bool degraded = false;
    QList<SheetReview> sheets;
    QHash<QString, QString> goalNames; // goal id -> name

    bool allApproved() const;
};

// The plan-sheets beat without widgets: loads the sheets (a periodic 4 s
// poll, remade on each "generating" answer), keeps the leader's edits on
// each sheet and approves one sheet at a time; after the last approval the
// page returns to the walker.
class PlanSheetsViewModel : public StateViewModel<PlanSheetsState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval { 4000 };

    PlanSheetsViewModel(
        OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent = nullptr);

    void bootstrap();
    // A reload after a row conflict: every sheet is rebuilt from the server.
    void reload();

    void startEdit(int sheet, const QString& rowKey);
    // The inline field's text, kept without a repaint.
    void setEditText(int sheet, const QString& text);
    void commitEdit(int sheet);
    void chooseRowValue(int sheet, const QString& rowKey, const QString& value);
    void answerChoice(int sheet, const QString& questionKey, const QString& option);
    void answerBudget(int sheet, const QString& questionKey, bool yes);
    // Digits only; the rest is dropped. No repaint.
    void setBudgetAmount(int sheet, const QString& questionKey, const QString& text);
    void rowPatched(int sheet, const QString& rowKey, const RowPatchResult& result);
    void approve(int sheet);

    // The goal chips of a sheet's title: the named goals whose name is not
    // the sheet's title.
    QStringList titleGoalNames(int sheet) const;
    QStringList goalNamesOf(const QStringList& ids) const;
    const PlanPoller& poller() const { return _poll; }

Q_SIGNALS:
    void sheetChanged(int sheet);

private:
    QCoro::Task<> fetchSheets(LoadState::Ticket ticket, bool isPoll);
    QCoro::Task<> fetchGoalNames();
    QCoro::Task<> doApprove(QString sheetId, QList<PlanSheetRow> rows, QList<PlanSheetQuestion> questions);
    SheetReview* at(int sheet);
    void maybeReturn();

    OnboardingPlanServices _services;
    std::function<void()> _returnToWalker;
    OnboardingPlanSheetApi _api;
    PlanPoller _poll;
    // The read in force; the poll's reads belong to it.
    LoadState::Ticket _read = 0;
};
