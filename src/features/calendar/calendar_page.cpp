#include "features/calendar/calendar_page.h"

#include "shell/app_scaffold.h"
#include "ui/content/calendar_event_card.h"
#include "ui/content/elegant_calendar_widget.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

CalendarPage::CalendarPage(CalendarServices services, QWidget* parent)
    : QWidget(parent)
    , _viewModel(new CalendarViewModel(std::move(services), this))
{
    _stage = new QWidget;
    _stageLayout = new QVBoxLayout(_stage);
    Zoom::setMargins(this, _stageLayout, 0, 0, 0, 0);

    const AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("calendar"), QStringLiteral("Calendar"),
            QStringLiteral(
                "What's coming up across your work and personal life — events, meetings, deadlines I'm "
                "tracking."),
            QStringLiteral("What is on your"),
            QStringLiteral("the constituency rally on Saturday, the supplier call Tuesday morning.") } };
    auto* scaffold = new AppScaffold(QStringLiteral("Calendar"), _stage, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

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
    const bool section = !s.loading && !s.error;
    // A chosen day only redraws the day list; the calendar keeps its month.
    if (section && _sectionShown && _calendar) {
        ElegantCalendarWidget::Inputs inputs;
        inputs.selectedDate = QDateTime(s.selectedDate, QTime(12, 0));
        inputs.events = s.events;
        QPointer<CalendarViewModel> vm = _viewModel;
        inputs.onDateSelected = [vm](const QDateTime& day) {
            if (vm)
                vm->selectDate(day.date());
        };
        _calendar->setInputs(inputs);
        renderDay();
        return;
    }
    if (_content)
        _content->deleteLater();
    _sectionShown = section;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    Zoom::setMargins(this, layout, 0, 0, 0, 0);
    Zoom::setSpacing(this, layout, 16);
    if (s.loading) {
        layout->addStretch();
        layout->addWidget(new CircularLoader, 0, Qt::AlignCenter);
        layout->addStretch();
    } else if (s.error) {
        layout->addStretch();
        auto* message = new KitLabel(*s.error, KitText::subtitle, ink(&AppTheme::txtSecondary));
        message->setAlignment(Qt::AlignHCenter);
        layout->addWidget(message);
        auto* retry = new CleanButton(QStringLiteral("Retry"), CleanButtonVariant::ghost);
        connect(retry, &CleanButton::activated, _viewModel, &CalendarViewModel::load);
        layout->addWidget(retry, 0, Qt::AlignHCenter);
        layout->addStretch();
    } else {
        auto* column = new QWidget;
        auto* columnLayout = new QVBoxLayout(column);
        Zoom::setMargins(this, columnLayout, 16, 0, 16, 140);
        Zoom::setSpacing(this, columnLayout, 16);
        ElegantCalendarWidget::Inputs inputs;
        inputs.selectedDate = QDateTime(s.selectedDate, QTime(12, 0));
        inputs.events = s.events;
        QPointer<CalendarViewModel> vm = _viewModel;
        inputs.onDateSelected = [vm](const QDateTime& day) {
            if (vm)
                vm->selectDate(day.date());
        };
        _calendar = new ElegantCalendarWidget(inputs);
        columnLayout->addWidget(_calendar);
        auto* dayBox = new QWidget;
        _dayHost = new QVBoxLayout(dayBox);
        Zoom::setMargins(this, _dayHost, 0, 0, 0, 0);
        Zoom::setSpacing(this, _dayHost, 16);
        columnLayout->addWidget(dayBox);
        columnLayout->addStretch();
        auto* area = KitLayouts::plainScrollArea(new QScrollArea);
        area->setWidget(column);
        layout->addWidget(area, 1);
    }
    _content = content;
    _stageLayout->addWidget(content);
    if (section)
        renderDay();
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
