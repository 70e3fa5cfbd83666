#include "features/planning/planning_libraries.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/routines_service.h"
#include "data/planning/sequences_service.h"
#include "ui/content/template_library_scaffold.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace {

// One library plan in full; with `readFlag`, the library is read at the same
// time for the plan's imported flag, which lands in `imported` (a failed
// library read leaves it false). A plan that could not be read is a failure.
QCoro::Task<FollowUpPlanLibraryDetail> libraryPlan(
    SequencesService service, QString tag, bool readFlag, std::shared_ptr<bool> imported)
{
    auto detailTask = service.getLibraryEntry(tag);
    std::optional<QCoro::Task<QList<FollowUpPlanLibraryEntry>>> listTask;
    if (readFlag)
        listTask.emplace(service.listLibrary());
    std::optional<FollowUpPlanLibraryDetail> detail;
    try {
        detail = co_await std::move(detailTask);
    } catch (...) {
        detail.reset();
    }
    if (listTask) {
        try {
            const QList<FollowUpPlanLibraryEntry> entries = co_await std::move(*listTask);
            for (const FollowUpPlanLibraryEntry& e : entries) {
                if (e.tag == tag) {
                    *imported = e.imported;
                    break;
                }
            }
        } catch (...) { }
    }
    if (!detail)
        throw std::runtime_error("library plan unavailable");
    co_return std::move(*detail);
}

} // namespace

CheckinLibraryViewModel::CheckinLibraryViewModel(PlanningServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{
    DioClient* client = _services.http();
    _library = new LibraryController<CheckinLibraryEntry>(
        QStringLiteral("Could not load the check-in library. Tap to retry."),
        [client]() -> QCoro::Task<QList<CheckinLibraryEntry>> {
            const RoutinesService service(client);
            co_return co_await service.listLibrary();
        },
        [client](QString tag) -> QCoro::Task<> {
            const RoutinesService service(client);
            co_await service.importFromLibrary(tag);
        },
        [](const CheckinLibraryEntry& e) { return e.tag; },
        [](const CheckinLibraryEntry& e) { return e.imported; }, this);
    connect(
        _library, &LibraryControllerBase::imported, this, [this](const QString&, bool added, const QString&) {
            if (added)
                _services.presenter.success(QStringLiteral(
                    "Added, paused for now. Turn it on from your check-ins list when you're ready."));
            else
                _services.presenter.error(QStringLiteral("Couldn't add this check-in. Please try again."));
        });
}

void CheckinLibraryViewModel::add(const CheckinLibraryEntry& entry)
{
    runDetached(_library->import(entry.tag));
}

PlanLibraryViewModel::PlanLibraryViewModel(PlanningServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{
    DioClient* client = _services.http();
    _library = new LibraryController<FollowUpPlanLibraryEntry>(
        QStringLiteral("Could not load the plan library. Tap to retry."),
        [client]() -> QCoro::Task<QList<FollowUpPlanLibraryEntry>> {
            const SequencesService service(client);
            co_return co_await service.listLibrary();
        },
        [client](QString tag) -> QCoro::Task<> {
            const SequencesService service(client);
            co_await service.importFromLibrary(tag);
        },
        [](const FollowUpPlanLibraryEntry& e) { return e.tag; },
        [](const FollowUpPlanLibraryEntry& e) { return e.imported; }, this);
    connect(_library, &LibraryControllerBase::imported, this,
        [this](const QString& tag, bool added, const QString&) {
            if (added) {
                // The plans page under the library and the menu's counts;
                // the library marks the entry itself.
                ChangeFeed::current().publish(ChangeKind::followUpPlan, tag, ChangeWhat::created, this);
                _services.presenter.success(QStringLiteral("Added to your follow-up plans."));
            } else
                _services.presenter.error(QStringLiteral("Couldn't add this plan. Please try again."));
        });
    // A plan added from its read page: the library shows it as added.
    ChangeFeed::current().subscribe(this, { ChangeKind::followUpPlan },
        [this](const ChangeBatch&) { runDetached(_library->loadNow(true)); });
}

QString PlanLibraryViewModel::metaLine(const FollowUpPlanLibraryEntry& entry)
{
    return QString::number(entry.stepCount)
        + (entry.stepCount == 1 ? QStringLiteral(" email") : QStringLiteral(" emails"));
}

void PlanLibraryViewModel::add(const FollowUpPlanLibraryEntry& entry)
{
    runDetached(_library->import(entry.tag));
}

void PlanLibraryViewModel::open(const FollowUpPlanLibraryEntry& entry)
{
    runDetached(openNow(entry));
}

QCoro::Task<> PlanLibraryViewModel::openNow(FollowUpPlanLibraryEntry entry)
{
    // An add there reaches this page through the change feed.
    const QString location = QStringLiteral("/sequences/library/") + url_utils::pathSegment(entry.tag);
    co_await _services.openForResult(location, RouteExtra::of(entry));
}

PlanReadViewModel::PlanReadViewModel(
    PlanningServices services, QString tag, std::optional<FollowUpPlanLibraryEntry> entry, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _tag(std::move(tag))
    , _entry(std::move(entry))
{
    _added = _entry && _entry->imported;
}

QString PlanReadViewModel::title() const
{
    const std::optional<FollowUpPlanLibraryDetail>& shown = detail();
    if (shown && !shown->title.trimmed().isEmpty())
        return shown->title.trimmed();
    if (_entry && !_entry->title.trimmed().isEmpty())
        return _entry->title.trimmed();
    return QStringLiteral("Follow-up plan");
}

QString PlanReadViewModel::categoryLabel() const
{
    const std::optional<FollowUpPlanLibraryDetail>& shown = detail();
    const QString category = _entry ? _entry->category : (shown ? shown->category : QString());
    return TemplateLibraryCore::categoryLabel(category);
}

QString PlanReadViewModel::dayLabel(qint64 offsetMinutes)
{
    return QStringLiteral("Day ") + QString::number(offsetMinutes / 1440);
}

QString PlanReadViewModel::stepBrief(const FollowUpPlanLibraryStep& step)
{
    const QString brief = step.brief.value_or(QString()).trimmed();
    return brief.isEmpty() ? QStringLiteral("A gentle nudge.") : brief;
}

QString PlanReadViewModel::stopLine() const
{
    const std::optional<FollowUpPlanLibraryDetail>& shown = detail();
    return !shown || shown->stopOnReply ? QStringLiteral("Stops automatically for anyone who replies.")
                                        : QStringLiteral("Keeps going even after someone replies.");
}

void PlanReadViewModel::load(bool silent)
{
    runDetached(loadNow(silent));
}

QCoro::Task<> PlanReadViewModel::loadNow(bool silent)
{
    const SequencesService service(_services.http());
    // Opened by its path alone, the view reads the plan's imported flag from
    // the library, so an added plan is not offered for a second import.
    auto imported = std::make_shared<bool>(false);
    QCoro::Task<FollowUpPlanLibraryDetail> task = libraryPlan(service, _tag, !_entry, imported);
    const Loadable<FollowUpPlanLibraryDetail>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Couldn't load this plan. Try again."); };
    const Loadable<FollowUpPlanLibraryDetail>::Changed changed = [this, imported] {
        if (*imported)
            _added = true;
        Q_EMIT this->changed();
    };
    co_await _detail.run(this, std::move(task), describe, changed, silent ? LoadRun::quiet : LoadRun::marked);
}

std::optional<QString> PlanReadViewModel::error() const
{
    return _detail.failure();
}

void PlanReadViewModel::add()
{
    runDetached(addNow());
}

QCoro::Task<bool> PlanReadViewModel::addNow()
{
    if (_added || _busy)
        co_return false;
    _busy = true;
    Q_EMIT changed();
    QPointer<PlanReadViewModel> self(this);
    const SequencesService service(_services.http());
    bool ok = true;
    try {
        const QString tag = _tag;
        co_await service.importFromLibrary(tag);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return ok;
    _busy = false;
    if (ok) {
        _added = true;
        ChangeFeed::current().publish(ChangeKind::followUpPlan, _tag, ChangeWhat::created, this);
        _services.presenter.success(QStringLiteral("Added to your follow-up plans."));
    } else {
        _services.presenter.error(QStringLiteral("Couldn't add this plan. Please try again."));
    }
    Q_EMIT changed();
    co_return ok;
}

void PlanReadViewModel::back()
{
    _services.closeWith(std::any());
}
