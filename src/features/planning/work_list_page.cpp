#include "features/planning/work_list_page.h"

#include "features/planning/checkins_view_model.h"
#include "features/planning/follow_up_plans_view_model.h"
#include "features/planning/planning_frames.h"
#include "features/planning/planning_widgets.h"
#include "features/planning/projects_view_model.h"
#include "features/planning/work_row_card.h"
#include "ui/content/list_controller.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

WorkListConfig WorkListPage::config(WorkListKind kind)
{
    WorkListConfig c;
    switch (kind) {
    case WorkListKind::checkins:
        c.title = QStringLiteral("Scheduled check-ins");
        c.intro = { QStringLiteral("routines"), c.title,
            QStringLiteral(
                "I run these check-ins for you automatically. Pause any of them whenever you want."),
            QStringLiteral("What are"),
            QStringLiteral("Every morning at 7, pull the overnight numbers and flag anything odd.") };
        c.searchHint = QStringLiteral("Search your check-ins");
        c.errorTitle = QStringLiteral("I couldn't load your check-ins");
        c.emptyTitle = QStringLiteral("No check-ins running yet");
        c.emptyBody
            = QStringLiteral("Ask me in chat to run something on a schedule and it will show up here.");
        c.emptyIcon = KitIcon::alarmClock;
        c.emptyAction = QStringLiteral("Browse the check-in library");
        c.makeSource = [](PlanningServices services, QObject* parent) -> WorkListSource* {
            return new CheckinsViewModel(std::move(services), parent);
        };
        break;
    case WorkListKind::followUpPlans:
        c.title = QStringLiteral("Follow-up plans");
        c.intro = { QStringLiteral("sequences"), c.title,
            QStringLiteral(
                "Follow-up plans keep gentle pressure on the people you are waiting on. Every message waits "
                "for your approval before it goes out."),
            QStringLiteral("What are"),
            QStringLiteral("Nudge a prospect on day 0, day 3, and day 7 until they reply.") };
        c.searchHint = QStringLiteral("Search your follow-up plans");
        c.errorTitle = QStringLiteral("I couldn't load your follow-up plans");
        c.emptyTitle = QStringLiteral("No follow-up plans yet");
        c.emptyBody
            = QStringLiteral("Ask me in chat to set up a follow-up plan for the people you are waiting on.");
        c.emptyIcon = KitIcon::send;
        c.emptyAction = QStringLiteral("Browse the plan library");
        c.makeSource = [](PlanningServices services, QObject* parent) -> WorkListSource* {
            return new FollowUpPlansViewModel(std::move(services), parent);
        };
        break;
    case WorkListKind::projects:
        c.title = QStringLiteral("Projects");
        c.intro = { QStringLiteral("projects"), c.title,
            QStringLiteral(
                "Projects are bounded pieces of work with a clear finish line. Deliverables, launches, "
                "events. Anything you and I are working toward together that has a done state."),
            QStringLiteral("What are"), QStringLiteral("Redesign the product page by end of August.") };
        c.searchHint = QStringLiteral("Search your projects");
        c.errorTitle = QStringLiteral("I couldn't load your projects");
        c.emptyTitle = QStringLiteral("No projects yet");
        c.emptyBody = QStringLiteral(
            "Ask me in chat to set up a project for any piece of work you want to track to completion.");
        c.emptyIcon = KitIcon::files;
        c.makeSource = [](PlanningServices services, QObject* parent) -> WorkListSource* {
            return new ProjectsViewModel(std::move(services), parent);
        };
        break;
    }
    return c;
}

WorkListPage::WorkListPage(WorkListKind kind, PlanningServices services, QWidget* parent)
    : QWidget(parent)
    , _config(config(kind))
{
    services.presenter = services.presenter.orKitOver(this);
    _source = _config.makeSource(std::move(services), this);
    _search = new KitTextController(this);
    QPointer<WorkListSource> source(_source);

    _page = new SetupListPage(_config.title, _config.intro);
    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = _config.searchHint;
    if (!_config.emptyAction.isEmpty()) {
        auto* library = new TextActionButton(QStringLiteral("Browse library"));
        library->setIcon(KitIcon::sparkles);
        connect(library, &TextActionButton::activated, this, [source] {
            if (source)
                source->openLibrary();
        });
        bar.actions << library;
    }
    _page->setControls(new ElegantListControls(bar), false);
    _page->setSkeletonCount(5);
    _page->setErrorBuilder([source, title = _config.errorTitle](const QString& message) -> QWidget* {
        auto* faces = new LoadFaces;
        faces->setFailedTitle(title);
        QObject::connect(faces, &LoadFaces::retryRequested, faces, [source] {
            if (source)
                source->controller().reload();
        });
        faces->setFailed(planning_widgets::failureText(message));
        return faces;
    });
    planning_widgets::listPageFrame(this, _config.title, _page);

    ListControllerBase* list = &_source->controller();
    connect(_search, &KitTextController::textChanged, list, &ListControllerBase::setSearchText);
    connect(list, &ListControllerBase::changed, this, &WorkListPage::render);
    list_controller::connectRefresh(_page, list);
    render();
    list->reload();
}

QWidget* WorkListPage::emptyState() const
{
    TextActionButton* button = nullptr;
    if (!_config.emptyAction.isEmpty()) {
        button = new TextActionButton(_config.emptyAction);
        QPointer<WorkListSource> source(_source);
        connect(button, &TextActionButton::activated, button, [source] {
            if (source)
                source->openLibrary();
        });
    }
    return new ElegantEmptyState({ _config.emptyTitle, _config.emptyBody, _config.emptyIcon, {} }, button);
}

void WorkListPage::render()
{
    const ListControllerBase& list = _source->controller();
    _page->setShowControls(_source->controlsShown());
    _page->show(list.loadState());

    const int items = _source->itemCount();
    const QList<WorkRow> rows = _source->rows();
    CenteredListView* view = _page->list();
    if (items > 0 && !list.needle().isEmpty() && rows.isEmpty()) {
        view->setItems(
            1,
            [](int) -> QWidget* {
                return new KitLabel(QStringLiteral("Nothing matches your search."), KitText::body,
                    ink(&AppTheme::txtSecondary));
            },
            [](int) { return QStringLiteral("\x01no-match"); });
    } else if (list.loadState().isLoaded() && items == 0) {
        view->setItems(
            1, [this](int) { return emptyState(); }, [](int) { return QStringLiteral("\x01empty"); });
    } else {
        QPointer<WorkListSource> source(_source);
        WorkRowCard::Handlers handlers;
        handlers.act = [source](const QString& id, PlanningAction action) {
            if (source)
                source->actOn(id, action);
        };
        handlers.open = [source](const QString& id) {
            if (source)
                source->openRow(id);
        };
        handlers.openStudio = [source](const QString& id) {
            if (source)
                source->openStudioFor(id);
        };
        QStringList keys;
        keys.reserve(rows.size());
        for (const WorkRow& row : rows)
            keys << row.lookKey();
        view->setItems(
            int(rows.size()),
            [this, rows, handlers](
                int index) -> QWidget* { return new WorkRowCard(rows.at(index), handlers, this); },
            [keys](int index) { return keys.at(index); });
    }
}
