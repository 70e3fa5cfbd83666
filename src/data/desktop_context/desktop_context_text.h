#pragma once

#include "data/desktop_context/desktop_context_models.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// What the device does to screen text before anything leaves it: folding,
// normalising, the sensitivity of a window from its titles and website, and
// the redaction of secrets and personal numbers. Stateless; the patterns are
// compiled once per process and read \b, \d and \w in their ASCII meaning.
namespace desktop_text {

// The longest visible text kept (UTF-16 units).
constexpr int maxVisibleText = 8000;

struct RedactionResult {
    QString text;
    // Replacement label to count, in the order the labels first occurred.
    std::vector<std::pair<QString, int>> counts;
    // A pattern could not run over the text: `text` and `counts` are empty
    // and nothing of the input may leave the device.
    bool failed = false;

    int count(const QString& label) const;
};

// Unpaired surrogates replaced by U+FFFD. A regular expression matches
// nothing in a text that is not valid UTF-16, so every text is made valid
// before a pattern runs over it.
QString withoutLoneSurrogates(const QString& text);
// Full-width digits made ASCII; control characters (but tab and the line
// breaks), the soft hyphen, zero-width characters, directional marks,
// embeddings, overrides and isolates, the word joiner and invisible
// operators, and the byte-order mark removed (made one blank when they stand
// between two digits);
// the line breaks other than the line feed (carriage return, vertical tab,
// form feed, next line, line and paragraph separators) made blanks, but a
// carriage return before a line feed, which goes; unpaired surrogates
// replaced as withoutLoneSurrogates() does.
QString foldForMatching(const QString& text);
// Folded, runs of blanks made one, lines trimmed, a line repeated at most
// three times in a row, the whole trimmed; cut at a word boundary to at
// most `maxLength` units when given, and before the last digit groups when
// a run of them goes on past the cut (no card keeps part of its digits).
QString normalize(const QString& text, std::optional<int> maxLength = std::nullopt);
// A normalised text cut as normalize() cuts it.
QString cutAtWord(const QString& normalized, int maxLength);
// A title as it is matched: folded, full-width letters and every kind of
// space made plain (compatibility form), every kind of hyphen and dash made
// a hyphen-minus, runs of blanks made one, trimmed.
QString foldTitle(const QString& title);
// Sensitive when the window title, the host or the tab title holds one of
// the sensitive keywords as a whole word, in any case, once folded (and
// full-width letters and every kind of space made plain); sensitive too
// when the keywords cannot be looked for.
Sensitivity classify(
    const std::optional<QString>& host, const std::optional<QString>& tabTitle, const QString& windowTitle);
// Secrets and personal numbers replaced by bracketed labels; `failed` when
// a pattern could not run, in which case nothing of the text is returned.
RedactionResult redact(const QString& text);

bool luhnValid(const QString& digits);
bool verhoeffValid(const QString& digits);
double shannonEntropy(const QString& text);

} // namespace desktop_text
