#include "features/planning/planning_libraries.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/routines_service.h"
#include "data/planning/sequences_service.h"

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
    connect(
        _library, &LibraryControllerBase::imported, this, [this](const QString&, bool added, const QString&) {
            if (added)
                _services.presenter.success(QStringLiteral("Added to your follow-up plans."));
            else
                _services.presenter.error(QStringLiteral("Couldn't add this plan. Please try again."));
        });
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
    _services.open(QStringLiteral("/sequences/library/") + url_utils::pathSegment(entry.tag));
}
