#pragma once

#include "base/json.h"

#include <QString>
#include <QVariant>

// Masks secrets before text is logged. The mask is "***".
//
// Which names bear a secret is read from the one table both the log and the
// captured-text redaction use (logging/secret_names.h): a key is sensitive
// when secret_names::isSecretKey() says so ("password", "refresh_token",
// "X-Api-Key", "session_id", "key", "sig", "code", "otp"...).

// Free text: a private key block; an address's password
// (postgres://app:***@db); an authorization value with its scheme, and a
// bearer or basic credential wherever it stands; a signed token (eyJ...);
// the value after a secret-bearing name and ':', '=', ':=' or '=>' (quoted
// or not, a JSON string's escaped quotes too), or after "is" in prose when
// the value looks like a secret. A value ends where it ends: its closing
// quote; the end of the line for cookies and passphrases; else the first
// blank, comma, closing brace or bracket or quote (in a query, '&' and '#'
// too), a colon at its end left to what follows. A value masked already
// stays as it is. Empty text is returned as it is.
QString redactSensitive(const QString& text);

// A structured value written as text the way logs show it: a map as
// "{k: v, k2: v2}", a list as "[a, b]", texts through redactSensitive, other
// values by their own text form. Values under sensitive keys become "***";
// anything nested deeper than 8 levels is written as "...". Nothing (null,
// an invalid QVariant) gives the empty text.
QString redactData(const Json& value); // wire data
QString redactData(const QVariant& value); // maps, lists, strings of Qt values; bytes count as text
bool isSensitiveKey(const QString& key);

// The longest text of a server body that a log line or an error message
// shows.
constexpr int maxExcerptChars = 200;

// A server's body (an error page, a refusal) as a log line or error message
// may show it: redacted, then cut to `maxChars` characters with "..." after
// the cut. Only the body's first few kilobytes are read, so a body of any
// size costs the same.
QString redactedExcerpt(const QByteArray& body, int maxChars = maxExcerptChars);
QString redactedExcerpt(const QString& text, int maxChars = maxExcerptChars);
