#include "ui/connections/in_place_connect.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "ui/connections/connect_requests.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/overlays/handoff_sheets.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace {

QCoro::Task<bool> linkCheck()
{
    const std::function<QCoro::Task<bool>()> check = connect_requests::installed().linkCheck;
    co_return co_await check();
}

QString choiceName(XLinkHandoffChoice choice)
{
    return choice == XLinkHandoffChoice::openSettings ? QStringLiteral("openSettings")
                                                      : QStringLiteral("dismissed");
}

} // namespace

QCoro::Task<InPlaceConnectResult> runInPlaceConnect(
    const QWidget* context, OAuthConnectTarget target, std::function<void()> onPendingSelection)
{
    QPointer<const QWidget> page(context);
    OAuthConnectResult callback;
    std::exception_ptr failure;
    try {
        const OAuthConnectRequests::Connect connect = connect_requests::installed().connect;
        callback = co_await connect(target.provider, target.product);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = describeException(failure);
        if (text.contains(QLatin1String("CANCELED")) || text.contains(QLatin1String("cancelled")))
            co_return InPlaceConnectResult::cancelled;
        debugPrint(QStringLiteral("[oauth_connect_launcher] connect failed: ") + text);
        co_return InPlaceConnectResult::failed;
    }
    if (callback.value(QStringLiteral("status")) != QLatin1String("success"))
        co_return InPlaceConnectResult::failed;
    if (callback.value(QStringLiteral("pendingSelection")) == QLatin1String("true") && onPendingSelection)
        onPendingSelection();
    if (page)
        co_await maybePresentOAuthAssetPickerForResult(page, callback);
    co_return InPlaceConnectResult::success;
}

QCoro::Task<bool> XLinkHijackGuard::guardOrProceed(const QWidget* context, QString provider)
{
    if (provider != QLatin1String("twitter"))
        co_return true;
    QPointer<const QWidget> page(context);
    if (!co_await linkCheck())
        co_return true;
    if (!page)
        co_return false;
    debugPrint(QStringLiteral("[XLinkHijackGuard] hijack detected (provider=twitter), showing sheet"));
    const XLinkHandoffChoice choice = co_await XLinkHandoffSheet::show(page);
    debugPrint(QStringLiteral("[XLinkHijackGuard] user chose: ") + choiceName(choice));
    if (choice != XLinkHandoffChoice::openSettings)
        co_return false;
    const bool opened = co_await linkCheck();
    debugPrint(QStringLiteral("[XLinkHijackGuard] settings deep-link opened=")
        + (opened ? QStringLiteral("true") : QStringLiteral("false")));
    if (!opened && page) {
        ToastOptions options;
        options.variant = ToastVariant::warning;
        options.message = QStringLiteral(
            "Open Settings → Apps → X → Open by default and turn off 'Open supported links'.");
        options.duration = std::chrono::seconds(6);
        showToast(page, QStringLiteral("Couldn't open X's settings"), options);
    }
    co_return false;
}
