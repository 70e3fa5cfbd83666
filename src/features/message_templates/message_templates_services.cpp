#include "features/message_templates/message_templates_services.h"

#include "navigation/router.h"
#include "net/dio_client.h"

DioClient* MessageTemplatesServices::http() const
{
    return client ? client : &DioClient::instance();
}

QCoro::Task<> MessageTemplatesServices::openAndWait(QString location, RouteExtra extra) const
{
    if (pushAndWait) {
        auto call = pushAndWait;
        co_await call(std::move(location), std::move(extra));
        co_return;
    }
    if (Router* router = appRouter())
        (void)co_await router->push(location, std::move(extra));
}

QDateTime MessageTemplatesServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}
