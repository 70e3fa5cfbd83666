#pragma once

#include "data/email_inbox/email_thread.h"

#include <QCoro/QCoroTask>

#include <optional>

class DioClient;

// The e-mail inbox's REST client on the general API host, through the client
// it is given.
class InboxService {
public:
    explicit InboxService(DioClient* client);

    // GET /inbox/threads (limit 30, then provider, classification and cursor
    // when not empty). Any failure is logged ("[InboxService] listThreads
    // failed: ") and thrown on: the page tells a failure from an empty inbox.
    QCoro::Task<InboxThreadList> listThreads(std::optional<QString> classification = std::nullopt,
        std::optional<QString> provider = std::nullopt, std::optional<QString> cursor = std::nullopt) const;
    // GET /inbox/threads/{key}, the key as one path segment. A body that is
    // no object gives none; a failure is logged and gives none.
    QCoro::Task<std::optional<EmailThreadDetail>> getThread(QString threadKey) const;
    // POST /inbox/resync: "data"."streamCount", 0 for another shape. A
    // failure is logged and thrown on.
    QCoro::Task<int> resync() const;

private:
    DioClient* _client;
};
