#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class DioClient;

// Keeps or drops a memory capture the assistant wants to remember.
// Stateless; HTTP failures reach the caller as they came.
class MemoryReviewApi {
public:
    explicit MemoryReviewApi(DioClient* client);

    // POST /pending-actions/{id}/approve with {} or, when `editedText` is not
    // blank, {editedPayload: {captures: [{content: the trimmed text}]}}.
    QCoro::Task<> approve(QString actionId, std::optional<QString> editedText = std::nullopt) const;
    // POST /pending-actions/{id}/reject
    QCoro::Task<> reject(QString actionId) const;

private:
    DioClient* _client;
};
