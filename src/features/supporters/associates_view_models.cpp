#include "features/supporters/associates_view_models.h"

#include "base/async.h"
#include "features/supporters/supporters_texts.h"

#include <QPointer>

AssociatesViewModel::AssociatesViewModel(SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void AssociatesViewModel::start()
{
    runDetached(doStart());
}

void AssociatesViewModel::selectBotTab(bool bot)
{
    if (_state.botTab == bot)
        return;
    _state.botTab = bot;
    ++_state.generation;
    Q_EMIT changed();
}

QCoro::Task<> AssociatesViewModel::doStart()
{
    const int number = ++_startNumber;
    QPointer<AssociatesViewModel> self(this);
    _state.loading = true;
    _state.error.reset();
    Q_EMIT changed();
    try {
        co_await _services.pause(kStartWaitMs);
    } catch (...) {
        if (self && number == _startNumber) {
            _state.error = QStringLiteral("Failed to load associates data");
            _state.loading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    if (!self || number != _startNumber)
        co_return;
    _state.loading = false;
    ++_state.generation;
    Q_EMIT changed();
}

SupportersTabViewModel::SupportersTabViewModel(SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

QList<EnrichedSupporter> SupportersTabViewModel::shown() const
{
    QList<EnrichedSupporter> out;
    for (const EnrichedSupporter& supporter : _state.supporters) {
        switch (_state.filter) {
        case StatusFilter::all:
            break;
        case StatusFilter::confirmed:
            if (supporter.status != SupporterStatus::confirmed)
                continue;
            break;
        case StatusFilter::pending:
            if (supporter.status != SupporterStatus::pending)
                continue;
            break;
        case StatusFilter::suspended:
            if (supporter.status != SupporterStatus::suspended)
                continue;
            break;
        }
        if (supporters::matchesSearch(supporter, _state.search))
            out << supporter;
    }
    return out;
}

QString SupportersTabViewModel::emptyTitle() const
{
    return !_state.search.isEmpty() || _state.filter != StatusFilter::all
        ? QStringLiteral("No supporters match your filters")
        : QStringLiteral("No supporters yet");
}

QString SupportersTabViewModel::emptyBody() const
{
    return !_state.search.isEmpty() || _state.filter != StatusFilter::all
        ? QStringLiteral("Try adjusting your search or filters.")
        : QStringLiteral("Share your Vesk Card to get supporters.");
}

void SupportersTabViewModel::load()
{
    runDetached(doLoad());
}

void SupportersTabViewModel::setFilter(StatusFilter filter)
{
    update(&SupportersTabState::filter, filter);
}

void SupportersTabViewModel::setSearch(const QString& text)
{
    update(&SupportersTabState::search, text);
}

void SupportersTabViewModel::remove(const EnrichedSupporter& supporter)
{
    runDetached(doRemove(supporter));
}

void SupportersTabViewModel::edit(const EnrichedSupporter& supporter)
{
    _services.presenter.info(
        QStringLiteral("Edit ") + supporter.supporter.name + QStringLiteral(" coming soon"));
}

QString SupportersTabViewModel::levelLine(const EnrichedSupporter& supporter)
{
    return QStringLiteral("Level: ") + levelLabel(supporter.supportLevel) + QStringLiteral(" (")
        + supporter.subcategory.value_or(QStringLiteral("General")) + QLatin1Char(')');
}

QString SupportersTabViewModel::skillsLine(const EnrichedSupporter& supporter)
{
    if (!supporter.skills || supporter.skills->isEmpty())
        return {};
    return QStringLiteral("Skills: ") + supporter.skills->join(QStringLiteral(", "));
}

QString SupportersTabViewModel::joinedLine(const EnrichedSupporter& supporter, const QDateTime& now)
{
    return QStringLiteral("Joined: ")
        + supporters::joinedAge(supporter.confirmedAt.value_or(supporter.createdAt), now);
}

QCoro::Task<> SupportersTabViewModel::doLoad()
{
    const int number = ++_loadNumber;
    QPointer<SupportersTabViewModel> self(this);
    _state.loading = true;
    _state.error.reset();
    Q_EMIT changed();
    std::optional<PaginatedResponse<EnrichedSupporter>> page;
    QString failure;
    try {
        const SupporterService service = _services.service();
        page = co_await service.getSupporters();
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (!self || number != _loadNumber)
        co_return;
    _state.loading = false;
    if (page)
        _state.supporters = page->items;
    else
        _state.error = QStringLiteral("Failed to load supporters: ") + failure;
    Q_EMIT changed();
}

QCoro::Task<> SupportersTabViewModel::doRemove(EnrichedSupporter supporter)
{
    QPointer<SupportersTabViewModel> self(this);
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Remove Supporter");
    question.body
        = QStringLiteral("Are you sure you want to remove ") + supporter.supporter.name + QLatin1Char('?');
    question.confirmLabel = QStringLiteral("Remove");
    question.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || answer != std::optional<bool>(true))
        co_return;
    const SupporterService service = _services.service();
    const bool removed = co_await service.terminateSupporter(supporter.id);
    if (!self)
        co_return;
    if (removed) {
        _services.presenter.success(supporter.supporter.name + QStringLiteral(" removed"));
        co_await doLoad();
    } else {
        _services.presenter.error(QStringLiteral("Failed to remove ") + supporter.supporter.name);
    }
}
