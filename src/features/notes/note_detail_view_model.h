#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/note.h"
#include "features/notes/notes_services.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct NoteDetailState {
    std::optional<Note> note; // as last loaded or saved
    LoadOnly load; // the note's load; a new note has none to wait for
    bool editing = false;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool contentFocused = false;
    QString content; // the editor's text
    QString title; // as loaded or saved
    QStringList tags;
    bool isPrivate = false;

    // Until the note's load ends (a playbook note, sent to the reader, never ends it).
    bool loading() const { return !load.isSettled(); }
};

// "/notes/:id" ("/notes/new" for a new note): one note read, edited and
// saved; a new or untitled note asks for its details on save.
class NoteDetailViewModel : public StateViewModel<NoteDetailState> {
    Q_OBJECT
public:
    NoteDetailViewModel(QString noteId, NotesServices services, QObject* parent = nullptr);

    bool isNew() const { return _noteId == QLatin1String("new"); }
    const QString& noteId() const { return _noteId; }
    QString pageTitle() const; // "New Note", the note's title, or "Note"
    QString tagsText() const { return _state.tags.join(QStringLiteral(", ")); }

    // "Untitled - MM-dd-yy - <seconds since 1970>".
    static QString defaultTitle(const QDateTime& now);
    // Split at ",", each piece trimmed, empty pieces dropped.
    static QStringList splitTags(const QString& text);
    static bool isPlaybookNote(const Note& note);
    // The assistant's view: none while no note is stored.
    std::optional<Json> snapshotContent() const;

    void start(); // loads an existing note
    void setContent(const QString& text) { update(&NoteDetailState::content, text); }
    void setContentFocused(bool focused) { update(&NoteDetailState::contentFocused, focused); }
    void startEditing() { update(&NoteDetailState::editing, true); }
    bool hasUnsavedChanges() const;
    // The save button: the details dialog when needed, then the save.
    void saveNote();
    QCoro::Task<> save();
    // The back step's answer (Save, Discard, Cancel when editing with
    // changes); true: leave.
    QCoro::Task<bool> mayLeave();
    void deleteNote();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> performSave(QString title, QStringList tags, bool isPrivate);
    QCoro::Task<> doDelete();
    void store(const Note& note);

    QString _noteId;
    NotesServices _services;
};
