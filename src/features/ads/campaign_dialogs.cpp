#include "features/ads/campaign_dialogs.h"

#include "base/async.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_surface.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/rounded_box.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb dialogRed = AppTheme::criticalRed;
// The dialogs' distance from the window's edges.
constexpr int dialogInset = 24;

QWidget* row(QWidget* parent, int spacing)
{
    auto w = new QWidget(parent);
    auto l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(w, l, spacing);
    return w;
}

// A caption or sign beside a field or picker button: on the control's text
// line, not at the top of the row.
void addBeside(QWidget* r, QWidget* label)
{
    static_cast<QHBoxLayout*>(r->layout())->addWidget(label, 0, Qt::AlignVCenter);
}

// One weekday of a window: its letter, bold in the accent colour with an
// accent border when chosen, grey otherwise.
class DayChip : public QWidget {
public:
    DayChip(QString letter, QString name, bool on, std::function<void()> toggle, QWidget* parent)
        : QWidget(parent)
        , _letter(std::move(letter))
        , _on(on)
        , _toggle(std::move(toggle))
    {
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(ZoomScope::px(this, 32), ZoomScope::px(this, 32));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(_on ? QPen(accent, 1) : Qt::NoPen);
        p.setBrush(AppTheme::bgSecondary(this));
        p.drawRoundedRect(box, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
        QFont font = KitPaint::font(this, TextSpec { 13, _on ? 700 : 500, 0.2, 1.2 });
        p.setFont(font);
        p.setPen(_on ? accent : QColor::fromRgba(AppTheme::neutralInk));
        p.drawText(rect(), Qt::AlignCenter, _letter);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (_toggle)
            _toggle();
    }

private:
    QString _letter;
    bool _on;
    std::function<void()> _toggle;
};

// The box of a date field: the secondary surface behind its button and,
// once a date is set, its clear mark at the end.
class DateBox : public QWidget {
public:
    explicit DateBox(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        auto l = new QHBoxLayout(this);
        Zoom::setMargins(this, l, 0, 0, 4, 0);
        Zoom::setSpacing(this, l, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        KitPaint::drawRoundedBox(p, QRectF(rect()), ZoomScope::px(this, 8), AppTheme::bgSecondary(this));
    }
};

// A scroll area as tall as its content, unless capped by its maximum height.
class FieldsScroll : public QScrollArea {
public:
    explicit FieldsScroll(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }

    // The content's full height at the width it is given.
    int contentHeight() const
    {
        const QWidget* content = widget();
        if (!content)
            return 0;
        const int w = std::max(0, viewport()->width());
        return content->hasHeightForWidth() && w > 0 ? content->heightForWidth(w)
                                                     : content->sizeHint().height();
    }

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        const int w = content ? content->sizeHint().width() : 0;
        return { w, contentHeight() };
    }
    QSize minimumSizeHint() const override
    {
        return { 0, std::min(contentHeight(), ZoomScope::px(this, 120)) };
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        const int before = contentHeight();
        QScrollArea::resizeEvent(event);
        // A new width can wrap the content to another height.
        if (contentHeight() != before)
            updateGeometry();
    }
};

QString timeText(const QTime& time)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("h:mm AP"));
}

} // namespace

CampaignDialogCard::CampaignDialogCard(CampaignDialogViewModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    _model->setParent(this);
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    CardStyle style = CardStyles::lifted;
    style.padding = KitInsets::all(20);
    auto card = new ElegantCard(style, this);
    outer->addWidget(card);
    QVBoxLayout* column = card->bodyLayout();
    Zoom::setSpacing(card, column, 8);
    auto title = new KitLabel(_model->title(), KitText::title, ink(&AppTheme::txtPrimary), card);
    column->addWidget(title);
    auto subtitle = new KitLabel(_model->subtitle(), KitText::small, ink(&AppTheme::txtSecondary), card);
    subtitle->setMaxLines(0);
    column->addWidget(subtitle);
    Zoom::addSpacing(card, column, 8);
    if (_model->kind() == CampaignDialogViewModel::Kind::budget)
        buildBudget(column);
    _fields = new QWidget;
    new QVBoxLayout(_fields);
    _fields->layout()->setContentsMargins(0, 0, 0, 0);
    // The fields scroll when the card would be taller than the window
    // leaves it (eight time windows on a short window); the title, the
    // error and the buttons stay in view.
    auto scroll = new FieldsScroll(card);
    scroll->setWidget(_fields);
    // setWidget() turns the fields' background on: filled in the window's
    // colour they would count as opaque, and under the dialog's transition
    // effect nothing would paint where they are. The card shows through.
    _fields->setAutoFillBackground(false);
    _fields->installEventFilter(this);
    _card = card;
    _scroll = scroll;
    column->addWidget(_scroll);
    _error = new KitLabel(QString(), KitText::small, fixedInk(dialogRed), card);
    _error->setMaxLines(0);
    column->addWidget(_error);

    auto buttons = row(card, 8);
    static_cast<QHBoxLayout*>(buttons->layout())->addStretch();
    _cancel = new TextActionButton(
        _model->explainsOnly() ? QStringLiteral("Close") : QStringLiteral("Cancel"), buttons);
    connect(_cancel, &TextActionButton::activated, _model, &CampaignDialogViewModel::closeRequested);
    buttons->layout()->addWidget(_cancel);
    if (!_model->explainsOnly()) {
        _save = new PrimaryButton(QStringLiteral("Save"), buttons);
        connect(_save, &PrimaryButton::activated, _model, [this] { runDetached(_model->save()); });
        buttons->layout()->addWidget(_save);
    }
    column->addWidget(buttons);
    connect(_model, &ViewModel::changed, this, &CampaignDialogCard::render);
    render();
}

void CampaignDialogCard::fitFields()
{
    _fitQueued = false;
    const QWidget* top = window();
    if (!_scroll || !_card || !top || top == this)
        return;
    auto* scroll = static_cast<FieldsScroll*>(_scroll);
    // The fields may have changed under the scroll area: the layouts ask
    // it again.
    scroll->updateGeometry();
    const int room = top->height() - 2 * dialogInset;
    const int w = _card->width() > 0 ? _card->width() : _card->sizeHint().width();
    // What the card needs besides its fields, with the fields counted as the
    // layout counts them now (their content, or the cap they have).
    const int content = scroll->contentHeight();
    const int others = _card->heightForWidth(w) - std::min(content, scroll->maximumHeight());
    const int cap = others + content <= room ? QWIDGETSIZE_MAX
                                             : std::max(scroll->minimumSizeHint().height(), room - others);
    if (cap == scroll->maximumHeight())
        return;
    scroll->setMaximumHeight(cap);
    scroll->updateGeometry();
}

void CampaignDialogCard::scheduleFit()
{
    if (_fitQueued)
        return;
    _fitQueued = true;
    QMetaObject::invokeMethod(this, &CampaignDialogCard::fitFields, Qt::QueuedConnection);
}

bool CampaignDialogCard::eventFilter(QObject* watched, QEvent* event)
{
    // The window resized, or the fields laid out again (a window added, its
    // card shown).
    if ((watched == _watchedWindow && event->type() == QEvent::Resize)
        || (watched == _fields && event->type() == QEvent::LayoutRequest))
        scheduleFit();
    return QWidget::eventFilter(watched, event);
}

void CampaignDialogCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (window() != this && window() != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = window();
        _watchedWindow->installEventFilter(this);
    }
    scheduleFit();
}

void CampaignDialogCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleFit();
}

void CampaignDialogCard::buildBudget(QVBoxLayout* column)
{
    column->addWidget(
        new KitLabel(QStringLiteral("Amount"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    auto amountRow = row(nullptr, 8);
    auto prefix = new KitLabel(_model->currencyHint(), KitText::subtitle, ink(&AppTheme::txtSecondary));
    addBeside(amountRow, prefix);
    auto field = new ElegantTextField;
    field->setHint(QStringLiteral("0"));
    field->setAutofocus(true);
    field->setFormatter([](const QString& text) {
        QString kept;
        for (QChar c : text) {
            if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.'))
                kept += c;
        }
        return kept;
    });
    connect(field, &ElegantTextField::textChanged, _model, &CampaignDialogViewModel::setAmount);
    connect(field, &ElegantTextField::submitted, _model, [this] { runDetached(_model->save()); });
    amountRow->layout()->addWidget(field);
    static_cast<QHBoxLayout*>(amountRow->layout())->setStretch(1, 1);
    _amountField = field;
    column->addWidget(amountRow);
    Zoom::addSpacing(this, column, 8);
    column->addWidget(
        new KitLabel(QStringLiteral("Cadence"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    auto cadence = new ElegantSegmentedControl({ { QStringLiteral("DAILY"), QStringLiteral("Daily") },
        { QStringLiteral("LIFETIME"), QStringLiteral("Lifetime cap") } });
    connect(cadence, &ElegantSegmentedControl::valueChosen, _model,
        [this](const QVariant& value) { _model->setBudgetType(value.toString()); });
    _cadence = cadence;
    column->addWidget(cadence);
}

void CampaignDialogCard::render()
{
    const CampaignDialogState& state = _model->state();
    _error->setText(state.error.value_or(QString()));
    _error->setVisible(state.error.has_value());
    if (_save) {
        // While saving a ring turns in place of the label, the button as
        // wide as it was.
        if (state.saving() && !_save->isBusy())
            _save->setMinimumWidth(std::max(_save->width(), _save->sizeHint().width()));
        _save->setEnabled(!state.saving());
        _save->setBusy(state.saving());
        _save->setText(state.saving() ? QString() : QStringLiteral("Save"));
    }
    // A save under way is left only by a tap outside the card.
    _cancel->setEnabled(!state.saving());
    if (_amountField) {
        auto field = static_cast<ElegantTextField*>(_amountField);
        field->setEnabled(!state.saving());
        field->setErrorText(state.error.value_or(QString()));
        _error->hide();
        static_cast<ElegantSegmentedControl*>(_cadence)->setSelectedValue(state.budgetType);
        _cadence->setEnabled(!state.saving());
    }
    const bool fieldsChanged = !_built || state.start != _shown.start || state.end != _shown.end
        || state.windows != _shown.windows || state.saving() != _shown.saving();
    _shown = state;
    if (fieldsChanged) {
        renderFields();
        scheduleFit();
    }
    _built = true;
}

void CampaignDialogCard::renderFields()
{
    QLayout* layout = _fields->layout();
    KitLayouts::clear(layout, KitLayouts::Removal::later);
    const CampaignDialogState& state = _model->state();
    const QPointer<CampaignDialogViewModel> model(_model);
    const QPointer<CampaignDialogCard> self(this);
    if (_model->kind() == CampaignDialogViewModel::Kind::schedule) {
        const auto dateRow = [&](const QString& label, const std::optional<QDate>& date, bool start) {
            auto r = row(_fields, 8);
            auto name = new KitLabel(label, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
            name->setFixedWidth(ZoomScope::px(this, 64));
            addBeside(r, name);
            auto frame = new DateBox;
            // Grey while no date is set, the date itself in the text colour.
            TextActionButtonStyle look;
            look.padding = KitInsets::symmetric(12, 10);
            look.radius = 8;
            look.content = date ? ink(&AppTheme::txtPrimary) : fixedInk(AppTheme::neutralInk);
            auto box = new TextActionButton(
                date ? CampaignDialogViewModel::formatDay(*date) : QStringLiteral("Pick a date"), nullptr,
                look);
            box->setIcon(KitIcon::calendar);
            box->setEnabled(!state.saving());
            // The whole box takes the tap, not only its text.
            box->setSizePolicy(QSizePolicy::Expanding, box->sizePolicy().verticalPolicy());
            frame->layout()->addWidget(box);
            connect(box, &TextActionButton::activated, this, [self, model, start] {
                if (!self || !model)
                    return;
                runDetached([](QPointer<CampaignDialogCard> card, QPointer<CampaignDialogViewModel> vm,
                                bool isStart) -> QCoro::Task<> {
                    const CampaignDialogViewModel::PickerRange range
                        = isStart ? vm->startPicker() : vm->endPicker();
                    const std::optional<QDate> picked = co_await showElegantDatePicker(
                        card, range.first, range.initial, range.last, {}, range.help);
                    if (!vm || !picked)
                        co_return;
                    if (isStart)
                        vm->pickStart(*picked);
                    else
                        vm->pickEnd(*picked);
                }(self, model, start));
            });
            if (date && !state.saving()) {
                auto clear = new ElegantIconButton(KitIcon::close, QStringLiteral("Clear"));
                ElegantIconButtonStyle small = clear->buttonStyle();
                small.size = 28;
                small.glyph = 14;
                clear->setButtonStyle(small);
                clear->setActiveColour(QColor::fromRgba(AppTheme::neutralInk));
                clear->setActive(true);
                connect(clear, &ElegantIconButton::activated, this, [model, start] {
                    if (model)
                        start ? model->clearStart() : model->clearEnd();
                });
                frame->layout()->addWidget(clear);
                static_cast<QHBoxLayout*>(frame->layout())->setAlignment(clear, Qt::AlignVCenter);
            }
            static_cast<QHBoxLayout*>(r->layout())->addWidget(frame, 1);
            layout->addWidget(r);
        };
        // The end box sits 12 pixels below the start box.
        Zoom::setSpacing(_fields, layout, 12);
        dateRow(QStringLiteral("Starts"), state.start, true);
        dateRow(QStringLiteral("Ends"), state.end, false);
        return;
    }
    if (_model->kind() != CampaignDialogViewModel::Kind::dayparting || _model->explainsOnly())
        return;
    static const QStringList letters { "S", "M", "T", "W", "T", "F", "S" };
    static const QStringList names { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    for (int i = 0; i < state.windows.size(); ++i) {
        const DaypartWindow& window = state.windows[i];
        CardStyle style = CardStyles::standard;
        style.padding = KitInsets::all(12);
        auto card = new ElegantCard(style, _fields);
        auto header = row(card, 8);
        header->layout()->addWidget(new KitLabel(QStringLiteral("Window ") + QString::number(i + 1),
            KitText::captionSemiBold, ink(&AppTheme::txtPrimary)));
        static_cast<QHBoxLayout*>(header->layout())->addStretch();
        if (_model->canRemoveWindow()) {
            auto remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"));
            connect(remove, &ElegantIconButton::activated, this, [model, i] {
                if (model)
                    model->removeWindow(i);
            });
            header->layout()->addWidget(remove);
        }
        card->bodyLayout()->addWidget(header);
        auto days = row(card, 6);
        for (int d = 0; d < 7; ++d) {
            days->layout()->addWidget(new DayChip(
                letters[d], names[d], window.days.contains(d),
                [model, i, d] {
                    if (model)
                        model->toggleDay(i, d);
                },
                days));
        }
        static_cast<QHBoxLayout*>(days->layout())->addStretch();
        card->bodyLayout()->addWidget(days);
        auto times = row(card, 8);
        for (const bool start : { true, false }) {
            addBeside(times,
                new KitLabel(start ? QStringLiteral("From") : QStringLiteral("To"), KitText::captionSemiBold,
                    ink(&AppTheme::txtSecondary)));
            auto box = new TextActionButton(timeText(start ? window.start : window.end));
            box->setIcon(KitIcon::clock);
            box->setEnabled(!state.saving());
            const QTime current = start ? window.start : window.end;
            connect(box, &TextActionButton::activated, this, [self, model, i, start, current] {
                runDetached([](QPointer<CampaignDialogCard> card, QPointer<CampaignDialogViewModel> vm,
                                int index, bool isStart, QTime value) -> QCoro::Task<> {
                    if (!card || !vm)
                        co_return;
                    const QString help
                        = isStart ? QStringLiteral("Window start") : QStringLiteral("Window end");
                    const std::optional<QTime> picked = co_await showElegantTimePicker(card, value, help);
                    if (!vm || !picked)
                        co_return;
                    if (isStart)
                        vm->setWindowStart(index, *picked);
                    else
                        vm->setWindowEnd(index, *picked);
                }(self, model, i, start, current));
            });
            times->layout()->addWidget(box);
        }
        static_cast<QHBoxLayout*>(times->layout())->addStretch();
        card->bodyLayout()->addWidget(times);
        layout->addWidget(card);
        static_cast<QVBoxLayout*>(layout)->addSpacing(ZoomScope::px(this, 12));
    }
    if (state.windows.size() < CampaignDialogViewModel::maxWindows) {
        TextActionButtonStyle accent = TextActionButtonStyles::standard;
        accent.content = fixedInk(AppTheme::accent);
        auto add = new TextActionButton(QStringLiteral("Add another window"), _fields, accent);
        add->setIcon(KitIcon::plus);
        add->setEnabled(!state.saving());
        connect(add, &TextActionButton::activated, _model, &CampaignDialogViewModel::addWindow);
        auto addRow = row(_fields, 0);
        addRow->layout()->addWidget(add);
        static_cast<QHBoxLayout*>(addRow->layout())->addStretch();
        layout->addWidget(addRow);
    }
}

QCoro::Task<> showCampaignDialog(
    const QWidget* context, int kind, AdCampaignMetrics campaign, AdsServices services)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return;
    const auto dialogKind = kind == 0 ? CampaignDialogViewModel::Kind::budget
        : kind == 1                   ? CampaignDialogViewModel::Kind::schedule
                                      : CampaignDialogViewModel::Kind::dayparting;
    auto surface = new OverlaySurface;
    surface->setPaintsDecoration(false);
    surface->setDecoration([](const QWidget*) { return BoxDecoration {}; });
    DialogFrame frame;
    frame.maxWidth = dialogKind == CampaignDialogViewModel::Kind::budget ? 420
        : dialogKind == CampaignDialogViewModel::Kind::schedule          ? 460
                                                                         : 520;
    frame.inset = 24;
    auto entry = overlay_detail::createDialog(host, surface, frame, true, true);
    auto state = std::make_shared<overlay_detail::OverlayState<bool>>();
    state->bind(entry, state);
    OverlayCloser<bool> closer(state);
    auto model = new CampaignDialogViewModel(dialogKind, std::move(campaign), services);
    model->setPresenter(services.presenter.orKitOver(context));
    auto card = new CampaignDialogCard(model, surface);
    QObject::connect(model, &CampaignDialogViewModel::closeRequested, card, [closer] { closer.dismiss(); });
    surface->contentLayout()->addWidget(card);
    entry->open();
    co_await overlay_detail::awaitResult<bool>(state);
}
