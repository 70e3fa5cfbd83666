#pragma once

#include "base/json.h"

#include <QDateTime>

#include <optional>

// A drafted reply to a review, waiting for approval through its pending
// action.
struct ReviewDraft {
    QString pendingActionId;
    QString draftReplyText;
    QString status = QStringLiteral("PENDING");
    std::optional<QDateTime> createdAt;

    static ReviewDraft fromJson(const Json& object);
    Json toJson() const;
};

// One customer review a connected store or listing service holds about the
// business. Reads camel- and snake-case keys (camel first); never fails on
// an object; writes camel case.
struct Review {
    QString reviewId;
    QString provider;
    QString vendorAccountId;
    QString subjectId;
    QString subjectName;
    qint64 rating = 0;
    std::optional<QString> title;
    QString body;
    std::optional<QString> authorName;
    std::optional<QDateTime> vendorCreatedAt;
    std::optional<QDateTime> vendorUpdatedAt;
    std::optional<QString> vendorUrl;
    std::optional<QString> surface;
    std::optional<QString> territory;
    QString language = QStringLiteral("en");
    std::optional<QString> appVersion;
    std::optional<QString> responseText;
    std::optional<ReviewDraft> draft;

    static Review fromJson(const Json& object);
    Json toJson() const;
    bool hasVendorResponse() const { return responseText && !responseText->trimmed().isEmpty(); }
};
