#include "ui/connections/connect_requests.h"

#include <stdexcept>

namespace connect_requests {

namespace {

[[noreturn]] void notInstalled()
{
    throw std::runtime_error("The connect requests are not installed");
}

OAuthConnectRequests filled(OAuthConnectRequests requests)
{
    if (!requests.connect)
        requests.connect = [](QString, std::optional<QString>) -> QCoro::Task<OAuthConnectResult> {
            notInstalled();
            co_return {};
        };
    if (!requests.linkCheck)
        requests.linkCheck = []() -> QCoro::Task<bool> { co_return false; };
    if (!requests.assets.fetch)
        requests.assets.fetch = [](QString) -> QCoro::Task<OAuthAvailableAssetsResult> {
            notInstalled();
            co_return {};
        };
    if (!requests.assets.attach)
        requests.assets.attach = [](QString, QStringList) -> QCoro::Task<OAuthAttachAssetsResult> {
            notInstalled();
            co_return {};
        };
    return requests;
}

OAuthConnectRequests& slot()
{
    static OAuthConnectRequests requests = filled({});
    return requests;
}

} // namespace

void install(OAuthConnectRequests requests)
{
    slot() = filled(std::move(requests));
}

const OAuthConnectRequests& installed()
{
    return slot();
}

} // namespace connect_requests
