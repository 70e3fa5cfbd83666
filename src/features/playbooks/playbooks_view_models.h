#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/note_repository.h"
#include "data/planning/playbook.h"
#include "features/playbooks/playbooks_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct PlaybooksSetupState {
    // Bucket key to its entries, newest first; only buckets with entries.
    Loadable<QMap<QString, QList<PlaybookNoteEntry>>> sections;
    QString searchText;
    std::optional<QString> category; // a bucket key, or all
    int version = 0; // raised whenever the sections' entries change
};

// "/profile/playbooks": the leader's playbooks grouped by line of work.
class PlaybooksSetupViewModel : public StateViewModel<PlaybooksSetupState> {
    Q_OBJECT
public:
    explicit PlaybooksSetupViewModel(PlaybooksServices services, QObject* parent = nullptr);

    // Starts listening to the refresh bus's goals counter and loads.
    void start();
    // A silent load keeps the sections on screen (no skeleton).
    void load(bool silent = false);
    void setSearchText(const QString& text) { update(&PlaybooksSetupState::searchText, text); }
    void setCategory(std::optional<QString> key) { update(&PlaybooksSetupState::category, std::move(key)); }

    QList<PlaybookNoteEntry> visibleEntries(const QString& bucket) const;
    // Whether one entry passes the category and the search.
    bool isVisible(const QString& bucket, const PlaybookNoteEntry& entry) const;
    // The bucket keys, in order, that have visible entries.
    QStringList visibleSections() const;
    bool isEmpty() const;
    bool headerShown() const { return _state.sections.isLoaded() && !isEmpty(); }
    QString categoryLabel() const;

    void openReader(const PlaybookNoteEntry& entry);
    void openLibrary();
    void summonAdd();
    void deleteEntry(const PlaybookNoteEntry& entry);
    void editEntry(const PlaybookNoteEntry& entry);
    const NoteRepository& repository() const { return _repository; }

private:
    QCoro::Task<> doLoad(bool silent);
    QCoro::Task<> doDelete(PlaybookNoteEntry entry);
    QCoro::Task<> doEdit(PlaybookNoteEntry entry);

    PlaybooksServices _services;
    NoteRepository _repository;
};

struct PlaybookReaderState {
    std::optional<PlaybookNoteEntry> entry;
    // The entry's fetch; a held entry is loaded from the start, and a
    // failed fetch leaves it without an error.
    LoadOnly load;

    bool loading() const { return !load.isSettled(); }
    std::optional<QString> error() const { return load.failure(); }
};

// "/profile/playbooks/:id": one of the leader's playbooks as a book.
class PlaybookReaderViewModel : public StateViewModel<PlaybookReaderState> {
    Q_OBJECT
public:
    PlaybookReaderViewModel(QString id, std::optional<PlaybookNoteEntry> given, PlaybooksServices services,
        QObject* parent = nullptr);

    QString title() const; // "Playbook" without an entry or for a blank title
    QStringList metaChips() const;
    // Keeps a held entry on screen while it fetches; a failure then leaves it.
    void load();
    void edit();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doEdit();
    QString _id;
    PlaybooksServices _services;
    NoteRepository _repository;
};

struct PlaybookLibraryState {
    Loadable<QList<PlaybookLibraryEntry>> entries;
    std::optional<QString> importing; // the tag in flight
    QString searchText;
    std::optional<QString> vertical; // "" selects the entries without one
};

// "/profile/playbooks/library": the ready-made playbooks, one import at a time.
class PlaybookLibraryViewModel : public StateViewModel<PlaybookLibraryState> {
    Q_OBJECT
public:
    explicit PlaybookLibraryViewModel(PlaybooksServices services, QObject* parent = nullptr);

    void load(bool silent = false);
    void setSearchText(const QString& text) { update(&PlaybookLibraryState::searchText, text); }
    void setVertical(std::optional<QString> key) { update(&PlaybookLibraryState::vertical, std::move(key)); }

    // The loaded entries, in server order.
    QList<PlaybookLibraryEntry> entries() const { return _state.entries.valueOr(); }
    QStringList verticalOrder() const;
    QList<int> filteredIndexes() const;
    QString verticalFilterLabel() const;
    bool controlsShown() const { return _state.entries.isLoaded() && !entries().isEmpty(); }
    bool canImport(const PlaybookLibraryEntry& entry) const { return !entry.imported && !_state.importing; }

    void importEntry(const QString& tag);
    // Opens the read page and reloads silently when it reports an import.
    void openRead(const PlaybookLibraryEntry& entry);

private:
    QCoro::Task<> doLoad(bool silent);
    QCoro::Task<> doImport(QString tag);
    QCoro::Task<> doOpen(PlaybookLibraryEntry entry);
    PlaybooksServices _services;
    NoteRepository _repository;
};

struct PlaybookReadState {
    Loadable<LibraryPlaybookDetail> detail;
    bool importing = false;
    bool imported = false;
};

// "/profile/playbooks/library/:tag": one library playbook with its add button.
class PlaybookReadViewModel : public StateViewModel<PlaybookReadState> {
    Q_OBJECT
public:
    PlaybookReadViewModel(QString tag, std::optional<PlaybookLibraryEntry> given, PlaybooksServices services,
        QObject* parent = nullptr);

    QString title() const;
    QString verticalLabel() const;
    void load(bool silent = false);
    void importPlaybook();
    // Back: pops with the imported flag.
    void leave();

private:
    QCoro::Task<> doLoad(bool silent);
    QCoro::Task<> doImport();
    QString _tag;
    std::optional<PlaybookLibraryEntry> _given;
    PlaybooksServices _services;
    NoteRepository _repository;
};
