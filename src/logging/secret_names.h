#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The one reading of secret-bearing names, shared by the log's redaction
// and the redaction of captured screen text: which names bear a secret,
// in which syntax their value is taken, and what a value in prose must look
// like to be one. Only rules live here; each reader walks its text itself.
namespace secret_names {

// What a name bears, read from its words: nothing; a secret only in a
// syntax of code (a query string, a quoted name, an arrow, a markup element
// or attribute, a command-line option, a key of structured data); a token,
// which in prose must look like one; a secret; a secret that runs to the
// end of the line; cookies, name and value pairs to the end of the line.
enum class SecretName { none, weak, token, strong, wholeLine, cookies };

// A name's words, in lower case: split at blanks, underscores, hyphens and
// dots, and where a lower-case letter or a digit meets an upper-case one.
QStringList words(QStringView name);

// What `name` bears, read from its last word (and, for a key or an id, the
// words before it): "password", "DB_PASSWORD", "X-Api-Key", "session_id",
// "accessToken" bear a secret; "key", "sig", "session", "ticket" alone bear
// one only in code; "SORT_KEY", "token_type"... nothing.
SecretName read(QStringView name);

// What a key of structured data, a query string or a log line bears: what
// read() says; else a secret when one of the words that always mark one
// stands anywhere in it ("password_confirmation", "tokenType"); else, for
// the one-word keys of one-time codes ("code", "otp"), a secret only in code.
SecretName readKey(QStringView key);

// Whether the value under a key of structured data or a query string (code
// both) is a secret: readKey() says it bears one.
bool isSecretKey(QStringView key);

// The words a secret-bearing name ends with, as a regular expression's
// alternation (no group); a pattern finds a name by its last word with it
// and hands what it found to read().
const QString& lastWordAlternation();

// Every word whose presence (in any case) lets a text hold a secret-bearing
// name: a reader that finds none of them in a text has no name to read.
const QStringList& hintWords();

// Whether `word` (any case) may stand before a blank and one of the last
// words to make a two-word name: "api key", "access token", "client secret".
bool isQualifier(QStringView word);

// The words an authorization value begins with, its scheme ("Bearer",
// "Basic", "Token"...), as a regular expression's alternation (no group).
const QString& schemeAlternation();

// Whether a value written in prose ("password is ...", "token: ...") looks
// like a secret rather than a word: six characters or more once the marks
// around a word are taken off, letters with a digit or a sign a word (or an
// identifier) has not.
bool looksLikeASecret(QStringView value);

// The length of the quoted value at the start of `rest`, its quotes
// included (a quote escaped with a backslash is inside it; a value quoted
// with escaped quotes, JSON inside a JSON string, ends at the next escaped
// quote), or of the rest of its line when it is not closed on it. `rest`
// starts with the quote, or with a backslash and the quote.
qsizetype quotedLength(QStringView rest);

} // namespace secret_names
