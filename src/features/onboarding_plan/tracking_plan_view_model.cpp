#include "features/onboarding_plan/tracking_plan_view_model.h"

#include "base/async.h"
#include "base/json.h"
#include "data/onboarding/onboarding_errors.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_read.h"

#include <QHash>
#include <QLocale>
#include <QPointer>

namespace {

const QString addedYourself = QStringLiteral("You added this yourself.");
const QString connectFailed = QStringLiteral("Couldn't connect. Please try again.");

Json optionalText(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json();
}

} // namespace

// ---- the drafts ----

TrackingRowDraft TrackingRowDraft::fromApi(const TrackingRow& row)
{
    TrackingRowDraft d;
    d.rowId = row.rowId;
    d.source = row.source;
    d.identifier = row.identifier;
    d.cadenceMinutes = row.cadenceMinutes;
    d.cadenceOptions = row.cadenceOptions;
    d.why = row.why;
    d.ticked = row.ticked;
    d.automatic = row.automatic;
    d.isDate = row.isDateRow;
    d.title = row.title;
    d.date = row.date;
    d.recurrence = row.recurrence;
    return d;
}

TrackingRowDraft TrackingRowDraft::customRow(
    std::optional<qint64> cadenceMinutes, QList<CadenceChoice> options, const QString& text)
{
    TrackingRowDraft d;
    d.source = text;
    d.identifier = text;
    d.cadenceMinutes = cadenceMinutes;
    d.cadenceOptions = std::move(options);
    d.why = addedYourself;
    d.isCustom = true;
    return d;
}

TrackingRowDraft TrackingRowDraft::customDate(const QString& date, const QString& title)
{
    TrackingRowDraft d;
    d.source = title;
    d.title = title;
    d.why = addedYourself;
    d.isDate = true;
    d.date = date;
    d.recurrence = QStringLiteral("one-time");
    d.isCustom = true;
    return d;
}

TrackingSectionDraft TrackingSectionDraft::fromApi(const TrackingSectionDto& section)
{
    TrackingSectionDraft d;
    d.key = section.key;
    d.title = section.title;
    d.line = section.line;
    d.connectMode = section.mode;
    for (const TrackingConnectProvider& p : section.providers)
        d.providers << TrackingConnectProviderDraft { p.provider, p.displayName, p.connected };
    for (const TrackingRow& row : section.rows)
        d.rows << TrackingRowDraft::fromApi(row);
    return d;
}

int TrackingSectionDraft::tickedCount() const
{
    int n = 0;
    for (const TrackingRowDraft& row : rows)
        n += row.ticked ? 1 : 0;
    return n;
}

bool TrackingSectionDraft::isConnectSatisfied() const
{
    if (connectMode == u"choice") {
        for (const TrackingConnectProviderDraft& p : providers) {
            if (p.connected)
                return true;
        }
        return false;
    }
    for (const TrackingConnectProviderDraft& p : providers) {
        if (!p.connected)
            return false;
    }
    return true;
}

Json TrackingSectionDraft::commitEntry() const
{
    const bool dates = key == u"dates";
    Json rowList = Json::array();
    Json added = Json::array();
    for (const TrackingRowDraft& row : rows) {
        if (row.isCustom) {
            if (dates) {
                added.push_back(Json { { "title", json::toStd(row.title.value_or(row.source)) },
                    { "date", optionalText(row.date) },
                    { "recurrence", json::toStd(row.recurrence.value_or(QStringLiteral("one-time"))) } });
            } else {
                Json entry { { "source", json::toStd(row.source) } };
                if (row.identifier)
                    entry["identifier"] = json::toStd(*row.identifier);
                if (row.cadenceMinutes)
                    entry["cadenceMinutes"] = *row.cadenceMinutes;
                added.push_back(std::move(entry));
            }
            continue;
        }
        Json entry { { "rowId", json::toStd(row.rowId) }, { "ticked", row.ticked } };
        if (!dates)
            entry["cadenceMinutes"] = row.cadenceMinutes ? Json(*row.cadenceMinutes) : Json();
        rowList.push_back(std::move(entry));
    }
    Json out = Json::object();
    out["key"] = json::toStd(key);
    out["rows"] = std::move(rowList);
    out["added"] = std::move(added);
    if (connectMode && !providers.isEmpty() && !isConnectSatisfied())
        out["connectSkipped"] = true;
    return out;
}

// ---- the words ----

QString tracking_plan::addHint(const QString& sectionKey)
{
    static const QHash<QString, QString> hints {
        { QStringLiteral("news"), QStringLiteral("Add a news feed URL or keyword") },
        { QStringLiteral("twitter"), QStringLiteral("Add an X handle") },
        { QStringLiteral("instagram"), QStringLiteral("Add an Instagram username") },
        { QStringLiteral("facebook"), QStringLiteral("Add a Facebook page URL") },
        { QStringLiteral("linkedin"), QStringLiteral("Add a LinkedIn profile URL") },
        { QStringLiteral("youtube"), QStringLiteral("Add a YouTube channel URL") },
        { QStringLiteral("reddit"), QStringLiteral("Add a Reddit community URL") },
        { QStringLiteral("invoices"), QStringLiteral("Add something to track") },
        { QStringLiteral("reviews"), QStringLiteral("Add a review source") },
        { QStringLiteral("messages"), QStringLiteral("Add a phone number or handle") },
    };
    return hints.value(sectionKey, QStringLiteral("Add something to watch"));
}

QString tracking_plan::formatDate(const std::optional<QString>& date)
{
    if (!date || date->isEmpty())
        return {};
    const std::optional<QDateTime> moment = json::parseDateTime(*date);
    if (!moment)
        return *date;
    const QDate day = moment->toLocalTime().date();
    return QLocale(QLocale::English).toString(day, QStringLiteral("d MMM yyyy"));
}

// ---- the view model ----

TrackingPlanViewModel::TrackingPlanViewModel(
    OnboardingPlanServices services, std::function<void()> toWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _toWalker(std::move(toWalker))
    , _api(_services.trackingApi())
    , _walkerApi(_services.walkerApi())
    , _poll(PlanPoller::Kind::oneShot, warmInterval, _services.clock(), this, [this] {
        if (_state.warming)
            load();
    })
{ }

void TrackingPlanViewModel::load()
{
    // The shimmer is for the first load and a retry after a failure only: a
    // warm reload keeps the cards on the page.
    if (!_state.load.hasValue() || _state.load.hasFailed()) {
        const LoadState::Ticket ticket = _state.load.begin();
        Q_EMIT changed();
        runDetached(fetch(ticket));
        return;
    }
    runDetached(fetch(_state.load.begin(LoadRun::quiet)));
}

QCoro::Task<> TrackingPlanViewModel::fetch(LoadState::Ticket ticket)
{
    QPointer<TrackingPlanViewModel> self(this);
    const OnboardingTrackingPlanApi api = _api;
    QCoro::Task<TrackingPlanResponse> call = api.getTrackingPlan();
    PlanRead<TrackingPlanResponse> read = co_await readPlan<NoPlanRefusal>(std::move(call));
    std::optional<TrackingPlanResponse>& plan = read.reply;
    const std::optional<QString>& failure = read.failure;
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (failure) {
        _poll.stop();
        _state.load.fail(*failure);
        Q_EMIT changed();
        co_return;
    }
    takePlan(*plan);
    _state.load.set({});
    _poll.stop();
    if (_state.warming)
        _poll.start();
    Q_EMIT changed();
}

void TrackingPlanViewModel::takePlan(const TrackingPlanResponse& plan)
{
    // The server's plan, with what the leader changed on the page laid over
    // it: ticks and cadences of the rows it still has, and the added rows.
    QHash<QString, const TrackingSectionDraft*> before;
    if (_state.sections) {
        for (const TrackingSectionDraft& section : *_state.sections)
            before.insert(section.key, &section);
    }
    QSet<QString> connected;
    for (const TrackingSectionDto& section : plan.sections) {
        for (const TrackingConnectProvider& p : section.providers) {
            if (p.connected)
                connected.insert(p.provider);
        }
    }
    QList<TrackingSectionDraft> sections;
    for (const TrackingSectionDto& dto : plan.sections) {
        TrackingSectionDraft draft = TrackingSectionDraft::fromApi(dto);
        for (TrackingConnectProviderDraft& p : draft.providers)
            p.connected = connected.contains(p.provider);
        if (const TrackingSectionDraft* old = before.value(draft.key)) {
            QHash<QString, const TrackingRowDraft*> oldRows;
            for (const TrackingRowDraft& row : old->rows) {
                if (!row.isCustom && !row.rowId.isEmpty())
                    oldRows.insert(row.rowId, &row);
            }
            for (TrackingRowDraft& row : draft.rows) {
                if (const TrackingRowDraft* edited = oldRows.value(row.rowId)) {
                    row.ticked = row.automatic ? row.ticked : edited->ticked;
                    row.cadenceMinutes = edited->cadenceMinutes;
                }
            }
            for (const TrackingRowDraft& row : old->rows) {
                if (row.isCustom)
                    draft.rows << row;
            }
        }
        sections << draft;
    }
    _state.sections = sections;
    _state.catalog = plan.catalog;
    _state.timezoneLabel = plan.label;
    _state.warming = plan.warming;
}

TrackingRowDraft* TrackingPlanViewModel::rowAt(int section, int row)
{
    if (!_state.sections || section < 0 || section >= _state.sections->size())
        return nullptr;
    QList<TrackingRowDraft>& rows = (*_state.sections)[section].rows;
    return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
}

void TrackingPlanViewModel::toggleRow(int section, int row)
{
    TrackingRowDraft* target = rowAt(section, row);
    if (!target || target->automatic)
        return;
    target->ticked = !target->ticked;
    Q_EMIT changed();
}

void TrackingPlanViewModel::setCadence(int section, int row, std::optional<qint64> minutes)
{
    if (TrackingRowDraft* target = rowAt(section, row)) {
        target->cadenceMinutes = minutes;
        Q_EMIT changed();
    }
}

bool TrackingPlanViewModel::addRow(int section, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !_state.sections || section < 0 || section >= _state.sections->size())
        return false;
    TrackingSectionDraft& target = (*_state.sections)[section];
    const std::optional<qint64> cadence
        = target.rows.isEmpty() ? std::nullopt : target.rows.first().cadenceMinutes;
    const QList<CadenceChoice> options
        = target.rows.isEmpty() ? QList<CadenceChoice>() : target.rows.first().cadenceOptions;
    target.rows << TrackingRowDraft::customRow(cadence, options, trimmed);
    Q_EMIT changed();
    return true;
}

bool TrackingPlanViewModel::addDateRow(int section, const QString& title, QDate date)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !date.isValid() || !_state.sections || section < 0
        || section >= _state.sections->size())
        return false;
    (*_state.sections)[section].rows << TrackingRowDraft::customDate(
        date.toString(QStringLiteral("yyyy-MM-dd")), trimmed);
    Q_EMIT changed();
    return true;
}

int TrackingPlanViewModel::tickedTotal() const
{
    int n = 0;
    if (_state.sections) {
        for (const TrackingSectionDraft& section : *_state.sections)
            n += section.tickedCount();
    }
    return n;
}

QString TrackingPlanViewModel::commitLabel() const
{
    return QStringLiteral("Track these for me (%1)").arg(tickedTotal());
}

void TrackingPlanViewModel::commit()
{
    if (!_state.sections || _state.submitting() || _state.warming)
        return;
    QList<Json> sections;
    for (const TrackingSectionDraft& section : *_state.sections)
        sections << section.commitEntry();
    _state.submission.begin();
    Q_EMIT changed();
    runDetached(doCommit(std::move(sections)));
}

QCoro::Task<> TrackingPlanViewModel::doCommit(QList<Json> sections)
{
    QPointer<TrackingPlanViewModel> self(this);
    const OnboardingTrackingPlanApi api = _api;
    enum class Outcome { done, warming, conflict, failed } outcome = Outcome::failed;
    try {
        co_await api.commitTrackingPlan(std::move(sections));
        outcome = Outcome::done;
    } catch (const TrackingPlanWarmingException&) {
        outcome = Outcome::warming;
    } catch (const TrackingPlanConflictException&) {
        outcome = Outcome::conflict;
    } catch (...) { }
    if (!self)
        co_return;
    switch (outcome) {
    case Outcome::done:
    case Outcome::conflict:
        if (_toWalker)
            _toWalker();
        co_return;
    case Outcome::warming:
        _state.submission.set({});
        _state.warming = true;
        _poll.start();
        Q_EMIT changed();
        _services.presenter.error(QStringLiteral("Still gathering what to watch — this usually takes about a "
                                                 "minute. We'll fill the list in as it arrives."));
        co_return;
    case Outcome::failed:
        _state.submission.set({});
        Q_EMIT changed();
        _services.presenter.error(plan_beat::commitFailure);
        co_return;
    }
}

void TrackingPlanViewModel::connectProvider(int section, const QString& provider)
{
    if (_state.connectingProvider || _state.requestingCatalogKey || !_state.sections || section < 0
        || section >= _state.sections->size())
        return;
    _state.connectingProvider = provider;
    Q_EMIT changed();
    runDetached(doConnect(provider));
}

QCoro::Task<> TrackingPlanViewModel::doConnect(QString provider)
{
    QPointer<TrackingPlanViewModel> self(this);
    const OnboardingPlanServices services = _services;
    std::optional<OAuthConnectResult> result;
    bool thrown = false;
    QString thrownText;
    try {
        result = co_await services.connectAccountFor(provider);
    } catch (const std::exception& e) {
        thrown = true;
        thrownText = QString::fromUtf8(e.what());
    } catch (...) {
        thrown = true;
    }
    if (!self)
        co_return;
    if (thrown) {
        if (!thrownText.contains(QStringLiteral("CANCELED"))
            && !thrownText.contains(QStringLiteral("cancelled")))
            _services.presenter.error(connectFailed);
    } else if (result->value(QStringLiteral("status")) == u"success") {
        // The callback's word is not taken as the state: the plan is read
        // again and the server says which accounts are connected, in every
        // section that needs them.
        const LoadState::Ticket ticket = _state.load.begin(LoadRun::quiet);
        co_await fetch(ticket);
        if (!self)
            co_return;
    } else {
        const QString message = result->value(QStringLiteral("message"));
        _services.presenter.error(message.isEmpty() ? connectFailed : message);
    }
    _state.connectingProvider.reset();
    Q_EMIT changed();
}

void TrackingPlanViewModel::requestCatalogEntry(const QString& key)
{
    if (_state.connectingProvider || _state.requestingCatalogKey)
        return;
    _state.requestingCatalogKey = key;
    Q_EMIT changed();
    runDetached(doRequest(key));
}

QCoro::Task<> TrackingPlanViewModel::doRequest(QString key)
{
    QPointer<TrackingPlanViewModel> self(this);
    const OnboardingWalkerApi api = _walkerApi;
    bool sent = false;
    try {
        co_await api.requestAssistedConnect(key);
        sent = true;
    } catch (...) { }
    if (!self)
        co_return;
    if (sent)
        _state.requestedCatalogKeys.insert(key);
    else
        _services.presenter.error(QStringLiteral("Couldn't send that request. Please try again."));
    _state.requestingCatalogKey.reset();
    Q_EMIT changed();
}
