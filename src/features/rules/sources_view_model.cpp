#include "features/rules/sources_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "data/planning/input_stream_repository.h"
#include "data/planning/planning_client.h"
#include "data/planning/source_wording.h"

#include <QPointer>
#include <QUrl>

SourcesViewModel::SourcesViewModel(
    std::optional<QString> provider, std::optional<QString> health, RulesServices services, QObject* parent)
    : StateViewModel<SourcesState>(parent)
    , _provider(std::move(provider))
    , _health(std::move(health))
    , _services(std::move(services))
{
    if (_provider && _provider->isEmpty())
        _provider.reset();
    // A source written anywhere (this page included: its rows are read
    // again after a pause, a stop or a new cadence).
    ChangeFeed::current().subscribe(
        this, { ChangeKind::sourceAdapter }, [this](const ChangeBatch&) { load(); });
}

QString SourcesViewModel::title() const
{
    return source_wording::pageTitle(_provider, _health);
}

void SourcesViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> SourcesViewModel::reload()
{
    co_await doLoad();
}

QCoro::Task<> SourcesViewModel::doLoad()
{
    const InputStreamRepository repository(_services.http());
    const std::optional<QString> provider = _provider;
    const std::optional<QString> status
        = needsAttention() ? QStringLiteral("FAILED,PAUSED") : QStringLiteral("ACTIVE,PAUSED");
    QCoro::Task<InputStreamListResult> task = repository.listStreams(provider, status);
    const Loadable<InputStreamListResult>::Describe describe = shownFailureText;
    const Loadable<InputStreamListResult>::Changed changed = changedCallback();
    co_await _state.list.run(this, std::move(task), describe, changed);
}

QList<InputStreamRow> SourcesViewModel::rows() const
{
    return _state.list.value() ? _state.list.value()->items : QList<InputStreamRow>();
}

void SourcesViewModel::setSearch(const QString& text)
{
    update(&SourcesState::search, text);
}

void SourcesViewModel::toggleExpanded(const QString& id)
{
    if (!_state.expanded.remove(id))
        _state.expanded.insert(id);
    Q_EMIT changed();
}

QList<InputStreamRow> SourcesViewModel::displayed() const
{
    const QString query = _state.search.trimmed().toLower();
    const QList<InputStreamRow> all = rows();
    if (query.isEmpty())
        return all;
    QList<InputStreamRow> out;
    for (const InputStreamRow& row : all) {
        if (source_wording::focalHeading(row).toLower().contains(query)
            || input_stream_enums::label(row.provider).toLower().contains(query)
            || row.source.toLower().contains(query))
            out << row;
    }
    return out;
}

QString SourcesViewModel::capNotice() const
{
    const InputStreamListResult list = _state.list.valueOr();
    if (list.total <= list.items.size())
        return {};
    return QStringLiteral("Showing %1 of %2").arg(list.items.size()).arg(list.total);
}

int SourcesViewModel::rulesLinkCount() const
{
    bool tracking = false;
    QSet<QString> ids;
    const QList<InputStreamRow> all = rows();
    for (const InputStreamRow& row : all) {
        tracking |= row.trackingBehavior;
        for (const BoundDecisionSummary& rule : row.boundDecisions) {
            if (!rule.id.isEmpty())
                ids.insert(rule.id);
        }
    }
    return tracking ? int(ids.size()) : 0;
}

void SourcesViewModel::openRules()
{
    const std::optional<QString> key = source_wording::watchingScopeKey(_provider);
    if (!key) {
        _services.open(QStringLiteral("/decisions"));
        return;
    }
    _services.open(QStringLiteral("/decisions?scope=") + QString::fromLatin1(QUrl::toPercentEncoding(*key)));
}

void SourcesViewModel::addSource()
{
    _services.seed(QStringLiteral("Watch the "));
}

void SourcesViewModel::pause(const InputStreamRow& row)
{
    runDetached(doPause(row, false));
}

void SourcesViewModel::resume(const InputStreamRow& row)
{
    runDetached(doPause(row, true));
}

QCoro::Task<> SourcesViewModel::doPause(InputStreamRow row, bool resume)
{
    QPointer<SourcesViewModel> self(this);
    const InputStreamRepository repository(_services.http());
    const QString id = row.id;
    bool ok = false;
    if (resume)
        ok = co_await repository.resumeStream(id);
    else
        ok = co_await repository.pauseStream(id);
    if (!self)
        co_return;
    if (ok) {
        ChangeFeed::current().publish(ChangeKind::sourceAdapter, id, ChangeWhat::updated);
        _services.presenter.info(resume ? QStringLiteral("Resumed — back to watching.")
                                        : QStringLiteral("Paused — I'll stop checking until you resume."));
    } else {
        _services.presenter.error(resume ? QStringLiteral("I couldn't resume that one — please try again.")
                                         : QStringLiteral("I couldn't pause that one — please try again."));
    }
}

void SourcesViewModel::stop(const InputStreamRow& row)
{
    runDetached(doStop(row));
}

QCoro::Task<> SourcesViewModel::doStop(InputStreamRow row)
{
    QPointer<SourcesViewModel> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Stop watching ") + row.name + u'?';
    request.body
        = QStringLiteral("I'll stop checking this source. You can ask me to watch it again any time.");
    request.confirmLabel = QStringLiteral("Stop watching");
    request.destructive = true;
    request.cancelLabel = QStringLiteral("Keep watching");
    const std::optional<bool> answer = co_await _services.presenter.ask(request);
    if (!self || answer != true)
        co_return;
    const InputStreamRepository repository(_services.http());
    const QString id = row.id;
    const bool ok = co_await repository.archiveStream(id);
    if (!self)
        co_return;
    if (ok) {
        ChangeFeed::current().publish(ChangeKind::sourceAdapter, id, ChangeWhat::updated);
        _services.presenter.info(QStringLiteral("Stopped watching ") + row.name + u'.');
    } else {
        _services.presenter.error(QStringLiteral("I couldn't stop that one — please try again."));
    }
}

void SourcesViewModel::changeCadence(const InputStreamRow& row)
{
    runDetached(doCadence(row));
}

QCoro::Task<> SourcesViewModel::doCadence(InputStreamRow row)
{
    if (!_services.chooseCadence)
        co_return;
    QPointer<SourcesViewModel> self(this);
    const int current = int(row.cadenceMinutes.value_or(60));
    const auto choose = _services.chooseCadence;
    const std::optional<int> chosen = co_await choose(current);
    if (!self || !chosen || *chosen == current)
        co_return;
    const InputStreamRepository repository(_services.http());
    const QString id = row.id;
    const std::optional<InputStreamRowStatus> noStatus;
    const std::optional<qint64> minutes = qint64(*chosen);
    const bool ok = co_await repository.patchStream(id, noStatus, minutes);
    if (!self)
        co_return;
    if (ok) {
        ChangeFeed::current().publish(ChangeKind::sourceAdapter, id, ChangeWhat::updated);
        _services.presenter.info(
            QStringLiteral("I'll check this one ") + source_wording::cadenceLabel(*chosen).toLower() + u'.');
    } else {
        _services.presenter.error(QStringLiteral("I couldn't update the cadence — please try again."));
    }
}

ContextualListContent SourcesViewModel::snapshotContent() const
{
    ContextualListContent content;
    content.source = QStringLiteral("input-streams.list");
    content.moduleId = QStringLiteral("input-streams.list");
    content.title = QStringLiteral("Sources I watch");
    content.envelopeKey = QStringLiteral("sources");
    content.emptySummary = QStringLiteral("Not watching anything yet.");
    const std::function<Json(const InputStreamRow&)> toJson = [](const InputStreamRow& row) {
        Json item { { "id", row.id.toStdString() },
            { "name", source_wording::focalHeading(row).toStdString() },
            { "provider", input_stream_enums::label(row.provider).toStdString() },
            { "status", source_wording::statusName(row.status).toStdString() },
            { "kind", source_wording::kindName(row.kind).toStdString() } };
        if (row.cadenceMinutes)
            item["cadenceMinutes"] = *row.cadenceMinutes;
        if (row.subjectName && !row.subjectName->trimmed().isEmpty())
            item["anchoredTo"] = row.subjectName->trimmed().toStdString();
        return item;
    };
    const std::function<std::optional<QString>(const QList<InputStreamRow>&)> summarize
        = [](const QList<InputStreamRow>& rows) { return source_wording::snapshotSummary(rows); };
    content.setItems(rows(), toJson, summarize);
    return content;
}
