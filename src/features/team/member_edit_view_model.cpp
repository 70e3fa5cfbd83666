#include "features/team/member_edit_view_model.h"

#include "auth/permission_utils.h"
#include "base/async.h"

#include <QPointer>
#include <QRegularExpression>

MemberEditViewModel::MemberEditViewModel(TeamServices services, QString userId, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _userId(std::move(userId))
{ }

bool MemberEditViewModel::mayEdit() const
{
    return _services.permitted(QStringLiteral("team_management"));
}

bool MemberEditViewModel::refuseUnlessManager() const
{
    if (mayEdit())
        return false;
    _services.presenter.error(QStringLiteral("Access denied"));
    _services.replace(QStringLiteral("/team"));
    return true;
}

QString MemberEditViewModel::initialsFor(const QString& name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    QString initials = parts[0].left(1);
    if (parts.size() >= 2)
        initials += parts[1].left(1);
    return initials.toUpper();
}

void MemberEditViewModel::load()
{
    if (refuseUnlessManager())
        return;
    runDetached(doLoad());
}

QCoro::Task<> MemberEditViewModel::doLoad()
{
    QPointer<MemberEditViewModel> self(this);
    const LoadState::Ticket ticket = _state.member.begin();
    Q_EMIT changed();
    const TeamService team = _services.team();
    const QString id = _userId;
    const std::optional<Json> record = co_await team.getTeamMemberDetails(id);
    if (!self || !_state.member.isCurrent(ticket))
        co_return;
    if (!record) {
        _state.member.fail(QStringLiteral("Member not found"));
        Q_EMIT changed();
        co_return;
    }
    const Json* permissions = json::find(*record, "permissions");
    if (permissions && !permissions->is_object()) {
        _state.member.fail(QStringLiteral("Failed to load details"));
        Q_EMIT changed();
        co_return;
    }
    const auto text = [&record](const char* key) {
        const Json* value = json::find(*record, key);
        return value && value->is_string() ? json::toQString(value->get<std::string>()) : QString();
    };
    _state.member.set(*record);
    _state.role = text("role").isEmpty() ? QStringLiteral("MEMBER") : text("role");
    _state.introduction = text("introduction");
    _state.responsibilities = text("responsibilities");
    _state.flags = MemberPermissionFlags::fromRecord(permissions ? *permissions : Json::object());
    Q_EMIT changed();
}

void MemberEditViewModel::setIntroduction(const QString& text)
{
    update(&MemberEditState::introduction, text);
}

void MemberEditViewModel::setResponsibilities(const QString& text)
{
    update(&MemberEditState::responsibilities, text);
}

void MemberEditViewModel::setPermission(const QString& key, bool on)
{
    if (_state.saving())
        return;
    _state.flags.set(key, on);
    Q_EMIT changed();
}

void MemberEditViewModel::chooseRole(const QString& role)
{
    if (role == _state.role || _state.saving())
        return;
    runDetached(doChooseRole(role));
}

QCoro::Task<> MemberEditViewModel::doChooseRole(QString role)
{
    QPointer<MemberEditViewModel> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Apply role defaults?");
    request.body = QStringLiteral("Reset all permissions to match the ")
        + PermissionUtils::getRoleDisplayName(role)
        + QStringLiteral(" defaults? Your existing tweaks for this member will be replaced.");
    request.confirmLabel = QStringLiteral("Apply defaults");
    request.cancelLabel = QStringLiteral("Keep current");
    const std::optional<bool> yes = co_await _services.presenter.ask(request);
    if (!self)
        co_return;
    // A dismissed question still changes the role.
    _state.role = role;
    if (yes == true)
        _state.flags.applyRole(role);
    Q_EMIT changed();
}

void MemberEditViewModel::save()
{
    if (_state.saving() || !_state.member.value() || refuseUnlessManager())
        return;
    runDetached(doSave());
}

QCoro::Task<> MemberEditViewModel::doSave()
{
    QPointer<MemberEditViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const TeamService team = _services.team();
    const QString id = _userId;
    const QList<std::pair<QString, bool>> flags = _state.flags.saved();
    const bool permissionsSaved = co_await team.updateMemberPermissions(id, flags);
    if (!self)
        co_return;
    const QString role = _state.role;
    const std::optional<QString> introduction
        = _state.introduction.isEmpty() ? std::nullopt : std::optional<QString>(_state.introduction);
    const std::optional<QString> responsibilities
        = _state.responsibilities.isEmpty() ? std::nullopt : std::optional<QString>(_state.responsibilities);
    const bool profileSaved = co_await team.updateMemberProfile(id, role, introduction, responsibilities);
    if (!self)
        co_return;
    const QString failure = QStringLiteral("Failed to save changes");
    if (permissionsSaved && profileSaved)
        _state.submission.set({});
    else
        _state.submission.fail(failure);
    Q_EMIT changed();
    if (permissionsSaved && profileSaved) {
        _services.presenter.success(QStringLiteral("Member updated"));
        _services.back();
    } else {
        _services.presenter.error(failure);
    }
}

void MemberEditViewModel::remove()
{
    if (refuseUnlessManager())
        return;
    runDetached(doRemove());
}

QCoro::Task<> MemberEditViewModel::doRemove()
{
    QPointer<MemberEditViewModel> self(this);
    QString name;
    if (_state.member.value()) {
        const Json* value = json::find(*_state.member.value(), "name");
        if (value && value->is_string())
            name = json::toQString(value->get<std::string>());
    }
    if (name.isEmpty())
        name = QStringLiteral("this member");
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Remove Member");
    request.body
        = QStringLiteral("Are you sure you want to remove ") + name + QStringLiteral(" from the team?");
    request.confirmLabel = QStringLiteral("Remove");
    request.destructive = true;
    request.cancelLabel = QStringLiteral("Cancel");
    const std::optional<bool> yes = co_await _services.presenter.ask(request);
    if (!self || yes != true)
        co_return;
    const TeamService team = _services.team();
    const QString id = _userId;
    const bool removed = co_await team.removeTeamMember(id);
    if (!self)
        co_return;
    if (removed) {
        _services.presenter.success(name + QStringLiteral(" removed from team"));
        _services.replace(QStringLiteral("/team"));
    } else {
        _services.presenter.error(QStringLiteral("Failed to remove member"));
    }
}
