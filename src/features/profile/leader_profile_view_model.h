#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/account/session_context.h"
#include "data/planning/decision.h"
#include "features/profile/profile_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

struct LeaderProfileState {
    std::optional<Json> profile;
    QMap<QString, QString> prompts;
    QList<Decision> decisions; // at most 3 fetched, 2 shown
    LoadOnly load; // the profile, then the prompts
    LoadOnly decisionsLoad; // the rules, shown by a loader until the first answer
    std::optional<SessionContext> session;

    bool isLoading() const { return !load.isSettled(); }
    bool isLoadingDecisions() const { return !decisionsLoad.isSettled(); }
};

// "/unified-home/profile", "Set your priorities": whom the assistant works
// for and what it knows, tracks, makes and follows. A member without a
// workspace of their own sees the leader of their (primary) membership.
class LeaderProfileViewModel : public StateViewModel<LeaderProfileState> {
    Q_OBJECT
public:
    explicit LeaderProfileViewModel(ProfileServices services, QObject* parent = nullptr);

    // The session context, then the profile and the rules side by side.
    QCoro::Task<> start();
    QCoro::Task<> fetchData();
    QCoro::Task<> fetchDecisions();
    // The membership whose leader is shown; none acting for oneself.
    std::optional<SessionTeamMembership> memberPathMembership() const;
    // "name", else the leader's name on the member path, else "Leader".
    QString displayName() const;
    // A prompt edited in the instructions page is stored as on the hub:
    // kept at once, sent, and put back with "Failed to update" when refused.
    QCoro::Task<> editPrompt(QString key, QString title);
    // "About You"; its closing reloads the profile.
    QCoro::Task<> openResearchContext();
    QString decisionsLink() const
    {
        return _state.decisions.isEmpty() ? QStringLiteral("Create a decision")
                                          : QStringLiteral("View all decisions");
    }

private:
    ProfileServices _services;
};
