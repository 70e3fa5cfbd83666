#pragma once

#include "base/after_frame.h"

#include "features/calendar/calendar_services.h"
#include "features/calendar/calendar_view_model.h"
#include "shell/screen_context_registrar.h"

#include <QPointer>
#include <QWidget>

class ElegantCalendarWidget;
class LoadFaces;
class QScrollArea;
class QVBoxLayout;

// "/calendar": the month calendar with the tracked events and the chosen
// day's events below it.
class CalendarPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit CalendarPage(CalendarServices services = {}, QWidget* parent = nullptr);

    CalendarViewModel* viewModel() const { return _viewModel; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;

private:
    void scheduleRender();
    void render();
    void renderDay();

    CalendarViewModel* _viewModel;
    LoadFaces* _faces;
    QScrollArea* _area;
    // The month and the day's events, built once the first load is in.
    QPointer<ElegantCalendarWidget> _calendar;
    QPointer<QVBoxLayout> _dayHost;
    TurnCoalescer _render { this, [this] { render(); } };
};
