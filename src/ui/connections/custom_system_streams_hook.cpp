#include "ui/connections/custom_system_streams_hook.h"

#include "base/debug_print.h"

namespace {
CustomSystemStreamsOpener& streamsOpener()
{
    static CustomSystemStreamsOpener opener;
    return opener;
}
} // namespace

void setCustomSystemStreamsOpener(CustomSystemStreamsOpener opener)
{
    streamsOpener() = std::move(opener);
}

void openCustomSystemStreams(QWidget* context, const QString& connectionId, const QString& title)
{
    if (!streamsOpener()) {
        debugPrint(QStringLiteral("[AccountsConnections] no streams page for saved system ") + connectionId);
        return;
    }
    streamsOpener()(context, connectionId, title);
}
