#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "data/planning/note.h"
#include "features/notes/notes_services.h"
#include "features/notes/search_pause.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct NotesListState {
    QString searchText; // as typed; not empty shows the clear button
    QString query; // trimmed, applied after the pause
    bool searchFocused = false;
    bool selectionMode = false;
    QStringList selectedIds; // in selection order
    bool deleting = false;
    QList<Note> loadedNotes; // every note the list has loaded, in list order
    int generation = 0;
};

// "/notes": the leader's notes, searched on the server after a 350 ms
// pause, paged 25 at a time, deleted several at once from a selection.
class NotesListViewModel : public StateViewModel<NotesListState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 25;

    explicit NotesListViewModel(NotesServices services, QObject* parent = nullptr);

    // The list's identity, "{generation}|q={query}": a change reloads page 1.
    QString listKey() const;
    QString title() const; // "Notes", or "2 selected"
    bool isSelected(const QString& id) const { return _state.selectedIds.contains(id); }
    QCoro::Task<PaginatedResponse<Note>> fetchPage(int page, int limit) const;

    void setSearchText(const QString& text);
    void clearSearch() { setSearchText(QString()); }
    void setSearchFocused(bool focused) { update(&NotesListState::searchFocused, focused); }
    bool isSearchPending() const { return _pause.isPending(); }
    // The list's items callback after each page: stored, and selected ids
    // no longer listed are dropped (the last one gone ends selection mode).
    void onItemsLoaded(const QList<Note>& notes);
    void tap(const Note& note); // toggles in selection mode, else opens it
    void longPress(const Note& note);
    void toggleSelection(const QString& id);
    void exitSelectionMode();
    // The back step: leaves selection mode first; true when it did.
    bool handleBack();
    void createNote();
    void deleteSelected();

    // The assistant's view of the page.
    static QString snapshotSummary(int count);
    static Json snapshotContent(const QList<Note>& notes);

private:
    void applyQuery(const QString& text);
    QCoro::Task<> doDelete();

    NotesServices _services;
    SearchPause _pause;
};
