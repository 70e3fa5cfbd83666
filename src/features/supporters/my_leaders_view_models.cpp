#include "features/supporters/my_leaders_view_models.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "features/supporters/supporters_texts.h"
#include "net/error_translator.h"

#include <QPointer>

MyLeadersViewModel::MyLeadersViewModel(SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    // A support level saved or withdrawn on the edit page: the leaders are
    // read again.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::supportedLeader }, [this](const ChangeBatch&) { runDetached(doLoad()); });
}

void MyLeadersViewModel::load()
{
    runDetached(doLoad());
}

void MyLeadersViewModel::scanQrCode()
{
    _services.presenter.info(QStringLiteral("QR Scanner coming soon"));
}

std::optional<EditSupportTarget> MyLeadersViewModel::targetOf(const Json& leader)
{
    const Json* inner = json::find(leader, "leader");
    if (!inner || !inner->is_object())
        return std::nullopt;
    const Json* id = json::find(*inner, "id");
    const Json* name = json::find(*inner, "name");
    const Json* relation = json::find(leader, "relationshipId");
    const Json* category = json::find(leader, "category");
    for (const Json* value : { id, name, relation, category }) {
        if (!value || !value->is_string())
            return std::nullopt;
    }
    return EditSupportTarget { json::toQString(id->get<std::string>()),
        json::toQString(name->get<std::string>()), json::toQString(category->get<std::string>()) };
}

void MyLeadersViewModel::edit(const Json& leader)
{
    const std::optional<EditSupportTarget> target = targetOf(leader);
    if (!target)
        return;
    runDetached(doEdit(*target));
}

QCoro::Task<> MyLeadersViewModel::doLoad()
{
    const SupporterRepository repository = _services.repository();
    QCoro::Task<QList<Json>> task = repository.getMyLeaders();
    const Loadable<QList<Json>>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Failed to load leaders"); };
    const Loadable<QList<Json>>::Changed changed = changedCallback();
    co_await _state.leaders.run(this, std::move(task), describe, changed);
}

QCoro::Task<> MyLeadersViewModel::doEdit(EditSupportTarget target)
{
    // A save or a withdrawal there reaches this page through the change feed.
    co_await _services.openEditSupport(target);
}

EditSupportViewModel::EditSupportViewModel(
    EditSupportTarget target, SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _target(std::move(target))
    , _services(std::move(services))
{
    _state.level = supporters::levelForCategory(_target.category);
}

void EditSupportViewModel::choose(SupportLevel level)
{
    update(&EditSupportState::level, level);
}

void EditSupportViewModel::save()
{
    if (_state.saving())
        return;
    runDetached(doSave());
}

void EditSupportViewModel::withdraw()
{
    if (_state.withdrawing)
        return;
    runDetached(doWithdraw());
}

QCoro::Task<> EditSupportViewModel::doSave()
{
    QPointer<EditSupportViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const SupportLevel level = _state.level;
    const Json changes { { "supportLevel", json::toStd(toWire(level)) } };
    std::optional<SupporterRelationship> relation;
    try {
        const SupporterRepository repository = _services.repository();
        relation = co_await repository.updateSupporterRelationship(_target.leaderId, changes);
    } catch (...) {
        if (self) {
            _services.presenter.error(
                QStringLiteral("Failed to update"), friendlyErrorMessage(std::current_exception()));
            _state.submission.set({});
            Q_EMIT changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    _state.submission.set({});
    Q_EMIT changed();
    // The level that counts is the one the server recorded, not the one
    // asked for; an answer without the relation changed nothing.
    if (!relation) {
        _services.presenter.error(QStringLiteral("Failed to update"));
        co_return;
    }
    _state.level = relation->supportLevel;
    Q_EMIT changed();
    _services.presenter.success(
        QStringLiteral("Support level updated to ") + supporters::editLevelLabel(relation->supportLevel));
    ChangeFeed::current().publish(ChangeKind::supportedLeader, _target.leaderId, ChangeWhat::updated, this);
    _services.close(std::any());
}

QCoro::Task<> EditSupportViewModel::doWithdraw()
{
    QPointer<EditSupportViewModel> self(this);
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Withdraw Support");
    question.body = QStringLiteral("Are you sure you want to stop supporting ") + _target.leaderName
        + QStringLiteral(
            "?\n\nThis action cannot be undone. You'll need to re-register using their Vesk Card to "
            "support them again.");
    question.confirmLabel = QStringLiteral("Withdraw");
    question.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || answer != std::optional<bool>(true) || _state.withdrawing)
        co_return;
    update(&EditSupportState::withdrawing, true);
    try {
        const SupporterRepository repository = _services.repository();
        co_await repository.withdrawSupport(_target.leaderId);
    } catch (...) {
        if (self) {
            _services.presenter.error(
                QStringLiteral("Failed to withdraw"), friendlyErrorMessage(std::current_exception()));
            update(&EditSupportState::withdrawing, false);
        }
        co_return;
    }
    if (!self)
        co_return;
    _services.presenter.info(QStringLiteral("Support withdrawn"));
    update(&EditSupportState::withdrawing, false);
    ChangeFeed::current().publish(ChangeKind::supportedLeader, _target.leaderId, ChangeWhat::deleted, this);
    _services.close(std::any());
}
