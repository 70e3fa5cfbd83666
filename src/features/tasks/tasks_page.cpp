#include "features/tasks/tasks_page.h"

#include "base/async.h"
#include "data/core/task_status.h"
#include "features/tasks/task_board_columns.h"
#include "features/tasks/task_card_parts.h"
#include "features/tasks/task_card_wording.h"
#include "features/tasks/task_choice_popup.h"
#include "features/tasks/task_filter_sheet.h"
#include "features/tasks/task_filter_sheet_face.h"
#include "features/tasks/task_lazy_rows.h"
#include "features/tasks/task_page_chips.h"
#include "shell/app_scaffold.h"
#include "ui/content/task_status_pill.h"
#include "ui/content/task_tag_chip.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_page_slide.h"
#include "ui/kit/kit_swipe.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

QScrollArea* scrolling(QWidget* content, Qt::Orientation orientation)
{
    auto* area = KitLayouts::plainScrollArea(new QScrollArea);
    if (orientation == Qt::Horizontal)
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(content);
    return area;
}

// Fades `widget` in (or out, then hides it) over 150 ms.
void crossFade(QWidget* widget, bool in)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setDuration(150);
    fade->setStartValue(in ? 0.0 : 1.0);
    fade->setEndValue(in ? 1.0 : 0.0);
    QPointer<QWidget> target = widget;
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [target, in] {
        if (!target)
            return;
        target->setGraphicsEffect(nullptr);
        if (!in)
            target->hide();
    });
    if (in)
        widget->show();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> runFilterSheet(QPointer<TasksPage> page, TaskFilterSheetModel model)
{
    if (!page)
        co_return;
    const QStringList tags = page->viewModel()->availableTags();
    const QList<User> members = page->viewModel()->members();
    auto sheet = showTaskFilterSheet(page, model, tags, members);
    const std::optional<TaskFilterSheetModel> chosen = co_await std::move(sheet);
    if (!page || !chosen)
        co_return;
    page->viewModel()->setFilters(chosen->filters);
    page->viewModel()->setSort(chosen->sort);
    page->viewModel()->setAscending(chosen->ascending);
}

} // namespace

TasksPage::TasksPage(TasksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _viewModel = new TasksPageViewModel(_services, this);

    _stage = new QWidget;
    _stageLayout = new QVBoxLayout(_stage);
    Zoom::setMargins(this, _stageLayout, 0, 0, 0, 0);
    _faces = new LoadFaces(_stage);
    auto* placeholders = new QWidget;
    auto* placeholderColumn = new QVBoxLayout(placeholders);
    Zoom::setMargins(this, placeholderColumn, 0, 0, 0, 0);
    Zoom::setSpacing(this, placeholderColumn, 12);
    for (int i = 0; i < 5; ++i) {
        auto* placeholder = new ElegantCard;
        Zoom::setMinimumHeight(placeholder, 100);
        placeholderColumn->addWidget(placeholder);
    }
    placeholderColumn->addStretch();
    _faces->setLoadingFace(placeholders);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &TasksPageViewModel::load);

    _viewToggle = new ElegantIconButton(KitIcon::listChecks, QStringLiteral("Switch to list"));
    _filterButton = new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter & Sort"));
    connect(_viewToggle, &ElegantIconButton::activated, this,
        [this] { _viewModel->toggleView(int(layout_breakpoint::zoomedWidth(this))); });
    connect(_filterButton, &ElegantIconButton::activated, this, &TasksPage::openFilters);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("tasks"), QStringLiteral("Tasks"),
            QStringLiteral("Things I or your team are working on. Drag to reorder, kebab to assign."),
            QStringLiteral("What are"),
            QStringLiteral(
                "\"Call the printing vendor about the Friday hoardings\" or \"Draft 5 tweet variants for the "
                "budget announcement.\"") } };
    options.showBack = true;
    options.actions << _viewToggle << _filterButton;
    _scaffold = AppScaffold::fill(this, QStringLiteral("Tasks"), _faces, options);

    connect(_viewModel, &ViewModel::changed, this, &TasksPage::scheduleRender);
    installScreenContext(this);
    render();
    _viewModel->start();
    KitKeys::installRefreshKeys(this, [this] { _viewModel->refresh(); });
}

std::optional<ScreenSnapshot> TasksPage::buildScreenSnapshot() const
{
    return _viewModel->buildScreenSnapshot();
}

void TasksPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidth();
}

bool TasksPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The zoom changes the logical width without a resize.
    if (event->type() == ZoomScope::changeEventType()) {
        followWidth();
        // The board's tab row spaces its tabs at the zoom it was built at.
        if (_shownBoard)
            scheduleRender();
    }
    return handled;
}

void TasksPage::followWidth()
{
    const bool wide = width() >= ZoomScope::px(this, TasksPageViewModel::boardMinWidth);
    if (_viewModel->showsBoard(shownWidth()) != _shownBoard || (_shownBoard && wide != _boardWide))
        scheduleRender();
}

int TasksPage::shownWidth() const
{
    // The logical width the page is shown in: inside the zoomed pane, the
    // pane's width over the zoom.
    return int(layout_breakpoint::zoomedWidth(this));
}

void TasksPage::scheduleRender()
{
    _render.request();
}

void TasksPage::openFilters()
{
    const TasksPageState& s = _viewModel->state();
    TaskFilterSheetModel model;
    model.filters = s.filters;
    model.sort = s.sort;
    model.ascending = s.ascending;
    runDetached(runFilterSheet(QPointer<TasksPage>(this), model));
}

void TasksPage::render()
{
    const TasksPageState& s = _viewModel->state();
    _shownBoard = _viewModel->showsBoard(shownWidth());
    _viewToggle->setIcon(_shownBoard ? KitIcon::listChecks : KitIcon::layoutDashboard);
    _viewToggle->setToolTip(
        _shownBoard ? QStringLiteral("Switch to list") : QStringLiteral("Switch to board"));
    _filterButton->setShowDot(_viewModel->filterButtonLit());

    const QList<Task> shown = _viewModel->processedTasks();
    if (!s.loaded.isLoaded()) {
        _faces->show(s.loaded, false);
    } else if (shown.isEmpty()) {
        const bool filtered = s.filters.hasActiveFilters();
        ElegantEmptyState::Content empty;
        empty.title = filtered ? QStringLiteral("No matching tasks") : QStringLiteral("No tasks yet");
        empty.body = filtered ? QStringLiteral("Try adjusting your filters.")
                              : QStringLiteral("Tasks will appear here when created.");
        empty.icon = filtered ? KitIcon::filter : KitIcon::check;
        if (filtered != _emptyFiltered) {
            _emptyFiltered = filtered;
            CleanButton* clear = nullptr;
            if (filtered) {
                clear = new CleanButton(QStringLiteral("Clear filters"), CleanButtonVariant::primary);
                connect(clear, &CleanButton::activated, _viewModel, &TasksPageViewModel::clearFilters);
            }
            _faces->setEmptyAction(clear);
        }
        _faces->setEmptyContent(empty);
        _faces->show(s.loaded, true);
    } else {
        // A view switch from the keyboard keeps the focus on its control,
        // and a refresh (or any change) keeps it on the task's card or the
        // card's named control (each card is named by its task, so the
        // place found again is the same task's), given back once the new
        // content shows. The old content lets it go first: Qt would hand it
        // on along the chain and scroll there.
        const KitLayouts::FocusPlace focus(_stage);
        if (_content) {
            if (!focus.path().isEmpty()) {
                // Out of the tree at once, so the focus finds the new switch only.
                QApplication::focusWidget()->clearFocus();
                _content->hide();
                _content->setParent(nullptr);
            }
            _content->deleteLater();
        }
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        Zoom::setMargins(this, layout, 0, 0, 0, 0);
        Zoom::setSpacing(this, layout, 12);
        if (s.filters.hasActiveFilters())
            layout->addWidget(buildSummaryBar());
        layout->addWidget(_shownBoard ? buildBoard() : buildList(), 1);
        _content = content;
        _stageLayout->addWidget(content);
        _faces->show(s.loaded, false);
        focus.restore();
    }
    _slideFrom = QPixmap(); // a slide not shown by this render is dropped
}

QWidget* TasksPage::buildSummaryBar()
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    Zoom::setMargins(this, row, 0, 0, 0, 0);
    auto* bar = new ElegantCard(inner, CardStyles::flat, nullptr);
    bar->setPadding(KitInsets::symmetric(12, 4));
    auto* text = new KitLabel(_viewModel->filterSummary(), KitText::small, ink(&AppTheme::txtSecondary));
    text->setMaxLines(1);
    row->addWidget(text, 1);
    auto* close = new ElegantIconButton(KitIcon::close, QStringLiteral("Clear filters"));
    connect(close, &ElegantIconButton::activated, _viewModel, &TasksPageViewModel::clearFilters);
    row->addWidget(close);
    return bar;
}

QWidget* TasksPage::buildSectionHeader(const TaskGroup& group, QWidget* rows)
{
    const bool collapsible = group.isCompletedSection || group.isCancelledSection;
    const KitInk colour = group.isCompletedSection ? fixedInk(AppTheme::checkGreen)
        : group.isCancelledSection                 ? ink(&AppTheme::txtTertiary)
        : group.isBlockedSection                   ? fixedInk(AppTheme::errorRed)
                                                   : ink(&AppTheme::txtSecondary);
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    Zoom::setMargins(this, row, 0, 4, 0, 4);
    Zoom::setSpacing(this, row, 8);
    KitIconView* chevron = nullptr;
    if (collapsible) {
        const bool open = group.isCompletedSection ? _doneOpen : _cancelledOpen;
        chevron = new KitIconView(open ? KitIcon::chevronDown : KitIcon::chevronRight, 20, colour);
        row->addWidget(chevron);
    }
    row->addWidget(new KitLabel(group.label.toUpper(), KitText::overline, colour));
    auto* count = new TaskCountChip(QString::number(group.tasks.size()), colour);
    row->addWidget(count);
    row->addStretch();
    if (!collapsible)
        return face;
    const bool done = group.isCompletedSection;
    QPointer<QWidget> body = rows;
    QPointer<KitIconView> mark = chevron;
    const QList<Task> tasks = group.tasks;
    auto* header = new TaskTapTarget(face, [this, done, body, mark, tasks] {
        bool& open = done ? _doneOpen : _cancelledOpen;
        open = !open;
        if (mark)
            mark->setIcon(open ? KitIcon::chevronDown : KitIcon::chevronRight);
        if (!body)
            return;
        if (open && body->layout()->count() == 0)
            fillRows(static_cast<QVBoxLayout*>(body->layout()), tasks);
        crossFade(body, open);
    });
    header->setObjectName(done ? QStringLiteral("tasksDoneHeader") : QStringLiteral("tasksCancelledHeader"));
    return header;
}

void TasksPage::fillRows(QVBoxLayout* into, const QList<Task>& tasks)
{
    for (const TaskListRow& row : _viewModel->flattenRows(tasks))
        fillRowsOf(into, row);
}

QWidget* TasksPage::buildList()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    Zoom::setMargins(this, layout, 16, 0, 16, 140);
    Zoom::setSpacing(this, layout, 12);
    // What the list shows, in order: each section's header, then its rows
    // (an open section) or the holder its rows fade into (Done, Cancelled).
    // Widgets are made only as far as the scroll has come.
    QList<std::function<void()>> pending;
    for (const TaskGroup& group : groupTasksByStatus(_viewModel->processedTasks())) {
        const bool collapsible = group.isCompletedSection || group.isCancelledSection;
        QWidget* holder = nullptr;
        if (collapsible) {
            holder = new QWidget(column);
            auto* holderLayout = new QVBoxLayout(holder);
            Zoom::setMargins(this, holderLayout, 0, 0, 0, 0);
            Zoom::setSpacing(this, holderLayout, 12);
            holder->hide();
        }
        const TaskGroup copy = group;
        QPointer<QWidget> held = holder;
        pending << [this, layout, copy, held] {
            layout->insertWidget(layout->count() - 1, buildSectionHeader(copy, held));
            if (held) {
                layout->insertWidget(layout->count() - 1, held);
                const bool open = copy.isCompletedSection ? _doneOpen : _cancelledOpen;
                if (open) {
                    fillRows(static_cast<QVBoxLayout*>(held->layout()), copy.tasks);
                    held->show();
                }
            }
        };
        if (collapsible)
            continue;
        for (const TaskListRow& row : _viewModel->flattenRows(group.tasks)) {
            pending << [this, layout, row] {
                auto* into = new QWidget;
                auto* one = new QVBoxLayout(into);
                one->setContentsMargins(0, 0, 0, 0);
                fillRowsOf(one, row);
                layout->insertWidget(layout->count() - 1, into);
            };
        }
    }
    layout->addStretch();
    QScrollArea* area = scrolling(column, Qt::Vertical);
    auto* rows = new TaskLazyRows(area, pending);
    _listRows = rows;
    rows->fill(ZoomScope::px(this, 1200));
    return area;
}

void TasksPage::fillRowsOf(QVBoxLayout* into, const TaskListRow& row)
{
    if (!row.loading) {
        into->addWidget(buildCard(*row.task, row.depth, false));
        return;
    }
    auto* holder = new QWidget;
    auto* indent = new QHBoxLayout(holder);
    Zoom::setMargins(this, indent, 24 * row.depth, 0, 0, 0);
    auto* loading = new ElegantCard;
    Zoom::setFixedHeight(loading, 56);
    indent->addWidget(loading);
    into->addWidget(holder);
}

int TasksPage::builtListItems() const
{
    return _listRows ? static_cast<TaskLazyRows*>(_listRows.data())->built() : 0;
}

QWidget* TasksPage::buildBoard()
{
    const TasksPageState& s = _viewModel->state();
    auto* board = new QWidget;
    auto* layout = new QVBoxLayout(board);
    Zoom::setMargins(this, layout, 16, 0, 16, 0);
    Zoom::setSpacing(this, layout, 12);
    QList<ElegantSegmentedOption> options;
    for (const KanbanDimension d : allKanbanDimensions())
        options << ElegantSegmentedOption { QVariant(int(d)), kanbanDimensionLabel(d) };
    auto* segments = new ElegantSegmentedControl(options);
    segments->setObjectName(QStringLiteral("tasksBoardDimension"));
    segments->setSelectedValue(QVariant(int(s.dimension)));
    connect(segments, &ElegantSegmentedControl::valueChosen, _viewModel,
        [this](const QVariant& value) { _viewModel->setDimension(KanbanDimension(value.toInt())); });
    layout->addWidget(segments, 0, Qt::AlignLeft);

    const QList<TaskBoardColumn> columns = _viewModel->boardColumns();
    if (columns.isEmpty() || _viewModel->processedTasks().isEmpty()) {
        ElegantEmptyState::Content empty;
        empty.title = QStringLiteral("No tasks to show");
        layout->addWidget(new ElegantEmptyState(empty));
        layout->addStretch();
        return board;
    }
    const auto columnBody = [this](const TaskBoardColumn& column, bool withHeader) {
        auto* col = new QWidget;
        auto* colLayout = new QVBoxLayout(col);
        Zoom::setMargins(this, colLayout, 0, 0, 0, 140);
        Zoom::setSpacing(this, colLayout, 8);
        if (withHeader) {
            const KitInk colour = column.tone ? taskToneInk(*column.tone) : ink(&AppTheme::txtSecondary);
            colLayout->addWidget(
                new KitLabel(column.label + QStringLiteral("  ") + QString::number(column.tasks.size()),
                    KitText::captionSemiBold, colour));
        }
        if (column.tasks.isEmpty())
            colLayout->addWidget(new KitLabel(
                QStringLiteral("Nothing here yet."), KitText::small, ink(&AppTheme::txtTertiary)));
        colLayout->addStretch();
        // Cards are made as the column's scroll reaches them.
        QList<std::function<void()>> cards;
        for (const Task& task : column.tasks)
            cards << [this, colLayout, task] {
                colLayout->insertWidget(colLayout->count() - 1, buildCard(task, 0, true));
            };
        QScrollArea* area = scrolling(col, Qt::Vertical);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        (new TaskLazyRows(area, cards))->fill(ZoomScope::px(this, 900));
        return area;
    };
    // The board's own width decides: side by side from 900 pixels, else one
    // column at a time under a strip of tabs.
    _boardWide = width() >= ZoomScope::px(this, TasksPageViewModel::boardMinWidth);
    if (!_boardWide) {
        const int inView = boardColumnInView(s.boardColumn, int(columns.size()));
        // The column tabs wrap onto further lines: each whole, every one in
        // reach, whatever the width and the zoom.
        QList<QWidget*> tabs;
        for (int i = 0; i < columns.size(); ++i) {
            tabs << new TaskBoardTab(
                columns[i].label + QStringLiteral("  ") + QString::number(columns[i].tasks.size()),
                i == inView, [this, i, inView] { turnBoardColumn(inView, i); });
        }
        QWidget* strip = taskChipRow(this, tabs);
        strip->setObjectName(QStringLiteral("taskBoardTabs"));
        layout->addWidget(strip);
        QScrollArea* page = columnBody(columns[inView], false);
        page->setObjectName(QStringLiteral("taskBoardPage"));
        const int count = int(columns.size());
        QPointer<TasksPage> self = this;
        new KitSwipe(page, [self, inView, count](int step) {
            if (self)
                self->turnBoardColumn(inView, std::clamp(inView + step, 0, count - 1));
        });
        if (!_slideFrom.isNull()) {
            auto* slide = new KitPageSlide(page, _slideFrom, _slideStep);
            slide->setObjectName(QStringLiteral("taskBoardSlide"));
            slide->motion()->setObjectName(QStringLiteral("taskBoardSlideAnimation"));
            layout->addWidget(slide, 1);
            _slideFrom = QPixmap();
        } else {
            layout->addWidget(page, 1);
        }
        return board;
    }
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    Zoom::setMargins(this, rowLayout, 0, 0, 0, 0);
    Zoom::setSpacing(this, rowLayout, 20);
    for (const TaskBoardColumn& column : columns) {
        QScrollArea* columnArea = columnBody(column, true);
        columnArea->setFixedWidth(ZoomScope::px(this, 320));
        rowLayout->addWidget(columnArea);
    }
    rowLayout->addStretch();
    QScrollArea* rowArea = scrolling(row, Qt::Horizontal);
    rowArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(rowArea, 1);
    return board;
}

void TasksPage::turnBoardColumn(int from, int to)
{
    if (to == from)
        return;
    // The column in view slides out as the chosen one slides in.
    QWidget* shown = _content ? _content->findChild<QWidget*>(QStringLiteral("taskBoardPage")) : nullptr;
    if (shown) {
        _slideFrom = shown->grab();
        _slideStep = to > from ? 1 : -1;
    }
    _viewModel->setBoardColumn(to);
}

QWidget* TasksPage::buildCard(const Task& task, int depth, bool compact)
{
    const TaskClock clock = _services.now();
    const bool completed = task.status.toUpper() == QLatin1String("COMPLETED");
    const bool overdue = isTaskOverdue(task, clock);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    Zoom::setMargins(this, row, 0, 0, 0, 0);
    Zoom::setSpacing(this, row, 10);
    auto* card = new ElegantCard(inner, CardStyles::standard, nullptr);
    card->setObjectName(QStringLiteral("task:") + task.id);
    card->setPadding(KitInsets::all(12));
    card->setTappable(true);
    if (overdue)
        card->setAccentColour(QColor(AppTheme::errorRed));
    const Task copy = task;
    connect(card, &ElegantCard::activated, _viewModel, [this, copy] { _viewModel->openTask(copy.id); });

    if (!compact) {
        if (task.childCount > 0) {
            const bool expanded = _viewModel->rows().isExpanded(task.id);
            auto* expand = new ElegantIconButton(expanded ? KitIcon::chevronDown : KitIcon::chevronRight,
                expanded ? QStringLiteral("Hide steps") : QStringLiteral("Show steps"));
            const QString id = task.id;
            connect(expand, &ElegantIconButton::activated, _viewModel,
                [this, id] { runDetached(_viewModel->rows().toggleExpanded(id)); });
            row->addWidget(expand, 0, Qt::AlignTop);
        }
    }
    if (!compact) {
        row->addWidget(new TaskPriorityBar(taskToneInk(taskPriorityTone(task.priority))));
        // The box fades when the task's done state changed since it was last drawn.
        const bool wasCompleted = _boxesDrawn.value(task.id, completed);
        _boxesDrawn.insert(task.id, completed);
        QPointer<TasksPageViewModel> vm = _viewModel;
        auto* box = new TaskCompletionBox(
            completed, _viewModel->state().updating.contains(task.id), wasCompleted, [vm, copy] {
                if (vm)
                    vm->toggleCompletion(copy);
            });
        row->addWidget(box, 0, Qt::AlignTop);
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(this, column, 0, 0, 0, 0);
    Zoom::setSpacing(this, column, 6);
    QString title = task.title;
    if (task.childCount > 0)
        title += QStringLiteral("  ·  ") + QString::number(task.completionPercent) + QLatin1Char('%');
    KitLabel* titleLabel = completed
        ? new TaskStruckLabel(title, KitText::subtitle, ink(&AppTheme::txtTertiary))
        : new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary));
    titleLabel->setMaxLines(compact ? 3 : 2);
    column->addWidget(titleLabel);
    if (task.description && !task.description->isEmpty()) {
        auto* description = new KitLabel(*task.description, KitText::small, ink(&AppTheme::txtSecondary));
        description->setMaxLines(2);
        column->addWidget(description);
    }
    if (!compact && !completed && task.lastProgressNote && !task.lastProgressNote->comment.isEmpty()) {
        auto* note
            = new KitLabel(task.lastProgressNote->comment, KitText::smallLight, ink(&AppTheme::txtSecondary));
        note->setMaxLines(1);
        column->addWidget(note);
    }

    auto* meta = new QWidget;
    auto* metaRow = new QHBoxLayout(meta);
    Zoom::setMargins(this, metaRow, 0, 0, 0, 0);
    Zoom::setSpacing(this, metaRow, 8);
    QPointer<TasksPageViewModel> vm = _viewModel;
    metaRow->addWidget(new TaskTapTarget(
        new TaskStatusPill(task.status, KitIcon::chevronDown), [this, vm, copy](QWidget* self) {
            if (vm)
                vm->pickStatus(copy, taskChoicePopupAt(self, this));
        }));
    const std::optional<QString> due = formatTaskDueDate(task.dueDate, clock);
    const QString st = task.status.toUpper();
    const auto metaLabel = [](const QString& text, const KitInk& colour) {
        auto* label = new KitLabel(text, KitText::captionSemiBold, colour);
        label->setMaxLines(1);
        return label;
    };
    if (completed) {
        metaRow->addWidget(
            metaLabel(QStringLiteral("Completed ") + task_card::completedAgo(task.updatedAt, clock),
                fixedInk(AppTheme::checkGreen)));
    } else if (due) {
        metaRow->addWidget(
            metaLabel(*due, overdue ? fixedInk(AppTheme::errorRed) : ink(&AppTheme::txtSecondary)));
    } else if (st != QLatin1String("COMPLETED") && st != QLatin1String("CANCELLED")) {
        metaRow->addWidget(new TaskTapTarget(
            metaLabel(QStringLiteral("No deadline"), ink(&AppTheme::txtTertiary)), [vm, copy] {
                if (vm)
                    vm->pickDueDate(copy);
            }));
    }
    const task_card::AssigneeFace face = task_card::assigneeFace(task, _viewModel->members());
    auto* person = new QWidget;
    auto* personRow = new QHBoxLayout(person);
    Zoom::setMargins(this, personRow, 0, 0, 0, 0);
    Zoom::setSpacing(this, personRow, 6);
    personRow->addWidget(new TaskAvatarLetter(face.letter, face.assigned));
    personRow->addWidget(
        metaLabel(face.name, face.assigned ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtTertiary)));
    metaRow->addWidget(new TaskTapTarget(person, [this, vm, copy](QWidget* self) {
        if (vm)
            vm->pickAssignee(copy, taskChoicePopupAt(self, this));
    }));
    metaRow->addStretch();
    column->addWidget(meta);
    if (overdue && compact)
        column->insertWidget(0,
            new KitLabel(QStringLiteral("Overdue"), KitText::captionSemiBold, fixedInk(AppTheme::errorRed)));
    if (!task.effectiveTags.isEmpty())
        column->addWidget(new TaskTagChipRow(task.effectiveTags, compact ? 3 : 4));
    row->addWidget(body, 1);
    if (completed && !compact) {
        auto* dim = new QGraphicsOpacityEffect(card);
        dim->setOpacity(0.7);
        card->setGraphicsEffect(dim);
    }
    if (depth == 0)
        return card;
    auto* holder = new QWidget;
    auto* indent = new QHBoxLayout(holder);
    Zoom::setMargins(this, indent, 24 * depth, 0, 0, 0);
    indent->addWidget(card);
    return holder;
}
