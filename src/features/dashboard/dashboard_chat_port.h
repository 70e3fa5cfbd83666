#pragma once

#include "ui/content/add_widget_entry_point.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;
struct InteractionPreset;

// What the dashboard's pages take from the conversation feature. Features
// never link one another: the application installs the conversation
// feature's surfaces here when it builds its router. Unset members give
// nothing (no chat surface, no first message, no add-widget chat).
struct DashboardChatPort {
    // The chat surface of a conversation, with the page's prompt starters.
    std::function<QWidget*(const QString& conversationId, const QList<InteractionPreset>& presets)>
        chatSurface;
    // The text of the conversation's first message (none when it has none),
    // read with an engine of its own that lives no longer than `context`.
    std::function<QCoro::Task<std::optional<QString>>(QString conversationId, QObject* context)> firstMessage;
    // The chat of the add-widget modal.
    AddWidgetChatFactory addWidgetChat;
};

namespace dashboard_chat_port {

void install(DashboardChatPort port);
const DashboardChatPort& installed();

} // namespace dashboard_chat_port
