#include "features/connector_setup/custom_system_streams_seam.h"

QWidget* makeCustomSystemStreamsPage(const QString& connectionId, const QString& title)
{
    Q_UNUSED(connectionId);
    Q_UNUSED(title);
    return nullptr;
}
