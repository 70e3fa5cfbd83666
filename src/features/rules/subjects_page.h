#pragma once

#include "features/rules/subjects_view_model.h"

#include <QPointer>
#include <QWidget>

class CenteredListView;
class ContextualListView;
class ElegantIconButton;
class LoadFaces;

// "/subjects": the subjects the assistant watches, by name, each opened
// for its details and, for a manager, stopped from its menu (right-click
// stands for a long press). F5 and Ctrl+R reload.
class SubjectsPage : public QWidget {
    Q_OBJECT
public:
    explicit SubjectsPage(RulesServices services = {}, QWidget* parent = nullptr);

    SubjectsViewModel* viewModel() const { return _vm; }
    LoadFaces* body() const { return _faces; }
    CenteredListView* list() const { return _list; }
    // The empty face while it shows.
    QWidget* emptyView() const;
    QWidget* addButton() const;

private:
    void render();
    QWidget* buildRow(int index);
    void openMenu(QWidget* anchor, const Subject& subject);

    SubjectsViewModel* _vm = nullptr;
    QPointer<ElegantIconButton> _add;
    class AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _emptyAction = nullptr;
    CenteredListView* _list = nullptr;
    ContextualListView* _context = nullptr;
};
