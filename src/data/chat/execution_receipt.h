#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

enum class ExecutionReceiptStatus { executed, declined, failed, unknown };

// One line of what the assistant actually did in a turn.
struct ExecutionReceipt {
    ExecutionReceiptStatus status = ExecutionReceiptStatus::unknown;
    QString label = {}; // trimmed, never empty
    std::optional<QString> entity = {}; // never empty when present
    std::optional<QString> reason = {}; // never empty when present

    // The receipts of a metadata "executionReceipts" value: absent when it
    // is not a list; elements without a usable label are skipped.
    static std::optional<QList<ExecutionReceipt>> parseList(const Json& value);

    friend bool operator==(const ExecutionReceipt&, const ExecutionReceipt&) = default;
};

// The reply text without its "What actually happened" section, which the
// receipt card shows instead.
QString stripExecutionReceiptSection(const QString& text);
