#include "features/rules/decision_detail_page.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "data/planning/rule_wording.h"
#include "data/planning/scope_choice.h"
#include "data/planning/scope_tags.h"
#include "data/planning/subject_repository.h"
#include "features/rules/rule_parts.h"
#include "features/rules/rule_sheets.h"
#include "shell/app_scaffold.h"
#include "ui/composer/composer_clearance.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kContentWidth = 760;

void clearDetailLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        else if (QLayout* inner = item->layout())
            clearDetailLayout(inner);
        delete item;
    }
}

ElegantCard* card()
{
    return new ElegantCard;
}

// A line of small secondary text led by a drawn glyph in the same ink.
QLayout* glyphLine(const QWidget* context, KitIcon icon, const QString& text)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(ZoomScope::px(context, 6));
    row->addWidget(new KitIconView(icon, 14, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    row->addWidget(new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary)), 1);
    return row;
}

enum class RowMenu { edit, moveUp, moveDown, remove };

// How far above the bottom of a one-line label its text's baseline sits.
qreal baselineAboveBottom(const KitLabel* label)
{
    const QFontMetricsF fm(KitPaint::font(label, label->textSpec()));
    const qreal lh = KitPaint::lineHeight(label, label->textSpec());
    return lh - ((lh - fm.height()) / 2 + fm.ascent());
}

// The status and scope buttons: 32 pixels high, a 14-pixel spinner.
CleanButtonStyle compactButton()
{
    CleanButtonStyle style;
    style.padding = KitInsets::symmetric(12, 7);
    style.label = TextSpec { 13, 600, 0.2, 1.2 };
    style.iconSize = 14;
    style.iconGap = 6;
    style.spinnerSize = 14;
    return style;
}

} // namespace

DecisionDetailPage::DecisionDetailPage(QString ruleId, RulesServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _editor = new RuleEditor(std::move(ruleId), std::move(services), this);
    build();
    connect(_editor, &ViewModel::changed, this, &DecisionDetailPage::render);
    connect(_editor, &RuleEditor::deleted, this,
        [this] { _editor->services().navigationFor(this).navigate(QStringLiteral("/decisions")); });
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, _editor,
        &RuleEditor::refreshPermissions);
    installScreenContext(this);
    render();
    _editor->load();
}

const Decision* DecisionDetailPage::entity() const
{
    const auto& rule = _editor->state().rule;
    return rule ? &*rule : nullptr;
}

Json DecisionDetailPage::serialize(const Decision& rule) const
{
    Json tags = Json::array();
    for (const QString& tag : rule.boundTo)
        tags.push_back(tag.toStdString());
    const QString priority = rule.priority == DecisionPriority::CRITICAL
        ? QStringLiteral("URGENT")
        : decision_enums::name(rule.priority);
    return Json { { "id", rule.id.toStdString() }, { "condition", rule.condition.toStdString() },
        { "status", decision_enums::name(rule.status).toStdString() }, { "priority", priority.toStdString() },
        { "boundTo", tags } };
}

void DecisionDetailPage::build()
{
    _faces = new LoadFaces;
    auto* skeleton = new QWidget;
    auto* skeletonLayout = new QVBoxLayout(skeleton);
    skeletonLayout->addWidget(new ElegantRowSkeleton(3, { 0.25, 0.35, 0.9 }));
    skeletonLayout->addWidget(new ElegantRowSkeleton(2));
    skeletonLayout->addStretch();
    _faces->setLoadingFace(skeleton);
    auto* back = new PrimaryButton(QStringLiteral("Back to your rules"));
    connect(back, &PrimaryButton::activated, this,
        [this] { _editor->services().navigationFor(this).navigate(QStringLiteral("/decisions")); });
    _faces->setEmptyContent({ QStringLiteral("I can't find this rule"),
        QStringLiteral("It may have been deleted."), KitIcon::alertTriangle, {} });
    _faces->setEmptyAction(back);

    auto* column = new QWidget;
    column->setMaximumWidth(ZoomScope::px(this, kContentWidth));
    auto* col = new QVBoxLayout(column);
    col->setSpacing(ZoomScope::px(this, 16));

    // Hero card.
    auto* hero = card();
    auto* heroLayout = hero->bodyLayout();
    heroLayout->setSpacing(ZoomScope::px(this, 10));
    auto* statusRow = new QHBoxLayout;
    _statusChip = new ElegantToneChip(QStringLiteral("Active"), ElegantTone::success);
    statusRow->addWidget(_statusChip);
    statusRow->addStretch();
    _statusButton
        = new CleanButton(QStringLiteral("Pause"), CleanButtonVariant::outline, nullptr, compactButton());
    connect(_statusButton, &CleanButton::activated, _editor, &RuleEditor::toggleStatus);
    statusRow->addWidget(_statusButton);
    heroLayout->addLayout(statusRow);
    heroLayout->addWidget(new ElegantSectionLabel(QStringLiteral("What I watch for")));

    auto* display = new ElegantCard([] {
        CardStyle s;
        s.padding = KitInsets::all(0);
        s.elevation = ElegantElevation::flat;
        return s;
    }());
    _conditionDisplay = display;
    auto* displayRow = new QHBoxLayout;
    _conditionText = new KitLabel({}, KitText::bodyLarge);
    displayRow->addWidget(_conditionText, 1);
    _conditionEditIcon = new KitIconView(KitIcon::pencil, 18, ink(&AppTheme::txtTertiary));
    displayRow->addWidget(_conditionEditIcon, 0, Qt::AlignTop);
    display->bodyLayout()->addLayout(displayRow);
    connect(display, &ElegantCard::activated, _editor, &RuleEditor::startEditingCondition);
    heroLayout->addWidget(display);

    _conditionEditorBox = new QWidget;
    auto* editorLayout = new QVBoxLayout(_conditionEditorBox);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    _conditionEditor = new ElegantTextField;
    _conditionEditor->setLines(2, 6);
    editorLayout->addWidget(_conditionEditor);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch();
    _conditionCancel = new CleanButton(QStringLiteral("Cancel"), CleanButtonVariant::ghost);
    _conditionSave = new CleanButton(QStringLiteral("Save"), CleanButtonVariant::primary);
    editorButtons->addWidget(_conditionCancel);
    editorButtons->addWidget(_conditionSave);
    editorLayout->addLayout(editorButtons);
    connect(_conditionCancel, &CleanButton::activated, _editor, &RuleEditor::cancelEditingCondition);
    connect(_conditionSave, &CleanButton::activated, this,
        [this] { _editor->saveCondition(_conditionEditor->text()); });
    heroLayout->addWidget(_conditionEditorBox);

    heroLayout->addWidget(new ElegantDivider);
    auto* scopeHeader = new QHBoxLayout;
    scopeHeader->addWidget(
        new ElegantSectionLabel(QStringLiteral("Where this applies")), 1, Qt::AlignVCenter);
    _scopeEdit = new CleanButton(QStringLiteral("Edit"), CleanButtonVariant::ghost, nullptr, compactButton());
    _scopeEdit->setIcon(KitIcon::pencil);
    connect(_scopeEdit, &CleanButton::activated, this, &DecisionDetailPage::openScopePicker);
    scopeHeader->addWidget(_scopeEdit);
    heroLayout->addLayout(scopeHeader);
    _scopeChips = new QVBoxLayout;
    heroLayout->addLayout(_scopeChips);
    heroLayout->addWidget(new ElegantDivider);
    _actionsBox = new QWidget;
    _actions = new QVBoxLayout(_actionsBox);
    _actions->setContentsMargins(0, 0, 0, 0);
    heroLayout->addWidget(_actionsBox);
    col->addWidget(hero);

    // Dials card.
    auto* dials = card();
    _dialsCard = dials;
    auto* dialsLayout = dials->bodyLayout();
    _floorBox = new QWidget;
    auto* floor = new QVBoxLayout(_floorBox);
    floor->setContentsMargins(0, 0, 0, 0);
    auto* floorHeader = new QHBoxLayout;
    floorHeader->addWidget(new ElegantSectionLabel(QStringLiteral("Worth my attention when it's")), 1);
    _floorNumber = new KitLabel({}, KitText::figure, fixedInk(AppTheme::accent));
    floorHeader->addWidget(_floorNumber, 0, Qt::AlignBottom);
    // " / 10" stands on the number's baseline: its box is lifted by the
    // difference of the two texts' depths below their baselines.
    _floorOutOfBox = new QWidget;
    auto* outOf = new QVBoxLayout(_floorOutOfBox);
    outOf->setContentsMargins(0, 0, 0, 0);
    outOf->setSpacing(0);
    outOf->addStretch(1);
    _floorOutOf = new KitLabel(QStringLiteral(" / 10"), KitText::small, ink(&AppTheme::txtSecondary));
    outOf->addWidget(_floorOutOf);
    floorHeader->addWidget(_floorOutOfBox);
    _floorNumber->installEventFilter(this);
    alignFloorOutOf();
    _floorWord = new ElegantToneChip({}, ElegantTone::neutral);
    floorHeader->addWidget(_floorWord);
    floor->addLayout(floorHeader);
    _floorSlider = new rule_parts::StepSlider(1, 10);
    // A drag shows its value and commits on release; keys and the wheel commit at once.
    connect(_floorSlider, &QSlider::sliderMoved, _editor, [this](int value) { _editor->dragFloor(value); });
    connect(_floorSlider, &QSlider::sliderReleased, _editor,
        [this] { _editor->releaseFloor(_floorSlider->value()); });
    connect(_floorSlider, &QSlider::valueChanged, _editor, [this](int value) {
        if (!_floorSlider->isSliderDown() && _floorSlider->signalsBlocked() == false && _editor->state().rule
            && !_editor->state().pendingFloor)
            _editor->releaseFloor(value);
    });
    floor->addWidget(_floorSlider);
    _floorCaption = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    floor->addWidget(_floorCaption);
    dialsLayout->addWidget(_floorBox);
    _dialsDivider = new ElegantDivider;
    dialsLayout->addWidget(_dialsDivider);
    _reachMeBox = new QWidget;
    auto* reach = new QVBoxLayout(_reachMeBox);
    reach->setContentsMargins(0, 0, 0, 0);
    reach->addWidget(new ElegantSectionLabel(QStringLiteral("When I spot this while reading")));
    auto* reachRow = new QHBoxLayout;
    auto* reachTexts = new QVBoxLayout;
    _reachMeTitle = new KitLabel({}, KitText::subtitle);
    _reachMeText = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    reachTexts->addWidget(_reachMeTitle);
    reachTexts->addWidget(_reachMeText);
    reachRow->addLayout(reachTexts, 1);
    _reachMe = new ElegantSwitch;
    connect(_reachMe, &ElegantSwitch::toggled, _editor, &RuleEditor::setAlertsOperator);
    reachRow->addWidget(_reachMe, 0, Qt::AlignTop);
    reach->addLayout(reachRow);
    dialsLayout->addWidget(_reachMeBox);
    col->addWidget(dials);

    // Executions card.
    auto* executions = card();
    executions->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("Seen in action")));
    _executions = new QVBoxLayout;
    executions->bodyLayout()->addLayout(_executions);
    col->addWidget(executions);

    _origin = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    _dates = new KitLabel({}, KitText::captionLight, ink(&AppTheme::txtTertiary));
    col->addWidget(_origin);
    col->addWidget(_dates);
    col->addStretch();

    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* centre = new QWidget;
    auto* centreLayout = new QHBoxLayout(centre);
    centreLayout->addStretch();
    centreLayout->addWidget(column, 100);
    centreLayout->addStretch();
    scroll->setWidget(centre);
    _content = new ComposerClearance(scroll);
    _faces->setContent(_content);

    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    _menu = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("More"));
    connect(_menu, &ElegantIconButton::activated, this, &DecisionDetailPage::openMenu);
    options.actions << _menu.data();
    _scaffold = AppScaffold::fill(this, QStringLiteral("Rule details"), _faces, options);
}

void DecisionDetailPage::render()
{
    const RuleEditorState& s = _editor->state();
    if (_menu)
        _scaffold->setActionShown(_menu, s.rule && s.mayManage);
    _faces->show(s.load, !s.rule);
    if (_faces->phase() != LoadFaces::Phase::content)
        return;
    const Decision& rule = *s.rule;
    renderStatus(rule);
    renderActions(rule);
    renderDials(rule);
    renderExecutions();
    const QDateTime now = _editor->services().now();
    _origin->setText(rule_wording::originLine(rule.origin));
    _dates->setText(rule_wording::addedUpdatedLine(rule, now));
}

void DecisionDetailPage::renderStatus(const Decision& rule)
{
    const RuleEditorState& s = _editor->state();
    _statusChip->setText(rule_wording::statusLabel(rule.status));
    _statusChip->setTone(rule_parts::tone(rule_wording::statusTone(rule.status)));
    _statusButton->setVisible(s.mayManage);
    _statusButton->setText(
        rule.status == DecisionStatus::ACTIVE ? QStringLiteral("Pause") : QStringLiteral("Activate"));
    _statusButton->setIcon(rule.status == DecisionStatus::ACTIVE ? KitIcon::pause : KitIcon::play);
    _statusButton->setLoading(s.toggling);

    _conditionText->setText(rule.condition);
    _conditionEditIcon->setVisible(s.mayManage);
    static_cast<ElegantCard*>(_conditionDisplay)->setTappable(s.mayManage);
    const bool editing = s.editingCondition && s.mayManage;
    if (editing && !_conditionEditorBox->isVisibleTo(this)) {
        _conditionEditor->setText(rule.condition);
        _conditionEditorBox->setVisible(true);
        if (QWidget* field = _conditionEditor->editor())
            field->setFocus();
    }
    _conditionEditorBox->setVisible(editing);
    _conditionDisplay->setVisible(!editing);
    _conditionCancel->setEnabled(!s.savingCondition);
    _conditionSave->setLoading(s.savingCondition);

    _scopeEdit->setVisible(s.mayManage);
    _scopeEdit->setLoading(s.savingScope);
    clearDetailLayout(_scopeChips);
    _scopeChips->addWidget(rule_parts::chipWrap(scope_choice::chipLabels(rule.boundTo)));
}

void DecisionDetailPage::renderActions(const Decision& rule)
{
    const bool manage = _editor->state().mayManage;
    QStringList keyParts { QString::number(manage), rule.boundTo.join(u',') };
    for (const DecisionAction& a : rule.actions)
        keyParts << a.id.value_or(QString()) + a.prose + QString::number(a.requiresApproval.value_or(true));
    const QString key = keyParts.join(u'\x1f');
    if (key == _actionsKey)
        return;
    _actionsKey = key;
    clearDetailLayout(_actions);
    if (scope_tags::decisionOmitsImportanceFloor(rule.boundTo)) {
        _actions->addWidget(new ElegantSectionLabel(QStringLiteral("What I'll do")));
        _actions->addWidget(
            new KitLabel(QStringLiteral("I'll filter it out. Anything matching this is dropped before "
                                        "it reaches you — no summaries, no alerts."),
                KitText::body, ink(&AppTheme::txtSecondary)));
        return;
    }
    auto* header = new QHBoxLayout;
    header->addWidget(new ElegantSectionLabel(QStringLiteral("What I'll do")), 1, Qt::AlignVCenter);
    if (manage && !rule.actions.isEmpty()) {
        auto* add = new CleanButton(QStringLiteral("Add another"), CleanButtonVariant::ghost);
        add->setIcon(KitIcon::plus);
        connect(add, &CleanButton::activated, this, [this] { openActionEditor(std::nullopt); });
        header->addWidget(add);
    }
    _actions->addLayout(header);
    if (rule.actions.isEmpty()) {
        _actions->addWidget(
            new KitLabel(QStringLiteral("Nothing specific to do. I'll factor this into everything I "
                                        "draft where it applies."),
                KitText::body, ink(&AppTheme::txtSecondary)));
        if (manage) {
            auto* add = new PrimaryButton(QStringLiteral("Add an action"));
            connect(add, &PrimaryButton::activated, this, [this] { openActionEditor(std::nullopt); });
            _actions->addWidget(add, 0, Qt::AlignLeft);
        }
        return;
    }
    const QList<DecisionAction> actions = rule.actions;
    for (int i = 0; i < actions.size(); ++i) {
        if (i > 0)
            _actions->addWidget(new ElegantDivider);
        const DecisionAction& action = actions[i];
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->addWidget(new KitLabel(action.prose, KitText::body));
        const bool alone = action.requiresApproval == false;
        texts->addLayout(alone
                ? glyphLine(this, KitIcon::send, QStringLiteral("I'll send it myself when I'm sure"))
                : glyphLine(this, KitIcon::shieldCheck, QStringLiteral("I'll always ask first")));
        row->addLayout(texts, 1);
        if (manage) {
            auto* more = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Edit, reorder, or remove"));
            QPointer<ElegantIconButton> anchor(more);
            connect(more, &ElegantIconButton::activated, this, [this, anchor, actions, i] {
                if (anchor)
                    openActionMenu(anchor, actions, i);
            });
            row->addWidget(more, 0, Qt::AlignTop);
        }
        _actions->addLayout(row);
    }
}

void DecisionDetailPage::alignFloorOutOf()
{
    const int lift = std::max(0,
        static_cast<int>(std::lround(baselineAboveBottom(_floorNumber) - baselineAboveBottom(_floorOutOf))));
    _floorOutOfBox->layout()->setContentsMargins(0, 0, 0, lift);
}

bool DecisionDetailPage::eventFilter(QObject* watched, QEvent* event)
{
    // A zoom or face change resizes the number: its depth moves with it.
    if (watched == _floorNumber && event->type() == QEvent::Resize)
        alignFloorOutOf();
    return QWidget::eventFilter(watched, event);
}

void DecisionDetailPage::renderDials(const Decision& rule)
{
    const RuleEditorState& s = _editor->state();
    const bool floorShows = !scope_tags::decisionOmitsImportanceFloor(rule.boundTo);
    const bool reachShows = scope_tags::decisionAlertSwitchApplies(rule.boundTo);
    _dialsCard->setVisible(floorShows || reachShows);
    _floorBox->setVisible(floorShows);
    _dialsDivider->setVisible(floorShows && reachShows);
    _reachMeBox->setVisible(reachShows);
    const double shown = s.pendingFloor.value_or(rule_wording::clampFloor(rule.relevanceScore));
    const int number = rule_wording::clampFloor(static_cast<int>(std::lround(shown)));
    _floorNumber->setText(QString::number(number));
    _floorWord->setText(rule_wording::floorWord(number));
    _floorCaption->setText(QStringLiteral("Anything scoring below ") + QString::number(number)
        + QStringLiteral(" stays quiet."));
    if (!_floorSlider->isSliderDown()) {
        const QSignalBlocker block(_floorSlider);
        _floorSlider->setValue(number);
    }
    _floorSlider->setEnabled(s.mayManage);
    _reachMeTitle->setText(rule_wording::reachMeTitle(rule.alertsOperator));
    _reachMeText->setText(rule_wording::reachMeExplanation(rule.alertsOperator, !rule.actions.isEmpty()));
    _reachMe->setValue(rule.alertsOperator);
    _reachMe->setEnabled(s.mayManage);
}

void DecisionDetailPage::renderExecutions()
{
    const RuleEditorState& s = _editor->state();
    const QList<DecisionExecution> executions = s.executions.valueOr();
    const bool loading = !s.executions.isLoaded();
    const QString key = loading ? QStringLiteral("loading") : QString::number(executions.size());
    if (key == _executionsKey)
        return;
    _executionsKey = key;
    clearDetailLayout(_executions);
    if (loading) {
        _executions->addWidget(new ElegantRowSkeleton(2, { 1.0, 1.0 }));
        return;
    }
    if (executions.isEmpty()) {
        _executions->addWidget(
            new KitLabel(QStringLiteral("Hasn't come up yet."), KitText::body, ink(&AppTheme::txtSecondary)));
        return;
    }
    const QDateTime now = _editor->services().now();
    for (int i = 0; i < executions.size(); ++i) {
        const DecisionExecution& e = executions[i];
        if (i > 0)
            _executions->addWidget(new ElegantDivider);
        auto* row = new QHBoxLayout;
        row->setSpacing(ZoomScope::px(this, 10));
        row->addWidget(
            new KitIconView(e.type == DecisionExecutionType::draft ? KitIcon::pencil : KitIcon::mail, 16,
                ink(&AppTheme::txtSecondary)),
            0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(new KitLabel(
            e.summary.isEmpty() ? QStringLiteral("Something happened") : e.summary, KitText::body));
        const QString when = rule_wording::executionTime(e.createdAt, now);
        texts->addWidget(new KitLabel(e.status.isEmpty() ? when : e.status + QStringLiteral(" · ") + when,
            KitText::captionLight, ink(&AppTheme::txtSecondary)));
        // The time stays under its summary when the glyph beside them is
        // the taller of the two.
        texts->setSpacing(ZoomScope::px(this, 2));
        texts->addStretch(1);
        row->addLayout(texts, 1);
        _executions->addLayout(row);
    }
}

void DecisionDetailPage::openMenu()
{
    if (!_menu || !_editor->state().rule || !_editor->state().mayManage)
        return;
    QList<ElegantPopupItem<int>> items;
    ElegantPopupItem<int> del { 0, QStringLiteral("Delete"), KitIcon::trash };
    del.destructive = true;
    items << del;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    showElegantPopup<int>(
        _menu, items,
        [editor = QPointer<RuleEditor>(_editor)](const int&) {
            if (editor)
                editor->deleteRule();
        },
        options);
}

namespace {
QCoro::Task<> pickAndSaveScope(
    QPointer<DecisionDetailPage> page, QPointer<RuleEditor> editor, QStringList tags)
{
    DioClient* http = editor->services().http();
    const std::function<QCoro::Task<QList<Subject>>()> subjects = [http]() -> QCoro::Task<QList<Subject>> {
        const SubjectRepository repository(http);
        co_return co_await repository.listSubjects();
    };
    const std::optional<QStringList> next = co_await rule_sheets::pickScope(page, tags, subjects);
    if (!page || !editor || !next)
        co_return;
    editor->saveScope(*next);
}

QCoro::Task<> editAndSaveAction(
    QPointer<DecisionDetailPage> page, QPointer<RuleEditor> editor, std::optional<int> index)
{
    if (!editor->state().rule)
        co_return;
    std::optional<DecisionAction> existing;
    const QList<DecisionAction> actions = editor->state().rule->actions;
    if (index && *index >= 0 && *index < actions.size())
        existing = actions[*index];
    const std::optional<ActionEditorResult> result = co_await rule_sheets::editAction(page, existing);
    if (!page || !editor || !result)
        co_return;
    editor->saveAction(existing, existing ? index : std::nullopt, *result);
}
} // namespace

void DecisionDetailPage::openScopePicker()
{
    if (!_editor->state().rule || !_editor->state().mayManage || _editor->state().savingScope)
        return;
    runDetached(pickAndSaveScope(this, _editor, _editor->state().rule->boundTo));
}

void DecisionDetailPage::openActionEditor(std::optional<int> index)
{
    runDetached(editAndSaveAction(this, _editor, index));
}

void DecisionDetailPage::openActionMenu(QWidget* anchor, const QList<DecisionAction>& actions, int index)
{
    QList<ElegantPopupItem<RowMenu>> items;
    items << ElegantPopupItem<RowMenu> { RowMenu::edit, QStringLiteral("Edit"), KitIcon::pencil };
    if (index > 0)
        items << ElegantPopupItem<RowMenu> { RowMenu::moveUp, QStringLiteral("Move up"), KitIcon::chevronUp };
    if (index < actions.size() - 1)
        items << ElegantPopupItem<RowMenu> { RowMenu::moveDown, QStringLiteral("Move down"),
            KitIcon::chevronDown };
    ElegantPopupItem<RowMenu> remove { RowMenu::remove, QStringLiteral("Remove"), KitIcon::trash };
    remove.destructive = true;
    items << remove;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<DecisionDetailPage> self(this);
    showElegantPopup<RowMenu>(
        anchor, items,
        [self, actions, index](const RowMenu& choice) {
            if (!self)
                return;
            switch (choice) {
            case RowMenu::edit:
                self->openActionEditor(index);
                break;
            case RowMenu::moveUp:
                self->_editor->moveAction(actions, index, index - 1);
                break;
            case RowMenu::moveDown:
                self->_editor->moveAction(actions, index, index + 1);
                break;
            case RowMenu::remove:
                self->_editor->removeAction(actions, index);
                break;
            }
        },
        options);
}
