#pragma once

#include <QString>

#include <optional>

// What a link in an assistant reply points to.
enum class LinkKind {
    // records inside the application
    task,
    goal,
    decision,
    note,
    subject,
    strategy,
    report,
    inputStream,
    playbook,
    contact,
    calendarEvent,
    teamMember,
    broadcast,
    // files
    image,
    video,
    pdf,
    doc,
    spreadsheet,
    // anything else
    external,
};

struct LinkClassification {
    LinkKind kind = LinkKind::external;
    std::optional<QString> entityId; // in-app records
    std::optional<QString> fileName; // files: the last path segment
    std::optional<QString> extension; // files: lower case

    bool isEntity() const { return kind < LinkKind::image; }
    bool isFile() const { return kind >= LinkKind::image && kind < LinkKind::external; }

    friend bool operator==(const LinkClassification&, const LinkClassification&) = default;
};

// What `link` points to. Only data: opening the link is the link handler's
// business (in-app routes through the route table, the rest only when the
// scheme may be opened outside the app).
LinkClassification classifyLink(const QString& link);

// The path prefix of a record kind's page ("/tasks/"), or null for a kind
// that is no record.
const char* recordPagePrefix(LinkKind kind);

// Whether the link carries the query of a signed, expiring download link:
// `sig`, or both `exp` and `uid`. A link that does not parse is not signed.
bool isSignedExpiringUrl(const QString& link);
