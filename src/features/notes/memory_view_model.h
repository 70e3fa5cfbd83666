#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/memory_api.h"
#include "features/notes/notes_services.h"
#include "features/notes/search_pause.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class MemoryRowKind { playbook, brief, pendingReview };

struct MemorySectionView {
    QString title;
    QString subtitle;
    MemoryRowKind kind;
    QList<MemoryNote> items;
};

struct MemoryPageState {
    Loadable<MemoryInventory> inventory;
    QString searchText;
};

// The memory rows' words and dates.
namespace memory_rows {
QString formatDate(const QDateTime& time); // "d MMM" in local time: "7 Mar"
// "current", "since 7 Mar · current", "1 Feb – 7 Mar", "until 7 Mar",
// "since 1 Feb" or empty.
QString formatSpan(const MemoryHistoryEntry& entry);
QString flattened(const QString& content); // every run of white space as one blank
// The "Updated" chip of a row, when it has one: only rules with history,
// dated validFrom, else updatedAt.
std::optional<QString> historyChip(const MemoryNote& note, MemoryRowKind kind);
inline const QString briefHint = QStringLiteral(
    "Briefs refresh nightly. To correct something here, tell me as a rule and I'll honor it next time.");
} // namespace memory_rows

// "/profile/memory": what the assistant caught from chats, the rules it
// keeps and its briefs; a sheet that changed something reloads the page.
class MemoryViewModel : public StateViewModel<MemoryPageState> {
    Q_OBJECT
public:
    explicit MemoryViewModel(NotesServices services, QObject* parent = nullptr);

    // The four sections in their order, those with items only.
    QList<MemorySectionView> sections() const;
    bool showsSkeleton() const { return !_state.inventory.isSettled() && !_state.inventory.hasValue(); }
    bool showsSearchControls() const;
    bool showsNoMatch() const; // "Nothing matches your search."
    bool showsEmptyCard() const;

    void start(); // the first load, without a search
    void reload(); // with the box's trimmed text
    // The search box. Nothing in the page's own rules starts a load from
    // typing; here the box reloads after the same 350 ms pause as the notes
    // search.
    void setSearchText(const QString& text);
    bool isSearchPending() const { return _pause.isPending(); }
    void open(const MemoryNote& item, MemoryRowKind kind);
    void openHistory(const MemoryNote& item);
    QCoro::Task<> load(std::optional<QString> search);

private:
    QCoro::Task<> doOpen(MemoryNote item, MemoryRowKind kind);

    NotesServices _services;
    SearchPause _pause;
};

struct RuleSheetState {
    QString title;
    QString content;
    bool busy = false;
    std::optional<QString> errorText;
};

// "Rule details": a rule's title and text edited, or the rule forgotten.
class RuleSheetViewModel : public StateViewModel<RuleSheetState> {
    Q_OBJECT
public:
    // Closes the sheet with true (saved or forgotten).
    RuleSheetViewModel(
        MemoryNote item, NotesServices services, std::function<void()> done, QObject* parent = nullptr);

    void setTitle(const QString& text) { update(&RuleSheetState::title, text); }
    void setContent(const QString& text) { update(&RuleSheetState::content, text); }
    void save();
    void forget();

private:
    QCoro::Task<> doSave();
    QCoro::Task<> doForget();

    MemoryNote _item;
    NotesServices _services;
    std::function<void()> _done;
};

struct HistorySheetState {
    Loadable<QList<MemoryHistoryEntry>> entries;
};

// "Earlier versions" of one rule.
class HistorySheetViewModel : public StateViewModel<HistorySheetState> {
    Q_OBJECT
public:
    HistorySheetViewModel(QString itemId, NotesServices services, QObject* parent = nullptr);
    void load();

private:
    QCoro::Task<> doLoad();

    QString _itemId;
    NotesServices _services;
};
