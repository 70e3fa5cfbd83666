#include "features/settings/privacy_view_model.h"

#include "base/async.h"

#include <QPointer>

namespace privacy {

std::optional<QString> refusal(const QString& next, const QString& confirmation)
{
    if (next.isEmpty() || confirmation.isEmpty())
        return QStringLiteral("Please fill in all required fields");
    if (next != confirmation)
        return QStringLiteral("New passwords do not match");
    if (next.size() < 6)
        return QStringLiteral("Password must be at least 6 characters long");
    return std::nullopt;
}

} // namespace privacy

PrivacyViewModel::PrivacyViewModel(SettingsServices services, QObject* parent)
    : StateViewModel<PrivacyState>(parent)
    , _services(std::move(services))
{ }

void PrivacyViewModel::submit()
{
    if (state().updating)
        return;
    if (const std::optional<QString> why = privacy::refusal(state().next, state().confirmation)) {
        _services.presenter.error(*why);
        return;
    }
    runDetached(doChange());
}

QCoro::Task<> PrivacyViewModel::doChange()
{
    const QPointer<PrivacyViewModel> self(this);
    update(&PrivacyState::updating, true);
    // The current password goes as typed: empty for accounts made through a social sign-in.
    QString current = state().current;
    QString next = state().next;
    auto change = _services.changePassword;
    std::optional<bool> outcome;
    try {
        outcome = co_await change(std::move(current), std::move(next));
    } catch (const std::exception&) {
        outcome = std::nullopt;
    }
    if (!self)
        co_return;
    if (outcome == true) {
        _state.current.clear();
        _state.next.clear();
        _state.confirmation.clear();
        _services.presenter.success(QString::fromUtf8(privacy::successToast));
    } else if (outcome == false) {
        _services.presenter.error(QString::fromUtf8(privacy::refusedToast));
    } else {
        _services.presenter.error(QString::fromUtf8(privacy::errorToast));
    }
    _state.updating = false;
    Q_EMIT changed();
}
