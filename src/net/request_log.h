#pragma once

#include "net/http_request.h"

#include <QString>
#include <QUrl>

class HttpResponse;

// How requests appear in the file log and the debug output: no token,
// password or signed link in clear.
namespace request_log {

// Logged request bodies are cut to this many characters.
constexpr int maxBodyChars = 200;

// An address on a service host keeps its query with the values of sensitive
// keys masked; any other address (a download, a signed link) is written
// without query and fragment. User info never appears.
QString address(const QUrl& url, bool serviceHost);

// A path as the caller passed it (relative or absolute), written the same way.
QString path(const QString& path, bool serviceHost);

// Whether a request's and its answer's bodies stay out of the logs: the
// families whose bodies carry the leader's own words (standing rules'
// conditions, follow-up plans' drafts, the screen text of desktop context
// and its off-limits and watch lists), by path prefix ("/decisions",
// "/sequences", "/desktop-context", "/user/desktop-context-preferences");
// their lines carry the method, the path and the status only. `path` is
// relative or absolute.
bool keepsBodiesOut(const QString& path);

// " [Data: <redacted body>]", cut to maxBodyChars with "..." after the cut;
// empty for a request without a body.
QString bodyPart(const RequestBody& body);

// A response body for a log line: its text with sensitive values masked,
// cut to 200 characters ("..." after the cut), "null" when there is none.
QString responseBody(const HttpResponse* response);

} // namespace request_log
