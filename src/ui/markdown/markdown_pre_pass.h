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

// The pre-pass in front of the markdown renderer, kept between calls: a
// text that continues the previous one is processed again only from the
// start of the last line whose outcome later text could still change (the
// line being written, a "Why This Matters" block not closed yet, a link
// line whose next line is not there yet). Anything else starts over.
class MarkdownPrePassRun {
public:
    // Processes `data` and returns the index of the first section that may
    // differ from the previous result (0 when it started over).
    size_t update(const QString& data, const QSet<QString>& suppressedLinkCardUrls = {});
    // The sections (the last markdown section is put together on the first
    // ask after an update, so a caller that needs only the flag pays
    // nothing for it).
    const ProcessedContent& result() const;
    bool hasSpecialSections() const { return _hasSpecial; }
    // Lines processed by the last update and in all.
    int lastLines() const { return _lastLines; }
    qint64 totalLines() const { return _totalLines; }

private:
    struct Checkpoint {
        int line = 0;
        int maxDepends = -1; // the furthest line a decision before `line` read
        bool inFence = false;
        bool hasSpecial = false;
        bool bufferHasText = false;
        size_t sections = 0;
        qsizetype bufferBegin = 0;
        qsizetype bufferEnd = 0;
    };

    void reset();
    void run(int fromLine);
    QStringView lineAt(int index) const;
    void appendToBuffer(int index);
    QString bufferText() const;
    void flush();
    void special(MarkdownSection section);

    QString _text;
    QSet<QString> _suppressed;
    std::vector<int> _lineStarts;
    std::vector<Checkpoint> _checkpoints;
    std::vector<MarkdownSection> _emitted;
    std::vector<int> _bufferLines; // lines of every buffer, the open one from _bufferBegin
    qsizetype _bufferBegin = 0;
    bool _bufferHasText = false;
    bool _inFence = false;
    bool _hasSpecial = false;
    int _maxDepends = -1;
    mutable ProcessedContent _result;
    mutable bool _resultValid = false;
    int _lastLines = 0;
    qint64 _totalLines = 0;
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
