#include "features/competitors/competitors_view_models.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/text_search.h"
#include "features/competitors/competitor_presentation.h"
#include "features/competitors/handle_cleaning.h"

#include <QPointer>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString countedWord(qsizetype n, const QString& word)
{
    return QString::number(n) + u" "_s + word + (n == 1 ? QString() : u"s"_s);
}

} // namespace

// ---- the page ----

CompetitorsPageViewModel::CompetitorsPageViewModel(CompetitorsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

bool CompetitorsPageViewModel::personMatches(const CompetitorPerson& person, const QString& query)
{
    QStringList texts { person.name };
    for (const CompetitorAccount& a : person.accounts) {
        texts << a.platformHandle << a.displayName.value_or(QString()) << a.label.value_or(QString());
    }
    return text_search::matches(query, texts);
}

const QList<CompetitorPerson>& CompetitorsPageViewModel::persons() const
{
    return _state.persons.valueOrEmpty();
}

QList<int> CompetitorsPageViewModel::displayedIndexes() const
{
    const QString query = text_search::queryOf(_state.searchText);
    QList<int> out;
    const QList<CompetitorPerson>& all = persons();
    for (int i = 0; i < all.size(); ++i) {
        if (personMatches(all.at(i), query))
            out << i;
    }
    return out;
}

void CompetitorsPageViewModel::load()
{
    runDetached(doLoad(false));
}

QCoro::Task<> CompetitorsPageViewModel::doLoad(bool quiet)
{
    CompetitorService service(_services.http());
    QCoro::Task<QList<CompetitorPerson>> task = service.getCompetitorPersons();
    const Loadable<QList<CompetitorPerson>>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _state.persons.run(
        this, std::move(task), noDescription, changed, quiet ? LoadRun::quiet : LoadRun::marked);
}

void CompetitorsPageViewModel::add()
{
    runDetached(doAdd());
}

QCoro::Task<> CompetitorsPageViewModel::doAdd()
{
    QPointer<CompetitorsPageViewModel> self(this);
    const CompetitorsServices services = _services;
    const std::optional<bool> added = co_await services.askAdd();
    if (self && added == true)
        co_await self->doLoad(false);
}

QString CompetitorsPageViewModel::removeQuestion(const CompetitorPerson& person)
{
    return u"Stop tracking "_s + person.name + u" across all "_s
        + countedWord(person.accounts.size(), u"channel"_s) + u"?"_s;
}

void CompetitorsPageViewModel::remove(const QString& competitorUserId)
{
    for (const CompetitorPerson& person : persons()) {
        if (person.competitorUserId == competitorUserId) {
            runDetached(doRemove(person));
            return;
        }
    }
}

QCoro::Task<> CompetitorsPageViewModel::doRemove(CompetitorPerson person)
{
    QPointer<CompetitorsPageViewModel> self(this);
    const CompetitorsServices services = _services;
    FeaturePresenter::Confirm question;
    question.title = u"Remove competitor?"_s;
    question.body = removeQuestion(person);
    question.confirmLabel = u"Remove"_s;
    question.destructive = true;
    const std::optional<bool> answer = co_await services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    const QList<CompetitorPerson> kept = self->persons();
    if (std::optional<QList<CompetitorPerson>>& shown = self->_state.persons.value())
        shown->removeIf(
            [&](const CompetitorPerson& p) { return p.competitorUserId == person.competitorUserId; });
    Q_EMIT self->changed();

    CompetitorService service(services.http());
    std::vector<QCoro::Task<bool>> removals;
    for (const CompetitorAccount& account : person.accounts) {
        const QString id = account.id;
        removals.push_back(service.removeCompetitor(id)); // started together
    }
    bool allRemoved = true;
    for (QCoro::Task<bool>& removal : removals)
        allRemoved = (co_await std::move(removal)) && allRemoved;
    if (!self)
        co_return;
    if (allRemoved) {
        services.presenter.success(u"Removed "_s + person.name);
        co_return;
    }
    // Some channels may be gone on the server already: show the kept list at
    // once, then the server's.
    if (std::optional<QList<CompetitorPerson>>& shown = self->_state.persons.value())
        *shown = kept;
    Q_EMIT self->changed();
    services.presenter.error(u"Failed to remove competitor"_s);
    co_await self->doLoad(true);
}

void CompetitorsPageViewModel::openDetail(const QString& competitorUserId)
{
    _services.pushLocation(u"/profile/competitors/"_s + url_utils::pathSegment(competitorUserId));
}

// ---- the add dialog ----

AddCompetitorViewModel::AddCompetitorViewModel(CompetitorsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    for (qsizetype i = 0; i < handle_cleaning::specs().size(); ++i)
        _state.handles << QString();
}

QString AddCompetitorViewModel::setHandle(int specIndex, const QString& text)
{
    if (specIndex < 0 || specIndex >= _state.handles.size())
        return text;
    const QString cleaned = handle_cleaning::normalize(handle_cleaning::specs().at(specIndex), text);
    _state.handles[specIndex] = cleaned;
    Q_EMIT changed();
    return cleaned;
}

QString AddCompetitorViewModel::editHandle(int specIndex, const QString& text)
{
    if (specIndex < 0 || specIndex >= _state.handles.size())
        return text;
    if (handle_cleaning::insertsSeveral(_state.handles.at(specIndex), text))
        return setHandle(specIndex, text);
    _state.handles[specIndex] = text;
    Q_EMIT changed();
    return text;
}

QString AddCompetitorViewModel::commitHandle(int specIndex)
{
    if (specIndex < 0 || specIndex >= _state.handles.size())
        return {};
    return setHandle(specIndex, _state.handles.at(specIndex));
}

bool AddCompetitorViewModel::hasAnyHandle() const
{
    const QList<CompetitorPlatformSpec>& specs = handle_cleaning::specs();
    for (qsizetype i = 0; i < _state.handles.size(); ++i) {
        if (!handle_cleaning::normalize(specs.at(i), _state.handles.at(i)).isEmpty())
            return true;
    }
    return false;
}

void AddCompetitorViewModel::submit()
{
    if (!canSubmit())
        return;
    runDetached(doSubmit());
}

QCoro::Task<> AddCompetitorViewModel::doSubmit()
{
    QPointer<AddCompetitorViewModel> self(this);
    const CompetitorsServices services = _services;
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i < _state.handles.size(); ++i) {
        const QString handle = commitHandle(int(i));
        if (!handle.isEmpty())
            pairs.append({ handle_cleaning::specs().at(i).key, handle });
    }
    if (pairs.isEmpty())
        co_return;
    _state.submission.begin();
    Q_EMIT changed();
    const QString trimmedLabel = _state.label.trimmed();
    const std::optional<QString> label
        = trimmedLabel.isEmpty() ? std::nullopt : std::optional<QString>(trimmedLabel);

    CompetitorService service(services.http());
    std::vector<QCoro::Task<bool>> adds;
    for (const auto& [platform, handle] : pairs) {
        const QString key = platform;
        const QString text = handle;
        adds.push_back(service.addCompetitor(key, text, label)); // started together
    }
    int ok = 0;
    for (QCoro::Task<bool>& add : adds)
        ok += (co_await std::move(add)) ? 1 : 0;
    if (!self)
        co_return;
    const int total = static_cast<int>(pairs.size());
    if (ok == 0) {
        self->_state.submission.set({});
        Q_EMIT self->changed();
        services.presenter.error(u"Failed to add competitor"_s, u"Please try again."_s);
        co_return;
    }
    Q_EMIT self->added();
    if (ok == total)
        services.presenter.success(u"Added "_s + countedWord(ok, u"channel"_s));
    else
        services.presenter.warning(
            u"Added "_s + QString::number(ok) + u", "_s + QString::number(total - ok) + u" failed"_s);
}

// ---- the detail ----

namespace {

// A competitor's detail; none from the server is a failure.
QCoro::Task<CompetitorDetail> detailOf(CompetitorService service, QString id)
{
    std::optional<CompetitorDetail> detail = co_await service.getCompetitorDetail(id);
    if (!detail)
        throw std::runtime_error("competitor detail unavailable");
    co_return std::move(*detail);
}

} // namespace

CompetitorDetailViewModel::CompetitorDetailViewModel(
    QString competitorUserId, CompetitorsServices services, QObject* parent)
    : StateViewModel(parent)
    , _id(std::move(competitorUserId))
    , _services(std::move(services))
{ }

QString CompetitorDetailViewModel::title() const
{
    return _state.detail.value() ? _state.detail.value()->person.name : u"Competitor"_s;
}

QStringList CompetitorDetailViewModel::availablePlatforms() const
{
    if (!_state.detail.value())
        return {};
    QStringList out { u"ALL"_s };
    for (const CompetitorActivityItem& item : _state.detail.value()->activity) {
        const QString key = item.platform.toUpper();
        if (!out.contains(key))
            out << key;
    }
    return out;
}

QList<CompetitorActivityItem> CompetitorDetailViewModel::filteredActivity() const
{
    if (!_state.detail.value())
        return {};
    if (_state.selectedPlatform == u"ALL"_s)
        return _state.detail.value()->activity;
    QList<CompetitorActivityItem> out;
    for (const CompetitorActivityItem& item : _state.detail.value()->activity) {
        if (item.platform.toUpper() == _state.selectedPlatform)
            out << item;
    }
    return out;
}

std::optional<Json> CompetitorDetailViewModel::snapshotContent() const
{
    if (!_state.detail.value())
        return std::nullopt;
    const CompetitorPerson& person = _state.detail.value()->person;
    QStringList platforms = person.platforms().values();
    platforms.sort();
    Json list = Json::array();
    for (const QString& p : platforms)
        list.push_back(json::toStd(p));
    return Json { { "id", json::toStd(person.competitorUserId) }, { "name", json::toStd(person.name) },
        { "platforms", list }, { "trackedAccountCount", person.accounts.size() },
        { "recentActivityCount", _state.detail.value()->activity.size() },
        { "activityWindowHours", _state.detail.value()->activityWindowHours } };
}

void CompetitorDetailViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> CompetitorDetailViewModel::doLoad()
{
    CompetitorService service(_services.http());
    QCoro::Task<CompetitorDetail> task = detailOf(service, _id);
    const Loadable<CompetitorDetail>::Describe describe
        = [](std::exception_ptr) { return u"Could not load competitor"_s; };
    const Loadable<CompetitorDetail>::Changed changed = changedCallback();
    co_await _state.detail.run(this, std::move(task), describe, changed);
}

bool CompetitorDetailViewModel::openActivity(const CompetitorActivityItem& item) const
{
    if (!item.sourceUrl || item.sourceUrl->isEmpty())
        return false;
    const QUrl url(*item.sourceUrl, QUrl::StrictMode);
    if (!url.isValid() || !url_utils::isExternallyOpenable(url))
        return false;
    return _services.open(url);
}

bool CompetitorDetailViewModel::openAccount(const CompetitorAccount& account) const
{
    const std::optional<QUrl> url
        = competitor_presentation::profileUrl(account.platform, account.platformHandle);
    if (!url || !url->isValid())
        return false;
    return _services.open(*url);
}

// ---- the hub's section ----

CompetitorsSectionViewModel::CompetitorsSectionViewModel(CompetitorsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void CompetitorsSectionViewModel::reload()
{
    runDetached(doReload());
}

QCoro::Task<> CompetitorsSectionViewModel::doReload()
{
    QPointer<CompetitorsSectionViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin(LoadRun::quiet);
    CompetitorService service(_services.http());
    std::optional<QList<Competitor>> rows = co_await service.readCompetitors();
    if (!self || !self->_state.load.isCurrent(ticket))
        co_return;
    if (rows) {
        self->_state.rows = std::move(*rows);
        self->_state.load.set({});
    } else {
        self->_state.load.fail({});
    }
    Q_EMIT self->changed();
}

void CompetitorsSectionViewModel::remove(const Competitor& row)
{
    runDetached(doRemove(row));
}

QCoro::Task<> CompetitorsSectionViewModel::doRemove(Competitor row)
{
    QPointer<CompetitorsSectionViewModel> self(this);
    const CompetitorsServices services = _services;
    FeaturePresenter::Confirm question;
    question.title = u"Remove Competitor"_s;
    question.body = u"Remove "_s + row.name + u" from your competitors?"_s;
    question.confirmLabel = u"Remove"_s;
    question.destructive = true;
    const std::optional<bool> answer = co_await services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    const QList<Competitor> kept = self->_state.rows;
    self->_state.rows.removeIf([&](const Competitor& r) { return r.id == row.id; });
    Q_EMIT self->changed();
    CompetitorService service(services.http());
    const QString id = row.id;
    const bool removed = co_await service.removeCompetitor(id);
    if (!self || removed)
        co_return;
    // An older read must not bring the row list back over this one.
    self->_state.load.begin(LoadRun::quiet);
    self->_state.rows = kept;
    Q_EMIT self->changed();
    services.presenter.error(u"Failed to remove competitor"_s, u"Please try again."_s);
}

QCoro::Task<bool> CompetitorsSectionViewModel::addAccount(QString platform, QString handle, QString label)
{
    const QString trimmed = handle.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    QPointer<CompetitorsSectionViewModel> self(this);
    const CompetitorsServices services = _services;
    const QString trimmedLabel = label.trimmed();
    const std::optional<QString> labelOrNone
        = trimmedLabel.isEmpty() ? std::nullopt : std::optional<QString>(trimmedLabel);
    CompetitorService service(services.http());
    const bool added = co_await service.addCompetitor(platform, trimmed, labelOrNone);
    if (!added) {
        services.presenter.error(u"Failed to add competitor"_s, u"Please try again."_s);
        co_return false;
    }
    if (self)
        self->reload();
    co_return true;
}
