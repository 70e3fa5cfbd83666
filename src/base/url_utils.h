#pragma once

#include <QString>
#include <QUrl>

namespace url_utils {

// An id from the server, a payload or a link, percent-encoded so that it
// stays exactly one path segment ("a/b" becomes "a%2Fb", ".." becomes "%2E%2E").
QString pathSegment(const QString& id);

// Whether a link may be handed to the desktop to open outside the app:
// only http, https and mailto.
bool isExternallyOpenable(const QUrl& url);

// Signed links are secrets: this is the form that may be logged, without
// query, fragment or user info.
QString loggable(const QUrl& url);

// Same scheme, host and port.
bool sameOrigin(const QUrl& a, const QUrl& b);

} // namespace url_utils
