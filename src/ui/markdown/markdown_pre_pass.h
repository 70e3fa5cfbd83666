#pragma once

#include <QSet>
#include <QString>

#include <vector>

// One piece of a markdown text after the line-based pre-pass: ordinary
// markdown, or a line (or block of lines) lifted out to be shown as a box
// or card.
struct MarkdownSection {
    enum class Kind {
        markdown, // `text`: markdown for one renderer
        ratingBox, // `text`: a relevance rating or source line, shown in a blue box
        whyBox, // `text`: a "Why This Matters" block, shown in a green box
        linkCard, // `url`, `label`: a standalone link to a record or file
        urlBox, // `text`: the trimmed line; `url`: the address in it
    };
    Kind kind = Kind::markdown;
    QString text;
    QString url;
    QString label;

    bool operator==(const MarkdownSection&) const = default;
};

// The ordered sections and whether any box or card was produced.
struct ProcessedContent {
    std::vector<MarkdownSection> sections;
    bool hasSpecialSections = false;
};

// The pre-pass in front of the markdown renderer. Lines inside code fences
// are never lifted out. Lines longer than maxSpecialLineLength characters
// stay markdown (no pattern is tried on them), so that a pathological line
// cannot stall the UI.
namespace MarkdownPrePass {

inline constexpr int maxSpecialLineLength = 4096;

ProcessedContent processSpecialSections(
    const QString& data, const QSet<QString>& suppressedLinkCardUrls = {});

// "```" / "~~~" fence lines (zero-width characters ignored for the test).
bool isFenceLine(const QString& line);
// A bold relevance rating ("**Relevance**: 8/10") or a bold "Source" label.
bool isRatingLine(const QString& line);
bool isWhyThisMattersLine(const QString& line);
// A line that is only an http(s) address, optionally labelled or linked.
bool isUrlLine(const QString& line);

// The first http(s) address in the line, else the trimmed line.
QString extractUrl(const QString& line);
// The address itself up to 50 characters, else its first 27 characters,
// "..." and its last 20.
QString formatDisplayUrl(const QString& url);

} // namespace MarkdownPrePass
