#pragma once

#include "data/attachments/attachment.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "navigation/route_extra.h"

#include <QList>
#include <QString>

#include <optional>

// The extra object with which a page opens "/conversation/new".
struct ConversationHandoff {
    std::optional<QList<Attachment>> attachments;
    std::optional<ScreenSnapshot> screenSnapshot;
    std::optional<QString> draftText;

    bool isEmpty() const { return !attachments && !screenSnapshot && !draftText; }

    // The extra itself when it is a handoff; a handoff of attachments alone for
    // an attachment list (an empty list stays an empty list); else empty.
    static ConversationHandoff fromExtra(const RouteExtra& extra);
};
