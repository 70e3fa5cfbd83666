#include "features/connections/account_sync_actions.h"

#include <exception>

namespace {

QString accountActionErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) { }
    return {};
}

} // namespace

namespace account_actions {

bool isCancelledText(const QString& text)
{
    return text.contains(QLatin1String("CANCELED")) || text.contains(QLatin1String("cancelled"));
}

QCoro::Task<AccountActionEnd> syncNow(QPointer<QObject> owner, std::function<QCoro::Task<>(QString)> sync,
    FeaturePresenter presenter, QString connectionId)
{
    bool failed = false;
    try {
        co_await sync(connectionId);
    } catch (...) {
        failed = true;
    }
    if (!owner)
        co_return AccountActionEnd::gone;
    if (failed) {
        presenter.error(
            QStringLiteral("I couldn't kick off a sync"), QStringLiteral("Please try again in a moment."));
        co_return AccountActionEnd::failed;
    }
    presenter.success(QStringLiteral("I'm pulling the latest now"));
    co_return AccountActionEnd::succeeded;
}

QCoro::Task<AccountActionEnd> reconnect(
    QPointer<QObject> owner, ReconnectCalls calls, QString provider, std::optional<QString> product)
{
    OAuthConnectResult result;
    std::exception_ptr failure;
    try {
        result = co_await calls.connect(provider, product);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!owner)
        co_return AccountActionEnd::gone;
    if (calls.connectEnded)
        calls.connectEnded();
    if (failure) {
        if (isCancelledText(accountActionErrorText(failure)))
            co_return AccountActionEnd::cancelled;
        calls.presenter.error(
            QStringLiteral("Reconnect didn't complete"), QStringLiteral("Please try again."));
        co_return AccountActionEnd::failed;
    }
    if (result.value(QStringLiteral("status")) != QLatin1String("success")) {
        const QString message = result.value(QStringLiteral("message"));
        if (isCancelledText(message))
            co_return AccountActionEnd::cancelled;
        calls.presenter.error(QStringLiteral("Reconnect didn't complete"), message);
        co_return AccountActionEnd::failed;
    }
    if (calls.followUp) {
        co_await calls.followUp(result);
        if (!owner)
            co_return AccountActionEnd::gone;
    }
    calls.presenter.success(QStringLiteral("Back online"));
    co_return AccountActionEnd::succeeded;
}

} // namespace account_actions
