#pragma once

#include "base/after_frame.h"

#include "features/tasks/task_detail_view_model.h"
#include "features/tasks/tasks_services.h"
#include "shell/screen_context_registrar.h"

#include <QPointer>
#include <QWidget>

class ElegantIconButton;
class LoadFaces;
class QVBoxLayout;

// "/tasks/:id": one task with its meta, links, steps and notes, edited in
// place. Rebuilds its body from the view model's state on every change.
class TaskDetailPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit TaskDetailPage(QString taskId, TasksServices services = {}, QWidget* parent = nullptr);

    TaskDetailViewModel* viewModel() const { return _viewModel; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;

private:
    // The rows of the "More" sheet.
    enum class MoreAction { viewHistory, cancelTask, deleteTask };

    void scheduleRender();
    void render();
    void openMore();
    void openHistory();

    TasksServices _services;
    TaskDetailViewModel* _viewModel;
    ElegantIconButton* _done;
    ElegantIconButton* _more;
    LoadFaces* _faces;
    QWidget* _stage;
    QVBoxLayout* _stageLayout;
    QPointer<QWidget> _content;
    TurnCoalescer _render { this, [this] { render(); } };
};
