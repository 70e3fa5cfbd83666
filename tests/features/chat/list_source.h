#pragma once

#include "features/chat/conversation_data_source.h"

// A source over a list the test edits, telling precisely what changed.
class ListSource : public ConversationDataSource {
public:
    QList<Message> messages;
    qsizetype messageCount() const override { return messages.size(); }
    ConversationMessage messageAt(qsizetype i) const override
    {
        return ConversationMessage::fromChat(messages.at(i));
    }
    qsizetype indexOfMessage(const QString& id) const override
    {
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages.at(i).id == id)
                return i;
        }
        return -1;
    }
    std::optional<QString> errorMessage() const override { return std::nullopt; }
    bool isLoading() const override { return false; }
};
