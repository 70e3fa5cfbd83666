#pragma once

#include "base/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One of the assistant's briefs: markdown written for a time of day, with
// an optional narration the server produces on request.
struct Digest {
    QString id;
    QString userId;
    QString digestType = QStringLiteral("MORNING");
    QString content;
    std::optional<QString> audioUrl;
    std::optional<QString> summary;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    // A member of another JSON type, or a time text that does not parse,
    // throws json::TypeError. A missing "createdAt" is `now` (unset: the
    // current local time).
    static Digest fromJson(const Json& json, const QDateTime& now = {});
    // The eight keys in order; reading it back gives an equal digest.
    Json toJson() const;

    // "Early Morning Brief", "Late Morning Brief", "Afternoon Brief",
    // "Evening Brief", else "Daily Brief" (exact, case-sensitive).
    QString briefTitle() const;
    bool hasAudio() const { return audioUrl && !audioUrl->isEmpty(); }
    // The creation time as parsed, on a 12-hour clock: "6:07 PM".
    QString timeOfDay() const;
    // "Today", "Yesterday" (the calendar day before `today`), else "Mar 7".
    QString formattedDate(const QDate& today) const;
    // The content as plain text, at most 100 UTF-16 units plus "...".
    QString contentPreview() const;

    friend bool operator==(const Digest&, const Digest&) = default;
};

// The paging part of a digest list reply.
struct DigestPagination {
    qint64 total = 0;
    qint64 page = 1;
    qint64 limit = 20;
    qint64 totalPages = 1;

    // A member that is not a JSON integer throws json::TypeError.
    static DigestPagination fromJson(const Json& json);
    bool hasMore() const { return page < totalPages; }
};

// One page of digests.
struct DigestListResponse {
    QList<Digest> digests;
    DigestPagination pagination;

    // The container is "data" when set, else the body; the digests are its
    // "digests", else "items"; a wrong shape throws json::TypeError.
    static DigestListResponse fromJson(const Json& body, const QDateTime& now = {});
};
