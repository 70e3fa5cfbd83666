#include "features/rules/subjects_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "data/planning/planning_client.h"
#include "data/planning/subject_repository.h"
#include "data/planning/subject_wording.h"

#include <QPointer>

SubjectsViewModel::SubjectsViewModel(RulesServices services, QObject* parent)
    : StateViewModel<SubjectsState>(parent)
    , _services(std::move(services))
{
    _state.mayManage = _services.may(QStringLiteral("subjects_management"));
    ChangeFeed::current().subscribe(this, { ChangeKind::subject }, [this](const ChangeBatch&) { load(); });
}

void SubjectsViewModel::refreshPermissions()
{
    update(&SubjectsState::mayManage, _services.may(QStringLiteral("subjects_management")));
}

void SubjectsViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> SubjectsViewModel::reload()
{
    co_await doLoad();
}

namespace {

QCoro::Task<QList<Subject>> sortedSubjects(SubjectRepository repository)
{
    QList<Subject> subjects = co_await repository.listSubjects();
    co_return subject_wording::sorted(std::move(subjects));
}

} // namespace

QCoro::Task<> SubjectsViewModel::doLoad()
{
    QCoro::Task<QList<Subject>> task = sortedSubjects(SubjectRepository(_services.http()));
    const Loadable<QList<Subject>>::Describe describe = shownFailureText;
    const Loadable<QList<Subject>>::Changed changed = changedCallback();
    co_await _state.subjects.run(this, std::move(task), describe, changed);
}

void SubjectsViewModel::toggleExpanded(const QString& id)
{
    if (!_state.expanded.remove(id))
        _state.expanded.insert(id);
    Q_EMIT changed();
}

void SubjectsViewModel::startWatching()
{
    if (_state.mayManage)
        _services.seed(QStringLiteral("I'd like to start watching "));
}

void SubjectsViewModel::stopWatching(const Subject& subject)
{
    if (_state.mayManage)
        runDetached(doStop(subject));
}

QCoro::Task<> SubjectsViewModel::doStop(Subject subject)
{
    QPointer<SubjectsViewModel> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Stop watching \"") + subject.name + QStringLiteral("\"?");
    request.body = QStringLiteral(
        "I'll stop bringing this up in your briefs. You can always start watching again later.");
    request.confirmLabel = QStringLiteral("Stop watching");
    request.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(request);
    if (!self || answer != true)
        co_return;
    const SubjectRepository repository(_services.http());
    const QString id = subject.id;
    const bool ok = co_await repository.stopWatching(id);
    if (!self)
        co_return;
    if (!ok) {
        _services.presenter.error(QStringLiteral("I couldn't stop watching ") + subject.name + u'.');
        co_return;
    }
    if (std::optional<QList<Subject>>& subjects = _state.subjects.value())
        subjects->removeIf([&id](const Subject& s) { return s.id == id; });
    Q_EMIT changed();
    // The menu's counts and the other pages that show subjects; this page
    // reads its own list once, here.
    ChangeFeed::current().publish(ChangeKind::subject, id, ChangeWhat::deleted, this);
    load();
}

ContextualListContent SubjectsViewModel::snapshotContent() const
{
    ContextualListContent content;
    content.source = QStringLiteral("subjects.list");
    content.moduleId = QStringLiteral("subjects.list");
    content.title = QStringLiteral("Things I watch");
    content.envelopeKey = QStringLiteral("subjects");
    content.emptySummary = QStringLiteral("Not watching anything yet.");
    const std::function<Json(const Subject&)> toJson = [](const Subject& s) {
        Json item { { "id", s.id.toStdString() }, { "name", s.name.toStdString() },
            { "category", subject_wording::categoryLabel(s).toStdString() } };
        if (!s.aliases.isEmpty()) {
            Json aliases = Json::array();
            for (const QString& a : s.aliases)
                aliases.push_back(a.toStdString());
            item["aliases"] = aliases;
        }
        return item;
    };
    const std::function<std::optional<QString>(const QList<Subject>&)> summarize
        = [](const QList<Subject>& list) -> std::optional<QString> {
        return subject_wording::summary(list.size());
    };
    content.setItems(subjects(), toJson, summarize);
    return content;
}
