#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/team/member_permissions.h"
#include "features/team/team_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct MemberEditState {
    // The member's record; the load fails with "Member not found" or
    // "Failed to load details".
    Loadable<Json> member;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    QString role = QStringLiteral("MEMBER");
    QString introduction;
    QString responsibilities;
    MemberPermissionFlags flags;
};

// The member edit page ("/team/member/:userId/edit"). Acting for a leader,
// opening, saving and removing need the right to manage the team ("Access
// denied", back to "/team"); the server holds the same line.
class MemberEditViewModel : public StateViewModel<MemberEditState> {
    Q_OBJECT
public:
    MemberEditViewModel(TeamServices services, QString userId, QObject* parent = nullptr);

    // False (after the refusal) when the member may not edit the team.
    bool mayEdit() const;
    void load();
    void setIntroduction(const QString& text);
    void setResponsibilities(const QString& text);
    void setPermission(const QString& key, bool on);
    // Another role asks whether to apply its defaults; the role changes
    // either way, the flags only on a yes.
    void chooseRole(const QString& role);
    void save();
    void remove();

    // Two initials of the name, "?" for none.
    static QString initialsFor(const QString& name);

private:
    bool refuseUnlessManager() const;
    QCoro::Task<> doLoad();
    QCoro::Task<> doChooseRole(QString role);
    QCoro::Task<> doSave();
    QCoro::Task<> doRemove();

    TeamServices _services;
    QString _userId;
};
