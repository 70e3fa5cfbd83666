#include "features/connections/calendar_sync_section.h"

#include "base/async.h"
#include "net/dio_client.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

CalendarSyncServices CalendarSyncServices::orDefaults() const
{
    CalendarSyncServices out = *this;
    if (!out.list)
        out.list = [](QString id) { return CalendarSelectionService(&DioClient::instance()).list(id); };
    if (!out.setSelection)
        out.setSelection = [](QString id, QStringList ids) {
            return CalendarSelectionService(&DioClient::instance()).setSelection(id, ids);
        };
    return out;
}

CalendarSyncViewModel::CalendarSyncViewModel(
    QString connectionId, CalendarSyncServices services, QObject* parent)
    : StateViewModel(parent)
    , _connectionId(std::move(connectionId))
    , _services(std::move(services))
{ }

void CalendarSyncViewModel::takeCalendars(const QList<SelectableCalendar>& calendars)
{
    _state.calendars = calendars;
    _state.saved.clear();
    for (const SelectableCalendar& calendar : calendars)
        if (calendar.selected)
            _state.saved.insert(calendar.vendorCalendarId);
    _state.chosen = _state.saved;
}

QCoro::Task<> CalendarSyncViewModel::load()
{
    QPointer<CalendarSyncViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _state.saveError.reset();
    Q_EMIT changed();
    const auto list = _services.list;
    const QString id = _connectionId;
    std::optional<QList<SelectableCalendar>> calendars;
    try {
        calendars = co_await list(id);
    } catch (...) { }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (calendars) {
        takeCalendars(*calendars);
        _state.load.set({});
    } else {
        _state.load.fail(QStringLiteral("I couldn't read the calendars on this account just now."));
    }
    Q_EMIT changed();
}

void CalendarSyncViewModel::reload()
{
    runDetached(load());
}

void CalendarSyncViewModel::setChosen(const QString& vendorCalendarId, bool on)
{
    if (_state.applying)
        return;
    if (on)
        _state.chosen.insert(vendorCalendarId);
    else
        _state.chosen.remove(vendorCalendarId);
    Q_EMIT changed();
}

void CalendarSyncViewModel::save()
{
    runDetached(doSave());
}

QCoro::Task<> CalendarSyncViewModel::doSave()
{
    if (_state.applying)
        co_return;
    QPointer<CalendarSyncViewModel> self(this);
    _state.applying = true;
    Q_EMIT changed();
    const auto set = _services.setSelection;
    const QString id = _connectionId;
    QStringList ids(_state.chosen.begin(), _state.chosen.end());
    ids.sort();
    std::optional<QList<SelectableCalendar>> calendars;
    try {
        calendars = co_await set(id, ids);
    } catch (...) { }
    if (!self)
        co_return;
    _state.applying = false;
    if (calendars)
        takeCalendars(*calendars);
    else
        _state.saveError = QStringLiteral("I couldn't update which calendars I watch. Please try again.");
    Q_EMIT changed();
}

bool CalendarSyncViewModel::isDirty() const
{
    return _state.chosen != _state.saved;
}

QString CalendarSyncViewModel::errorText() const
{
    if (_state.load.hasFailed())
        return _state.load.error();
    return _state.saveError.value_or(QString());
}

bool CalendarSyncViewModel::noteIsTrouble(const SelectableCalendar& calendar) const
{
    return _state.chosen.contains(calendar.vendorCalendarId) && calendar.selected && !calendar.isHealthy();
}

std::optional<QString> CalendarSyncViewModel::noteFor(const SelectableCalendar& calendar) const
{
    if (noteIsTrouble(calendar))
        return QStringLiteral("I'm having trouble keeping up with this one");
    if (calendar.isPrimary)
        return QStringLiteral("Your main calendar");
    if (!calendar.canEdit)
        return QStringLiteral("You can read this one but not change it");
    return std::nullopt;
}

CalendarSyncSection::CalendarSyncSection(QString connectionId, CalendarSyncServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new CalendarSyncViewModel(std::move(connectionId), services.orDefaults(), this))
{
    setObjectName(QStringLiteral("settings-calendar-sync"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(CardStyles::standard, this);
    card->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("Calendars I watch"), card));
    card->bodyLayout()->addWidget(
        new KitLabel(QStringLiteral("Pick the calendars you want me to keep up with. "
                                    "Anything you leave off stays private to your "
                                    "calendar account."),
            KitText::small, ink(&AppTheme::txtSecondary), card));
    _rows = new QWidget(card);
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_rows, _rowsLayout, 10);
    card->bodyLayout()->addWidget(_rows);
    outer->addWidget(card);
    connect(_vm, &CalendarSyncViewModel::changed, this, &CalendarSyncSection::render);
    render();
    _vm->reload();
}

void CalendarSyncSection::render()
{
    const CalendarSyncState& s = _vm->state();
    _switches.clear();
    _save = nullptr;
    while (QLayoutItem* item = _rowsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    QPointer<CalendarSyncViewModel> model(_vm);
    if (!s.load.isSettled()) {
        for (int i = 0; i < 3; ++i) {
            auto* row = new QWidget(_rows);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(row, line, 12);
            line->addWidget(new ShimmerLoader(14, row), 1);
            auto* pill = new ShimmerLoader(22, row);
            pill->setBlockWidth(40);
            pill->setBorderRadius(11);
            line->addWidget(pill);
            _rowsLayout->addWidget(row);
        }
        return;
    }
    if (const QString error = _vm->errorText(); !error.isEmpty()) {
        _rowsLayout->addWidget(new KitLabel(error, KitText::small, ink(&AppTheme::txtPrimary), _rows));
        auto* retry = new TextActionButton(QStringLiteral("Try again"), _rows);
        connect(retry, &TextActionButton::activated, this, [model] {
            if (model)
                model->reload();
        });
        _rowsLayout->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    if (s.calendars.isEmpty()) {
        _rowsLayout->addWidget(new KitLabel(QStringLiteral("This account has no calendars I can see."),
            KitText::small, ink(&AppTheme::txtSecondary), _rows));
        return;
    }
    for (const SelectableCalendar& calendar : s.calendars) {
        auto* row = new QWidget(_rows);
        row->setObjectName(QStringLiteral("calendar-") + calendar.vendorCalendarId);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(row, line, 12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new KitLabel(calendar.displayName, KitText::body, ink(&AppTheme::txtPrimary), row);
        name->setMaxLines(1);
        texts->addWidget(name);
        if (const std::optional<QString> note = _vm->noteFor(calendar))
            texts->addWidget(new KitLabel(*note, KitText::small,
                _vm->noteIsTrouble(calendar) ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary),
                row));
        line->addLayout(texts, 1);
        auto* toggle = new ElegantSwitch(s.chosen.contains(calendar.vendorCalendarId), QString(), row);
        toggle->setEnabled(!s.applying);
        const QString id = calendar.vendorCalendarId;
        connect(toggle, &ElegantSwitch::toggled, this, [model, id](bool on) {
            if (model)
                model->setChosen(id, on);
        });
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        _switches.append(toggle);
        _rowsLayout->addWidget(row);
    }
    if (_vm->isDirty()) {
        auto* bar = new QWidget(_rows);
        auto* line = new QHBoxLayout(bar);
        line->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(bar, line, 12);
        _save = new CleanButton(s.applying ? QStringLiteral("Setting up…") : QStringLiteral("Save calendars"),
            CleanButtonVariant::primary, bar);
        _save->setObjectName(QStringLiteral("calendar-save"));
        _save->setEnabled(!s.applying);
        connect(_save, &CleanButton::activated, this, [model] {
            if (model)
                model->save();
        });
        line->addWidget(_save);
        if (s.applying)
            line->addWidget(
                new KitLabel(
                    QStringLiteral("Turning a calendar on takes a moment — I fetch what is already on it."),
                    KitText::small, ink(&AppTheme::txtSecondary), bar),
                1);
        else
            line->addStretch(1);
        _rowsLayout->addWidget(bar);
    }
}
