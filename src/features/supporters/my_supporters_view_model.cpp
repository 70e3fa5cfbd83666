#include "features/supporters/my_supporters_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "features/supporters/supporters_texts.h"

#include <QPointer>

namespace {

template<typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T> QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

qint64 countOf(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number())
        return qint64(value.get<double>());
    return 0;
}

} // namespace

MySupportersViewModel::MySupportersViewModel(SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    _loader = new PagedLoader<EnrichedSupporter>(
        [this](PaginationParams params) { return fetch(params); }, this, kPageSize);
    connect(_loader, &PagedLoaderSignals::changed, this, [this] { filter(); });
    connect(_loader, &PagedLoaderSignals::failed, this, [this](std::exception_ptr, bool nextPage) {
        if (!nextPage) {
            _state.firstPage.fail(QStringLiteral("Failed to load supporters"));
            Q_EMIT changed();
        }
    });
}

QCoro::Task<PaginatedResponse<EnrichedSupporter>> MySupportersViewModel::fetch(PaginationParams params)
{
    const SupporterRepository repository = _services.repository();
    const std::optional<SupportLevel> level = _state.level;
    std::optional<QStringList> tags;
    if (!_state.selectedTags.isEmpty())
        tags = _state.selectedTags;
    if (params.page != 1)
        co_return co_await repository.getSupporters(params, level, tags);

    const LoadState::Ticket ticket = _state.firstPage.begin();
    QPointer<MySupportersViewModel> self(this);
    // Both start at once and are applied together.
    QCoro::Task<Outcome<PaginatedResponse<EnrichedSupporter>>> pageCall
        = settle(repository.getSupporters(params, level, tags));
    QCoro::Task<Outcome<QStringList>> tagsCall = settle(repository.getAllTags());
    Outcome<PaginatedResponse<EnrichedSupporter>> page = co_await std::move(pageCall);
    Outcome<QStringList> catalogue = co_await std::move(tagsCall);
    if (page.error)
        std::rethrow_exception(page.error);
    if (catalogue.error)
        std::rethrow_exception(catalogue.error);
    if (self && _state.firstPage.isCurrent(ticket)) {
        _state.metadata = page.value->metadata;
        _state.allTags = *catalogue.value;
        _state.firstPage.set({});
    }
    co_return std::move(*page.value);
}

void MySupportersViewModel::filter()
{
    const QList<EnrichedSupporter>& all = _loader->items();
    if (_state.search.isEmpty()) {
        _state.filtered = all; // shared, not copied
    } else if (!all.isEmpty() || !_state.filtered.isEmpty()) {
        QList<EnrichedSupporter> shown;
        for (const EnrichedSupporter& supporter : all) {
            if (supporters::matchesSearch(supporter, _state.search))
                shown << supporter;
        }
        _state.filtered = std::move(shown);
    }
    Q_EMIT changed();
}

MySupportersViewModel::Counts MySupportersViewModel::counts() const
{
    Counts counts;
    const Json* byLevel = _state.metadata ? json::find(*_state.metadata, "byLevel") : nullptr;
    if (!byLevel || !byLevel->is_object()) {
        counts.total = _loader->items().size();
        return counts;
    }
    for (auto it = byLevel->begin(); it != byLevel->end(); ++it)
        counts.total += countOf(it.value());
    if (const Json* v = json::find(*byLevel, "SENSITIVE"))
        counts.sensitive = countOf(*v);
    if (const Json* v = json::find(*byLevel, "REGULAR"))
        counts.regular = countOf(*v);
    if (const Json* v = json::find(*byLevel, "FULL"))
        counts.full = countOf(*v);
    return counts;
}

QString MySupportersViewModel::tagsFilterLabel() const
{
    if (_state.selectedTags.isEmpty())
        return QStringLiteral("All tags");
    if (_state.selectedTags.size() == 1)
        return _state.selectedTags.constFirst();
    return QString::number(_state.selectedTags.size()) + QStringLiteral(" tags");
}

QString MySupportersViewModel::emptyTitle() const
{
    return _state.search.isEmpty() ? QStringLiteral("No supporters yet")
                                   : QStringLiteral("No supporters found");
}

QString MySupportersViewModel::emptyBody() const
{
    return _state.search.isEmpty() ? QStringLiteral("Share your Vesk Card to recruit supporters.")
                                   : QStringLiteral("Try adjusting your search.");
}

QStringList MySupportersViewModel::tagSuggestions(
    const QString& text, const EnrichedSupporter& supporter) const
{
    const QString query = text.trimmed().toLower();
    QStringList out;
    if (query.isEmpty())
        return out;
    for (const QString& tag : _state.allTags) {
        if (tag.toLower().contains(query) && !supporter.tags.contains(tag))
            out << tag;
    }
    return out;
}

std::optional<QString> MySupportersViewModel::error() const
{
    return _state.firstPage.failure();
}

void MySupportersViewModel::load()
{
    _loader->loadFirst();
}

void MySupportersViewModel::scrolled(int offset, int maximum)
{
    if (offset >= maximum - kLoadMoreDistance)
        _loader->loadMore();
}

void MySupportersViewModel::setSearch(const QString& text)
{
    if (_state.search == text)
        return;
    _state.search = text;
    filter();
}

void MySupportersViewModel::setSearchFocused(bool focused)
{
    update(&MySupportersState::searchFocused, focused);
}

void MySupportersViewModel::setLevel(std::optional<SupportLevel> level)
{
    if (_state.level == level)
        return;
    _state.level = level;
    load();
}

void MySupportersViewModel::toggleTag(const QString& tag)
{
    if (_state.selectedTags.contains(tag))
        _state.selectedTags.removeAll(tag);
    else
        _state.selectedTags << tag;
    load();
}

QCoro::Task<bool> MySupportersViewModel::addTag(EnrichedSupporter supporter, QString tag)
{
    const QString clean = tag.trimmed();
    if (clean.isEmpty())
        co_return false;
    QPointer<MySupportersViewModel> self(this);
    try {
        const SupporterRepository repository = _services.repository();
        const QStringList ids { supporter.supporterId };
        const QStringList tags { clean };
        co_await repository.addTags(ids, tags);
    } catch (...) {
        debugPrint(QStringLiteral("Failed to add tag: ") + describeException(std::current_exception()));
        co_return false;
    }
    if (self)
        load();
    co_return true;
}

QCoro::Task<bool> MySupportersViewModel::removeTag(EnrichedSupporter supporter, QString tag)
{
    QPointer<MySupportersViewModel> self(this);
    try {
        const SupporterRepository repository = _services.repository();
        const QStringList ids { supporter.supporterId };
        const QStringList tags { tag };
        co_await repository.removeTags(ids, tags);
    } catch (...) {
        debugPrint(QStringLiteral("Failed to remove tag: ") + describeException(std::current_exception()));
        co_return false;
    }
    if (self)
        load();
    co_return true;
}
