#include "features/planning/goal_library_view_model.h"

#include "data/planning/goal_service.h"

GoalLibraryViewModel::GoalLibraryViewModel(PlanningServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{
    DioClient* client = _services.http();
    _library = new LibraryController<GoalLibraryEntry>(
        QStringLiteral("Could not load the goal library. Tap to retry."),
        [client]() -> QCoro::Task<QList<GoalLibraryEntry>> {
            const GoalService service(client);
            co_return co_await service.listGoalLibrary();
        },
        {}, [](const GoalLibraryEntry& e) { return e.tag; }, {}, this);
}

QString GoalLibraryViewModel::metaLine(const GoalLibraryEntry& entry)
{
    QStringList parts;
    for (const QString& part : { entry.metricLabel.trimmed(), entry.targetHint.trimmed() }) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QString GoalLibraryViewModel::usePrompt(const GoalLibraryEntry& entry)
{
    return QStringLiteral("I'd like to add a goal — ") + entry.intent.trimmed() + u' ';
}

ScreenSnapshot GoalLibraryViewModel::snapshotFor(
    const GoalLibraryEntry& entry, std::optional<ScreenIntent> intent, std::optional<QString> targetId)
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("goals.list");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    snapshot.intent = intent;
    snapshot.targetEntityId = targetId;
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("goal_library.entry");
    module.title = entry.title;
    module.itemCount = 1;
    module.summary = entry.summary;
    module.envelope = Json { { "tag", json::toStd(entry.tag) }, { "intent", json::toStd(entry.intent) } };
    snapshot.modules.append(module);
    return snapshot;
}

void GoalLibraryViewModel::use(const GoalLibraryEntry& entry)
{
    _services.summonChat(
        usePrompt(entry), [entry](std::optional<ScreenIntent> intent, std::optional<QString> targetId) {
            return snapshotFor(entry, intent, targetId);
        });
}
