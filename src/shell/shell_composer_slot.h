#pragma once

#include "data/attachments/attachment.h"

#include <QList>
#include <QString>

#include <optional>

// Puts the floating composer into the shell's composer place. Text sent with
// no chat bound opens a new conversation with it as the first query,
// carrying the staged attachments and the snapshot of the page in view.
void installComposerSlot();

// The hand-off itself; false without a router.
bool openNewConversationFromComposer(
    const QString& text, const std::optional<QList<Attachment>>& attachments);
