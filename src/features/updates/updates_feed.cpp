#include "features/updates/updates_feed.h"

#include "data/insights/content_service.h"
#include "net/dio_client.h"

namespace updates_feed {

const QList<UpdatesTab>& tabs()
{
    static const QList<UpdatesTab> list {
        { QStringLiteral("All"), QStringLiteral("all"), QStringLiteral("updates") },
        { QStringLiteral("News"), QStringLiteral("news"), QStringLiteral("newspaper") },
        { QStringLiteral("Twitter"), QStringLiteral("tweet"), QStringLiteral("x") },
        { QStringLiteral("YouTube"), QStringLiteral("youtube"), QStringLiteral("youtube") },
        { QStringLiteral("Instagram"), QStringLiteral("instagram"), QStringLiteral("instagram") },
        { QStringLiteral("Reddit"), QStringLiteral("reddit"), QStringLiteral("reddit") },
        { QStringLiteral("Facebook"), QStringLiteral("post"), QStringLiteral("facebook") },
    };
    return list;
}

QList<int> toggled(QList<int> selection, int index)
{
    if (index <= 0 || index >= tabs().size())
        return {};
    if (selection.contains(index))
        selection.removeAll(index);
    else
        selection << index;
    return selection;
}

QStringList selectedTypes(const QList<int>& selection)
{
    QStringList types;
    for (int index : selection)
        types << tabs().at(index).contentType;
    return types;
}

UpdatesRequest request(const UpdatesFilter& filter, int page)
{
    UpdatesRequest r;
    r.types = selectedTypes(filter.tabs);
    r.contentType = r.types.isEmpty() ? QStringLiteral("all") : r.types.first();
    r.page = page;
    if (filter.day)
        r.date = filter.day->toString(QStringLiteral("yyyy-MM-dd"));
    r.forceRefresh = page == firstPage;
    return r;
}

QString dateFilterText(const std::optional<QDate>& day)
{
    return day ? day->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("All Dates");
}

bool hasMoreAfter(int count, std::optional<bool> hasNextFlag)
{
    if (count == 0)
        return false;
    if (hasNextFlag)
        return *hasNextFlag;
    return count >= pageSize;
}

QString selectionLabel(const QList<int>& selection, const QString& many)
{
    if (selection.isEmpty())
        return QStringLiteral("All");
    if (selection.size() == 1)
        return tabs().at(selection.first()).label;
    return many;
}

std::pair<QString, QString> emptyTexts(const UpdatesFilter& filter)
{
    if (filter.day) {
        return { QStringLiteral("No updates for ") + dateFilterText(filter.day),
            QStringLiteral("Try selecting a different date or clear the date filter") };
    }
    const QString label = selectionLabel(filter.tabs, QStringLiteral("Selected"));
    if (label == QLatin1String("All"))
        return { QStringLiteral("No updates available"),
            QStringLiteral("Your latest updates will appear here when available") };
    return { QStringLiteral("No ") + label + QStringLiteral(" updates available"),
        label + QStringLiteral(" updates will appear here when available") };
}

QString summary(const QList<int>& selection, int count)
{
    const QString label
        = selectionLabel(selection, QString::number(selection.size()) + QStringLiteral(" platform"));
    if (count == 1)
        return QStringLiteral("1 ") + label + QStringLiteral(" update");
    return QString::number(count) + QLatin1Char(' ') + label + QStringLiteral(" updates");
}

Json contextItem(const SocialUpdate& update)
{
    Json item { { "id", json::toStd(update.id) }, { "title", json::toStd(update.displayTitle()) },
        { "platform", json::toStd(update.platform()) } };
    if (update.source && !update.source->isEmpty())
        item["source"] = json::toStd(*update.source);
    item["date"] = json::toStd(update.formattedDate());
    if (update.relevanceScore)
        item["relevance"] = *update.relevanceScore;
    return item;
}

} // namespace updates_feed

QDate UpdatesServices::currentDay() const
{
    return today ? today() : QDate::currentDate();
}

UpdatesFeedViewModel::UpdatesFeedViewModel(UpdatesServices services, QObject* parent)
    : StateViewModel<UpdatesFilter>(parent)
    , _services(std::move(services))
{
    if (!_services.fetch) {
        DioClient* client = _services.client ? _services.client : &DioClient::instance();
        _services.fetch = [client](UpdatesRequest r) {
            return ContentService::fetchContent(
                client, r.contentType, r.types, r.page, r.date, r.forceRefresh);
        };
    }
    if (!_services.lastHasNextPage)
        _services.lastHasNextPage = [] { return ContentService::lastHasNextPage(); };
}

void UpdatesFeedViewModel::toggleTab(int index)
{
    _state.tabs = updates_feed::toggled(_state.tabs, index);
    Q_EMIT changed();
    Q_EMIT restartRequested();
}

void UpdatesFeedViewModel::setDay(std::optional<QDate> day)
{
    // The same day again still loads the first page again.
    _state.day = day;
    Q_EMIT changed();
    Q_EMIT restartRequested();
}

QCoro::Task<PaginatedResponse<SocialUpdate>> UpdatesFeedViewModel::fetchPage(int page, int limit)
{
    // Everything the answer needs is copied first: the list drops answers
    // of an older generation, and this view model may be gone by then.
    const UpdatesRequest request = updates_feed::request(state(), page);
    auto fetch = _services.fetch;
    auto hint = _services.lastHasNextPage;
    const std::optional<QList<SocialUpdate>> items = co_await fetch(request);
    PaginatedResponse<SocialUpdate> response;
    if (items)
        response.items = *items;
    response.pagination.page = page;
    response.pagination.limit = limit;
    response.pagination.hasNext
        = updates_feed::hasMoreAfter(int(response.items.size()), items ? hint() : std::nullopt);
    response.pagination.hasPrevious = page > updates_feed::firstPage;
    co_return response;
}
