#pragma once

#include "data/connections/connection_records.h"

#include <QCoro/QCoroTask>

class DioClient;

namespace connection_health {

// GET /bios/connections/health-issues on the general API host: the report
// under "data" (else the body itself) when it is an object, its "issues" and
// "quiet" lists (a member that is not a list reads as empty; elements that
// are not objects are skipped). Another shape or any failure gives an empty
// report marked unavailable; a failure is logged as
// "[ConnectionSettingsService] fetchHealthIssues error: ". Never throws.
QCoro::Task<ConnectionHealthSnapshot> fetchHealthIssues(DioClient* client);

// The report of a reply body, as above; none when the body has another shape.
std::optional<ConnectionHealthSnapshot> snapshotOf(const Json& body);

} // namespace connection_health
