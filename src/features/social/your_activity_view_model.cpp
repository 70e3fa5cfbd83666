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
    if (refresh) {
        _state.loading = true;
        _state.error.reset();
        Q_EMIT changed();
    }
    const quint64 attempt = ++_attempt;
    QPointer<YourActivityViewModel> self(this);
    std::optional<QList<SMAccount>> accounts;
    try {
        const QString category = QStringLiteral("SOCIAL");
        accounts = co_await _services.loadAccounts(category);
    } catch (...) {
        // The service wrote its own line.
    }
    // A closed page, or a newer load, takes nothing from this answer.
    if (!self || attempt != _attempt)
        co_return;
    if (accounts) {
        _state.accounts = std::move(*accounts);
        _state.error.reset();
    } else {
        _state.error = QStringLiteral("Failed to load accounts");
    }
    _state.loading = false;
    Q_EMIT changed();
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

YourActivityViewModel::View YourActivityViewModel::view() const
{
    if (_state.loading)
        return View::loading;
    if (_state.error)
        return View::error;
    if (_state.accounts.isEmpty())
        return View::empty;
    return View::list;
}

QList<SMAccount> YourActivityViewModel::shownAccounts() const
{
    return filteredSocialAccounts(_state.accounts, _state.selectedPlatforms);
}

QStringList YourActivityViewModel::offeredPlatforms() const
{
    return offeredSocialPlatforms(_state.accounts);
}

QString YourActivityViewModel::subtitle() const
{
    return socialAccountsSubtitle(shownAccounts().size(), _state.selectedPlatforms);
}

QString YourActivityViewModel::filterLabel() const
{
    return socialFilterLabel(_state.selectedPlatforms);
}
