#include "ui/kit/overlays/elegant_picker.h"

#include "ui/kit/elegant_month_calendar.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_rule.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const PickerStyle& pickerStyle()
{
    return OverlayStyles::picker;
}

constexpr TextSpec headingSpec { 14, 600, 0.2, 1.4 };

QColor hairline(const QWidget* context)
{
    return AppTheme::withAlpha(AppTheme::bdrNeutral(context), pickerStyle().hairlineAlpha);
}

BoxDecoration pickerDecoration(const QWidget* context)
{
    AppTheme::CardOptions options;
    options.borderRadius = pickerStyle().radius;
    options.shadow = AppTheme::shadowThemedMd(context);
    return AppTheme::cleanCardDecorationThemed(context, options);
}

// The picker's card: heading, hairline and the list, as tall as its content.
class PickerCard : public OverlaySurface {
public:
    PickerCard() { setDecoration(&pickerDecoration); }

    QWidget* heading = nullptr;
    QWidget* rule = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* list = nullptr;

    int cardHeightForWidth(int cardWidth) const override
    {
        int h = heading->heightForWidth(cardWidth);
        if (h < 0)
            h = heading->sizeHint().height();
        h += rule->sizeHint().height();
        QLayout* rows = list->layout();
        h += rows->hasHeightForWidth() ? rows->totalHeightForWidth(cardWidth)
                                       : rows->totalSizeHint().height();
        return h;
    }
};

KitLabel* heading(const QString& text, QWidget* parent)
{
    auto label = new KitLabel(text, headingSpec, ink(&AppTheme::txtPrimary), parent);
    label->setObjectName(QStringLiteral("pickerTitle"));
    return label;
}

QWidget* padded(QWidget* child, int h, int v, QWidget* parent)
{
    auto box = new QWidget(parent);
    auto layout = new QVBoxLayout(box);
    layout->setContentsMargins(h, v, h, v);
    layout->addWidget(child);
    return box;
}

// The card of the date and time pickers.
OverlaySurface* pickerCard(const QString& name)
{
    auto card = new OverlaySurface;
    card->setObjectName(name);
    card->setDecoration(&pickerDecoration);
    return card;
}

// The modal dialog entry that shows a picker's card over a shaded barrier.
DialogEntry* pickerEntry(OverlayHost* host, OverlaySurface* card, DialogFrame frame, const QString& name)
{
    const PickerStyle& s = pickerStyle();
    frame.inset = s.windowInset;
    auto entry = new DialogEntry(host, card, frame);
    entry->setObjectName(name);
    entry->setBarrierColor(AppTheme::shadeF(s.barrierAlpha));
    entry->setCountsAsModal(true);
    return entry;
}

// The row of a picker's footer buttons.
QHBoxLayout* footerRow(QWidget* footer)
{
    const PickerStyle& s = pickerStyle();
    auto row = new QHBoxLayout(footer);
    row->setContentsMargins(s.footerPaddingH, s.footerPaddingV, s.footerPaddingH, s.footerPaddingV);
    row->setSpacing(0);
    return row;
}

// Cancel (dismissing the picker) and the accented Done at the end of `row`;
// returns Done for the caller to connect to its answer.
template<typename T>
TextActionButton* addCancelAndDone(QHBoxLayout* row, QWidget* footer, const OverlayCloser<T>& closer)
{
    auto cancel = new TextActionButton(QStringLiteral("Cancel"), footer, TextActionButtonStyles::standard);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(cancel, &TextActionButton::activated, cancel, [closer] { closer.dismiss(); });
    row->addWidget(cancel);
    row->addSpacing(pickerStyle().footerGap);
    TextActionButtonStyle accent = TextActionButtonStyles::standard;
    accent.content = fixedInk(AppTheme::accent);
    accent.label = accent.label.withWeight(600);
    auto done = new TextActionButton(QStringLiteral("Done"), footer, accent);
    done->setObjectName(QStringLiteral("doneButton"));
    row->addWidget(done);
    return done;
}

} // namespace

// One entry of the list picker.
class PickerRow : public KitWidget {
public:
    PickerRow(const QString& label, bool current, QWidget* parent)
        : KitWidget(parent)
        , _label(label)
        , _current(current)
    {
        setObjectName(QStringLiteral("pickerRow"));
        setClickable(!current);
        setAccessibleName(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    std::function<void()> onChosen;

    QSize sizeHint() const override
    {
        const PickerStyle& s = pickerStyle();
        return QSize(
            px(200), int(std::ceil(KitPaint::lineHeight(this, headingSpec))) + 2 * px(s.rowPaddingV));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PickerStyle& s = pickerStyle();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if ((isHovered() && !_current) || showsFocusRing()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::bgSecondary(this));
            painter.drawRoundedRect(QRectF(rect()), pxf(s.rowRadius), pxf(s.rowRadius));
        }
        const qreal left = px(s.rowPaddingH);
        qreal right = width() - px(s.rowPaddingH);
        if (_current) {
            const qreal check = pxf(s.checkSize);
            KitIcons::paint(painter, QRectF(right - check, (height() - check) / 2.0, check, check),
                KitIcon::check, QColor::fromRgba(AppTheme::checkGreen));
            right -= check + px(8);
        }
        const qreal top = (height() - KitPaint::lineHeight(this, headingSpec)) / 2.0;
        KitPaint::drawText(painter, this, headingSpec, _label, QPointF(left, top),
            std::max(0.0, right - left), AppTheme::txtPrimary(this), 1);
    }

    void clicked() override
    {
        if (!_current && onChosen)
            onChosen();
    }

private:
    QString _label;
    bool _current;
};

namespace overlay_detail {

DialogEntry* createPicker(const QWidget* context, const QString& title, const QStringList& labels,
    const QList<bool>& current, std::function<void(int index)> chosen)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    const PickerStyle& s = pickerStyle();
    auto card = new PickerCard;
    card->heading = padded(heading(title, nullptr), s.titlePaddingH, s.titlePaddingV, card);
    card->rule = new OverlayRule(ink(&hairline), 0.5, 1, card);
    card->list = new QWidget;
    auto list = new QVBoxLayout(card->list);
    list->setContentsMargins(s.listPadding, s.listPadding, s.listPadding, s.listPadding);
    list->setSpacing(s.rowSpacing);
    for (int i = 0; i < labels.size(); ++i) {
        auto row = new PickerRow(labels.at(i), current.value(i), card->list);
        row->onChosen = [chosen, i] { chosen(i); };
        list->addWidget(row);
    }
    card->scroll = new QScrollArea(card);
    // No Tab stop of its own: focus goes to the controls inside.
    card->scroll->setFocusPolicy(Qt::NoFocus);
    card->scroll->setFrameShape(QFrame::NoFrame);
    card->scroll->setWidgetResizable(true);
    card->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    card->scroll->viewport()->setAutoFillBackground(false);
    card->scroll->setWidget(card->list);
    // setWidget() turns the widget's background on; the card shows through.
    card->list->setAutoFillBackground(false);
    card->contentLayout()->addWidget(card->heading);
    card->contentLayout()->addWidget(card->rule);
    card->contentLayout()->addWidget(card->scroll, 1);

    DialogFrame frame;
    frame.maxWidth = s.maxWidth;
    frame.maxHeight = s.maxHeight;
    return pickerEntry(host, card, frame, QStringLiteral("PickerEntry"));
}

} // namespace overlay_detail

QCoro::Task<std::optional<QDate>> showElegantDatePicker(const QWidget* context, QDate firstDate,
    QDate initialDate, QDate lastDate, std::function<void()> onClear, QString helpText)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    const PickerStyle& s = pickerStyle();
    auto card = pickerCard(QStringLiteral("datePickerCard"));
    DialogFrame frame;
    frame.maxWidth = s.dateMaxWidth;
    auto entry = pickerEntry(host, card, frame, QStringLiteral("DatePickerEntry"));
    auto state = std::make_shared<overlay_detail::OverlayState<QDate>>();
    state->bind(entry, state);
    OverlayCloser<QDate> closer(state);

    auto column = card->contentLayout();
    column->addWidget(
        padded(heading(helpText.isEmpty() ? QStringLiteral("Pick a due date") : helpText, nullptr),
            s.titlePaddingH, s.titlePaddingV, card));
    column->addWidget(new OverlayRule(ink(&hairline), 0.5, 1, card));
    const auto bound = [](const QDate& date) -> std::optional<QDateTime> {
        if (!date.isValid())
            return std::nullopt;
        return QDateTime(date, QTime(0, 0));
    };
    ElegantMonthCalendar::Inputs calendarInputs;
    calendarInputs.selectedDate = initialDate.isValid() ? QDateTime(initialDate, QTime(0, 0)) : QDateTime();
    calendarInputs.firstDate = bound(firstDate);
    calendarInputs.lastDate = bound(lastDate);
    auto calendar = new ElegantMonthCalendar(std::move(calendarInputs), card);
    column->addWidget(padded(calendar, 0, s.calendarPadding, card));
    column->addWidget(new OverlayRule(ink(&hairline), 0.5, 1, card));

    auto footer = new QWidget(card);
    auto row = footerRow(footer);
    TextActionButtonStyle quiet = TextActionButtonStyles::standard;
    if (onClear) {
        auto clear = new TextActionButton(QStringLiteral("Clear due date"), footer, quiet);
        clear->setObjectName(QStringLiteral("clearButton"));
        QObject::connect(clear, &TextActionButton::activated, clear, [closer, onClear] {
            onClear();
            closer.dismiss();
        });
        row->addWidget(clear);
    }
    row->addStretch(1);
    auto done = addCancelAndDone(row, footer, closer);
    QPointer<ElegantMonthCalendar> calendarRef(calendar);
    QObject::connect(done, &TextActionButton::activated, done, [closer, calendarRef] {
        if (calendarRef)
            closer.close(calendarRef->selectedDate().date());
    });
    column->addWidget(footer);

    entry->open();
    co_return co_await overlay_detail::awaitResult<QDate>(state);
}

QCoro::Task<std::optional<QTime>> showElegantTimePicker(
    const QWidget* context, QTime initial, QString helpText)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    const PickerStyle& s = pickerStyle();
    auto card = pickerCard(QStringLiteral("timePickerCard"));
    DialogFrame frame;
    frame.maxWidth = 320;
    auto entry = pickerEntry(host, card, frame, QStringLiteral("TimePickerEntry"));
    auto state = std::make_shared<overlay_detail::OverlayState<QTime>>();
    state->bind(entry, state);
    OverlayCloser<QTime> closer(state);

    auto column = card->contentLayout();
    column->addWidget(padded(heading(helpText, nullptr), s.titlePaddingH, s.titlePaddingV, card));
    column->addWidget(new OverlayRule(ink(&hairline), 0.5, 1, card));
    auto edit = new QTimeEdit(initial.isValid() ? initial : QTime(9, 0), card);
    edit->setObjectName(QStringLiteral("timeEdit"));
    edit->setDisplayFormat(QStringLiteral("h:mm AP"));
    edit->setAlignment(Qt::AlignCenter);
    Zoom::setFont(edit, KitPaint::font(edit, TextSpec { 20, 500, 0.2, 1.3 }), 20);
    column->addWidget(padded(edit, s.titlePaddingH, s.titlePaddingV, card));
    column->addWidget(new OverlayRule(ink(&hairline), 0.5, 1, card));

    auto footer = new QWidget(card);
    auto row = footerRow(footer);
    row->addStretch(1);
    auto done = addCancelAndDone(row, footer, closer);
    QPointer<QTimeEdit> editRef(edit);
    QObject::connect(done, &TextActionButton::activated, done, [closer, editRef] {
        if (editRef)
            closer.close(QTime(editRef->time().hour(), editRef->time().minute()));
    });
    column->addWidget(footer);

    entry->open();
    co_return co_await overlay_detail::awaitResult<QTime>(state);
}
