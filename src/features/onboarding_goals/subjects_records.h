#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// One account or tool through which a subject can be watched.
struct SubjectConnector {
    QString slug;
    QString label;
    QString rationale;
    bool integrated = false; // the service can connect it itself

    // "connected" and "perLocationCapable" must be booleans when present
    // (not kept). A member of the wrong kind throws.
    static SubjectConnector fromJson(const Json& object);
};

// One proposed subject or catalogue option.
struct SubjectProposal {
    QString id;
    QString label;
    QString category;
    QList<SubjectConnector> connectors; // elements that are no object skipped
    std::optional<QString> description; // trimmed; blank counts as none
    std::optional<QString> watchNote; // trimmed; blank counts as none

    static SubjectProposal fromJson(const Json& object);
};

// A request that the service team set a tool up for a subject.
struct SubjectSetupRequest {
    QString subjectLabel;
    std::optional<QString> toolName;
    std::optional<QString> category;

    // {"subjectLabel"}, plus "toolName" and "category" when present and not
    // empty.
    Json toJson() const;
};

// An account connected from the subjects page, and the subject it was
// connected from.
struct SubjectConnectedAccount {
    QString seedId;
    QString provider;

    Json toJson() const
    {
        return Json { { "seedId", json::toStd(seedId) }, { "provider", json::toStd(provider) } };
    }
    bool operator==(const SubjectConnectedAccount&) const = default;
};
