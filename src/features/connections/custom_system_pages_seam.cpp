#include "features/connections/custom_system_pages_seam.h"

#include "base/debug_print.h"

void openCustomSystemStreamsPage(const QWidget*, const QString& connectionId, const QString&)
{
    debugPrint(QStringLiteral("[AccountsConnections] no streams page for saved system ") + connectionId);
}

bool accountsHasCameraFeeds()
{
    return false;
}
