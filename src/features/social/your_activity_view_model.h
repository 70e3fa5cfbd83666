#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/sm_account.h"
#include "features/social/social_services.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

struct YourActivityState {
    Loadable<QList<SMAccount>> accounts;
    QStringList selectedPlatforms; // upper-case keys in the order chosen
};

// The connected social accounts ("/your-activity"): the list of the
// "SOCIAL" category, the platform filter and the way to an account's page.
class YourActivityViewModel : public StateViewModel<YourActivityState> {
    Q_OBJECT
public:
    explicit YourActivityViewModel(SocialServices services, QObject* parent = nullptr);

    void start();
    // Pull-to-refresh and Retry: the skeleton until the answer.
    void refresh();
    void togglePlatform(const QString& key);
    void openAccount(const SMAccount& account) const;

    QList<SMAccount> shownAccounts() const;
    QStringList offeredPlatforms() const;
    QString subtitle() const;
    QString filterLabel() const;

    QCoro::Task<> load(bool refresh);

private:
    SocialServices _services;
};
