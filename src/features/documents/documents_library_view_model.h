#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/account/team_member_access.h"
#include "data/chat_records/document.h"
#include "features/documents/document_rules.h"
#include "features/documents/documents_services.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

struct DocumentsLibraryState {
    document_rules::ListQuery list; // the applied query, formats, flags and nonce
    QString searchText; // the field as typed
    std::optional<DocumentCounts> counts;
    // The pages of the applied query: a value once a page 1 came back (of
    // any query); a new query begins it quietly, so what is shown stays.
    LoadOnly pages;
    QHash<QString, DocumentStatus> statusOverrides;
    QList<Document> loaded;
    Loadable<QList<TeamMemberAccess>> roster; // who else can see the files
};

// The documents library without widgets: the filters and the debounced
// search, the list key (a new list per key), the page source with its
// counts (a reply overtaken by a filter change is dropped), the row actions
// (open in the panel, retry, delete) and the access roster.
class DocumentsLibraryViewModel : public StateViewModel<DocumentsLibraryState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 30;
    static constexpr int searchDebounceMs = 350;

    struct Hooks {
        // The debounce timer (a single-shot timer the model starts); unset:
        // a QTimer of its own. Tests hand one they fire.
        QTimer* debounce = nullptr;
        std::function<QDateTime()> now;
        // Who owns the library (for the uploader chip): the acting leader,
        // else the signed-in user.
        std::function<std::optional<QString>()> ownerId;
        // The leader's name when acting for one (the sheet's owner row).
        std::function<std::optional<QString>()> leaderName;
        // Rows' panel opening needs the page's context (an object the
        // panel's open request may carry); unused here.
    };

    DocumentsLibraryViewModel(
        bool recentOnly, DocumentsServices services, Hooks hooks, QObject* parent = nullptr);
    ~DocumentsLibraryViewModel() override;

    // The list key: a change replaces the list.
    QString listKey() const { return document_rules::listKey(_state.list); }
    std::optional<QString> ownerId() const;
    std::optional<QString> leaderName() const;

    // --- Filters.
    void setSearchText(const QString& text);
    void applySearchNow(); // the debounce fired
    void toggleFormat(const QString& key);
    void setOrigin(const std::optional<QString>& origin);
    void toggleNeedsAttention();
    void clearFilters();
    bool filtersActive() const { return _state.list.filtersActive(); }
    // The deck's "Needs attention" stat is shown.
    bool showsNeedsAttention() const;

    // --- The list's page source and its report of what it holds.
    QCoro::Task<PaginatedResponse<Document>> fetchPage(int page, int limit);
    void setLoaded(const QList<Document>& documents);
    // The document as shown: its status override applied.
    Document shown(const Document& document) const;

    // --- Row actions.
    QCoro::Task<> openDocument(Document document);
    QCoro::Task<> retryDocument(Document document);
    QCoro::Task<> deleteDocument(Document document);

    // --- Access roster.
    QCoro::Task<> loadAccess();

    // The assistant's view of the list.
    Json screenEnvelope() const;
    QString screenSummary() const { return document_rules::listSummary(_state.loaded); }

private:
    // A new query: the pages of the one before no longer land.
    void beginQuery(DocumentsLibraryState& next) { _query = next.pages.begin(LoadRun::quiet); }
    void set(DocumentsLibraryState next);

    DocumentsServices _services;
    Hooks _hooks;
    QTimer* _debounce = nullptr;
    LoadState::Ticket _query = 0; // the pages' load of the applied query
};
