#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/decision.h"
#include "features/profile/profile_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

struct ProfileHubState {
    std::optional<Json> profile; // none until a load succeeded
    QMap<QString, QString> prompts; // the six keys once loaded
    QList<Decision> decisions; // the first page, at most 5
    // The profile, prompts and rules one after the other; failed before any
    // profile came, the page's error.
    LoadOnly load;

    bool isLoading() const { return !load.isSettled(); }
};

// "/profile", the Personalize hub: the profile, the prompts and the first
// rules; a prompt edit is stored at once and put back when the server
// refuses it.
class ProfileHubViewModel : public StateViewModel<ProfileHubState> {
    Q_OBJECT
public:
    explicit ProfileHubViewModel(ProfileServices services, QObject* parent = nullptr);

    // Profile, prompts and rules one after the other. A failed profile ends
    // the load ("Profile page error: " + the error) and keeps what was
    // shown. Loads are not serialised: each stores its answer when it ends.
    QCoro::Task<> load();
    // Drops the cached profile and prompts, has the competitors reload, then
    // loads.
    QCoro::Task<> refresh();
    void setCompetitorsReload(std::function<void()> reload) { _reloadCompetitors = std::move(reload); }

    // Opens the instructions editor for one prompt; a returned text is
    // stored at once and sent; a refused save puts the old text back with
    // "Failed to update" / "Please try again.".
    QCoro::Task<> editPrompt(QString key, QString title);
    // Opens the research context page; any return refreshes.
    QCoro::Task<> openResearchContext();
    // Opens the form of a tracker type; a tracker added (true) reloads.
    QCoro::Task<> addTracker(QString type);

    // The previews a width shows (3 expanded, 2 narrower) and the link under
    // them.
    static int shownDecisions(bool expanded) { return expanded ? 3 : 2; }
    QString decisionsLink(bool expanded) const;

private:
    // Shows the load as running (telling the page only when it was not).
    void markLoading();

    ProfileServices _services;
    std::function<void()> _reloadCompetitors;
};
