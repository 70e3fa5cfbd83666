#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// The document already on file that an upload turned out to duplicate.
struct ExistingDocumentMatch {
    QString id; // empty when absent
    QString fileName; // empty when absent
    QString fetchUrl; // empty when absent
    std::optional<QString> processingStatus; // the server's processing state of that document

    // Takes "id", "fileName" and "fetchUrl" as text whatever JSON value they
    // hold (a number becomes its digits; absent or null gives empty text),
    // and "processingStatus" the same way when present. Never throws; a
    // value that is not an object reads as an empty match.
    static ExistingDocumentMatch fromJson(const Json& json);

    // The server named the document and where to fetch it.
    bool isValid() const { return !id.isEmpty() && !fetchUrl.isEmpty(); }
    // The server could not read that document the first time.
    bool earlierReadFailed() const;

    friend bool operator==(const ExistingDocumentMatch&, const ExistingDocumentMatch&) = default;
};
