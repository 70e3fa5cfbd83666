#pragma once

#include "base/view_model.h"
#include "data/insights/social_update.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DioClient;

// One platform tab of the feed.
struct UpdatesTab {
    QString label;
    QString contentType; // sent to the content service
    QString iconSlug;
};

// The filters of the feed.
struct UpdatesFilter {
    QList<int> tabs; // selected tab indices in selection order; empty: "All"; never 0
    std::optional<QDate> day;
    bool operator==(const UpdatesFilter&) const = default;
};

// What one page asks the content service for.
struct UpdatesRequest {
    QString contentType; // the first selected type, or "all"
    QStringList types; // every selected type, in selection order
    int page = 0;
    std::optional<QString> date; // "yyyy-MM-dd"
    bool forceRefresh = false; // the first page bypasses the cache
    bool operator==(const UpdatesRequest&) const = default;
};

namespace updates_feed {

inline constexpr int pageSize = 30;
inline constexpr int firstPage = 0;
inline constexpr int loadMoreWithinPixels = 900;

const QList<UpdatesTab>& tabs();
// Index 0 empties the selection; any other is removed when selected and
// added otherwise.
QList<int> toggled(QList<int> selection, int index);
QStringList selectedTypes(const QList<int>& selection);
UpdatesRequest request(const UpdatesFilter& filter, int page);
// "All Dates", or "dd/MM/yyyy".
QString dateFilterText(const std::optional<QDate>& day);
// Whether a page of `count` items leaves more to fetch: the service's
// next-page flag when it gave one, else a full page. An empty or failed
// page ends the feed.
bool hasMoreAfter(int count, std::optional<bool> hasNextFlag);
// "All", the one selected tab's label, or `many` ("Selected" for the empty
// state, "<n> platform" for the assistant's summary).
QString selectionLabel(const QList<int>& selection, const QString& many);
// The empty state's title and text.
std::pair<QString, QString> emptyTexts(const UpdatesFilter& filter);
// What the assistant is told of the list: "1 All update", "3 YouTube updates".
QString summary(const QList<int>& selection, int count);
Json contextItem(const SocialUpdate& update);

} // namespace updates_feed

// The content service as the feed calls it; unset members use the shared client.
struct UpdatesServices {
    DioClient* client = nullptr;
    // One page, nothing when it failed.
    std::function<QCoro::Task<std::optional<QList<SocialUpdate>>>(UpdatesRequest request)> fetch;
    // The service's next-page flag of the last page it read.
    std::function<std::optional<bool>()> lastHasNextPage;
    // Today's date, for the day dialog's last day.
    std::function<QDate()> today;
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location)> push;

    QDate currentDay() const;
};

// The feed's filters, and the page fetch the paged list calls.
class UpdatesFeedViewModel : public StateViewModel<UpdatesFilter> {
    Q_OBJECT
public:
    explicit UpdatesFeedViewModel(UpdatesServices services, QObject* parent = nullptr);

    void toggleTab(int index);
    void setDay(std::optional<QDate> day);
    // The paged list's fetch: the page of the filters as they are now.
    QCoro::Task<PaginatedResponse<SocialUpdate>> fetchPage(int page, int limit);
    const UpdatesServices& services() const { return _services; }

Q_SIGNALS:
    // The filters changed: the first page is loaded again.
    void restartRequested();

private:
    UpdatesServices _services;
};
