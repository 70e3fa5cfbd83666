#include "features/connector_setup/connector_setup_services.h"

#include "features/connector_setup/setup_clipboard.h"
#include "features/connector_setup/setup_file_source.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QPointer>
#include <QWidget>

DioClient* ConnectorSetupServices::http() const
{
    return client ? client : &DioClient::instance();
}

SetupFileSource& ConnectorSetupServices::fileSource() const
{
    return files ? *files : SetupFileSource::desktop();
}

SetupClipboard& ConnectorSetupServices::clipboardAccess() const
{
    return clipboard ? *clipboard : SetupClipboard::desktop();
}

void ConnectorSetupServices::close(std::any result) const
{
    if (pop)
        pop(std::move(result));
}

ConnectorSetupServices ConnectorSetupServices::forPage(QWidget* page) const
{
    ConnectorSetupServices s = *this;
    if (!s.pop) {
        const QPointer<QWidget> guard(page);
        s.pop = [guard](std::any result) {
            if (!guard)
                return;
            if (Router* router = Router::of(guard))
                router->pop(std::move(result));
        };
    }
    return s;
}
