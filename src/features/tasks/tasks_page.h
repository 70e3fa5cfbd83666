#pragma once

#include "base/after_frame.h"

#include "features/tasks/tasks_page_view_model.h"
#include "features/tasks/tasks_services.h"
#include "shell/screen_context_registrar.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <QWidget>
#include <functional>
#include <memory>

class AppScaffold;
class ElegantIconButton;
class LoadFaces;
class QScrollArea;
class QVBoxLayout;

// "/tasks": the tasks in status sections or on a board, with the filter
// sheet. Builds its widgets from the view model's state on every change.
class TasksPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit TasksPage(TasksServices services = {}, QWidget* parent = nullptr);

    TasksPageViewModel* viewModel() const { return _viewModel; }
    // Whether the Done and Cancelled sections are open.
    bool doneOpen() const { return _doneOpen; }
    bool cancelledOpen() const { return _cancelledOpen; }
    // How many of the list's headers and rows have been made so far.
    int builtListItems() const;

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Renders again when the width or the zoom moved the page across the
    // board's width.
    void followWidth();
    int shownWidth() const;
    void scheduleRender();
    void render();
    QWidget* buildList();
    QWidget* buildSectionHeader(const TaskGroup& group, QWidget* rows);
    void fillRows(QVBoxLayout* into, const QList<Task>& tasks);
    void fillRowsOf(QVBoxLayout* into, const TaskListRow& row);

    QWidget* buildBoard();
    // Shows board column `to` of the narrow board, sliding from `from`.
    void turnBoardColumn(int from, int to);
    QWidget* buildCard(const Task& task, int depth, bool compact);
    QWidget* buildSummaryBar();
    void openFilters();

    TasksServices _services;
    TasksPageViewModel* _viewModel;
    AppScaffold* _scaffold;
    ElegantIconButton* _viewToggle;
    ElegantIconButton* _filterButton;
    LoadFaces* _faces;
    QWidget* _stage;
    QVBoxLayout* _stageLayout;
    QPointer<QWidget> _content;
    bool _emptyFiltered = false; // whether the empty face offers to clear the filters
    TurnCoalescer _render { this, [this] { render(); } };
    QPointer<QObject> _listRows; // what makes the list's rows as it scrolls
    bool _doneOpen = false;
    bool _cancelledOpen = false;
    bool _shownBoard = false;
    bool _boardWide = true;
    QPixmap _slideFrom; // the board column that slides out on the next render
    int _slideStep = 1; // +1: the next column comes in from the right
    QHash<QString, bool> _boxesDrawn; // the done state each card's box was last drawn with
};
