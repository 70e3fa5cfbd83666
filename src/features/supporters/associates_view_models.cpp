#include "features/supporters/associates_view_models.h"

#include "base/async.h"
#include "features/supporters/supporters_texts.h"
#include "net/error_translator.h"

#include <QPointer>

namespace {

QCoro::Task<bool> waited(SupportersServices services, int ms)
{
    co_await services.pause(ms);
    co_return true;
}

// The first page's supporters.
QCoro::Task<QList<EnrichedSupporter>> supportersOf(SupporterService service)
{
    const PaginatedResponse<EnrichedSupporter> page = co_await service.getSupporters();
    co_return page.items;
}

} // namespace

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
    QCoro::Task<bool> task = waited(_services, kStartWaitMs);
    const Loadable<bool>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Failed to load associates data"); };
    // The shown tab is made anew once the wait has passed.
    const Loadable<bool>::Changed changed = changedCallback([this] {
        if (_state.start.isLoaded())
            ++_state.generation;
    });
    co_await _state.start.run(this, std::move(task), describe, changed);
}

SupportersTabViewModel::SupportersTabViewModel(SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

QList<EnrichedSupporter> SupportersTabViewModel::shown() const
{
    QList<EnrichedSupporter> out;
    const QList<EnrichedSupporter> all = _state.supporters.valueOr();
    for (const EnrichedSupporter& supporter : all) {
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
    const SupporterService service = _services.service();
    QCoro::Task<QList<EnrichedSupporter>> task = supportersOf(service);
    const Loadable<QList<EnrichedSupporter>>::Describe describe = [](std::exception_ptr error) -> QString {
        return QStringLiteral("Failed to load supporters: ") + friendlyErrorMessage(error);
    };
    const Loadable<QList<EnrichedSupporter>>::Changed changed = changedCallback();
    co_await _state.supporters.run(this, std::move(task), describe, changed);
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
