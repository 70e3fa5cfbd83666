#pragma once

#include "base/json.h"

#include <QString>
#include <QVariant>

// Masks the values of secret-looking keys before text is logged.
//
// A key is sensitive when, in lower case, it is "code" or "otp", or contains
// one of: password, passphrase, token, secret, credential, apikey, api_key,
// privatekey, private_key, signingkey, signing_key, jsonkey, json_key,
// authorization. The mask is "***".

// Free text: `key: value`, `key=value`, `"key": "value"` and their quoted
// forms lose their value (an unquoted value up to the next comma, closing
// brace, closing bracket or line feed). Empty text is returned as it is.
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
