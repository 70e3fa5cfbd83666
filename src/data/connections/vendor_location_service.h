#pragma once

#include "base/json.h"
#include "data/planning/connection_stream_settings.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class DioClient;

// One location the vendor lists for a connection, with the server's
// suggestion and the current mapping.
struct VendorLocationProposalRow {
    QString vendorLocationKey;
    QString vendorDisplayName;
    std::optional<QString> proposedSubjectId;
    double confidence = 0;
    std::optional<QString> currentlyConfirmedBy; // "auto" or "operator"
    std::optional<QString> currentlyMappedSubjectId;
    std::optional<QString> currentlyAnswer; // "whole_business", "not_mine", ...

    bool isAutoMatched() const { return currentlyConfirmedBy == QLatin1String("auto"); }
    bool isOperatorConfirmed() const { return currentlyConfirmedBy == QLatin1String("operator"); }
    static VendorLocationProposalRow fromJson(const Json& value);
};

struct VendorLocationProposalsResult {
    QString provider;
    QList<OperatorPlace> places; // usable places only
    QList<VendorLocationProposalRow> proposals;

    static VendorLocationProposalsResult fromJson(const Json& value);
};

// One answer of the confirm call; every member is always written.
struct VendorLocationMappingInput {
    QString vendorLocationKey;
    std::optional<QString> subjectId; // null unless the answer is "branch"
    QString answer; // "branch", "whole_business" or "not_mine"
    QString vendorDisplayName;

    Json toJson() const;
};

struct VendorLocationConfirmResult {
    std::optional<qint64> confirmed;
    std::optional<qint64> mapped;
    std::optional<qint64> notABranch;
    std::optional<qint64> wholeBusiness;

    static VendorLocationConfirmResult fromJson(const Json& value);
};

struct VendorLocationConnectionNotFoundException : std::runtime_error {
    VendorLocationConnectionNotFoundException()
        : std::runtime_error("VendorLocationConnectionNotFoundException")
    { }
};

struct VendorLocationUnsupportedProviderException : std::runtime_error {
    VendorLocationUnsupportedProviderException()
        : std::runtime_error("VendorLocationUnsupportedProviderException")
    { }
};

struct VendorLocationPlaceNotOwnedException : std::runtime_error {
    explicit VendorLocationPlaceNotOwnedException(QStringList ids)
        : std::runtime_error("VendorLocationPlaceNotOwnedException")
        , offending(std::move(ids))
    { }
    QStringList offending;
};

// The vendor locations of a connection on the general API host, over the
// injected client; the connection id goes into paths as one percent-encoded
// segment.
class VendorLocationService {
public:
    explicit VendorLocationService(DioClient* client);

    // GET /bios/vendor-locations/{id}/proposals. 404: connection not found;
    // 400: unsupported provider; a body that is no object: "Unexpected
    // proposals response shape". Other failures are logged and pass.
    QCoro::Task<VendorLocationProposalsResult> fetchProposals(QString connectionId) const;
    // POST /bios/vendor-locations/{id}/confirm with {"mappings": [...]}.
    // 404: not found; 400 with reason "place-not-owned": place not owned
    // (the "offending" texts); any other 400: unsupported provider.
    QCoro::Task<VendorLocationConfirmResult> confirmMappings(
        QString connectionId, QList<VendorLocationMappingInput> mappings) const;

private:
    DioClient* _client;
};

// The vendor's name in the page's text ("Google Business Profile"); "this
// account" for an empty key; other keys as their words with capitals.
QString vendorDisplayNameForProvider(const QString& provider);
