#pragma once

#include "features/notes/memory_view_model.h"
#include "features/notes/note_detail_view_model.h"
#include "features/notes/notes_list_view_model.h"
#include "navigation/router_leave_check.h"
#include "shell/single_entity_screen_context.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

template<typename T> class PaginatedListView;
class AppScaffold;
class CleanButton;
class ComposerClearance;
class ContextualListView;
class ElegantIconButton;
class ElegantListControls;
class ElegantTextField;
class KitLabel;
class KitTextController;
class LoadFaces;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

// "/notes".
class NotesPage : public QWidget {
    Q_OBJECT
public:
    explicit NotesPage(NotesServices services = {}, QWidget* parent = nullptr);

    NotesListViewModel* viewModel() const { return _model; }
    PaginatedListView<Note>* list() const { return _list; }
    ElegantTextField* searchField() const { return _search; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void applyActions();
    void rebuildList();
    void back();

    NotesServices _services;
    NotesListViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    ElegantTextField* _search = nullptr;
    QVBoxLayout* _listColumn = nullptr;
    PaginatedListView<Note>* _list = nullptr;
    ContextualListView* _context = nullptr;
    QList<Note> _snapshotNotes; // shared with the state's list it was built from
    bool _snapshotSet = false;
    QString _listKey;
    ElegantIconButton* _newNote = nullptr;
    ElegantIconButton* _delete = nullptr;
    QTimer _hold; // the 500 ms press-and-hold
    int _pressedRow = -1;
};

// "/notes/:id" and "/notes/new".
class NoteDetailPage : public QWidget, public SingleEntityScreenContext<Note> {
    Q_OBJECT
public:
    explicit NoteDetailPage(QString noteId, NotesServices services = {}, QWidget* parent = nullptr);
    ~NoteDetailPage() override;

    NoteDetailViewModel* viewModel() const { return _model; }
    QPlainTextEdit* editor() const { return _editor; }
    ComposerClearance* composerClearance() const { return _clearance; }

protected:
    void showEvent(QShowEvent* event) override;
    // The stored note, not the text being edited.
    QString moduleId() const override { return QStringLiteral("notes.detail"); }
    const Note* entity() const override;
    Json serialize(const Note& note) const override;

private:
    void render();
    void applyActions();

    NotesServices _services;
    NoteDetailViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    QStackedWidget* _faces = nullptr;
    QPlainTextEdit* _editor = nullptr;
    QWidget* _reading = nullptr;
    QVBoxLayout* _readColumn = nullptr;
    ElegantIconButton* _save = nullptr;
    ElegantIconButton* _edit = nullptr;
    ElegantIconButton* _deleteButton = nullptr;
    ComposerClearance* _clearance = nullptr;
    RouterLeaveCheck _leaveCheck;
};

// "/profile/memory".
class MemoryPage : public QWidget {
    Q_OBJECT
public:
    explicit MemoryPage(NotesServices services = {}, QWidget* parent = nullptr);
    MemoryViewModel* viewModel() const { return _model; }
    QWidget* content() const { return _content; }
    ElegantListControls* searchControls() const { return _searchBox; }

private:
    void render();

    NotesServices _services;
    MemoryViewModel* _model;
    LoadFaces* _faces = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
    KitTextController* _search = nullptr;
    ElegantListControls* _searchBox = nullptr;
};
