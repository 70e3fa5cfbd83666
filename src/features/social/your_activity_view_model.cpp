#include "features/social/your_activity_view_model.h"

#include "base/async.h"
#include "features/social/social_wording.h"

#include <QPointer>

YourActivityViewModel::YourActivityViewModel(SocialServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void YourActivityViewModel::start()
{
    runDetached(load(false));
}

void YourActivityViewModel::refresh()
{
    runDetached(load(true));
}

QCoro::Task<> YourActivityViewModel::load(bool refresh)
{
    const QString category = QStringLiteral("SOCIAL");
    QCoro::Task<QList<SMAccount>> task = _services.loadAccounts(category);
    // The service wrote its own line.
    const Loadable<QList<SMAccount>>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Failed to load accounts"); };
    const Loadable<QList<SMAccount>>::Changed changed = changedCallback();
    co_await _state.accounts.run(
        this, std::move(task), describe, changed, refresh ? LoadRun::marked : LoadRun::quiet);
}

void YourActivityViewModel::togglePlatform(const QString& key)
{
    if (key.isEmpty())
        return;
    const QString upper = key.toUpper();
    if (!_state.selectedPlatforms.removeOne(upper))
        _state.selectedPlatforms << upper;
    Q_EMIT changed();
}

void YourActivityViewModel::openAccount(const SMAccount& account) const
{
    _services.open(socialAccountRoute(account));
}

QList<SMAccount> YourActivityViewModel::shownAccounts() const
{
    return filteredSocialAccounts(_state.accounts.valueOr(), _state.selectedPlatforms);
}

QStringList YourActivityViewModel::offeredPlatforms() const
{
    return offeredSocialPlatforms(_state.accounts.valueOr());
}

QString YourActivityViewModel::subtitle() const
{
    return socialAccountsSubtitle(shownAccounts().size(), _state.selectedPlatforms);
}

QString YourActivityViewModel::filterLabel() const
{
    return socialFilterLabel(_state.selectedPlatforms);
}
