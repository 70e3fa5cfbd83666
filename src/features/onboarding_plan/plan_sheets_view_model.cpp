#include "features/onboarding_plan/plan_sheets_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "features/onboarding_plan/plan_read.h"
#include "ui/onboarding/plan_wording.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace plan_sheet {

QString valueText(const std::optional<Json>& value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromUtf8(json::dump(*value));
}

std::optional<QString> ladderStepLine(const QString& step)
{
    const QStringList parts = step.split(QLatin1Char('|'));
    const QString day = parts.value(0).trimmed();
    if (day.isEmpty())
        return std::nullopt;
    const QString channel = parts.size() > 1 ? parts.at(1).trimmed() : QString();
    const QString tone = parts.size() > 2 ? parts.at(2).trimmed().toLower() : QString();
    QString phrase;
    if (tone == u"polite")
        phrase = QStringLiteral("a friendly reminder");
    else if (tone == u"firm")
        phrase = QStringLiteral("a firmer nudge");
    else if (tone == u"urgent")
        phrase = QStringLiteral("an urgent follow-up");
    else if (!tone.isEmpty())
        phrase = QStringLiteral("a ") + tone + QStringLiteral(" reminder");
    else
        phrase = QStringLiteral("a reminder");
    QString line = QStringLiteral("Day ") + day + QStringLiteral(": ") + phrase;
    if (!channel.isEmpty())
        line += QStringLiteral(" by ") + channel;
    return line;
}

QStringList ladderLines(const PlanSheetRow& row)
{
    QStringList lines;
    if (!row.params || !row.params->is_object())
        return lines;
    QList<QPair<QString, QString>> steps;
    for (auto it = row.params->begin(); it != row.params->end(); ++it)
        steps.append({ QString::fromStdString(it.key()), valueText(it.value()) });
    std::sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& step : std::as_const(steps)) {
        if (const std::optional<QString> line = ladderStepLine(step.second))
            lines << *line;
    }
    return lines;
}

QStringList choiceChips(const PlanSheetRow& row)
{
    static const QHash<QString, QStringList> options {
        { QStringLiteral("channel"),
            { QStringLiteral("email"), QStringLiteral("WhatsApp"), QStringLiteral("LinkedIn") } },
        { QStringLiteral("primary_channel"),
            { QStringLiteral("organic social"), QStringLiteral("paid ads"), QStringLiteral("email") } },
    };
    const QString value = valueText(row.value);
    QStringList chips;
    if (!value.isEmpty())
        chips << value;
    for (const QString& option : options.value(row.key)) {
        if (option.toLower() != value.toLower())
            chips << option;
    }
    return chips;
}

bool bindingBound(const PlanSheetRow& row)
{
    const QString value = valueText(row.value);
    return !value.trimmed().isEmpty() && !value.contains(QLatin1String(" or "));
}

QString routineText(const PlanSheetRow& row, bool contentPlan)
{
    const QString value = valueText(row.value);
    if (contentPlan && value.contains(QLatin1Char('|'))) {
        const QStringList parts = value.split(QLatin1Char('|'));
        if (parts.size() >= 3)
            return QStringLiteral("On ") + parts.at(1).trimmed() + QStringLiteral(": ")
                + parts.at(2).trimmed();
        return value;
    }
    return plan_wording::capitaliseFirst(value);
}

PillarText pillarText(const PlanSheetRow& row, const PlanSheet& sheet)
{
    const QString value = valueText(row.value);
    if (!sheet.isContentPlan() || !row.key.startsWith(QLatin1String("pillar"))
        || !value.contains(QLatin1Char('|')))
        return { value, {} };
    const QStringList parts = value.split(QLatin1Char('|'));
    PillarText pillar { parts.at(0).trimmed(), {} };
    if (parts.size() > 1) {
        for (const QString& piece : parts.at(1).split(QLatin1Char(','))) {
            const QString id = piece.trimmed();
            if (!id.isEmpty() && !sheet.goalIds.contains(id))
                pillar.goalIds << id;
        }
    }
    return pillar;
}

QString lockedInLine(const std::optional<QString>& approvedAt)
{
    if (approvedAt) {
        if (const std::optional<QString> day = plan_wording::dayMonth(*approvedAt))
            return QStringLiteral("Locked in on ") + *day + QLatin1Char('.');
    }
    return QStringLiteral("Locked in.");
}

} // namespace plan_sheet

SheetReview SheetReview::of(PlanSheet sheet)
{
    SheetReview review;
    for (const PlanSheetQuestion& question : std::as_const(sheet.questions)) {
        if (question.kind != u"budget")
            continue;
        QString amount;
        const QString answer = question.answer.value_or(QString());
        if (question.answer && answer.startsWith(QLatin1String("yes"))) {
            review.budgetAnswers.insert(question.key, true);
            const QStringList parts = answer.split(QLatin1Char(':'));
            if (parts.size() > 1 && !parts.at(1).trimmed().isEmpty())
                amount = parts.at(1).trimmed();
        } else if (question.answer && answer == u"no") {
            review.budgetAnswers.insert(question.key, false);
        }
        review.budgetAmounts.insert(question.key, amount);
    }
    review.sheet = std::move(sheet);
    return review;
}

bool SheetReview::allQuestionsAnswered() const
{
    return std::all_of(sheet.questions.cbegin(), sheet.questions.cend(), [this](const PlanSheetQuestion& q) {
        return q.kind == u"budget" ? budgetAnswers.contains(q.key) : q.answer.has_value();
    });
}

QList<PlanSheetQuestion> SheetReview::questionsToSend() const
{
    QList<PlanSheetQuestion> questions = sheet.questions;
    for (PlanSheetQuestion& question : questions) {
        if (question.kind != u"budget" || !budgetAnswers.contains(question.key))
            continue;
        if (!budgetAnswers.value(question.key)) {
            question.answer = QStringLiteral("no");
            continue;
        }
        QString digits;
        for (const QChar c : budgetAmounts.value(question.key)) {
            if (c >= u'0' && c <= u'9')
                digits += c;
        }
        question.answer = digits.isEmpty() ? QStringLiteral("yes") : QStringLiteral("yes:") + digits;
    }
    return questions;
}

bool PlanSheetsState::allApproved() const
{
    return !sheets.isEmpty()
        && std::all_of(sheets.cbegin(), sheets.cend(), [](const SheetReview& s) { return s.sheet.approved; });
}

PlanSheetsViewModel::PlanSheetsViewModel(
    OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _returnToWalker(std::move(returnToWalker))
    , _api(_services.planSheetsApi())
    , _poll(PlanPoller::Kind::periodic, pollInterval, _services.clock(), this,
          [this] { runDetached(fetchSheets(_read, true)); })
{ }

void PlanSheetsViewModel::bootstrap()
{
    _read = _state.load.begin();
    _state.noGoals = false;
    Q_EMIT changed();
    runDetached(fetchGoalNames());
    runDetached(fetchSheets(_read, false));
}

void PlanSheetsViewModel::reload()
{
    // The sheets stay on show until the answer.
    _read = _state.load.begin(LoadRun::quiet);
    runDetached(fetchSheets(_read, false));
}

QCoro::Task<> PlanSheetsViewModel::fetchGoalNames()
{
    QPointer<PlanSheetsViewModel> self(this);
    const OnboardingPlanServices services = _services;
    QHash<QString, QString> names;
    try {
        names = co_await services.fetchGoalNames();
    } catch (...) {
        co_return; // the sheets show no goal chips
    }
    if (!self)
        co_return;
    _state.goalNames = std::move(names);
    Q_EMIT changed();
}

QCoro::Task<> PlanSheetsViewModel::fetchSheets(LoadState::Ticket ticket, bool isPoll)
{
    QPointer<PlanSheetsViewModel> self(this);
    const OnboardingPlanSheetApi api = _api;
    QCoro::Task<PlanSheetsResponse> call = api.getPlanSheets();
    PlanRead<PlanSheetsResponse> read = co_await readPlan<PlanSheetsNoGoalsException>(std::move(call));
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    const PlanReadEnd end
        = settleGeneratingRead(_state, _poll, read, isPoll, read.reply && read.reply->generating);
    if (end == PlanReadEnd::pollFailed) {
        qDebug().noquote() << QStringLiteral("[PlanSheetPage] poll error (non-fatal): ") + *read.failure;
        co_return;
    }
    if (end == PlanReadEnd::ready) {
        _state.degraded = read.reply->degraded;
        QList<SheetReview> sheets;
        for (PlanSheet& sheet : read.reply->sheets)
            sheets << SheetReview::of(std::move(sheet));
        _state.sheets = std::move(sheets);
    }
    Q_EMIT changed();
}

SheetReview* PlanSheetsViewModel::at(int sheet)
{
    return sheet >= 0 && sheet < _state.sheets.size() ? &_state.sheets[sheet] : nullptr;
}

namespace {
PlanSheetRow* planSheetRowByKey(PlanSheet& sheet, const QString& key)
{
    for (PlanSheetRow& row : sheet.rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}
} // namespace

void PlanSheetsViewModel::startEdit(int sheet, const QString& rowKey)
{
    SheetReview* review = at(sheet);
    PlanSheetRow* row
        = review && !review->sheet.approved ? planSheetRowByKey(review->sheet, rowKey) : nullptr;
    if (!row || !row->valueEditable())
        return;
    review->editingKey = rowKey;
    review->editText = plan_sheet::valueText(row->value);
    Q_EMIT sheetChanged(sheet);
}

void PlanSheetsViewModel::setEditText(int sheet, const QString& text)
{
    if (SheetReview* review = at(sheet); review && review->editingKey)
        review->editText = text;
}

void PlanSheetsViewModel::commitEdit(int sheet)
{
    SheetReview* review = at(sheet);
    if (!review || !review->editingKey)
        return;
    if (PlanSheetRow* row = planSheetRowByKey(review->sheet, *review->editingKey)) {
        bool ok = false;
        const qlonglong number = review->editText.trimmed().toLongLong(&ok);
        if (ok && number >= 0)
            row->value = Json(number);
    }
    review->editingKey.reset();
    Q_EMIT sheetChanged(sheet);
}

void PlanSheetsViewModel::chooseRowValue(int sheet, const QString& rowKey, const QString& value)
{
    SheetReview* review = at(sheet);
    PlanSheetRow* row
        = review && !review->sheet.approved ? planSheetRowByKey(review->sheet, rowKey) : nullptr;
    if (!row || !row->valueEditable() || plan_sheet::valueText(row->value) == value)
        return;
    row->value = Json(value.toStdString());
    Q_EMIT sheetChanged(sheet);
}

void PlanSheetsViewModel::answerChoice(int sheet, const QString& questionKey, const QString& option)
{
    SheetReview* review = at(sheet);
    if (!review || review->sheet.approved)
        return;
    for (PlanSheetQuestion& question : review->sheet.questions) {
        if (question.key == questionKey && question.options.contains(option)) {
            question.answer = option;
            Q_EMIT sheetChanged(sheet);
            return;
        }
    }
}

void PlanSheetsViewModel::answerBudget(int sheet, const QString& questionKey, bool yes)
{
    SheetReview* review = at(sheet);
    if (!review || review->sheet.approved || !review->budgetAmounts.contains(questionKey))
        return;
    review->budgetAnswers.insert(questionKey, yes);
    Q_EMIT sheetChanged(sheet);
}

void PlanSheetsViewModel::setBudgetAmount(int sheet, const QString& questionKey, const QString& text)
{
    SheetReview* review = at(sheet);
    if (!review || !review->budgetAmounts.contains(questionKey))
        return;
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    review->budgetAmounts.insert(questionKey, digits);
}

void PlanSheetsViewModel::rowPatched(int sheet, const QString& rowKey, const RowPatchResult& result)
{
    SheetReview* review = at(sheet);
    PlanSheetRow* row = review ? planSheetRowByKey(review->sheet, rowKey) : nullptr;
    if (!row)
        return;
    *row = PlanSheetRow::fromJson(result.patched);
    Q_EMIT sheetChanged(sheet);
}

void PlanSheetsViewModel::approve(int sheet)
{
    SheetReview* review = at(sheet);
    if (!review || review->approving || review->sheet.approved || !review->allQuestionsAnswered())
        return;
    review->sheet.questions = review->questionsToSend();
    review->approving = true;
    review->error.reset();
    review->editingKey.reset();
    Q_EMIT sheetChanged(sheet);
    runDetached(doApprove(review->sheet.sheetId, review->sheet.rows, review->sheet.questions));
}

QCoro::Task<> PlanSheetsViewModel::doApprove(
    QString sheetId, QList<PlanSheetRow> rows, QList<PlanSheetQuestion> questions)
{
    QPointer<PlanSheetsViewModel> self(this);
    const OnboardingPlanSheetApi api = _api;
    std::optional<PlanSheetApproveResult> result;
    bool already = false;
    std::optional<QString> error;
    try {
        result = co_await api.approvePlanSheet(sheetId, std::move(rows), std::move(questions));
    } catch (const PlanSheetAlreadyApprovedException&) {
        already = true;
    } catch (const PlanSheetValidationException& e) {
        error = e.message();
    } catch (...) {
        error = QStringLiteral("Something went wrong. Please try again.");
    }
    if (!self)
        co_return;
    int index = -1;
    for (int i = 0; i < _state.sheets.size() && index < 0; ++i)
        index = _state.sheets.at(i).sheet.sheetId == sheetId ? i : -1;
    if (index < 0)
        co_return; // the sheets were reloaded meanwhile
    SheetReview& review = _state.sheets[index];
    review.approving = false;
    if (error) {
        review.error = error;
        Q_EMIT sheetChanged(index);
        co_return;
    }
    review.sheet.approved = true;
    review.alreadyApproved = already;
    if (result)
        review.sheet.approvedAt = result->approvedAt;
    Q_EMIT changed();
    maybeReturn();
}

void PlanSheetsViewModel::maybeReturn()
{
    if (_state.allApproved() && _returnToWalker)
        _returnToWalker();
}

QStringList PlanSheetsViewModel::goalNamesOf(const QStringList& ids) const
{
    QStringList names;
    for (const QString& id : ids) {
        if (const auto it = _state.goalNames.constFind(id); it != _state.goalNames.cend())
            names << it.value();
    }
    return names;
}

QStringList PlanSheetsViewModel::titleGoalNames(int sheet) const
{
    if (sheet < 0 || sheet >= _state.sheets.size())
        return {};
    const PlanSheet& s = _state.sheets.at(sheet).sheet;
    const QString title = s.title.trimmed().toLower();
    QStringList names;
    for (const QString& name : goalNamesOf(s.goalIds)) {
        if (name.trimmed().toLower() != title)
            names << name;
    }
    return names;
}
