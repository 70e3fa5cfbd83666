#include "features/onboarding_plan/watch_plan_page.h"

#include "base/async.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/watch_plan_view_model.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_cadence_chip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A skeleton section: a 140-pixel title bar, then a full-width bar and two of
// 200 pixels.
QList<PlanSkeletonBlock> skeletonSection()
{
    return { { 40, 140 }, { 40, std::nullopt }, { 40, 200 }, { 40, 200 } };
}

// The time zone strip's "change": the indigo fitted to the theme.
QColor changeAccent(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor(AppTheme::primary));
}

ElegantTextField* makeAddField(const QString& hint, QWidget* parent)
{
    auto* field = new ElegantTextField(parent, plan_beat::addFieldStyle());
    field->setHint(hint);
    field->setPrefixIcon(KitIcon::plus);
    return field;
}

QCoro::Task<> pickTimezone(QPointer<OnboardingWatchPlanPage> page, QPointer<WatchPlanViewModel> model)
{
    if (!page || !model)
        co_return;
    QList<ElegantPickerItem<QString>> items;
    for (const WatchZone& zone : watch_plan::zones())
        items << ElegantPickerItem<QString> { zone.id, zone.label };
    const QString current = model->state().timezone.value_or(QString());
    const QString title = QStringLiteral("Time zone");
    const std::optional<PickerResult<QString>> chosen
        = co_await showElegantPicker<QString>(page.data(), current, items, title);
    if (!chosen || !page || !model)
        co_return;
    model->changeTimezone(chosen->value);
}

} // namespace

// ---- a row ----

WatchRowView::WatchRowView(std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , _onToggle(std::move(onToggle))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(
        ZoomScope::px(this, 8), ZoomScope::px(this, 10), ZoomScope::px(this, 8), ZoomScope::px(this, 10));
    layout->setSpacing(ZoomScope::px(this, 12));
    _check = new PlanCheckBox;
    connect(_check, &PlanCheckBox::toggled, this, [this] {
        if (_onToggle)
            _onToggle();
    });
    layout->addWidget(_check, 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(ZoomScope::px(this, 4));
    _title = new KitLabel({}, KitText::body.withWeight(600), ink(&AppTheme::txtPrimary));
    middle->addWidget(_title);
    _rationale = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    _rationale->setMaxLines(2);
    middle->addWidget(_rationale);
    _identifier = new KitLabel({}, KitText::small.withSize(13), ink(&AppTheme::txtTertiary));
    KitTooltip::setDelay(_identifier, RowEditAffordance::tipDelayMs);
    _identifier->setMaxLines(1);
    middle->addWidget(_identifier);
    _goals = new QWidget;
    _goalsLayout = new KitFlowLayout(_goals, ZoomScope::px(this, 4), ZoomScope::px(this, 4));
    _goalsLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(_goals);
    layout->addLayout(middle, 1);
    _cadence = new PlanCadenceChip;
    layout->addWidget(_cadence, 0, Qt::AlignTop);
    _tint = new KitAnimation(this, 1.0);
}

void WatchRowView::setRow(const WatchRow& row, int position, const QHash<QString, QString>& goalNames)
{
    const qreal tint = row.selected ? 1.0 : 0.0;
    if (!_shown)
        _tint->jumpTo(tint);
    else if (_tint->target() != tint)
        _tint->animateTo(tint, 150);
    _shown = true;
    _position = position;
    _check->setState(row.selected, false);
    _title->setText(row.label.isEmpty() ? row.identifier : row.label);
    _rationale->setText(row.rationale);
    _rationale->setVisible(!row.rationale.isEmpty());
    const bool showIdentifier = !row.label.isEmpty() && row.identifier != row.label;
    _identifier->setText(showIdentifier ? row.identifier : QString());
    _identifier->setToolTip(showIdentifier ? row.identifier : QString());
    _identifier->setVisible(showIdentifier);
    QStringList names;
    for (const QString& id : row.forGoalIds) {
        if (goalNames.contains(id))
            names << goalNames.value(id);
    }
    if (names != _goalNames) {
        while (QLayoutItem* item = _goalsLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString& name : names)
            _goalsLayout->addWidget(new ElegantToneChip(name, ElegantTone::neutral));
        _goalNames = names;
    }
    _goals->setVisible(!names.isEmpty());
    _cadence->setCadence(watch_plan::chipOptions(row.cadenceOptions), row.cadenceMinutes);
    update();
}

QString WatchRowView::title() const
{
    return _title->text();
}

QString WatchRowView::identifierShown() const
{
    return _identifier->isHidden() ? QString() : _identifier->text();
}

QStringList WatchRowView::goalChips() const
{
    return _goalNames;
}

void WatchRowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onToggle)
        _onToggle();
    QWidget::mouseReleaseEvent(event);
}

qreal WatchRowView::tint() const
{
    return _tint->value();
}

void WatchRowView::paintEvent(QPaintEvent*)
{
    plan_beat::paintRowTint(this, _position, _tint->value(), 6);
}

// ---- a section ----

WatchSectionCard::WatchSectionCard(
    int index, WatchPlanViewModel* model, OnboardingRowPatchApi api, QWidget* parent)
    : QWidget(parent)
    , _index(index)
    , _model(model)
    , _api(std::move(api))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(CardStyles::form);
    card->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
    _title = new ElegantSectionLabel(QString());
    card->bodyLayout()->addWidget(_title);
    _rows = new QVBoxLayout;
    _rows->setSpacing(0);
    card->bodyLayout()->addLayout(_rows);
    _add = makeAddField(QString(), this);
    connect(_add, &ElegantTextField::submitted, this, [this](const QString& text) {
        if (_model->addCustomRow(_index, text))
            _add->setText(QString());
    });
    card->bodyLayout()->addWidget(_add);
    outer->addWidget(card);
}

WatchRowView* WatchSectionCard::rowView(int row) const
{
    return row >= 0 && row < _slots.size() ? _slots.at(row).view : nullptr;
}

RowEditAffordance* WatchSectionCard::rowAffordance(int row) const
{
    return row >= 0 && row < _slots.size() ? _slots.at(row).affordance : nullptr;
}

void WatchSectionCard::setSection(const WatchSection& section, const QHash<QString, QString>& goalNames)
{
    _title->setText(section.title);
    // The field draws its own plus glyph: the hint's leading "+ " would be a second one.
    QString hint = watch_plan::addHint(section.kind);
    if (hint.startsWith(QLatin1String("+ ")))
        hint.remove(0, 2);
    _add->setHint(hint);
    while (_slots.size() > section.rows.size()) {
        const Slot slot = _slots.takeLast();
        delete slot.affordance;
        delete slot.divider;
    }
    QPointer<WatchSectionCard> self(this);
    while (_slots.size() < section.rows.size()) {
        const int row = int(_slots.size());
        Slot slot;
        slot.view = new WatchRowView([self, row] {
            if (self)
                self->_model->toggleRow(self->_index, row);
        });
        connect(slot.view->cadenceChip(), &PlanCadenceChip::chosen, this, [self, row](qint64 minutes) {
            if (self)
                self->_model->setCadence(self->_index, row, minutes);
        });
        RowEditAffordance::Options options;
        options.surface = QStringLiteral("watch-row");
        options.api = _api;
        options.onPatched = [self, row](const RowPatchResult& result) {
            if (self)
                self->_model->rowPatched(self->_index, row, result);
        };
        slot.affordance = new RowEditAffordance(slot.view, options, this);
        ElegantDivider* divider = plan_divider::make(0.04, this);
        divider->setInsets({ 0, 0, RowEditAffordance::glyphColumn, 0 }); // as far as the fill
        slot.divider = divider;
        if (row > 0)
            _rows->addWidget(slot.divider);
        else
            slot.divider->hide();
        _rows->addWidget(slot.affordance);
        _slots << slot;
    }
    for (int i = 0; i < section.rows.size(); ++i) {
        const WatchRow& row = section.rows.at(i);
        _slots[i].view->setRow(row, i, goalNames);
        _slots[i].affordance->setRow(row.toRewriteRow());
    }
}

// ---- the page ----

OnboardingWatchPlanPage::OnboardingWatchPlanPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingWatchPlanPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    QPointer<OnboardingWatchPlanPage> self(this);
    _model = new WatchPlanViewModel(_services, plan_beat::returnToWalkerLater(this, _services), this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("watch-plan");
    texts.loadErrorTitle = QStringLiteral("I had trouble loading your watch suggestions.");
    texts.generatingLine
        = QStringLiteral("Still gathering suggestions from my research. This takes a minute.");
    texts.skeletonHead = { { 40, std::nullopt }, { 40, 200 } };
    texts.skeletonCardShapes = { skeletonSection(), skeletonSection() };
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &WatchPlanViewModel::bootstrap);
    connect(_frame, &PlanBeatFrame::commitRequested, _model, &WatchPlanViewModel::commit);

    QVBoxLayout* body = _frame->body();
    _header = new QWidget;
    QVBoxLayout* header = plan_beat::pageHeader(this, QStringLiteral("What I'll watch"),
        QStringLiteral(
            "I found these worth watching. Untick anything you don't want, add anything I missed."));
    header->setContentsMargins(0, 0, 0, 0);
    _header->setLayout(header);
    body->addWidget(_header);

    _timezoneStrip = new QWidget;
    auto* strip = new QHBoxLayout(_timezoneStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(ZoomScope::px(this, 6));
    strip->addWidget(
        new KitIconView(KitIcon::alarmClock, 14, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    _timezoneLabel = new KitLabel({}, KitText::small.withSize(13), ink(&AppTheme::txtTertiary));
    strip->addWidget(_timezoneLabel, 0, Qt::AlignVCenter);
    strip->addWidget(
        new KitLabel(QStringLiteral("·"), KitText::small.withSize(13), ink(&AppTheme::txtTertiary)), 0,
        Qt::AlignVCenter);
    TextActionButtonStyle changeStyle = TextActionButtonStyles::standard;
    changeStyle.padding = KitInsets::symmetric(4, 2);
    changeStyle.label = KitText::small.withSize(13).withWeight(600);
    changeStyle.content = ink(&changeAccent);
    _timezoneChange = new TextActionButton(QStringLiteral("change"), nullptr, changeStyle);
    _timezoneChange->setObjectName(QStringLiteral("timezone-change"));
    connect(_timezoneChange, &TextActionButton::activated, this, &OnboardingWatchPlanPage::changeTimezone);
    strip->addWidget(_timezoneChange, 0, Qt::AlignVCenter);
    CircularLoaderStyle spinnerStyle = CircularLoaderStyles::standard;
    spinnerStyle.size = 12;
    _timezoneSpinner = new CircularLoader(nullptr, spinnerStyle);
    strip->addWidget(_timezoneSpinner, 0, Qt::AlignVCenter);
    strip->addStretch(1);
    body->addWidget(_timezoneStrip);

    _failures = new ElegantAdvisoryCard(QStringLiteral("Note"), QString(), ElegantTone::warning);
    body->addWidget(_failures);

    _warming = new QWidget;
    auto* warming = new QVBoxLayout(_warming);
    warming->setContentsMargins(0, 0, 0, 0);
    warming->setSpacing(ZoomScope::px(this, 12));
    warming->addWidget(new KitLabel(texts.generatingLine, KitText::small, ink(&AppTheme::txtSecondary)));
    for (int i = 0; i < 3; ++i)
        warming->addWidget(plan_beat::skeletonCard(skeletonSection()));
    body->addWidget(_warming);

    _sectionsLayout = new QVBoxLayout;
    _sectionsLayout->setSpacing(ZoomScope::px(this, 16));
    body->addLayout(_sectionsLayout);

    auto* empty = new ElegantCard(CardStyles::form);
    empty->bodyLayout()->setSpacing(ZoomScope::px(this, 10));
    empty->bodyLayout()->addWidget(new KitLabel(QStringLiteral("I did not find anything worth watching yet. "
                                                               "Add anything you want me to keep an eye on."),
        KitText::small, ink(&AppTheme::txtSecondary)));
    auto* emptyLine = new QHBoxLayout;
    emptyLine->setSpacing(ZoomScope::px(this, 8));
    _emptyKindChip = new ElegantToneChip(QString(), ElegantTone::neutral);
    _emptyKindChip->setTappable(true);
    connect(_emptyKindChip, &ElegantToneChip::activated, this, [self] {
        if (!self)
            return;
        QList<ElegantPopupItem<QString>> items;
        for (const WatchKind& kind : watch_plan::kinds()) {
            ElegantPopupItem<QString> item;
            item.value = kind.kind;
            item.label = kind.menuLabel;
            item.icon = KitIcon::search;
            item.selected = kind.kind == self->_model->state().emptyKind;
            items << item;
        }
        ElegantPopupOptions options;
        options.menuWidth = 220;
        QPointer<OnboardingWatchPlanPage> page = self;
        showElegantPopup<QString>(
            self->_emptyKindChip, items,
            [page](const QString& kind) {
                if (page)
                    page->_model->setEmptyKind(kind);
            },
            options);
    });
    emptyLine->addWidget(_emptyKindChip, 0, Qt::AlignVCenter);
    _emptyField = makeAddField(QStringLiteral("add something to watch"), this);
    connect(_emptyField, &ElegantTextField::submitted, this, [this](const QString& text) {
        if (_model->addEmptyEntry(text))
            _emptyField->setText(QString());
    });
    emptyLine->addWidget(_emptyField, 1);
    empty->bodyLayout()->addLayout(emptyLine);
    _emptyCard = empty;
    body->addWidget(_emptyCard);

    auto* automatic = new ElegantCard(CardStyles::form);
    automatic->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
    automatic->bodyLayout()->addWidget(
        new ElegantSectionLabel(QStringLiteral("Watched automatically, nothing to choose")));
    _automaticRows = new QVBoxLayout;
    _automaticRows->setSpacing(ZoomScope::px(this, 6));
    automatic->bodyLayout()->addLayout(_automaticRows);
    _automatic = automatic;
    body->addWidget(_automatic);

    connect(_model, &WatchPlanViewModel::changed, this, &OnboardingWatchPlanPage::render);
    render();
    _model->bootstrap();
}

int OnboardingWatchPlanPage::sectionCount() const
{
    return int(_order.size());
}

WatchSectionCard* OnboardingWatchPlanPage::sectionCard(int section) const
{
    return section >= 0 && section < _order.size() ? _cards.value(_order.at(section)) : nullptr;
}

bool OnboardingWatchPlanPage::showsEmptyCard() const
{
    return !_emptyCard->isHidden();
}

QString OnboardingWatchPlanPage::timezoneLine() const
{
    return _timezoneStrip->isHidden() ? QString() : _timezoneLabel->text();
}

bool OnboardingWatchPlanPage::showsTimezoneSpinner() const
{
    return !_timezoneSpinner->isHidden();
}

bool OnboardingWatchPlanPage::showsHeader() const
{
    return !_header->isHidden() && _frame->view() == PlanBeatFrame::View::body;
}

bool OnboardingWatchPlanPage::showsWarmingBody() const
{
    return !_warming->isHidden() && _frame->view() == PlanBeatFrame::View::body;
}

QString OnboardingWatchPlanPage::failuresNote() const
{
    return _failures->isHidden() ? QString() : _model->failuresNote();
}

QStringList OnboardingWatchPlanPage::automaticRows() const
{
    return _automatic->isHidden() ? QStringList() : _automaticShown;
}

void OnboardingWatchPlanPage::changeTimezone()
{
    runDetached(pickTimezone(QPointer<OnboardingWatchPlanPage>(this), QPointer<WatchPlanViewModel>(_model)));
}

void OnboardingWatchPlanPage::render()
{
    const WatchPlanState& state = _model->state();
    if (!_frame->showLoad(state.load, { .lineWhileLoading = true }))
        return;
    // While the server gathers, the header, the time zone and the failures
    // stand above the warming body; the rows and the commit wait.
    const bool warming = state.warming && !state.confirmed;
    _warming->setVisible(warming);
    // Once confirmed, the confirmed card stands alone.
    _header->setVisible(!state.confirmed);
    _timezoneStrip->setVisible(state.timezone.has_value() && !state.confirmed);
    _timezoneLabel->setText(_model->timezoneLine());
    _timezoneChange->setVisible(!state.savingTimezone);
    _timezoneSpinner->setVisible(state.savingTimezone);

    const QString note = _model->failuresNote();
    if (!note.isEmpty() && note != _failuresShown) {
        auto* replacement = new ElegantAdvisoryCard(QStringLiteral("Note"), note, ElegantTone::warning);
        _frame->body()->replaceWidget(_failures, replacement);
        delete _failures;
        _failures = replacement;
        _failuresShown = note;
    }
    _failures->setVisible(!note.isEmpty() && !state.confirmed);

    // Section cards by key; a card keeps its add field's text while its key
    // stays on the page.
    QList<QString> order;
    for (const WatchSection& section : state.sections)
        order << section.key;
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (!order.contains(it.key())) {
            delete it.value();
            it = _cards.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < state.sections.size(); ++i) {
        const WatchSection& section = state.sections.at(i);
        WatchSectionCard*& card = _cards[section.key];
        if (!card)
            card = new WatchSectionCard(i, _model, _services.rowPatchApi());
        card->setIndex(i);
        card->setSection(section, state.goalNames);
        KitLayouts::setShown(card, !state.confirmed && !warming);
    }
    if (order != _order) {
        while (QLayoutItem* item = _sectionsLayout->takeAt(0))
            delete item;
        for (const QString& key : order)
            _sectionsLayout->addWidget(_cards.value(key));
        _order = order;
    }
    _emptyCard->setVisible(state.sections.isEmpty() && !state.confirmed && !warming);
    _emptyKindChip->setText(watch_plan::menuLabel(state.emptyKind));

    QStringList automatic;
    for (const AutomaticRow& row : state.automatic)
        automatic << row.label;
    if (automatic != _automaticShown) {
        while (QLayoutItem* item = _automaticRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < automatic.size(); ++i) {
            if (i > 0)
                _automaticRows->addWidget(plan_divider::make(0.04));
            auto* line = new QWidget;
            auto* lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            lineLayout->setSpacing(ZoomScope::px(this, 8));
            lineLayout->addWidget(new KitIconView(KitIcon::checkCircle, 14, ink(&AppTheme::txtSecondary)));
            lineLayout->addWidget(
                new KitLabel(automatic.at(i), KitText::small, ink(&AppTheme::txtSecondary)), 1);
            _automaticRows->addWidget(line);
        }
        _automaticShown = automatic;
    }
    _automatic->setVisible(!automatic.isEmpty() && !state.confirmed && !warming);

    _frame->setDone(_model->doneLine());
    _frame->setCommitShown(!state.confirmed && !warming);
    _frame->setCommitLabel(_model->commitLabel());
    _frame->setCommitBusy(state.committing);
    _frame->setCommitEnabled(_model->tickedCount() > 0 && !state.committing);
    _frame->setCommitError(state.commitError);
}
