#include "features/help/help_services.h"

#include "base/json.h"
#include "net/dio_client.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

QCoro::Task<std::optional<QString>> requestSupporterInvitePdf(DioClient* client)
{
    const HttpResponse response = co_await client->post(QStringLiteral("/supporters/onboarding-pdf"));
    const std::optional<Json> data = json::Reader(json::asObject(response.body())).objectIfMap("data");
    if (!data)
        co_return std::nullopt;
    co_return json::lenientString(*data, "signedUrl");
}

QCoro::Task<std::optional<QString>> HelpServices::requestInvitePdf() const
{
    if (invitePdf) {
        auto call = invitePdf;
        co_return co_await call();
    }
    DioClient* shared = client ? client : &DioClient::instance();
    co_return co_await requestSupporterInvitePdf(shared);
}

bool HelpServices::open(const QUrl& address) const
{
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

void HelpServices::copy(const QString& text) const
{
    if (copyText) {
        copyText(text);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
