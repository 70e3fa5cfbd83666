#include "features/dashboard/dashboard_chat_port.h"

namespace dashboard_chat_port {

namespace {

DashboardChatPort& slot()
{
    static DashboardChatPort port;
    return port;
}

} // namespace

void install(DashboardChatPort port)
{
    slot() = std::move(port);
}

const DashboardChatPort& installed()
{
    return slot();
}

} // namespace dashboard_chat_port
