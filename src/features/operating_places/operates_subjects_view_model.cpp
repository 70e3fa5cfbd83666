#include "features/operating_places/operates_subjects_view_model.h"

#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/connections/tracking_surfaces.h"
#include "features/operating_places/place_errors.h"
#include "shell/scope_choice.h"

#include <QCoro/QCoroCore>
#include <QSet>

#include <exception>

using operating_places::errorText;

PlaceStreamSections PlaceStreamSections::sort(
    const QList<Subject>& subjects, const QList<LocationScopedStream>& streams)
{
    PlaceStreamSections sections;
    for (const Subject& subject : subjects)
        sections.byPlace.insert(subject.id, {});
    for (const LocationScopedStream& stream : streams) {
        if (stream.places.isEmpty()) {
            sections.wholeBusiness << stream;
            continue;
        }
        bool known = false;
        QSet<QString> seen;
        for (const QString& placeId : stream.places) {
            const auto it = sections.byPlace.find(placeId);
            if (it == sections.byPlace.end() || seen.contains(placeId))
                continue;
            seen.insert(placeId);
            it->append(stream);
            known = true;
        }
        if (!known)
            sections.needsALook << stream;
    }
    return sections;
}

OperatesSubjectsViewModel::OperatesSubjectsViewModel(
    OperatingPlacesServices services, Effects effects, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _effects(std::move(effects))
{
    connect(&_services.scopeContext(), &ScopeContextViewModel::changed, this, [this] {
        rebuildGroups();
        Q_EMIT changed();
    });
    rebuildGroups();
}

bool OperatesSubjectsViewModel::isCanonicalCategory(const QString& category)
{
    return category.toUpper() == QLatin1String("REGION");
}

QString OperatesSubjectsViewModel::productKeyFor(const LocationScopedStream& stream)
{
    if (stream.provider != QLatin1String("zoho"))
        return stream.provider;
    QString tag = stream.schemaTag.value_or(QString());
    if (tag.endsWith(QLatin1String("_event")))
        tag.chop(6);
    return tag;
}

QString OperatesSubjectsViewModel::wholeBusinessNote(const LocationScopedStream& stream)
{
    return isVendorSortedProduct(stream.provider)
        ? QStringLiteral("Sorted by its own listing, not by any one of these.")
        : QStringLiteral("Covers everything you run, not just one of these.");
}

QString OperatesSubjectsViewModel::accountsHereLabel(int count)
{
    return count == 1 ? QStringLiteral("1 account here")
                      : QString::number(count) + QStringLiteral(" accounts here");
}

QString OperatesSubjectsViewModel::reachabilityLine(const LocationScopedStream& stream)
{
    if (stream.isReachable())
        return {};
    return stream.status == QLatin1String("PAUSED") ? QStringLiteral("Paused right now.")
                                                    : QStringLiteral("I can't reach this account right now.");
}

bool OperatesSubjectsViewModel::hasSubjects() const
{
    return !_services.scopeContext().availableSubjects().isEmpty();
}

void OperatesSubjectsViewModel::rebuildGroups()
{
    const QList<Subject> sorted = scope_switcher::alphabetical(_services.scopeContext().availableSubjects());
    QList<PlaceGroup> groups;
    for (const scope_switcher::SubjectGroup& group : scope_switcher::groupByCategory(sorted)) {
        PlaceGroup g;
        g.category = group.category;
        g.caption = scope_switcher::categorySectionLabel(group.category).toUpper();
        g.addLabel = QStringLiteral("Add another ") + scope_switcher::categorySingular(group.category);
        g.canonical = isCanonicalCategory(group.category);
        g.subjects = group.subjects;
        groups << g;
    }
    _state.groups = groups;
    _state.sections = PlaceStreamSections::sort(sorted, _state.streams);
}

void OperatesSubjectsViewModel::setStreams(QList<LocationScopedStream> streams)
{
    _state.streams = std::move(streams);
    rebuildGroups();
    Q_EMIT changed();
}

void OperatesSubjectsViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> OperatesSubjectsViewModel::doLoad()
{
    QPointer<OperatesSubjectsViewModel> self(this);
    ScopeContextViewModel& scope = _services.scopeContext();
    const OperatingPlacesServices services = _services;
    // Quiet: the skeleton shows until the first load ends, and a later load
    // runs behind what is on show.
    const LoadState::Ticket ticket = _state.load.begin(LoadRun::quiet);
    bool failed = false;
    try {
        QCoro::Task<> subjects = scope.loadAvailable();
        QCoro::Task<QList<LocationScopedStream>> streams = services.streams();
        co_await subjects;
        QList<LocationScopedStream> read = co_await streams;
        if (self)
            self->setStreams(std::move(read));
    } catch (...) {
        failed = true;
        debugPrint(
            QStringLiteral("[OperatesSubjectsPage] load failed: ") + errorText(std::current_exception()));
    }
    if (self && self->_state.load.isCurrent(ticket)) {
        if (failed)
            self->_state.load.fail({});
        else
            self->_state.load.set({});
        Q_EMIT self->changed();
    }
}

void OperatesSubjectsViewModel::reload()
{
    if (_state.loading())
        return;
    runDetached(_services.scopeContext().loadAvailable());
    runDetached(refreshStreams());
}

QCoro::Task<> OperatesSubjectsViewModel::refreshStreams()
{
    QPointer<OperatesSubjectsViewModel> self(this);
    const LoadState::Ticket ticket = _streamsRefresh.begin(LoadRun::quiet);
    const OperatingPlacesServices services = _services;
    try {
        QList<LocationScopedStream> read = co_await services.streams();
        if (self && self->_streamsRefresh.isCurrent(ticket)) {
            self->_streamsRefresh.set({});
            self->setStreams(std::move(read));
        }
    } catch (...) {
        debugPrint(QStringLiteral("[OperatesSubjectsPage] stream refresh failed: ")
            + errorText(std::current_exception()));
    }
}

void OperatesSubjectsViewModel::openAdd(const QString& category)
{
    runDetached(doOpenAdd(category.isEmpty() ? QStringLiteral("ORGANIZATION") : category));
}

QCoro::Task<> OperatesSubjectsViewModel::doOpenAdd(QString category)
{
    QPointer<OperatesSubjectsViewModel> self(this);
    if (isCanonicalCategory(category)) {
        if (!_effects.pickConstituency)
            co_return;
        const std::optional<Subject> added = co_await _effects.pickConstituency();
        if (!self || !added)
            co_return;
        self->_services.presenter.success(QStringLiteral("Added \"") + added->name + QLatin1Char('"'));
        co_await self->_services.scopeContext().loadAvailable();
        co_return;
    }
    const OperatingPlacesServices services = _services;
    const QString location = QStringLiteral("/profile/operates-subjects/add");
    const RouteExtra extra = RouteExtra::of(category);
    co_await services.push(_effects.page, location, extra);
    if (self)
        co_await self->refreshStreams();
}

void OperatesSubjectsViewModel::openEdit(const Subject& subject)
{
    runDetached(doOpenEdit(subject));
}

QCoro::Task<> OperatesSubjectsViewModel::doOpenEdit(Subject subject)
{
    QPointer<OperatesSubjectsViewModel> self(this);
    const OperatingPlacesServices services = _services;
    const QString location = QStringLiteral("/profile/operates-subjects/")
        + url_utils::pathSegment(subject.id) + QStringLiteral("/edit");
    const RouteExtra extra = RouteExtra::of(subject);
    co_await services.push(_effects.page, location, extra);
    if (self)
        co_await self->refreshStreams();
}

void OperatesSubjectsViewModel::removeSubject(const Subject& subject)
{
    runDetached(doRemove(subject));
}

QCoro::Task<> OperatesSubjectsViewModel::doRemove(Subject subject)
{
    QPointer<OperatesSubjectsViewModel> self(this);
    const FeaturePresenter presenter = _services.presenter;
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Stop tracking \"") + subject.name + QStringLiteral("\"?");
    question.body = QStringLiteral("I'll stop watching this for you. You can add it back any time.");
    question.confirmLabel = QStringLiteral("Remove");
    question.destructive = true;
    question.cancelLabel = QStringLiteral("Keep it");
    const std::optional<bool> answer = co_await presenter.ask(question);
    if (!self || answer != true)
        co_return;
    try {
        co_await self->_services.scopeContext().removeOperates(subject.id);
        if (!self)
            co_return;
        self->_services.presenter.success(QStringLiteral("Removed"));
        co_await self->refreshStreams();
    } catch (...) {
        debugPrint(
            QStringLiteral("[OperatesSubjectsPage] remove failed: ") + errorText(std::current_exception()));
        if (self)
            self->_services.presenter.error(
                QStringLiteral("Remove failed"), QStringLiteral("Please try again."));
    }
}

void OperatesSubjectsViewModel::renameSubject(const Subject& subject, const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || name == subject.name.trimmed())
        return;
    runDetached(doRename(subject, name));
}

QCoro::Task<> OperatesSubjectsViewModel::doRename(Subject subject, QString name)
{
    QPointer<OperatesSubjectsViewModel> self(this);
    try {
        co_await _services.scopeContext().renameOperates(subject.id, name);
        if (self)
            self->_services.presenter.success(QStringLiteral("Renamed"));
    } catch (...) {
        debugPrint(
            QStringLiteral("[OperatesSubjectsPage] rename failed: ") + errorText(std::current_exception()));
        if (self)
            self->_services.presenter.error(
                QStringLiteral("Rename failed"), QStringLiteral("Please try again."));
    }
}

void OperatesSubjectsViewModel::openConnectionSettings(const LocationScopedStream& stream)
{
    runDetached(doOpenConnectionSettings(stream));
}

QCoro::Task<> OperatesSubjectsViewModel::doOpenConnectionSettings(LocationScopedStream stream)
{
    QPointer<OperatesSubjectsViewModel> self(this);
    const OperatingPlacesServices services = _services;
    ConnectionSettingsTarget target;
    target.title = stream.label;
    target.connectionId = stream.connectionId;
    target.provider = stream.provider;
    target.product = productKeyFor(stream);
    co_await services.connectionSettings(_effects.page, target);
    if (self)
        co_await self->refreshStreams();
}
