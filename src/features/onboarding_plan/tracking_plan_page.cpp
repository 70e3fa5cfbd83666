#include "features/onboarding_plan/tracking_plan_page.h"

#include "base/async.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/tracking_plan_view_model.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_cadence_chip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// One row of a section; a tap flips it unless it is automatic. A row made
// again after its tick changed (`wasTicked` the other state) blends its tint
// from the old look over 150 ms.
class TrackingRowView : public QWidget {
public:
    TrackingRowView(const TrackingRowDraft& row, int position, bool dateRow, std::optional<bool> wasTicked,
        std::function<void()> onToggle, std::function<void(qint64)> onCadence, QWidget* parent = nullptr)
        : QWidget(parent)
        , _tint(new KitAnimation(this, wasTicked.value_or(row.ticked) ? 1.0 : 0.0))
        , _position(position)
        , _onToggle(row.automatic ? std::function<void()>() : std::move(onToggle))
    {
        QObject::connect(_tint, &KitAnimation::valueChanged, this, [this] { update(); });
        if (wasTicked && *wasTicked != row.ticked)
            _tint->animateTo(row.ticked ? 1.0 : 0.0, 150);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(ZoomScope::px(this, 12), ZoomScope::px(this, 16), ZoomScope::px(this, 12),
            ZoomScope::px(this, 16));
        layout->setSpacing(ZoomScope::px(this, 8));
        // A date row's day stands 4 pixels after the tick.
        auto* lead = new QHBoxLayout;
        lead->setSpacing(ZoomScope::px(this, 4));
        layout->addLayout(lead);
        if (row.automatic) {
            lead->addWidget(
                new KitIconView(KitIcon::check, 18, ink(&AppTheme::txtTertiary)), 0, Qt::AlignTop);
        } else {
            auto* check = new PlanCheckBox;
            check->setObjectName(QStringLiteral("tick"));
            check->setState(row.ticked, false);
            QObject::connect(check, &PlanCheckBox::toggled, this, [this] {
                if (_onToggle)
                    _onToggle();
            });
            lead->addWidget(check, 0, Qt::AlignTop);
        }
        if (dateRow) {
            auto* day = new KitLabel(tracking_plan::formatDate(row.date), KitText::small.withWeight(600),
                ink(&AppTheme::txtSecondary));
            day->setObjectName(QStringLiteral("date-day"));
            day->setFixedWidth(ZoomScope::px(this, 96));
            lead->addWidget(day, 0, Qt::AlignTop);
        }
        auto* middle = new QVBoxLayout;
        middle->setSpacing(ZoomScope::px(this, 2));
        const QString caption = row.isDate && row.title ? *row.title : row.source;
        middle->addWidget(new KitLabel(caption, KitText::body.withWeight(600), ink(&AppTheme::txtPrimary)));
        if (!row.why.isEmpty())
            middle->addWidget(new KitLabel(row.why, KitText::small, ink(&AppTheme::txtSecondary)));
        layout->addLayout(middle, 1);
        if (dateRow)
            return;
        if (row.automatic || row.cadenceOptions.isEmpty()) {
            layout->addWidget(
                new KitLabel(row.automatic ? QStringLiteral("automatic") : QStringLiteral("as it happens"),
                    KitText::small, ink(&AppTheme::txtTertiary)),
                0, Qt::AlignTop);
            return;
        }
        QList<PlanCadenceOption> options;
        for (const CadenceChoice& choice : row.cadenceOptions)
            options << PlanCadenceOption { choice.label, choice.value };
        auto* chip = new PlanCadenceChip;
        chip->setCadence(options, row.cadenceMinutes);
        QObject::connect(
            chip, &PlanCadenceChip::chosen, this, [onCadence](qint64 minutes) { onCadence(minutes); });
        layout->addWidget(chip, 0, Qt::AlignTop);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && _onToggle)
            _onToggle();
        QWidget::mouseReleaseEvent(event);
    }
    void paintEvent(QPaintEvent*) override { plan_beat::paintRowTint(this, _position, _tint->value(), 8); }

private:
    KitAnimation* _tint;
    int _position;
    std::function<void()> _onToggle;
};

// A provider to connect: an info-tone chip with an 11-pixel plus before the
// provider's name, in the theme's info colour (the fixed blue is too deep for
// the dark card). A tap, Space or Enter connects it, unless another connect
// is under way.
constexpr ToneChipStyle connectChipStyle = [] {
    ToneChipStyle style;
    style.icon = KitIcon::plus;
    style.colour = ink(&AppTheme::infoClr);
    return style;
}();

QCoro::Task<> pickDay(QPointer<TrackingSectionCard> card, std::optional<QDate> picked)
{
    if (!card)
        co_return;
    const QDate today = QDate::currentDate();
    const QDate first(today.year() - 1, 1, 1);
    const QDate last(today.year() + 5, 1, 1);
    const QDate initial = picked.value_or(today);
    const std::optional<QDate> chosen = co_await showElegantDatePicker(
        card.data(), first, initial, last, {}, QStringLiteral("Pick a date"));
    if (card && chosen)
        card->pickDate(*chosen);
}

// The date form's "Add" (bold) and a section's "N more rows" (semi-bold):
// text actions in the indigo fitted to the theme.
QColor adaptedIndigo(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor(AppTheme::primary));
}

TextActionButtonStyle indigoActionStyle(int weight)
{
    TextActionButtonStyle style = TextActionButtonStyles::standard;
    style.label = style.label.withWeight(weight);
    style.content = ink(&adaptedIndigo);
    return style;
}

// The section and catalogue cards: a standard card with 20 pixels around.
constexpr CardStyle trackingCardStyle { KitInsets::all(20), 6, ElegantElevation::standard };

QString shortDay(QDate date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("d MMM yyyy"));
}

} // namespace

// ---- a section ----

TrackingSectionCard::TrackingSectionCard(TrackingPlanViewModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(trackingCardStyle);
    QVBoxLayout* body = card->bodyLayout();
    body->setSpacing(ZoomScope::px(this, 8));
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(ZoomScope::px(this, 2));
    _title = new KitLabel({}, KitText::title);
    titles->addWidget(_title);
    _line = new KitLabel({}, KitText::small, ink(&AppTheme::txtTertiary));
    titles->addWidget(_line);
    header->addLayout(titles, 1);
    _connect = new QHBoxLayout;
    _connect->setSpacing(ZoomScope::px(this, 6));
    header->addLayout(_connect);
    body->addLayout(header);
    body->addSpacing(ZoomScope::px(this, 8)); // 16 pixels under the header
    _divider = plan_divider::make(0.06);
    body->addWidget(_divider);
    _rows = new QVBoxLayout;
    _rows->setSpacing(ZoomScope::px(this, 4));
    body->addLayout(_rows);
    _more = new TextActionButton({}, nullptr, indigoActionStyle(600));
    _more->setIcon(KitIcon::chevronDown);
    connect(_more, &TextActionButton::activated, this, &TrackingSectionCard::showAll);
    body->addWidget(_more, 0, Qt::AlignLeft);
    _nothing = new KitLabel(QStringLiteral("Nothing here yet — add your own below."), KitText::small,
        ink(&AppTheme::txtTertiary));
    body->addWidget(_nothing);
    body->addSpacing(ZoomScope::px(this, 4)); // 12 pixels above the add controls

    _add = new ElegantTextField(nullptr, plan_beat::addFieldStyle());
    // The plus adds the row as Enter does; the keyboard has Enter, so the
    // glyph is no Tab stop of its own.
    constexpr ElegantIconButtonStyle plusStyle { .size = 20, .glyph = 20 };
    auto* plus = new ElegantIconButton(KitIcon::plus, QString(), nullptr, plusStyle);
    plus->setObjectName(QStringLiteral("add-row"));
    plus->setAccessibleName(QStringLiteral("Add"));
    plus->setFocusPolicy(Qt::NoFocus);
    connect(plus, &ElegantIconButton::activated, this, &TrackingSectionCard::submitAddRow);
    _add->setPrefixWidget(plus);
    connect(_add, &ElegantTextField::submitted, this, &TrackingSectionCard::submitAddRow);
    body->addWidget(_add);

    auto* closed = new TextActionButton(QStringLiteral("Add a date"));
    closed->setObjectName(QStringLiteral("date-open"));
    closed->setIcon(KitIcon::plus);
    connect(closed, &TextActionButton::activated, this, &TrackingSectionCard::openDateForm);
    _dateClosed = closed;
    body->addWidget(_dateClosed, 0, Qt::AlignLeft);
    _dateOpen = new QWidget;
    auto* form = new QVBoxLayout(_dateOpen);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(ZoomScope::px(this, 8));
    auto* formLine = new QHBoxLayout;
    _dateTitle = new ElegantTextField(nullptr, plan_beat::addFieldStyle());
    _dateTitle->setHint(QStringLiteral("What is it?"));
    formLine->addWidget(_dateTitle, 1);
    _dateButton = new TextActionButton(QStringLiteral("Pick a date"));
    _dateButton->setIcon(KitIcon::calendar);
    connect(_dateButton, &TextActionButton::activated, this,
        [this] { runDetached(pickDay(QPointer<TrackingSectionCard>(this), _picked)); });
    formLine->addWidget(_dateButton);
    form->addLayout(formLine);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new TextActionButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("date-cancel"));
    connect(cancel, &TextActionButton::activated, this, [this] {
        const bool focused = formHasFocus();
        _addingDate = false;
        _picked.reset();
        _dateTitle->setText(QString());
        closeDateForm(focused);
    });
    buttons->addWidget(cancel);
    auto* add = new TextActionButton(QStringLiteral("Add"), nullptr, indigoActionStyle(700));
    add->setObjectName(QStringLiteral("date-add"));
    connect(add, &TextActionButton::activated, this, [this] { submitDate(); });
    buttons->addWidget(add);
    buttons->addStretch(1);
    form->addLayout(buttons);
    body->addWidget(_dateOpen);
    outer->addWidget(card);
}

bool TrackingSectionCard::submitAddRow()
{
    if (!_model->addRow(_index, _add->text()))
        return false;
    _add->setText(QString());
    _showAll = true;
    rebuild();
    return true;
}

void TrackingSectionCard::setSection(
    int index, const TrackingSectionDraft& section, const std::optional<QString>& connecting)
{
    _index = index;
    _dates = section.key == u"dates";
    _title->setText(section.title);
    _line->setText(section.line);
    _line->setVisible(!section.line.isEmpty());
    _add->setHint(tracking_plan::addHint(section.key));

    // The connect controls and the rows are made again; the page keeps the
    // keyboard's focus in its place across them. The control that sent the
    // change goes once its event is over.
    KitLayouts::clear(_connect, KitLayouts::Removal::later);
    _connectStates.clear();
    if (section.connectMode && !section.providers.isEmpty()) {
        QPointer<TrackingSectionCard> self(this);
        const auto connectTo = [self](const QString& provider) {
            if (self)
                self->_model->connectProvider(self->_index, provider);
        };
        const bool choice = *section.connectMode == u"choice";
        const int shown = choice ? int(section.providers.size()) : 1;
        for (int i = 0; i < shown; ++i) {
            const TrackingConnectProviderDraft& p = section.providers.at(i);
            const QString place = QStringLiteral("connect-") + p.provider;
            if (p.connected) {
                _connect->addWidget(new ElegantToneChip(choice ? p.displayName : QStringLiteral("Connected"),
                                        ElegantTone::success),
                    0, Qt::AlignTop);
                _connectStates << (choice ? p.displayName : QStringLiteral("Connected"));
            } else if (connecting == p.provider) {
                auto* spinner = new CircularLoader;
                spinner->setObjectName(place);
                spinner->setFocusPolicy(Qt::ClickFocus); // holds the focus, no Tab stop
                spinner->setFixedSize(
                    ZoomScope::px(this, choice ? 12 : 20), ZoomScope::px(this, choice ? 12 : 20));
                _connect->addWidget(spinner, 0, Qt::AlignTop);
                _connectStates << QStringLiteral("busy");
            } else if (choice) {
                const QString provider = p.provider;
                auto* chip
                    = new ElegantToneChip(p.displayName, ElegantTone::info, false, nullptr, connectChipStyle);
                chip->setTappable(!connecting);
                if (!connecting)
                    connect(chip, &ElegantToneChip::activated, chip,
                        [connectTo, provider] { connectTo(provider); });
                chip->setObjectName(place);
                _connect->addWidget(chip, 0, Qt::AlignTop);
                _connectStates << p.displayName;
            } else {
                auto* button = new PrimaryButton(QStringLiteral("Connect"));
                button->setObjectName(place);
                button->setEnabled(!connecting);
                const QString provider = p.provider;
                connect(
                    button, &PrimaryButton::activated, this, [connectTo, provider] { connectTo(provider); });
                _connect->addWidget(button, 0, Qt::AlignTop);
                _connectStates << button->text();
            }
        }
    }

    KitLayouts::clear(_rows, KitLayouts::Removal::later);
    _rowCount = int(section.rows.size());
    QPointer<TrackingSectionCard> self(this);
    QHash<QString, bool> shownTicks;
    for (int i = 0; i < section.rows.size(); ++i) {
        const TrackingRowDraft& draft = section.rows.at(i);
        QString key = draft.rowId;
        if (key.isEmpty())
            key = draft.isDate ? QStringLiteral("date|%1|%2")
                                     .arg(draft.date.value_or(QString()), draft.title.value_or(QString()))
                               : QStringLiteral("source|") + draft.source;
        std::optional<bool> wasTicked;
        if (const auto shown = _shownTicks.constFind(key); shown != _shownTicks.cend())
            wasTicked = *shown;
        shownTicks.insert(key, draft.ticked);
        auto* row = new TrackingRowView(
            draft, i, _dates, wasTicked,
            [self, i] {
                if (self)
                    self->_model->toggleRow(self->_index, i);
            },
            [self, i](qint64 minutes) {
                if (self)
                    self->_model->setCadence(self->_index, i, minutes);
            });
        row->setObjectName(QStringLiteral("tracking-row-") + QString::number(i));
        _rows->addWidget(row);
    }
    _shownTicks = std::move(shownTicks);
    rebuild();
}

void TrackingSectionCard::rebuild()
{
    _rowsShown = _showAll ? _rowCount : std::min(_rowCount, shortList);
    for (int i = 0; i < _rows->count(); ++i) {
        if (QWidget* row = _rows->itemAt(i)->widget())
            row->setVisible(i < _rowsShown);
    }
    _more->setText(moreLink());
    _more->setVisible(!moreLink().isEmpty());
    _divider->setVisible(_rowCount > 0);
    _nothing->setVisible(_rowCount == 0);
    _add->setVisible(!_dates);
    _dateClosed->setVisible(_dates && !_addingDate);
    _dateOpen->setVisible(_dates && _addingDate);
    _dateButton->setText(_picked ? shortDay(*_picked) : QStringLiteral("Pick a date"));
}

QString TrackingSectionCard::moreLink() const
{
    const int hidden = _rowCount - _rowsShown;
    if (hidden <= 0)
        return {};
    return QString::number(hidden) + QStringLiteral(" more row")
        + (hidden == 1 ? QString() : QStringLiteral("s"));
}

void TrackingSectionCard::showAll()
{
    _showAll = true;
    rebuild();
}

void TrackingSectionCard::openDateForm()
{
    _addingDate = true;
    rebuild();
    // The form opens on its title, as the leader will type it first.
    _dateTitle->setFocus(Qt::OtherFocusReason);
}

bool TrackingSectionCard::formHasFocus() const
{
    return _dateOpen->isAncestorOf(QApplication::focusWidget());
}

void TrackingSectionCard::closeDateForm(bool focusBack)
{
    rebuild();
    // The keyboard's place was in the form: it goes back to "Add a date".
    if (focusBack)
        _dateClosed->setFocus(Qt::OtherFocusReason);
}

void TrackingSectionCard::pickDate(QDate date)
{
    _picked = date;
    rebuild();
}

bool TrackingSectionCard::submitDate()
{
    const QString title = _dateTitle->text().trimmed();
    if (title.isEmpty() || !_picked)
        return false;
    const QDate picked = *_picked;
    const bool focused = formHasFocus();
    _addingDate = false;
    _picked.reset();
    _dateTitle->setText(QString());
    _showAll = true;
    _model->addDateRow(_index, title, picked);
    closeDateForm(focused);
    return true;
}

// ---- the page ----

OnboardingTrackingPlanPage::OnboardingTrackingPlanPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingTrackingPlanPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    QPointer<OnboardingTrackingPlanPage> self(this);
    _model = new TrackingPlanViewModel(
        _services,
        [self] {
            if (self)
                self->_services.navigationFor(self).go(plan_beat::walkerRoute, {});
        },
        this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("tracking-plan");
    texts.loadErrorTitle = QStringLiteral("I had trouble loading what I am tracking for you.");
    texts.skeletonHead = { { 28, 320 }, { 16, 420 } };
    const QList<PlanSkeletonBlock> card { { 20, 160 }, {}, {}, {} };
    texts.skeletonCardShapes = { card, card };
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &TrackingPlanViewModel::load);
    connect(_frame, &PlanBeatFrame::commitRequested, _model, &TrackingPlanViewModel::commit);

    QVBoxLayout* body = _frame->body();
    QVBoxLayout* header = plan_beat::pageHeader(this, QStringLiteral("What I am tracking for you"),
        QStringLiteral("Here's what I'll check, how often, and why. Untick anything you "
                       "don't want, add anything I missed — you can change this anytime."));
    _timezone = new KitLabel({}, KitText::small.withSize(13), ink(&AppTheme::txtTertiary));
    header->addWidget(_timezone);
    body->addLayout(header);
    _sectionsLayout = new QVBoxLayout;
    _sectionsLayout->setSpacing(ZoomScope::px(this, 16));
    body->addLayout(_sectionsLayout);

    auto* empty = new ElegantCard(CardStyles::form);
    empty->bodyLayout()->addWidget(
        new KitLabel(QStringLiteral("I don't have anything to track yet. You can still "
                                    "continue — add things to watch anytime from Settings."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    _empty = empty;
    body->addWidget(_empty);

    auto* catalogue = new ElegantCard(trackingCardStyle);
    catalogue->bodyLayout()->setSpacing(ZoomScope::px(this, 4));
    catalogue->bodyLayout()->addWidget(
        new KitLabel(QStringLiteral("What else should I watch?"), KitText::title));
    catalogue->bodyLayout()->addWidget(
        new KitLabel(QStringLiteral("Anything else you already use that is worth keeping an eye on."),
            KitText::small, ink(&AppTheme::txtTertiary)));
    catalogue->bodyLayout()->addSpacing(ZoomScope::px(this, 8)); // 12 pixels above the rows
    _catalogueRows = new QVBoxLayout;
    _catalogueRows->setSpacing(0);
    catalogue->bodyLayout()->addLayout(_catalogueRows);
    _catalogue = catalogue;
    body->addWidget(_catalogue);

    _stillLooking = new ElegantAdvisoryCard(QStringLiteral("Still looking"),
        QStringLiteral(
            "I am still finding the accounts and sources worth watching for you. This takes a minute. I "
            "will fill them in here as soon as they are ready."),
        ElegantTone::info);
    body->addWidget(_stillLooking);

    connect(_model, &TrackingPlanViewModel::changed, this, &OnboardingTrackingPlanPage::render);
    render();
    _model->load();
}

bool OnboardingTrackingPlanPage::showsEmptyCard() const
{
    return !_empty->isHidden();
}

bool OnboardingTrackingPlanPage::showsStillLooking() const
{
    return !_stillLooking->isHidden();
}

void OnboardingTrackingPlanPage::render()
{
    const TrackingPlanState& state = _model->state();
    if (!_frame->showLoad(state.load))
        return;
    _timezone->setText(QStringLiteral("Times shown in ") + state.timezoneLabel + QStringLiteral(" time."));
    _timezone->setVisible(!state.timezoneLabel.isEmpty());

    const QList<TrackingSectionDraft> sections = state.sections.value_or(QList<TrackingSectionDraft>());
    QList<QString> order;
    for (const TrackingSectionDraft& section : sections)
        order << section.key;
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (!order.contains(it.key())) {
            delete it.value();
            it = _cards.erase(it);
        } else {
            ++it;
        }
    }
    // The cards' connect controls, rows and the catalogue's rows are made
    // again: a change made from the keyboard keeps the focus in its place (a
    // tick or a cadence on its row, a connect or a request on the spinner
    // while it runs and on its control again when it failed), taken once for
    // the whole page, as a rebuilt card hands the focus on to the next card.
    // The Tab order is put right first, so the controls after the focused
    // one are those shown after it (a connect chip that became a "Connected"
    // chip hands the focus to the next chip of its section, not to the
    // catalogue made after it).
    if (isAncestorOf(QApplication::focusWidget()))
        _frame->orderTabs();
    // (The focus waiting on the frame, for the first control to show or for
    // the commit, is the frame's to place.)
    const KitLayouts::FocusPlace focus(_frame->focusInColumn() ? this : nullptr);
    for (int i = 0; i < sections.size(); ++i) {
        TrackingSectionCard*& card = _cards[sections.at(i).key];
        if (!card) {
            card = new TrackingSectionCard(_model);
            card->setObjectName(QStringLiteral("tracking-section-") + sections.at(i).key);
        }
        card->setSection(i, sections.at(i), state.connectingProvider);
    }
    if (order != _order) {
        while (QLayoutItem* item = _sectionsLayout->takeAt(0))
            delete item;
        for (const QString& key : order)
            _sectionsLayout->addWidget(_cards.value(key));
        _order = order;
    }
    _empty->setVisible(sections.isEmpty() && state.catalog.isEmpty());
    renderCatalogue(state);
    focus.restore();
    _stillLooking->setVisible(state.warming);

    _frame->setCommitShown(true);
    _frame->setCommitLabel(_model->commitLabel());
    _frame->setCommitBusy(state.submitting());
    _frame->setCommitEnabled(_model->commitEnabled());
}

void OnboardingTrackingPlanPage::renderCatalogue(const TrackingPlanState& state)
{
    KitLayouts::clear(_catalogueRows, KitLayouts::Removal::later);
    _catalogueStates.clear();
    QPointer<OnboardingTrackingPlanPage> self(this);
    for (int i = 0; i < state.catalog.size(); ++i) {
        const TrackingCatalogEntry& entry = state.catalog.at(i);
        const bool fde = entry.mode == u"fde";
        if (i > 0)
            _catalogueRows->addWidget(plan_divider::make(0.04));
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("catalogue-") + entry.key);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, ZoomScope::px(this, 12), 0, ZoomScope::px(this, 12));
        layout->setSpacing(ZoomScope::px(this, 16));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ZoomScope::px(this, 4));
        texts->addWidget(new KitLabel(entry.title, KitText::body.withWeight(700)));
        if (!entry.line.isEmpty())
            texts->addWidget(new KitLabel(entry.line, KitText::small, ink(&AppTheme::txtSecondary)));
        layout->addLayout(texts, 1);
        if (state.requestedCatalogKeys.contains(entry.key)) {
            const QString word = fde ? QStringLiteral("On it") : QStringLiteral("Requested");
            layout->addWidget(new ElegantToneChip(word, ElegantTone::success));
            _catalogueStates << word;
        } else if (state.requestingCatalogKey == entry.key) {
            auto* spinner = new CircularLoader;
            spinner->setObjectName(QStringLiteral("request"));
            spinner->setFocusPolicy(Qt::ClickFocus); // holds the focus, no Tab stop
            spinner->setFixedSize(ZoomScope::px(this, 20), ZoomScope::px(this, 20));
            layout->addWidget(spinner);
            _catalogueStates << QStringLiteral("busy");
        } else {
            auto* button
                = new PrimaryButton(fde ? QStringLiteral("Set this up for me") : QStringLiteral("Connect"));
            button->setObjectName(QStringLiteral("request"));
            button->setEnabled(!state.requestingCatalogKey);
            const QString key = entry.key;
            connect(button, &PrimaryButton::activated, this, [self, key] {
                if (self)
                    self->_model->requestCatalogEntry(key);
            });
            layout->addWidget(button);
            _catalogueStates << button->text();
        }
        _catalogueRows->addWidget(row);
    }
    _catalogue->setVisible(!state.catalog.isEmpty());
}
