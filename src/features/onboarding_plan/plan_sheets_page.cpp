#include "features/onboarding_plan/plan_sheets_page.h"

#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_sheets_view_model.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/onboarding/plan_select_chip.h"
#include "ui/onboarding/plan_tap_line.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int sheetLabelColumn = 220;

// Takes every item out of a layout; the widgets go once the event that
// asked for the change has finished (a chip may be removing itself).
void clearPlanSheetLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearPlanSheetLayout(inner);
        }
        delete item;
    }
}

KitLabel* sheetRowLabel(const QString& text)
{
    auto* label = new KitLabel(text, KitText::body, ink(&AppTheme::txtSecondary));
    return label;
}

QWidget* goalChipWrap(const QStringList& names)
{
    if (names.isEmpty())
        return nullptr;
    auto* wrap = new QWidget;
    auto* flow = new KitFlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& name : names)
        flow->addWidget(new ElegantToneChip(name, ElegantTone::neutral));
    return wrap;
}

// The label in its fixed column and the value part beside it, both at the
// top.
QWidget* labelledSheetRow(const QString& label, QWidget* value)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ZoomScope::px(row, 12));
    KitLabel* name = sheetRowLabel(label);
    name->setFixedWidth(ZoomScope::px(row, sheetLabelColumn));
    line->addWidget(name, 0, Qt::AlignTop);
    line->addWidget(value, 1, Qt::AlignTop);
    return row;
}

// A dense number field on the secondary background, with no border in any
// state.
ElegantTextField* digitsField(const QString& hint)
{
    TextFieldStyle style = TextFieldStyles::standard;
    style.contentPadding = KitInsets::symmetric(10, 6);
    style.text = KitText::small.withWeight(700);
    style.idleBorder = 0;
    style.activeBorder = 0;
    style.disabledBorder = 0;
    style.fill = ink(&AppTheme::bgSecondary);
    auto* field = new ElegantTextField(nullptr, style);
    field->setKeyboard(ElegantTextField::Keyboard::number);
    field->setHint(hint);
    field->setFormatter([](const QString& text) {
        QString digits;
        for (const QChar c : text) {
            if (c >= u'0' && c <= u'9')
                digits += c;
        }
        return digits;
    });
    field->setFixedWidth(ZoomScope::px(field, 120));
    return field;
}

} // namespace

// ---- the sheet card ----

PlanSheetCard::PlanSheetCard(
    PlanSheetsViewModel* model, const OnboardingPlanServices& services, QWidget* parent)
    : QWidget(parent)
    , _model(model)
    , _services(services)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    _open = new ElegantCard(CardStyles::form);
    _open->setFocusPolicy(Qt::ClickFocus); // holds the focus while approving
    QVBoxLayout* column = _open->bodyLayout();
    column->setSpacing(ZoomScope::px(this, 12));
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(ZoomScope::px(this, 8));
    _contentGlyph = new KitIconView(KitIcon::calendar, 18, ink(&AppTheme::txtSecondary));
    titleLine->addWidget(_contentGlyph, 0, Qt::AlignVCenter);
    _title = new KitLabel({}, KitText::title);
    titleLine->addWidget(_title, 1);
    column->addLayout(titleLine);
    _goalChips = new QWidget;
    auto* chipsHost = new QVBoxLayout(_goalChips);
    chipsHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_goalChips);
    auto* rows = new QWidget;
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    column->addWidget(rows);
    _questions = new QWidget;
    auto* questions = new QVBoxLayout(_questions);
    questions->setContentsMargins(0, ZoomScope::px(this, 4), 0, 0);
    questions->setSpacing(ZoomScope::px(this, 12));
    _questionsLabel = new ElegantSectionLabel(QString());
    questions->addWidget(_questionsLabel);
    _questionColumn = new QVBoxLayout;
    _questionColumn->setSpacing(ZoomScope::px(this, 14));
    questions->addLayout(_questionColumn);
    column->addWidget(_questions);
    _errorSlot = new QWidget;
    auto* errorSlot = new QVBoxLayout(_errorSlot);
    errorSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_errorSlot);
    _approve = new PrimaryButton(QStringLiteral("Approve plan"));
    auto* spinnerHost = new QHBoxLayout(_approve);
    spinnerHost->setContentsMargins(0, 0, 0, 0);
    CircularLoaderStyle spinnerStyle = CircularLoaderStyles::standard;
    spinnerStyle.size = 18;
    spinnerStyle.colour = AppTheme::inkOnFill;
    _spinner = new CircularLoader(nullptr, spinnerStyle);
    spinnerHost->addWidget(_spinner, 0, Qt::AlignCenter);
    _spinner->hide();
    connect(_approve, &PrimaryButton::activated, this, [this] {
        if (_model)
            _model->approve(_index);
    });
    column->addWidget(_approve, 0, Qt::AlignRight);
    outer->addWidget(_open);

    _done = new ElegantCard(CardStyles::form);
    _done->setAccentColour(QColor(AppTheme::successGreen));
    // Takes the keyboard's focus from an approval made with it (no Tab stop).
    _done->setFocusPolicy(Qt::ClickFocus);
    auto* doneLine = new QHBoxLayout;
    doneLine->setSpacing(ZoomScope::px(this, 12));
    doneLine->addWidget(
        new KitIconView(KitIcon::checkCircleFilled, 22, ink(&AppTheme::successClr)), 0, Qt::AlignTop);
    auto* doneText = new QVBoxLayout;
    doneText->setSpacing(ZoomScope::px(this, 4));
    auto* doneTitleLine = new QHBoxLayout;
    doneTitleLine->setSpacing(ZoomScope::px(this, 6));
    _doneGlyph = new KitIconView(KitIcon::calendar, 16, ink(&AppTheme::txtSecondary));
    doneTitleLine->addWidget(_doneGlyph, 0, Qt::AlignVCenter);
    _doneTitle = new KitLabel({}, KitText::subtitle.withWeight(600));
    doneTitleLine->addWidget(_doneTitle, 1);
    doneText->addLayout(doneTitleLine);
    _doneLine = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    doneText->addWidget(_doneLine);
    doneLine->addLayout(doneText, 1);
    _done->bodyLayout()->addLayout(doneLine);
    outer->addWidget(_done);
}

void PlanSheetCard::setSheet(int index)
{
    _index = index;
    const PlanSheetsState& state = _model->state();
    if (index < 0 || index >= state.sheets.size())
        return;
    const SheetReview& review = state.sheets.at(index);
    const PlanSheet& sheet = review.sheet;
    // An approval made from the keyboard leaves the focus on the approved
    // card, where the next Tab goes on from; hiding the focused button would
    // hand it to the next Tab stop, after the last sheet the back step.
    const bool focusInOpen = _open->isAncestorOf(QApplication::focusWidget()) || _open->hasFocus();
    _done->setVisible(sheet.approved);
    if (sheet.approved && focusInOpen) {
        _done->setFocus(Qt::OtherFocusReason);
        _openHoldsFocus = false;
    }
    _open->setVisible(!sheet.approved);
    if (sheet.approved) {
        _doneGlyph->setVisible(sheet.isContentPlan());
        _doneTitle->setText(sheet.title);
        _doneLine->setText(review.alreadyApproved
                ? QStringLiteral("Already approved earlier. Nothing more to do here.")
                : plan_sheet::lockedInLine(sheet.approvedAt));
        for (RowEditAffordance* affordance : std::as_const(_affordances))
            affordance->setDisabled(true);
        return;
    }
    _contentGlyph->setVisible(sheet.isContentPlan());
    _title->setText(sheet.title);
    clearPlanSheetLayout(_goalChips->layout());
    if (QWidget* chips = goalChipWrap(_model->titleGoalNames(index)))
        _goalChips->layout()->addWidget(chips);
    _goalChips->setVisible(!_model->titleGoalNames(index).isEmpty());
    // The rows and questions are made again around their kept chips (so a
    // pick blends into its new look): a choice made from the keyboard keeps
    // the focus on its chip, or on the control after it when the chosen chip
    // takes no more taps.
    const KitLayouts::FocusPlace focus(this);
    _rebuilding = true;
    parkChips();
    renderRows(review);
    renderQuestions(review);
    dropParkedChips();
    _rebuilding = false;
    focus.restore();
    const QString error = review.error.value_or(QString());
    if (error != _error || _errorSlot->layout()->isEmpty() != error.isEmpty()) {
        clearPlanSheetLayout(_errorSlot->layout());
        if (!error.isEmpty())
            _errorSlot->layout()->addWidget(
                new ElegantAdvisoryCard(QStringLiteral("Error"), error, ElegantTone::critical));
        _error = error;
    }
    _errorSlot->setVisible(!error.isEmpty());
    _approve->setText(review.approving ? QString() : QStringLiteral("Approve plan"));
    _spinner->setVisible(review.approving);
    // A disabled button loses the focus, which Qt hands on to the next Tab
    // stop (after the last sheet, the back step): it waits on the card.
    const bool ready = !review.approving && review.allQuestionsAnswered();
    if (!ready && _approve->hasFocus()) {
        _open->setFocus(Qt::OtherFocusReason);
        _openHoldsFocus = true;
    }
    _approve->setEnabled(ready);
    if (_openHoldsFocus && (!_open->hasFocus() || ready)) {
        if (ready && _open->hasFocus())
            _approve->setFocus(Qt::TabFocusReason);
        _openHoldsFocus = false;
    }
}

bool PlanSheetCard::focusNextPrevChild(bool next)
{
    // A focused chip or field that leaves with the rebuild would hand the
    // focus on to the next Tab stop, and the page's scroll view would bring
    // that one into view: the page would jump under the pointer (or the
    // keyboard's ring). The card holds the focus instead, until the rebuild
    // gives it back to the control at the same place.
    if (_rebuilding && !_open->isHidden()) {
        _open->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool PlanSheetCard::holdsApprovedFocus() const
{
    return !_done->isHidden() && _done->hasFocus();
}

bool PlanSheetCard::focusFirstControl()
{
    if (_open->isHidden())
        return false;
    QWidget* first = KitLayouts::firstTabStopAfter(_open, _open);
    if (first)
        first->setFocus(Qt::TabFocusReason);
    return first;
}

void PlanSheetCard::renderRows(const SheetReview& review)
{
    const PlanSheet& sheet = review.sheet;
    QStringList keys;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const QString& key = sheet.rows.at(i).key;
        keys << (key.isEmpty() || keys.contains(key) ? QStringLiteral("#") + QString::number(i) : key);
    }
    for (auto it = _affordances.begin(); it != _affordances.end();) {
        if (!keys.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            _rowHosts.remove(it.key());
            it = _affordances.erase(it);
        } else {
            ++it;
        }
    }
    // The kept affordances leave the column without going; the dividers and
    // links between them are made again.
    QSet<const QWidget*> kept;
    for (const RowEditAffordance* affordance : std::as_const(_affordances))
        kept.insert(affordance);
    while (QLayoutItem* item = _rows->takeAt(0)) {
        QWidget* widget = item->widget();
        if (widget && !kept.contains(widget)) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    _valueTaps.clear();
    _editField = nullptr;
    QPointer<PlanSheetCard> self(this);
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const PlanSheetRow& row = sheet.rows.at(i);
        const QString key = keys.at(i);
        RowEditAffordance*& affordance = _affordances[key];
        QWidget*& host = _rowHosts[key];
        if (!affordance) {
            host = new QWidget;
            host->setObjectName(QStringLiteral("sheet-row-") + key);
            auto* hostLayout = new QVBoxLayout(host);
            hostLayout->setContentsMargins(0, ZoomScope::px(this, 10), 0, ZoomScope::px(this, 10));
            RowEditAffordance::Options options;
            options.surface = QStringLiteral("plan-sheet");
            options.sheetId = sheet.sheetId;
            options.rowKey = Json(row.key.toStdString());
            options.api = _services.rowPatchApi();
            const QString rowKey = row.key;
            options.onPatched = [self, rowKey](const RowPatchResult& result) {
                if (self)
                    self->_model->rowPatched(self->_index, rowKey, result);
            };
            options.onConflict = [self] {
                if (self)
                    self->_model->reload();
            };
            affordance = new RowEditAffordance(host, options);
        }
        affordance->setDisabled(sheet.approved);
        clearPlanSheetLayout(host->layout());
        host->layout()->addWidget(buildRowView(review, i));
        if (i > 0) {
            ElegantDivider* divider = plan_divider::make(0.04);
            divider->setObjectName(QStringLiteral("plan-sheet-row-divider"));
            _rows->addWidget(divider);
        }
        _rows->addWidget(affordance);
        affordance->show();
        if (sheet.isContentPlan() && row.key == u"voice") {
            auto* link = new QWidget;
            auto* line = new QHBoxLayout(link);
            line->setContentsMargins(0, 0, 0, ZoomScope::px(this, 8));
            line->setSpacing(ZoomScope::px(this, 6));
            line->addWidget(new KitIconView(KitIcon::sparkles, 14, ink(&AppTheme::txtTertiary)));
            TextSpec italic = KitText::small;
            italic.italic = true;
            line->addWidget(
                new KitLabel(QStringLiteral("Add your brand kit later in setup for tighter drafts."), italic,
                    ink(&AppTheme::txtTertiary)),
                1);
            _rows->addWidget(link);
        }
    }
}

QWidget* PlanSheetCard::buildRowView(const SheetReview& review, int rowIndex)
{
    const PlanSheet& sheet = review.sheet;
    const PlanSheetRow& row = sheet.rows.at(rowIndex);
    QPointer<PlanSheetCard> self(this);
    const QString rowKey = row.key;
    const QString value = plan_sheet::valueText(row.value);
    const bool editable = row.valueEditable() && !sheet.approved;

    if (row.type == u"threshold") {
        if (review.editingKey == row.key) {
            ElegantTextField* field = digitsField(QString());
            field->setText(review.editText);
            field->setAutofocus(true);
            connect(field, &ElegantTextField::textChanged, this, [self](const QString& text) {
                if (self)
                    self->_model->setEditText(self->_index, text);
            });
            // The edit closes after the event that ends it (the field goes
            // with the repaint).
            const auto finish = [self] {
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->_model->commitEdit(self->_index);
                });
            };
            connect(field, &ElegantTextField::submitted, this, finish);
            connect(field, &ElegantTextField::editingFinished, this, finish);
            _editField = field;
            auto* holder = new QWidget;
            auto* line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(field);
            line->addStretch(1);
            return labelledSheetRow(row.label, holder);
        }
        std::function<void()> onTap;
        if (editable)
            onTap = [self, rowKey] {
                if (self)
                    self->_model->startEdit(self->_index, rowKey);
            };
        _valueTaps.insert(row.key, onTap);
        auto* tap = new PlanTapLine(onTap);
        auto* line = new QHBoxLayout(tap);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ZoomScope::px(this, 6));
        line->addWidget(
            new KitLabel(value.isEmpty() ? QStringLiteral("0") : value, KitText::body.withWeight(700)));
        if (row.valueEditable())
            line->addWidget(new KitIconView(KitIcon::pencil, 14, ink(&AppTheme::txtTertiary)));
        line->addStretch(1);
        return labelledSheetRow(row.label, tap);
    }
    if (row.type == u"ladder" || row.type == u"choice") {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(ZoomScope::px(this, 6));
        column->addWidget(sheetRowLabel(row.label));
        if (row.type == u"ladder") {
            for (const QString& line : plan_sheet::ladderLines(row))
                column->addWidget(new KitLabel(line, KitText::body));
            column->addWidget(new KitLabel(QStringLiteral("Nothing goes out without your approval."),
                KitText::small, ink(&AppTheme::txtTertiary)));
            return box;
        }
        auto* wrap = new QWidget;
        auto* flow = new KitFlowLayout(wrap, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        QList<PlanSelectChip*> chips;
        for (const QString& chip : plan_sheet::choiceChips(row)) {
            std::function<void()> onTap;
            if (editable && chip != value)
                onTap = [self, rowKey, chip] {
                    if (self)
                        self->_model->chooseRowValue(self->_index, rowKey, chip);
                };
            chips << placeChip(flow, row.key, chip, chip == value, onTap);
        }
        _chips.insert(row.key, chips);
        column->addWidget(wrap);
        return box;
    }
    if (row.type == u"binding") {
        auto* part = new QWidget;
        auto* line = new QHBoxLayout(part);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ZoomScope::px(this, 6));
        if (plan_sheet::bindingBound(row)) {
            // The check sits on the first line of the text.
            auto* check = new QVBoxLayout;
            check->setContentsMargins(0, ZoomScope::px(this, 4), 0, 0);
            check->addWidget(new KitIconView(KitIcon::check, 16, ink(&AppTheme::successClr)));
            line->addLayout(check);
            line->setAlignment(check, Qt::AlignTop);
            line->addWidget(new KitLabel(value, KitText::body), 1);
        } else {
            line->addWidget(new KitLabel(value, KitText::body, ink(&AppTheme::txtSecondary)), 1);
        }
        return labelledSheetRow(row.label, part);
    }
    if (row.type == u"routine")
        return labelledSheetRow(row.label, new KitLabel(plan_sheet::routineText(row, sheet.isContentPlan())));
    const plan_sheet::PillarText pillar = plan_sheet::pillarText(row, sheet);
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 6));
    column->addWidget(new KitLabel(pillar.text));
    if (QWidget* chips = goalChipWrap(_model->goalNamesOf(pillar.goalIds)))
        column->addWidget(chips);
    return labelledSheetRow(row.label, part);
}

void PlanSheetCard::renderQuestions(const SheetReview& review)
{
    const QList<PlanSheetQuestion>& questions = review.sheet.questions;
    _questions->setVisible(!questions.isEmpty());
    _questionsLabel->setText(questions.size() == 1 ? QStringLiteral("One quick question")
                                                   : QStringLiteral("A couple of questions"));
    clearPlanSheetLayout(_questionColumn);
    _budgetFields.clear();
    for (int i = 0; i < questions.size(); ++i)
        _questionColumn->addWidget(buildQuestion(review, i));
}

QWidget* PlanSheetCard::buildQuestion(const SheetReview& review, int questionIndex)
{
    const PlanSheetQuestion& question = review.sheet.questions.at(questionIndex);
    QPointer<PlanSheetCard> self(this);
    const QString key = question.key;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("question-") + key);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 8));
    column->addWidget(new KitLabel(question.label, KitText::body));
    auto* wrap = new QWidget;
    auto* flow = new KitFlowLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<PlanSelectChip*> chips;
    if (question.kind == u"budget") {
        // Unanswered, neither chip is chosen.
        const bool answered = review.budgetAnswers.contains(key);
        const bool answeredYes = answered && review.budgetAnswers.value(key);
        for (const bool yes : { true, false }) {
            const bool chosen = answered && answeredYes == yes;
            PlanSelectChip* chip = placeChip(flow, QStringLiteral("?") + key,
                yes ? QStringLiteral("Yes") : QStringLiteral("Not for now"), chosen, [self, key, yes] {
                    if (self)
                        self->_model->answerBudget(self->_index, key, yes);
                });
            chip->setObjectName(
                QStringLiteral("choice-") + (yes ? QStringLiteral("yes") : QStringLiteral("no")));
            chips << chip;
        }
        if (answeredYes) {
            flow->addWidget(
                new KitLabel(QStringLiteral("\u20B9"), KitText::body, ink(&AppTheme::txtSecondary)));
            ElegantTextField* field = digitsField(QStringLiteral("amount"));
            field->setText(review.budgetAmounts.value(key));
            connect(field, &ElegantTextField::textChanged, this, [self, key](const QString& text) {
                if (self)
                    self->_model->setBudgetAmount(self->_index, key, text);
            });
            flow->addWidget(field);
            _budgetFields.insert(key, field);
            flow->addWidget(
                new KitLabel(QStringLiteral("per month"), KitText::body, ink(&AppTheme::txtSecondary)));
        }
    } else {
        for (const QString& option : question.options) {
            chips << placeChip(
                flow, QStringLiteral("?") + key, option, question.answer == option, [self, key, option] {
                    if (self)
                        self->_model->answerChoice(self->_index, key, option);
                });
        }
    }
    _chips.insert(QStringLiteral("?") + key, chips);
    column->addWidget(wrap);
    return box;
}

void PlanSheetCard::parkChips()
{
    // Parked under the card, off every layout, until the rebuild takes them
    // back by their row or question and caption.
    for (auto it = _chips.cbegin(); it != _chips.cend(); ++it) {
        for (PlanSelectChip* chip : it.value()) {
            chip->setParent(this);
            _parkedChips.insert(it.key() + QChar(u'\n') + chip->caption(), chip);
        }
    }
    _chips.clear();
}

PlanSelectChip* PlanSheetCard::placeChip(KitFlowLayout* flow, const QString& owner, const QString& caption,
    bool selected, std::function<void()> onTap)
{
    PlanSelectChip* chip = _parkedChips.take(owner + QChar(u'\n') + caption);
    if (chip) {
        chip->setTapAction(std::move(onTap));
        chip->setSelected(selected);
        flow->addWidget(chip);
        chip->show();
    } else {
        chip = new PlanSelectChip(caption, selected, std::move(onTap));
        chip->setObjectName(QStringLiteral("choice-") + caption);
        flow->addWidget(chip);
    }
    return chip;
}

void PlanSheetCard::dropParkedChips()
{
    for (PlanSelectChip* chip : std::as_const(_parkedChips))
        chip->deleteLater();
    _parkedChips.clear();
}

bool PlanSheetCard::showsApproved() const
{
    return !_done->isHidden();
}

QString PlanSheetCard::approvedLine() const
{
    return _doneLine->text();
}

QString PlanSheetCard::titleText() const
{
    return _title->text();
}

QStringList PlanSheetCard::goalChips() const
{
    QStringList names;
    for (const ElegantToneChip* chip : _goalChips->findChildren<ElegantToneChip*>()) {
        if (!chip->isHidden())
            names << chip->text();
    }
    return names;
}

QString PlanSheetCard::questionsHeading() const
{
    return _questions->isHidden() ? QString() : _questionsLabel->text();
}

QString PlanSheetCard::errorText() const
{
    return _errorSlot->isHidden() ? QString() : _error;
}

bool PlanSheetCard::approveBusy() const
{
    return !_spinner->isHidden();
}

QStringList PlanSheetCard::rowTexts(const QString& rowKey) const
{
    QStringList texts;
    if (QWidget* host = _rowHosts.value(rowKey)) {
        for (const KitLabel* label : host->findChildren<KitLabel*>()) {
            if (!label->isHidden() && !label->text().isEmpty())
                texts << label->text();
        }
    }
    return texts;
}

QStringList PlanSheetCard::rowGoalChips(const QString& rowKey) const
{
    QStringList names;
    if (QWidget* host = _rowHosts.value(rowKey)) {
        for (const ElegantToneChip* chip : host->findChildren<ElegantToneChip*>()) {
            if (!chip->isHidden())
                names << chip->text();
        }
    }
    return names;
}

QList<PlanSelectChip*> PlanSheetCard::chipsOf(const QString& key) const
{
    return _chips.value(key);
}

void PlanSheetCard::tapValue(const QString& rowKey)
{
    if (const std::function<void()> tap = _valueTaps.value(rowKey))
        tap();
}

// ---- the page ----

OnboardingPlanSheetPage::OnboardingPlanSheetPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingPlanSheetPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _model = new PlanSheetsViewModel(_services, plan_beat::returnToWalkerLater(this, _services), this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("plan-sheets");
    texts.loadErrorTitle = QStringLiteral("I had trouble loading your plans.");
    texts.generatingLine = QStringLiteral("Working out your plans. This takes a minute.");
    texts.generatingInk = ink(&AppTheme::txtTertiary);
    // Bars of 40 pixels: across the column, or 200 pixels.
    texts.skeletonHead = { { 40, std::nullopt }, { 40, 200 } };
    const QList<PlanSkeletonBlock> card { { 40, std::nullopt }, { 40, 200 }, { 40, 200 } };
    texts.skeletonCardShapes = { card, card };
    texts.noGoalsTitle = QStringLiteral("Pick your goals first");
    texts.noGoalsBody
        = QStringLiteral("Once you have chosen your goals, I can show you how I plan to work each one.");
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &PlanSheetsViewModel::bootstrap);

    QVBoxLayout* body = _frame->body();
    body->addLayout(plan_beat::pageHeader(this, QStringLiteral("My plans"),
        QStringLiteral("Some of your goals need me to act, not just watch. Here's "
                       "how I plan to work each one. Change any number, then approve.")));
    _degraded = new ElegantAdvisoryCard(QStringLiteral("Note"),
        QStringLiteral("I could not fully personalize these plans just now; the numbers are sensible "
                       "defaults you can edit."),
        ElegantTone::warning);
    body->addWidget(_degraded);

    _noSheets = new ElegantCard(CardStyles::form);
    _noSheets->bodyLayout()->setSpacing(ZoomScope::px(this, 6));
    _noSheets->bodyLayout()->addWidget(new KitLabel(
        QStringLiteral("Nothing needs a plan from me right now."), KitText::subtitle.withWeight(600)));
    _noSheets->bodyLayout()->addWidget(new KitLabel(
        QStringLiteral("Your goals are covered by the watching you have already set up. You can keep going."),
        KitText::small, ink(&AppTheme::txtSecondary)));
    body->addWidget(_noSheets);

    auto* cards = new QWidget;
    _cardColumn = new QVBoxLayout(cards);
    _cardColumn->setContentsMargins(0, 0, 0, 0);
    _cardColumn->setSpacing(ZoomScope::px(this, 16));
    body->addWidget(cards);

    auto* strip = new ElegantCard(CardStyles::form);
    strip->setAccentColour(QColor(AppTheme::successGreen));
    auto* stripLine = new QHBoxLayout;
    stripLine->setSpacing(ZoomScope::px(this, 10));
    stripLine->addWidget(new KitIconView(KitIcon::checkCircleFilled, 20, ink(&AppTheme::successClr)));
    stripLine->addWidget(
        new KitLabel(QStringLiteral("All plans approved. Everything starts working when you finish setup."),
            KitText::small.withWeight(500)),
        1);
    strip->bodyLayout()->addLayout(stripLine);
    _allApproved = new QWidget;
    auto* approved = new QVBoxLayout(_allApproved);
    approved->setContentsMargins(0, ZoomScope::px(this, 12), 0, 0);
    approved->addWidget(strip);
    body->addWidget(_allApproved);

    connect(_model, &PlanSheetsViewModel::changed, this, &OnboardingPlanSheetPage::render);
    connect(_model, &PlanSheetsViewModel::sheetChanged, this, &OnboardingPlanSheetPage::renderSheet);
    render();
    _model->bootstrap();
}

bool OnboardingPlanSheetPage::showsDegradedNote() const
{
    return !_degraded->isHidden();
}

bool OnboardingPlanSheetPage::showsNoSheetsCard() const
{
    return !_noSheets->isHidden();
}

bool OnboardingPlanSheetPage::showsAllApprovedStrip() const
{
    return !_allApproved->isHidden();
}

void OnboardingPlanSheetPage::renderSheet(int sheet)
{
    if (sheet >= 0 && sheet < _cardOrder.size())
        keepingTheScroll([this, sheet] { _cardOrder.at(sheet)->setSheet(sheet); });
}

void OnboardingPlanSheetPage::keepingTheScroll(const std::function<void()>& change)
{
    QScrollArea* view = nullptr;
    for (QWidget* w = _cardColumn->parentWidget(); w && !view; w = w->parentWidget())
        view = qobject_cast<QScrollArea*>(w);
    QWidget* content = view ? view->widget() : nullptr;
    const int offset = view ? view->verticalScrollBar()->value() : 0;
    change();
    if (!content || offset <= 0)
        return;
    // A card that collapses (an approved sheet) would pull the page's end up
    // and with it, scrolled to the end, everything in view down under the
    // pointer. The page keeps reaching the bottom of the view at this
    // offset instead; scrolling up gives the room back as it goes.
    const int reach = offset + view->viewport()->height();
    if (content->minimumHeight() < reach)
        content->setMinimumHeight(reach);
    if (_scrollHeld)
        return;
    _scrollHeld = true;
    QPointer<QScrollArea> guard(view);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [guard](int value) {
        if (!guard || !guard->widget())
            return;
        QWidget* held = guard->widget();
        const int reachNow = value + guard->viewport()->height();
        if (held->minimumHeight() > reachNow)
            held->setMinimumHeight(reachNow);
    });
}

void OnboardingPlanSheetPage::render()
{
    const PlanSheetsState& state = _model->state();
    if (!_frame->showLoad(state.load, { .generating = state.generating, .noGoals = state.noGoals }))
        return;
    _degraded->setVisible(state.degraded);
    _noSheets->setVisible(state.sheets.isEmpty());
    _allApproved->setVisible(state.allApproved());

    QStringList keys;
    for (int i = 0; i < state.sheets.size(); ++i) {
        const QString& id = state.sheets.at(i).sheet.sheetId;
        keys << (id.isEmpty() || keys.contains(id) ? QStringLiteral("#") + QString::number(i) : id);
    }
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (!keys.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            it = _cards.erase(it);
        } else {
            ++it;
        }
    }
    QList<PlanSheetCard*> order;
    for (int i = 0; i < state.sheets.size(); ++i) {
        PlanSheetCard*& card = _cards[keys.at(i)];
        if (!card)
            card = new PlanSheetCard(_model, _services);
        card->setSheet(i);
        order << card;
    }
    if (order != _cardOrder) {
        while (QLayoutItem* item = _cardColumn->takeAt(0))
            delete item;
        for (PlanSheetCard* card : std::as_const(order))
            _cardColumn->addWidget(card);
    }
    _cardOrder = order;
    // A sheet approved from the keyboard hands the focus on to the next
    // sheet still open, as the walker does from one card to the next.
    for (int i = 0; i < order.size(); ++i) {
        if (!order.at(i)->holdsApprovedFocus())
            continue;
        _frame->orderTabs();
        for (int j = i + 1; j < order.size(); ++j) {
            if (order.at(j)->focusFirstControl())
                break;
        }
        break;
    }
}
