#include "ui/markdown/markdown_pre_pass.h"

#include "base/link_classification.h"

#include <QRegularExpression>
#include <QStringList>

namespace MarkdownPrePass {

namespace {

using RE = QRegularExpression;

const RE& fencePattern()
{
    static const RE re(QStringLiteral("^ {0,3}(?:`{3,}[^`]*|~{3,}.*)$"));
    return re;
}
const RE& relevancePattern()
{
    static const RE re(
        QStringLiteral("\\*\\*Relevance.*?\\*\\*:?\\s*\\d+(/10|/\\d+)?"), RE::CaseInsensitiveOption);
    return re;
}
const RE& sourcePattern()
{
    static const RE re(QStringLiteral("\\*\\*Source\\*\\*:?\\s*"), RE::CaseInsensitiveOption);
    return re;
}
const RE& whyPattern()
{
    static const RE re(QStringLiteral("\\*\\*Why This Matters\\*\\*:?"), RE::CaseInsensitiveOption);
    return re;
}
const RE& standaloneLinkPattern()
{
    static const RE re(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\(([^)]+)\\)\\s*$"));
    return re;
}
const RE& urlLinePattern()
{
    static const RE re(
        QStringLiteral(
            "^(?:\\*\\*URL\\*\\*:?\\s*)?(?:\\[.*?\\]\\()?https?:\\/\\/[^\\s\\)]+(?:\\))?\\.?\\s*$"),
        RE::CaseInsensitiveOption);
    return re;
}
const RE& urlPattern()
{
    static const RE re(QStringLiteral("https?:\\/\\/[^\\s\\)]+"));
    return re;
}

bool fitsSpecialTests(const QString& line)
{
    return line.size() <= maxSpecialLineLength;
}

bool isBlankText(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

bool isFenceLine(const QString& line)
{
    if (!line.contains(QLatin1Char('`')) && !line.contains(QLatin1Char('~')))
        return false;
    QString stripped = line;
    for (QChar zw : { QChar(0x200B), QChar(0x200C), QChar(0x200D), QChar(0xFEFF) })
        stripped.remove(zw);
    return fencePattern().match(stripped).hasMatch();
}

// Every bold marker needs "**": lines without it skip the expressions.
static bool hasBold(const QString& line)
{
    return line.contains(QLatin1String("**"));
}

bool isRatingLine(const QString& line)
{
    return fitsSpecialTests(line) && hasBold(line)
        && (relevancePattern().match(line).hasMatch() || sourcePattern().match(line).hasMatch());
}

bool isWhyThisMattersLine(const QString& line)
{
    return fitsSpecialTests(line) && hasBold(line) && whyPattern().match(line).hasMatch();
}

bool isUrlLine(const QString& line)
{
    return fitsSpecialTests(line) && line.contains(QLatin1String("http"), Qt::CaseInsensitive)
        && urlLinePattern().match(line.trimmed()).hasMatch();
}

QString extractUrl(const QString& line)
{
    const QRegularExpressionMatch m = urlPattern().match(line);
    return m.hasMatch() ? m.captured(0) : line.trimmed();
}

QString formatDisplayUrl(const QString& url)
{
    if (url.size() <= 50)
        return url;
    return url.left(27) + QStringLiteral("...") + url.right(20);
}

ProcessedContent processSpecialSections(const QString& data, const QSet<QString>& suppressedLinkCardUrls)
{
    MarkdownPrePassRun run;
    run.update(data, suppressedLinkCardUrls);
    return run.result();
}

} // namespace MarkdownPrePass

using MarkdownPrePass::isFenceLine;
using MarkdownPrePass::isRatingLine;
using MarkdownPrePass::isUrlLine;
using MarkdownPrePass::isWhyThisMattersLine;

void MarkdownPrePassRun::reset()
{
    _text.clear();
    _lineStarts.clear();
    _checkpoints.clear();
    _emitted.clear();
    _bufferLines.clear();
    _bufferBegin = 0;
    _bufferHasText = false;
    _inFence = false;
    _hasSpecial = false;
    _maxDepends = -1;
}

size_t MarkdownPrePassRun::update(const QString& data, const QSet<QString>& suppressedLinkCardUrls)
{
    const bool continues = !_lineStarts.empty() && suppressedLinkCardUrls == _suppressed
        && data.size() >= _text.size() && QStringView(data).startsWith(_text);
    const int lastOld = int(_lineStarts.size()) - 1;
    const Checkpoint* resume = nullptr;
    if (continues) {
        // Lines before the old last one are complete and stay as they are;
        // the old last line may grow.
        for (auto it = _checkpoints.rbegin(); it != _checkpoints.rend(); ++it) {
            if (it->line <= lastOld && it->maxDepends < lastOld) {
                resume = &*it;
                break;
            }
        }
    }
    if (!resume) {
        reset();
        _suppressed = suppressedLinkCardUrls;
        _text = data;
        _lineStarts.push_back(0);
        for (qsizetype at = data.indexOf(QLatin1Char('\n')); at >= 0;
             at = data.indexOf(QLatin1Char('\n'), at + 1))
            _lineStarts.push_back(int(at + 1));
        run(0);
        return 0;
    }

    const Checkpoint cp = *resume;
    const qsizetype scanFrom = _lineStarts.back();
    _text = data;
    for (qsizetype at = data.indexOf(QLatin1Char('\n'), scanFrom); at >= 0;
         at = data.indexOf(QLatin1Char('\n'), at + 1))
        _lineStarts.push_back(int(at + 1));

    // Back to the state at the checkpoint's line.
    _emitted.resize(cp.sections);
    _bufferLines.resize(size_t(cp.bufferEnd));
    _bufferBegin = cp.bufferBegin;
    _bufferHasText = cp.bufferHasText;
    _inFence = cp.inFence;
    _hasSpecial = cp.hasSpecial;
    _maxDepends = cp.maxDepends;
    const size_t firstChanged = cp.sections;
    _checkpoints.resize(size_t(resume - _checkpoints.data()));
    run(cp.line);
    return firstChanged;
}

QStringView MarkdownPrePassRun::lineAt(int index) const
{
    const int start = _lineStarts[size_t(index)];
    const int end
        = size_t(index) + 1 < _lineStarts.size() ? _lineStarts[size_t(index) + 1] - 1 : int(_text.size());
    return QStringView(_text).mid(start, end - start);
}

void MarkdownPrePassRun::appendToBuffer(int index)
{
    _bufferLines.push_back(index);
    if (!_bufferHasText && !MarkdownPrePass::isBlankText(lineAt(index)))
        _bufferHasText = true;
}

// The open buffer's lines, each followed by a line break.
QString MarkdownPrePassRun::bufferText() const
{
    qsizetype size = 0;
    for (size_t i = size_t(_bufferBegin); i < _bufferLines.size(); ++i)
        size += lineAt(_bufferLines[i]).size() + 1;
    QString text;
    text.reserve(size);
    for (size_t i = size_t(_bufferBegin); i < _bufferLines.size(); ++i) {
        text += lineAt(_bufferLines[i]);
        text += QLatin1Char('\n');
    }
    return text;
}

void MarkdownPrePassRun::flush()
{
    // A buffer of blank lines stays and goes with the next section.
    if (!_bufferHasText)
        return;
    _emitted.push_back(MarkdownSection { MarkdownSection::Kind::markdown, bufferText(), {}, {} });
    _bufferBegin = qsizetype(_bufferLines.size());
    _bufferHasText = false;
}

void MarkdownPrePassRun::special(MarkdownSection section)
{
    flush();
    _emitted.push_back(std::move(section));
    _hasSpecial = true;
}

void MarkdownPrePassRun::run(int fromLine)
{
    const int count = int(_lineStarts.size());
    _lastLines = count - fromLine;
    _totalLines += _lastLines;
    for (int i = fromLine; i < count; ++i) {
        _checkpoints.push_back(Checkpoint { i, _maxDepends, _inFence, _hasSpecial, _bufferHasText,
            _emitted.size(), _bufferBegin, qsizetype(_bufferLines.size()) });
        const QString line = lineAt(i).toString();
        if (isFenceLine(line)) {
            _inFence = !_inFence;
            appendToBuffer(i);
            continue;
        }
        if (_inFence || line.size() > MarkdownPrePass::maxSpecialLineLength) {
            appendToBuffer(i);
            continue;
        }
        if (isRatingLine(line)) {
            special(MarkdownSection { MarkdownSection::Kind::ratingBox, line, {}, {} });
            continue;
        }
        if (isWhyThisMattersLine(line)) {
            QStringList block { line };
            int j = i + 1;
            for (; j < count; ++j) {
                const QString next = lineAt(j).toString();
                if (MarkdownPrePass::isBlankText(next) || isRatingLine(next) || isWhyThisMattersLine(next))
                    break;
                block.append(next);
            }
            _maxDepends = qMax(_maxDepends, j); // the line that ended the block, or the end
            special(MarkdownSection { MarkdownSection::Kind::whyBox, block.join(QLatin1Char('\n')), {}, {} });
            i = j - 1;
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(')'))) {
            const QRegularExpressionMatch link = MarkdownPrePass::standaloneLinkPattern().match(trimmed);
            if (link.hasMatch()) {
                _maxDepends = qMax(_maxDepends, i + 1); // whether a blank line follows
                const QString label = link.captured(1).trimmed();
                const QString url = link.captured(2).trimmed();
                const qsizetype bufferSize = qsizetype(_bufferLines.size());
                const bool blankBefore
                    = !_bufferHasText || (bufferSize > _bufferBegin && lineAt(_bufferLines.back()).isEmpty());
                const bool blankAfter = i + 1 >= count || MarkdownPrePass::isBlankText(lineAt(i + 1));
                if (!label.isEmpty() && !url.isEmpty() && blankBefore && blankAfter
                    && classifyLink(url).kind != LinkKind::external) {
                    if (_suppressed.contains(url)) {
                        appendToBuffer(i);
                        continue;
                    }
                    special(MarkdownSection { MarkdownSection::Kind::linkCard, {}, url, label });
                    continue;
                }
            }
        }
        if (isUrlLine(trimmed)) {
            special(MarkdownSection {
                MarkdownSection::Kind::urlBox, trimmed, MarkdownPrePass::extractUrl(trimmed), {} });
            continue;
        }
        appendToBuffer(i);
    }
    _resultValid = false;
}

const ProcessedContent& MarkdownPrePassRun::result() const
{
    if (!_resultValid) {
        _result.sections = _emitted;
        if (_bufferHasText)
            _result.sections.push_back(
                MarkdownSection { MarkdownSection::Kind::markdown, bufferText(), {}, {} });
        _result.hasSpecialSections = _hasSpecial;
        _resultValid = true;
    }
    return _result;
}
