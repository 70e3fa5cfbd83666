#include "ui/proposal_cards/card_links.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/connections/oauth_connection_service.h"
#include "navigation/router.h"
#include "ui/connections/in_place_connect.h"
#include "ui/kit/overlays/toast.h"

#include <QDesktopServices>

namespace card_links {
namespace {

Seams& seams()
{
    static Seams installed;
    return installed;
}

std::function<bool(const QString&)>& routeOpener()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}

} // namespace

void setSeams(Seams replacement)
{
    seams() = std::move(replacement);
}

void setPayloadRouteOpener(std::function<bool(const QString& location)> opener)
{
    routeOpener() = std::move(opener);
}

void pushPage(const QString& location)
{
    if (seams().pushPage) {
        seams().pushPage(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

bool openPayloadRoute(const QString& location)
{
    const QString trimmed = location.trimmed();
    if (!trimmed.startsWith(u'/') || !routeOpener())
        return false;
    if (routeOpener()(trimmed))
        return true;
    debugPrint(QStringLiteral("[ProposalCards] payload route not opened: ") + trimmed.left(120));
    return false;
}

bool openOAuthAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !OAuthConnectionService::isAllowedAuthorizationAddress(url)) {
        debugPrint(
            QStringLiteral("[ProposalCards] connect address not opened (not the authentication host)"));
        return false;
    }
    if (seams().openExternal)
        return seams().openExternal(url);
    return QDesktopServices::openUrl(url);
}

QCoro::Task<InPlaceConnectResult> connectInPlace(const QWidget* context, OAuthConnectTarget target)
{
    if (seams().connect)
        co_return co_await seams().connect(context, std::move(target));
    co_return co_await runInPlaceConnect(context, std::move(target));
}

void notify(const QWidget* context, const QString& text)
{
    if (seams().notify) {
        seams().notify(text);
        return;
    }
    ToastOptions options;
    options.variant = ToastVariant::info;
    options.duration = std::chrono::seconds(4);
    showToast(context, text, options);
}

} // namespace card_links
