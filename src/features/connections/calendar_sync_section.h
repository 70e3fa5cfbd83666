#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/calendar_selection_service.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class ElegantSwitch;
class QVBoxLayout;

// The calendar calls; a default-constructed value uses the shared client.
struct CalendarSyncServices {
    std::function<QCoro::Task<QList<SelectableCalendar>>(QString connectionId)> list;
    std::function<QCoro::Task<QList<SelectableCalendar>>(QString connectionId, QStringList selectedIds)>
        setSelection;

    CalendarSyncServices orDefaults() const;
};

struct CalendarSyncState {
    QList<SelectableCalendar> calendars;
    QSet<QString> chosen; // as the leader edits it
    QSet<QString> saved; // as last read from the server
    LoadOnly load; // reading the calendars
    bool applying = false;
    std::optional<QString> saveError; // the last save failed
};

// Which calendars of a calendar connection the assistant keeps up with.
class CalendarSyncViewModel : public StateViewModel<CalendarSyncState> {
    Q_OBJECT
public:
    CalendarSyncViewModel(QString connectionId, CalendarSyncServices services, QObject* parent = nullptr);

    const QString& connectionId() const { return _connectionId; }
    QCoro::Task<> load();
    void reload();
    void setChosen(const QString& vendorCalendarId, bool on);
    void save();
    QCoro::Task<> doSave();

    bool isDirty() const;
    // The sentence shown in place of the calendars: the read's failure, else
    // the last save's; empty when neither failed.
    QString errorText() const;
    // The one note under a calendar's name, or none.
    std::optional<QString> noteFor(const SelectableCalendar& calendar) const;
    // The trouble note is the warning one.
    bool noteIsTrouble(const SelectableCalendar& calendar) const;

private:
    void takeCalendars(const QList<SelectableCalendar>& calendars);

    QString _connectionId;
    CalendarSyncServices _services;
};

// The "Calendars I watch" card of the connection settings page. It keeps its
// own choice, so the page keeps the one widget across its rebuilds.
class CalendarSyncSection : public QWidget {
    Q_OBJECT
public:
    explicit CalendarSyncSection(
        QString connectionId, CalendarSyncServices services = {}, QWidget* parent = nullptr);

    CalendarSyncViewModel* viewModel() const { return _vm; }
    const QString& connectionId() const { return _vm->connectionId(); }
    QList<ElegantSwitch*> switches() const { return _switches; }
    CleanButton* saveButton() const { return _save; }

private:
    void render();

    CalendarSyncViewModel* _vm;
    QWidget* _rows;
    QVBoxLayout* _rowsLayout;
    QList<ElegantSwitch*> _switches;
    CleanButton* _save = nullptr;
};
