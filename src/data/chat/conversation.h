#pragma once

#include "base/json.h"
#include "data/chat/message.h"
#include "data/chat_records/bound_artifact.h"
#include "net/wire_enums.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The setup facts shown above the transcript of a setup conversation.
struct SetupSessionContext {
    QString kind = QStringLiteral("strategy");
    std::optional<QString> originHint = {};
    std::optional<QString> goalName = {};
    std::optional<QString> existingStrategyName = {};

    // From a conversation's metadata: "kind" (text, else json::TypeError;
    // "strategy" when absent), "originHint", and "goalName" and
    // "existingStrategyName" of the "context" map.
    static SetupSessionContext fromMetadata(const Json& metadata);
    // "Setup" for an empty kind, else the kind with a capital first letter.
    QString kindLabel() const;

    friend bool operator==(const SetupSessionContext&, const SetupSessionContext&) = default;
};

// The older messages of a conversation of which only the newest were read
// at once: still as the server sent them, read when asked (on any thread;
// the document they belong to is kept alive and not changed).
class UnreadMessages {
public:
    UnreadMessages() = default;
    // Elements [0, count) of `list`, a list that `owner` keeps alive.
    UnreadMessages(std::shared_ptr<const void> owner, const Json* list, qsizetype count);
    // `count` elements still as JSON text (`length` bytes at `text`, without
    // the brackets of their list), which `owner` keeps alive: parsed when
    // read. A text that does not parse reads as no messages.
    UnreadMessages(std::shared_ptr<const void> owner, const char* text, qsizetype length, qsizetype count);

    // Elements, readable or not.
    qsizetype size() const { return _count; }
    bool isEmpty() const { return _count == 0; }
    // Oldest first; elements that cannot be read are left out, as
    // Conversation::fromJson() leaves them out.
    QList<Message> read() const;

private:
    std::shared_ptr<const void> _owner;
    const Json* _list = nullptr;
    const char* _text = nullptr;
    qsizetype _length = 0;
    qsizetype _count = 0;
};

// One conversation with the assistant as the server returns it, with the
// first page of its messages.
struct Conversation {
    QString id = {};
    QString userId = {};
    QString title = {};
    ConversationSource source = ConversationSource::OTHERS;
    std::optional<QString> sourceUrl = {};
    std::optional<QString> sourceId = {};
    Status status = Status::ACTIVE;
    QDateTime createdAt = {};
    QDateTime updatedAt = {};
    std::optional<QList<Message>> messages = {};
    std::optional<qint64> totalMessages = {};
    std::optional<qint64> page = {};
    std::optional<qint64> limit = {};
    QList<BoundArtifact> openArtifacts = {};
    std::optional<Json> metadata = {}; // an object when present
    std::optional<QString> draftEntityType = {};
    std::optional<QString> draftEntityId = {};
    // With fromJson(json, readNewest, owner), or from
    // ConversationService::getConversationById with a readNewest: the
    // messages before the newest `readNewest`, not read yet (there, not even
    // parsed). Empty otherwise.
    UnreadMessages olderUnread = {};

    // A wrong scalar type throws json::TypeError, an unparseable date
    // json::FormatError. Elements of "messages" and "openArtifacts" that
    // cannot be read are left out; a "messages" or "openArtifacts" value that
    // is no list counts as missing.
    static Conversation fromJson(const Json& json);
    // The same, reading only the last `readNewest` elements of "messages"
    // (the newest) into `messages`; the ones before are left to
    // `olderUnread`, which keeps `owner` (the owner of `json`) alive.
    static Conversation fromJson(const Json& json, qsizetype readNewest, std::shared_ptr<const void> owner);
    Json toJson() const;

    QString sourceAsString() const { return toWire(source); }
    // The metadata's "screenSnapshot" map (the JSON form of the page snapshot
    // the conversation started from), when it is a map.
    std::optional<Json> screenSnapshot() const;
    // The setup facts of a setup conversation whose metadata names a kind.
    std::optional<SetupSessionContext> setupSessionContext() const;
};

namespace ConversationSourceUtils {
// The icon asset of a conversation's source; none for sources without one.
std::optional<QString> assetFor(ConversationSource source);
} // namespace ConversationSourceUtils
