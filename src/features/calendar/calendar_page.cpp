#include "features/calendar/calendar_page.h"

#include "shell/app_scaffold.h"
#include "ui/content/calendar_event_card.h"
#include "ui/content/elegant_calendar_widget.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

CalendarPage::CalendarPage(CalendarServices services, QWidget* parent)
    : QWidget(parent)
    , _viewModel(new CalendarViewModel(std::move(services), this))
{
    _area = KitLayouts::plainScrollArea(new QScrollArea);
    _faces = new LoadFaces(_area);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &CalendarViewModel::load);

    const AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("calendar"), QStringLiteral("Calendar"),
            QStringLiteral(
                "What's coming up across your work and personal life — events, meetings, deadlines I'm "
                "tracking."),
            QStringLiteral("What is on your"),
            QStringLiteral("the constituency rally on Saturday, the supplier call Tuesday morning.") } };
    AppScaffold::fill(this, QStringLiteral("Calendar"), _faces, options);

    connect(_viewModel, &ViewModel::changed, this, &CalendarPage::scheduleRender);
    installScreenContext(this);
    _viewModel->load();
    render();
}

std::optional<ScreenSnapshot> CalendarPage::buildScreenSnapshot() const
{
    return _viewModel->buildScreenSnapshot();
}

void CalendarPage::scheduleRender()
{
    _render.request();
}

void CalendarPage::render()
{
    const CalendarPageState& s = _viewModel->state();
    if (!s.events.isLoaded()) {
        _faces->show(s.events, false);
        return;
    }
    // A chosen day only redraws the day list; the calendar keeps its month.
    ElegantCalendarWidget::Inputs inputs;
    inputs.selectedDate = QDateTime(s.selectedDate, QTime(12, 0));
    inputs.events = _viewModel->events();
    QPointer<CalendarViewModel> vm = _viewModel;
    inputs.onDateSelected = [vm](const QDateTime& day) {
        if (vm)
            vm->selectDate(day.date());
    };
    if (_calendar) {
        _calendar->setInputs(inputs);
    } else {
        auto* column = new QWidget;
        auto* columnLayout = new QVBoxLayout(column);
        Zoom::setMargins(this, columnLayout, 16, 0, 16, 140);
        Zoom::setSpacing(this, columnLayout, 16);
        _calendar = new ElegantCalendarWidget(inputs);
        columnLayout->addWidget(_calendar);
        auto* dayBox = new QWidget;
        _dayHost = new QVBoxLayout(dayBox);
        Zoom::setMargins(this, _dayHost, 0, 0, 0, 0);
        Zoom::setSpacing(this, _dayHost, 16);
        columnLayout->addWidget(dayBox);
        columnLayout->addStretch();
        _area->setWidget(column);
    }
    renderDay();
    _faces->showContent();
}

void CalendarPage::renderDay()
{
    if (!_dayHost)
        return;
    while (QLayoutItem* item = _dayHost->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    _dayHost->addWidget(new KitLabel(_viewModel->dayHeading(), KitText::title));
    const QList<TrackedEvent> events = _viewModel->eventsOfSelectedDay();
    for (const TrackedEvent& event : events)
        _dayHost->addWidget(new CalendarEventCard(event));
    if (events.isEmpty()) {
        // The automation picture (drawn as the settings glyph) over the text.
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(ZoomScope::px(this, 8));
        auto* picture = new KitIconView(KitIcon::settings, 40, ink(&AppTheme::txtSecondary, 0.6));
        picture->setObjectName(QStringLiteral("calendarEmptyDayPicture"));
        stack->addWidget(picture, 0, Qt::AlignHCenter);
        auto* text = new KitLabel(_viewModel->emptyDayText(), KitText::small, ink(&AppTheme::txtSecondary));
        text->setAlignment(Qt::AlignHCenter);
        stack->addWidget(text);
        auto* box = new ElegantCard(content, CardStyles::flat, nullptr);
        _dayHost->addWidget(box);
    }
}
