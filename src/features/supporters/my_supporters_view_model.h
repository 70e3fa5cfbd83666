#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/supporters/supporters_services.h"
#include "net/paged_loader.h"

#include <optional>

struct MySupportersState {
    QList<EnrichedSupporter> filtered; // the loaded supporters that pass the search
    std::optional<Json> metadata; // of the last first page
    // The first page with the tag catalogue, which the list's pages follow;
    // its failure replaces the list.
    LoadOnly firstPage;
    std::optional<SupportLevel> level; // none: all levels
    QStringList allTags;
    QStringList selectedTags; // in the order chosen
    QString search;
    bool searchFocused = false;
};

// "/my-supporters": pages of 20 appended as the list nears its end, level
// and tag filters sent to the server, the search applied to what is loaded,
// the tag catalogue loaded beside the first page, and tag edits.
class MySupportersViewModel : public StateViewModel<MySupportersState> {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kLoadMoreDistance = 200; // logical pixels before the end

    struct Counts {
        qint64 total = 0;
        qint64 sensitive = 0;
        qint64 regular = 0;
        qint64 full = 0;
    };

    explicit MySupportersViewModel(SupportersServices services, QObject* parent = nullptr);

    const QList<EnrichedSupporter>& supporters() const { return _loader->items(); }
    bool isLoading() const { return _loader->isLoading(); }
    bool isLoadingMore() const { return _loader->isLoadingMore(); }
    // The failure of the newest first page, if any.
    std::optional<QString> error() const;
    bool hasMore() const { return _loader->hasMore(); }
    int currentPage() const { return _loader->page(); }
    Counts counts() const;
    QString tagsFilterLabel() const;
    QString emptyTitle() const;
    QString emptyBody() const;
    // The catalogue tags containing the trimmed, lower-cased text that the
    // supporter does not have yet; none for an empty text.
    QStringList tagSuggestions(const QString& text, const EnrichedSupporter& supporter) const;

    void load(); // a full load from page 1 (also "Try Again" and pull to refresh)
    // The scroll: asks for the next page within 200 pixels of the end.
    void scrolled(int offset, int maximum);
    void setSearch(const QString& text);
    void setSearchFocused(bool focused);
    void setLevel(std::optional<SupportLevel> level);
    void toggleTag(const QString& tag);

    // A tag edit of one supporter; true when the sheet should close (the
    // call answered, whatever it said; the list then reloads), false when
    // it failed (only logged) or there was nothing to add.
    QCoro::Task<bool> addTag(EnrichedSupporter supporter, QString tag);
    QCoro::Task<bool> removeTag(EnrichedSupporter supporter, QString tag);

private:
    QCoro::Task<PaginatedResponse<EnrichedSupporter>> fetch(PaginationParams params);
    void filter();

    SupportersServices _services;
    PagedLoader<EnrichedSupporter>* _loader;
};
