#pragma once

#include "data/chat/chat_service.h"

// The chat stream's "entities changed" told to the current account scope's
// change feed as changes of their kind: one change per record the stream
// names, or one naming no record (any of the kind) when it names none.
class ChatChangesToFeed : public ChatEntityRefreshTarget {
public:
    void notifyGoalsChanged(const QStringList& ids) override;
    void notifySourceAdaptersChanged(const QStringList& ids) override;
    void notifySubjectsChanged(const QStringList& ids) override;
};
