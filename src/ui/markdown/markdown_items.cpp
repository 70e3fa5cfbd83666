#include "ui/markdown/markdown_items.h"

#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr QChar kLineSeparator = QChar(0x2028);
constexpr qreal kNoWrapWidth = 1.0e6;
// Words longer than this break anywhere: Qt's search for a word boundary
// walks the rest of such a word for every line it fills (a hundred thousand
// letters took 160 ms to lay out, broken anywhere 36 ms).
constexpr qsizetype kLongestWord = 8192;

bool hasLongWord(const QString& text)
{
    if (text.size() <= kLongestWord)
        return false;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestWord)
            return true;
    }
    return false;
}

// Glyphs of the outline icon font that the kit's icon list does not name.
constexpr KitIcon kIconAlertTriangle = KitIcon(0xE193);
constexpr KitIcon kIconAlertOctagon = KitIcon(0xE127);

void fillRoundedRect(
    QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border, qreal borderWidth)
{
    BoxDecoration d;
    d.fill = fill;
    if (border.isValid() && borderWidth > 0) {
        d.border = border;
        d.borderWidth = borderWidth;
    }
    d.setRadius(radius);
    paintDecoration(p, r, d);
}

// Whether `item` paints all that `before` painted, given what its
// unchangedHeight(before) said.
bool paintsTheSame(const MdItem& item, const MdItem& before, qreal unchanged)
{
    return item.size() == before.size() && unchanged >= item.size().height();
}

// Children of a container stacked top to bottom.
class Column {
public:
    std::vector<std::unique_ptr<MdItem>> items;
    std::vector<qreal> tops;
    qreal height = 0;

    // The items keep pointers into `blocks`, which must outlive them.
    void build(const std::vector<MarkdownBlock>& blocks, const MarkdownConfig& cfg, int depth)
    {
        items.clear();
        for (const MarkdownBlock& b : blocks)
            items.push_back(buildMarkdownItem(b, cfg, depth));
    }
    void buildOne(const MarkdownBlock& block, const MarkdownConfig& cfg, int depth)
    {
        items.clear();
        items.push_back(buildMarkdownItem(block, cfg, depth));
    }
    void layout(const MdEnv& env, qreal width, qreal spacing)
    {
        tops.assign(items.size(), 0);
        qreal y = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                y += spacing;
            tops[i] = y;
            items[i]->layout(env, width);
            y += items[i]->size().height();
        }
        height = y;
    }
    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const QPointF origin = at + QPointF(0, tops[i]);
            const QRectF r(origin, items[i]->size());
            if (env.exposed.isNull() || r.intersects(env.exposed))
                items[i]->paint(p, origin, env);
        }
    }
    void collect(const QPointF& at, MdCollect& out) const
    {
        for (size_t i = 0; i < items.size(); ++i)
            items[i]->collect(at + QPointF(0, tops[i]), out);
    }
    bool showsImage(const QString& src) const
    {
        return std::any_of(
            items.begin(), items.end(), [&](const auto& item) { return item->showsImage(src); });
    }
    // How far down this column paints what `before`, laid out at the same
    // width, painted: the items that paint the same whole, then the part of
    // the first one that does not.
    qreal unchangedHeight(const Column& before) const
    {
        qreal same = 0;
        for (size_t i = 0; i < items.size() && i < before.items.size(); ++i) {
            if (!qFuzzyCompare(tops[i] + 1, before.tops[i] + 1))
                break;
            const MdItem& item = *items[i];
            const qreal h = item.unchangedHeight(*before.items[i]);
            if (!paintsTheSame(item, *before.items[i], h))
                return tops[i] + h;
            same = tops[i] + item.size().height();
        }
        return same;
    }
    QString describe() const
    {
        QStringList parts;
        for (const auto& item : items)
            parts.append(item->describe());
        return parts.join(QStringLiteral(", "));
    }
};

} // namespace

// --- MdText ----------------------------------------------------------------

void MdText::setInline(
    const MarkdownInline& content, const MarkdownFace& face, const MarkdownConfig& cfg, int weight)
{
    _isCode = false;
    _source = content.text;
    _shown = content.text;
    _shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    _font = face.font;
    if (weight > 0)
        _font.setWeight(QFont::Weight(weight));
    _upper = face.upperCase;
    if (_upper)
        _font.setCapitalization(QFont::AllUppercase);
    _lineBox = face.lineBox();
    _links.clear();
    _code.clear();

    const int len = int(_shown.size());
    QList<int> cuts { 0, len };
    for (const MarkdownSpan& s : content.spans) {
        cuts.append(qBound(0, s.start, len));
        cuts.append(qBound(0, s.start + s.length, len));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    QList<QTextLayout::FormatRange> formats;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const int a = cuts[i];
        const int b = cuts[i + 1];
        quint8 style = 0;
        QString href;
        for (const MarkdownSpan& s : content.spans) {
            if (s.start <= a && s.start + s.length >= b) {
                style |= s.style;
                if (s.style & MarkdownSpan::link)
                    href = s.href;
            }
        }
        if (style == 0)
            continue;
        QFont f = (style & MarkdownSpan::code) ? cfg.inlineCode.font
            : (style & MarkdownSpan::link)     ? cfg.link.font
                                               : _font;
        if ((style & MarkdownSpan::code) && (style & MarkdownSpan::link))
            f.setUnderline(true);
        if (style & MarkdownSpan::bold)
            f.setWeight(QFont::Weight(qMax(700, int(_font.weight()))));
        if (style & MarkdownSpan::italic)
            f.setItalic(true);
        if (style & MarkdownSpan::strike)
            f.setStrikeOut(true);
        if (_upper)
            f.setCapitalization(QFont::AllUppercase);
        QTextCharFormat fmt;
        fmt.setFont(f, QTextCharFormat::FontPropertiesAll);
        if (style & MarkdownSpan::link)
            fmt.setForeground(cfg.linkColour());
        formats.append(QTextLayout::FormatRange { a, b - a, fmt });
        auto addRange = [a, b](QList<Range>& list, const QString& h) {
            if (!list.isEmpty() && list.last().end == a && list.last().href == h)
                list.last().end = b;
            else
                list.append(Range { a, b, h });
        };
        if (style & MarkdownSpan::link)
            addRange(_links, href);
        if (style & MarkdownSpan::code)
            addRange(_code, {});
    }
    applyFormats(formats, _font);
}

void MdText::setPlain(const QString& text, const MarkdownFace& face)
{
    static const MarkdownConfig noSpans;
    MarkdownInline content;
    content.text = text;
    setInline(content, face, noSpans);
}

void MdText::setCode(const QString& code, const QList<CodeToken>& tokens, const MarkdownFace& face,
    const CodeHighlightTheme& theme)
{
    _isCode = true;
    _wrap = false;
    _source = code;
    if (_source.endsWith(QLatin1Char('\n')))
        _source.chop(1);
    _shown = _source;
    _shown.replace(QLatin1Char('\n'), kLineSeparator);
    _font = face.font;
    _upper = false;
    _lineBox = face.lineBox();
    _links.clear();
    _code.clear();
    QList<QTextLayout::FormatRange> formats;
    const int len = int(_shown.size());
    for (const CodeToken& t : tokens) {
        if (t.start >= len)
            break;
        const QColor c = theme.colourFor(t.kind);
        if (!c.isValid())
            continue;
        QTextCharFormat fmt;
        fmt.setForeground(c);
        formats.append(QTextLayout::FormatRange { t.start, qMin(t.length, len - t.start), fmt });
    }
    applyFormats(formats, _font);
}

void MdText::applyFormats(const QList<QTextLayout::FormatRange>& formats, const QFont& font)
{
    _layout.clearLayout();
    // Keep the shaped glyphs after endLayout(): otherwise every paint (each
    // progress slice repaints the screen) shapes the text again.
    _layout.setCacheEnabled(true);
    _layout.setText(_shown);
    _layout.setFont(font);
    _layout.setFormats(formats);
    _formats = formats;
    _width = -1;
    _pendingWidth = -1;
}

void MdText::deferLayout(qreal width)
{
    _pendingWidth = _width >= 0 && qFuzzyCompare(_width, width) ? -1 : width;
}

namespace {
qint64 textLayoutsDone = 0;
} // namespace

qint64 MdText::layoutsDone()
{
    return textLayoutsDone;
}

qreal MdText::layout(qreal width)
{
    _pendingWidth = -1;
    if (qFuzzyCompare(_width, width) && _width >= 0)
        return _height;
    ++textLayoutsDone;
    _width = width;
    QTextOption option;
    option.setWrapMode(!_wrap     ? QTextOption::NoWrap
            : hasLongWord(_shown) ? QTextOption::WrapAnywhere
                                  : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(_alignment);
    if (_isCode)
        option.setTabStopDistance(4 * QFontMetricsF(_font).horizontalAdvance(QLatin1Char(' ')));
    _layout.clearLayout();
    _layout.setTextOption(option);
    _layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    const qreal lineWidth = _wrap ? qMax<qreal>(1, width) : kNoWrapWidth;
    for (;;) {
        QTextLine line = _layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        const qreal box = qMax(line.height(), _lineBox);
        line.setPosition(QPointF(0, y + (box - line.height()) / 2));
        y += box;
        widest = qMax(widest, line.naturalTextWidth());
    }
    _layout.endLayout();
    _height = y;
    _natural = widest;
    return _height;
}

qreal MdText::singleLineWidth() const
{
    QFontMetricsF fm(_font);
    return std::ceil(fm.horizontalAdvance(_shown)) + 2;
}

qreal MdText::longestWordWidth() const
{
    QFontMetricsF fm(_font);
    qreal widest = 0;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& word : _shown.split(space, Qt::SkipEmptyParts))
        widest = qMax(widest, fm.horizontalAdvance(word));
    return std::ceil(widest) + 2;
}

void MdText::draw(QPainter& painter, const QPointF& at, const MdPaintEnv& env) const
{
    settle();
    if (!_code.isEmpty()) {
        const QColor fill = env.cfg.inlineCodeFill(env.widget);
        const qreal pad = 2 * env.cfg.zoom;
        for (int i = 0; i < _layout.lineCount(); ++i) {
            const QTextLine line = _layout.lineAt(i);
            const int ls = line.textStart();
            const int le = ls + line.textLength();
            for (const Range& r : _code) {
                const int a = qMax(r.start, ls);
                const int b = qMin(r.end, le);
                if (a >= b)
                    continue;
                const qreal x1 = line.cursorToX(a);
                const qreal x2 = line.cursorToX(b);
                const QRectF box(at.x() + line.x() + qMin(x1, x2) - pad, at.y() + line.y(),
                    qAbs(x2 - x1) + 2 * pad, line.height());
                fillRoundedRect(painter, box, 3 * env.cfg.zoom, fill, {}, 0);
            }
        }
    }
    QList<QTextLayout::FormatRange> selections;
    if (env.selection) {
        const auto it = env.selection->constFind(this);
        if (it != env.selection->constEnd() && it->second > it->first) {
            QTextCharFormat fmt;
            fmt.setBackground(env.selectionFill);
            selections.append(QTextLayout::FormatRange { it->first, it->second - it->first, fmt });
        }
    }
    painter.setPen(_colour.isValid() ? _colour : env.pen);
    _layout.draw(&painter, at, selections, env.exposed);
}

namespace {

// How far from the start two run lists agree: for every span [from, to)
// with `to` at most the answer, the runs that overlap it, clipped to it,
// are the same in both. Runs are read in the order they are kept; runs
// past the first one that differs count from where they start (a growing
// last run agrees up to its shorter end).
template<typename List, typename Start, typename End, typename Same>
int agreedPrefix(const List& a, const List& b, Start start, End end, Same same)
{
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype k = 0;
    while (k < common && start(a[k]) == start(b[k]) && end(a[k]) == end(b[k]) && same(a[k], b[k]))
        ++k;
    int agreed = std::numeric_limits<int>::max();
    if (k < common && start(a[k]) == start(b[k]) && same(a[k], b[k]))
        agreed = std::min(end(a[k]), end(b[k]));
    else if (k < common)
        agreed = std::min(start(a[k]), start(b[k]));
    for (const List* list : { &a, &b }) {
        for (qsizetype i = k + (k < common ? 1 : 0); i < list->size(); ++i)
            agreed = std::min(agreed, start((*list)[i]));
    }
    return agreed;
}

} // namespace

bool MdText::sameLook(const MdText& other) const
{
    return _font == other._font && _colour == other._colour && _alignment == other._alignment
        && _wrap == other._wrap && _isCode == other._isCode && _upper == other._upper
        && qFuzzyCompare(_lineBox + 1, other._lineBox + 1);
}

int MdText::agreedLength(const MdText& before) const
{
    qsizetype text = 0;
    const qsizetype common = std::min(_shown.size(), before._shown.size());
    while (text < common && _shown.at(text) == before._shown.at(text))
        ++text;
    if (text == common && _shown.size() == before._shown.size())
        text = std::numeric_limits<int>::max();
    const auto formatStart = [](const QTextLayout::FormatRange& f) { return f.start; };
    const auto formatEnd = [](const QTextLayout::FormatRange& f) { return f.start + f.length; };
    const auto sameFormat = [](const QTextLayout::FormatRange& x, const QTextLayout::FormatRange& y) {
        return x.format == y.format;
    };
    const auto rangeStart = [](const Range& r) { return r.start; };
    const auto rangeEnd = [](const Range& r) { return r.end; };
    const auto sameHref = [](const Range& x, const Range& y) { return x.href == y.href; };
    return std::min({ int(std::min<qsizetype>(text, std::numeric_limits<int>::max())),
        agreedPrefix(_formats, before._formats, formatStart, formatEnd, sameFormat),
        agreedPrefix(_links, before._links, rangeStart, rangeEnd, sameHref),
        agreedPrefix(_code, before._code, rangeStart, rangeEnd, sameHref) });
}

bool MdText::sameContent(const MdText& other) const
{
    return sameLook(other) && agreedLength(other) == std::numeric_limits<int>::max();
}

qreal MdText::unchangedHeight(const MdText& before) const
{
    if (!sameLook(before))
        return 0;
    settle();
    before.settle();
    if (!qFuzzyCompare(_width + 1, before._width + 1))
        return 0;
    // The lines up to where the texts and their runs part are compared by
    // where they lie; the text itself is compared once.
    const int agreed = agreedLength(before);
    qreal same = 0;
    const int count = qMin(_layout.lineCount(), before._layout.lineCount());
    for (int i = 0; i < count; ++i) {
        const QTextLine a = _layout.lineAt(i);
        const QTextLine b = before._layout.lineAt(i);
        const int from = a.textStart();
        const int to = from + a.textLength();
        if (to > agreed || from != b.textStart() || a.textLength() != b.textLength()
            || a.position() != b.position() || !qFuzzyCompare(a.height() + 1, b.height() + 1)
            || !qFuzzyCompare(a.naturalTextWidth() + 1, b.naturalTextWidth() + 1))
            break;
        const qreal box = qMax(a.height(), _lineBox);
        same = a.y() - (box - a.height()) / 2 + box;
    }
    return same;
}

int MdText::lineAt(qreal y) const
{
    settle();
    const int count = _layout.lineCount();
    for (int i = 0; i < count; ++i) {
        const QTextLine line = _layout.lineAt(i);
        const qreal bottom = line.y() + line.height() + qMax<qreal>(0, (_lineBox - line.height()) / 2);
        if (y < bottom)
            return i;
    }
    return count - 1;
}

int MdText::cursorAt(const QPointF& local) const
{
    const int li = lineAt(local.y());
    if (li < 0)
        return 0;
    const QTextLine line = _layout.lineAt(li);
    return line.xToCursor(local.x());
}

QString MdText::hrefAt(const QPointF& local) const
{
    if (_links.isEmpty())
        return {};
    settle();
    const int li = lineAt(local.y());
    if (li < 0)
        return {};
    const QTextLine line = _layout.lineAt(li);
    const QRectF rect = line.naturalTextRect();
    if (local.x() < rect.left() || local.x() > rect.right() || local.y() < 0 || local.y() > _height)
        return {};
    const int pos = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    for (const Range& r : _links) {
        if (pos >= r.start && pos < r.end)
            return r.href;
    }
    return {};
}

QString MdText::copyText(int from, int to) const
{
    from = qBound(0, from, int(_source.size()));
    to = qBound(from, to, int(_source.size()));
    QString out = _source.mid(from, to - from);
    if (!_isCode) {
        out.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out.replace(kLineSeparator, QLatin1Char('\n'));
    }
    return out;
}

QPair<int, int> MdText::wordAt(int position) const
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, _shown);
    finder.setPosition(qBound(0, position, int(_shown.size())));
    int start = position;
    int end = position;
    if (!finder.isAtBoundary() || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) == 0)
        start = int(finder.toPreviousBoundary());
    finder.setPosition(qBound(0, position, int(_shown.size())));
    end = int(finder.toNextBoundary());
    if (start < 0)
        start = 0;
    if (end < 0)
        end = int(_shown.size());
    return { start, end };
}

// --- Items -----------------------------------------------------------------

namespace {

class TextItem : public MdItem {
public:
    TextItem(const MarkdownBlock* block, const MarkdownConfig& cfg)
        : MdItem(block)
    {
        if (block->kind == MarkdownBlockKind::heading) {
            _level = block->level;
            _text.setInline(block->text, cfg.heading(_level), cfg);
            _rule = cfg.headingRule[size_t(_level - 1)];
        } else {
            _text.setInline(block->text, cfg.paragraph, cfg);
        }
    }

    void layout(const MdEnv& env, qreal width) override
    {
        qreal h = _text.layout(width);
        if (_rule > 0)
            h += env.cfg.headingRuleGap + _rule;
        _size = QSizeF(width, h);
    }

    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        _text.draw(p, at, env);
        if (_rule > 0) {
            const QRectF line(at.x(), at.y() + _size.height() - _rule, _size.width(), _rule);
            p.fillRect(line, env.cfg.headingRuleColour(env.widget));
        }
    }

    void collect(const QPointF& at, MdCollect& out) override
    {
        out.fragments.push_back(MdFragRef { &_text, at, {} });
    }

    qreal unchangedHeight(const MdItem& before) const override
    {
        const auto* old = dynamic_cast<const TextItem*>(&before);
        if (!old || old->_level != _level || !qFuzzyCompare(old->_rule + 1, _rule + 1)
            || !qFuzzyCompare(old->_size.width() + 1, _size.width() + 1))
            return 0;
        const qreal same = _text.unchangedHeight(old->_text);
        // Every line alike: the rule under a heading is too.
        if (same >= _text.height() && _text.lineCount() == old->_text.lineCount())
            return _size.height();
        return same;
    }

    QString describe() const override
    {
        QString shown = _text.shownText();
        if (_text.isUpperCase())
            shown = shown.toUpper();
        if (_level > 0)
            return QStringLiteral("h%1(%2)").arg(_level).arg(shown);
        return (_block->kind == MarkdownBlockKind::html ? QStringLiteral("html(") : QStringLiteral("p("))
            + shown + QLatin1Char(')');
    }

private:
    MdText _text;
    int _level = 0;
    qreal _rule = 0;
};

class RuleItem : public MdItem {
public:
    using MdItem::MdItem;
    void layout(const MdEnv& env, qreal width) override
    {
        _size = QSizeF(width, 2 * env.cfg.ruleSpace + env.cfg.ruleThickness);
    }
    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        p.fillRect(QRectF(at.x(), at.y() + env.cfg.ruleSpace, _size.width(), env.cfg.ruleThickness),
            env.cfg.ruleColour(env.widget));
    }
    QString describe() const override { return QStringLiteral("hr"); }
};

class CodeItem : public MdItem {
public:
    CodeItem(const MarkdownBlock* block, const MarkdownConfig& cfg)
        : MdItem(block)
    {
        QString shown = block->code;
        int hidden = 0;
        int lines = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i) == QLatin1Char('\n') && ++lines >= MdLimits::maxCodeLines
                && i + 1 < shown.size()) {
                hidden = int(shown.mid(i + 1).count(QLatin1Char('\n'))) + 1;
                shown.truncate(i + 1);
                break;
            }
        }
        QList<CodeToken> tokens = CodeHighlighter::tokenize(shown, block->language);
        if (hidden > 0)
            shown += QStringLiteral("\u2026 %1 more lines").arg(hidden);
        _text.setCode(shown, tokens, cfg.code, cfg.highlight);
    }

    void layout(const MdEnv& env, qreal width) override
    {
        const MarkdownConfig& c = env.cfg;
        const qreal textHeight = _text.layout(kNoWrapWidth);
        _contentWidth = _text.naturalWidth() + 2 * c.codePadding;
        _offset = qBound<qreal>(0, _offset, qMax<qreal>(0, _contentWidth - width));
        _size = QSizeF(width, 2 * c.codeMargin + 2 * c.codePadding + textHeight);
    }

    QRectF box(const MarkdownConfig& c) const
    {
        return QRectF(0, c.codeMargin, _size.width(), _size.height() - 2 * c.codeMargin);
    }

    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        const MarkdownConfig& c = env.cfg;
        const QRectF b = box(c).translated(at);
        fillRoundedRect(
            p, b, c.codeRadius, c.codeFill(env.widget), c.codeBorderColour(env.widget), c.codeBorder);
        p.save();
        p.setClipRect(
            b.adjusted(c.codeBorder, c.codeBorder, -c.codeBorder, -c.codeBorder), Qt::IntersectClip);
        _text.draw(p, b.topLeft() + QPointF(c.codePadding - _offset, c.codePadding), env);
        p.restore();
    }

    void collect(const QPointF& at, MdCollect& out) override
    {
        // Collected with the settings it was laid out with (the view keeps
        // them alive while it holds the item).
        const QRectF b(at.x(), at.y() + _margin, _size.width(), _size.height() - 2 * _margin);
        out.fragments.push_back(MdFragRef { &_text, b.topLeft() + QPointF(_padding - _offset, _padding), b });
        MdAttachment copy;
        copy.kind = MdAttachment::Kind::copyControl;
        copy.item = this;
        copy.rect = b;
        copy.code = _block->code;
        copy.language = _paper ? _block->language.section(QLatin1Char(' '), 0, 0) : QString();
        out.attachments.push_back(copy);
        if (_contentWidth > _size.width() + 0.5) {
            MdAttachment bar;
            bar.kind = MdAttachment::Kind::horizontalScroll;
            bar.item = this;
            bar.rect = QRectF(
                b.left() + _padding / 2, b.bottom() - _padding * 0.75, b.width() - _padding, _padding / 2);
            bar.area = b;
            bar.contentWidth = _contentWidth;
            bar.viewportWidth = _size.width();
            out.attachments.push_back(bar);
        }
    }

    void setScrollOffset(qreal offset) override
    {
        _offset = qBound<qreal>(0, offset, qMax<qreal>(0, _contentWidth - _size.width()));
    }

    void remember(const MarkdownConfig& c)
    {
        _margin = c.codeMargin;
        _padding = c.codePadding;
        _radius = c.codeRadius;
        _border = c.codeBorder;
        _paper = c.paper;
    }

    // A streamed code block grows at its foot: the box's top and sides stay
    // where they were, and the lines that show what they showed paint alike
    // down to where the old box's lower corners began.
    qreal unchangedHeight(const MdItem& before) const override
    {
        const auto* old = dynamic_cast<const CodeItem*>(&before);
        if (!old || !qFuzzyCompare(old->_size.width() + 1, _size.width() + 1)
            || !qFuzzyCompare(old->_offset + 1, _offset + 1) || !qFuzzyCompare(old->_margin + 1, _margin + 1)
            || !qFuzzyCompare(old->_padding + 1, _padding + 1)
            || !qFuzzyCompare(old->_radius + 1, _radius + 1) || !qFuzzyCompare(old->_border + 1, _border + 1))
            return 0;
        const qreal lines = _text.unchangedHeight(old->_text);
        if (lines <= 0)
            return 0;
        const qreal oldCorners = old->_size.height() - _margin - _radius - _border;
        return qMax<qreal>(0, qMin(_margin + _padding + lines, oldCorners));
    }

    QString describe() const override
    {
        return QStringLiteral("code[%1](%2)").arg(_block->language, _block->plainText());
    }

private:
    MdText _text;
    qreal _contentWidth = 0;
    qreal _offset = 0;
    qreal _margin = 0;
    qreal _padding = 0;
    qreal _radius = 0;
    qreal _border = 0;
    bool _paper = false;
};

class ListItem : public MdItem {
public:
    ListItem(const MarkdownBlock* block, const MarkdownConfig& cfg, int depth)
        : MdItem(block)
        , _depth(depth)
    {
        int number = block->startNumber;
        static const QString bullets[]
            = { QStringLiteral("\u2022"), QStringLiteral("\u25E6"), QStringLiteral("\u25AA") };
        for (const MarkdownBlock& item : block->children) {
            Entry e;
            e.checked = item.checked;
            if (!e.checked) {
                e.marker = std::make_unique<MdText>();
                e.marker->setWrap(false);
                e.marker->setPlain(
                    block->ordered ? QString::number(number) + QLatin1Char('.') : bullets[qMin(depth, 2)],
                    cfg.paragraph);
            }
            ++number;
            if (item.kind == MarkdownBlockKind::item)
                e.content.build(item.children, cfg, depth + 1);
            else
                e.content.buildOne(item, cfg, depth + 1); // a list item nested too deep, as plain text
            _entries.push_back(std::move(e));
        }
    }

    void layout(const MdEnv& env, qreal width) override
    {
        const MarkdownConfig& c = env.cfg;
        _indent = qMin(c.listIndent, qMax<qreal>(0, width - c.minContentWidth));
        const qreal contentWidth = qMax<qreal>(1, width - _indent);
        qreal y = 0;
        for (size_t i = 0; i < _entries.size(); ++i) {
            Entry& e = _entries[i];
            e.top = y;
            e.content.layout(env, contentWidth, c.blockSpacing);
            qreal h = qMax(e.content.height, c.paragraph.lineBox());
            if (e.marker)
                h = qMax(h, e.marker->layout(kNoWrapWidth));
            e.height = h;
            y += h;
            if (i + 1 < _entries.size())
                y += c.listItemSpacing;
        }
        _size = QSizeF(width, y);
    }

    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        const MarkdownConfig& c = env.cfg;
        for (const Entry& e : _entries) {
            const QPointF top = at + QPointF(0, e.top);
            if (!env.exposed.isNull()
                && !QRectF(top, QSizeF(_size.width(), e.height)).intersects(env.exposed))
                continue;
            if (e.marker) {
                const qreal x = qMax<qreal>(0, _indent - c.listMarkerGap - e.marker->naturalWidth());
                e.marker->draw(p, top + QPointF(x, 0), env);
            } else if (e.checked) {
                paintCheckbox(p, top, *e.checked, env);
            }
            e.content.paint(p, top + QPointF(_indent, 0), env);
        }
    }

    void collect(const QPointF& at, MdCollect& out) override
    {
        for (const Entry& e : _entries)
            e.content.collect(at + QPointF(_indent, e.top), out);
    }

    bool showsImage(const QString& src) const override
    {
        return std::any_of(
            _entries.begin(), _entries.end(), [&](const Entry& e) { return e.content.showsImage(src); });
    }

    QString describe() const override
    {
        QStringList items;
        for (const Entry& e : _entries) {
            QString mark;
            if (e.checked)
                mark = *e.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
            else if (e.marker)
                mark = e.marker->shownText() + QLatin1Char(' ');
            items.append(mark + e.content.describe());
        }
        return (_block->ordered ? QStringLiteral("ol[") : QStringLiteral("ul["))
            + QString::number(qRound(_indent)) + QStringLiteral("](") + items.join(QStringLiteral("; "))
            + QLatin1Char(')');
    }

    qreal indent() const { return _indent; }

    // The entries that paint the same whole, then the unchanged part of the
    // first that does not (its marker is alike, or nothing of it is).
    qreal unchangedHeight(const MdItem& before) const override
    {
        const auto* old = dynamic_cast<const ListItem*>(&before);
        if (!old || old->_depth != _depth || !qFuzzyCompare(old->_indent + 1, _indent + 1)
            || !qFuzzyCompare(old->_size.width() + 1, _size.width() + 1))
            return 0;
        qreal same = 0;
        for (size_t i = 0; i < _entries.size() && i < old->_entries.size(); ++i) {
            const Entry& e = _entries[i];
            const Entry& o = old->_entries[i];
            const bool sameMark = e.checked == o.checked && bool(e.marker) == bool(o.marker)
                && (!e.marker || e.marker->sameContent(*o.marker));
            if (!qFuzzyCompare(e.top + 1, o.top + 1) || !sameMark)
                break;
            const qreal content = e.content.unchangedHeight(o.content);
            if (content < e.content.height || !qFuzzyCompare(e.content.height + 1, o.content.height + 1)
                || !qFuzzyCompare(e.height + 1, o.height + 1))
                return e.top + content;
            same = e.top + e.height;
        }
        return same;
    }

private:
    struct Entry {
        std::unique_ptr<MdText> marker;
        std::optional<bool> checked;
        Column content;
        qreal top = 0;
        qreal height = 0;
    };

    void paintCheckbox(QPainter& p, const QPointF& top, bool checked, const MdPaintEnv& env) const
    {
        const MarkdownConfig& c = env.cfg;
        const qreal s = c.checkboxSize;
        const qreal lineBox = c.paragraph.pixelSize() * c.paragraph.lineHeight;
        const qreal y = c.paper ? qMax<qreal>(0, lineBox / 2 - 12 * c.zoom)
                                : qMax<qreal>(0, (c.paragraph.lineBox() - s) / 2);
        const qreal x = qMax<qreal>(c.checkboxInset, _indent - c.listMarkerGap - c.checkboxInset - s);
        const QRectF r(top.x() + x, top.y() + y, s, s);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        if (c.paper) {
            if (checked) {
                fillRoundedRect(p, r, c.checkboxRadius, AppTheme::accentAdapted(env.widget, accent), {}, 0);
                const qreal m = (s - c.checkmarkSize) / 2;
                KitIcons::paint(p, r.adjusted(m, m, -m, -m), KitIcon::check, QColor(AppTheme::inkOnFill));
            } else {
                fillRoundedRect(p, r, c.checkboxRadius, Qt::transparent, AppTheme::bdrStrong(env.widget),
                    c.checkboxBorder);
            }
        } else {
            const QColor ink = env.pen;
            if (checked) {
                fillRoundedRect(p, r, 3 * c.zoom, ink, {}, 0);
                const qreal m = (s - c.checkmarkSize) / 2;
                KitIcons::paint(p, r.adjusted(m, m, -m, -m), KitIcon::check, AppTheme::bg(env.widget));
            } else {
                fillRoundedRect(
                    p, r, 3 * c.zoom, Qt::transparent, AppTheme::withAlpha(ink, 0.6), 1.5 * c.zoom);
            }
        }
    }

    std::vector<Entry> _entries;
    int _depth = 0;
    qreal _indent = 0;
};

class QuoteItem : public MdItem {
public:
    enum class Form { bar, paperLine, admonition, emoji };

    QuoteItem(const MarkdownBlock* block, const MarkdownConfig& cfg, int depth)
        : MdItem(block)
        , _content(*block)
    {
        if (cfg.paper) {
            static const QRegularExpression tag(
                QStringLiteral("^\\[!(NOTE|TIP|IMPORTANT|WARNING|CAUTION)\\]"));
            static const QRegularExpression pictographic(QStringLiteral("^\\p{Extended_Pictographic}"));
            QString text = block->plainText();
            while (!text.isEmpty() && text.front().isSpace())
                text.remove(0, 1);
            const QRegularExpressionMatch m = tag.match(text);
            if (m.hasMatch()) {
                _form = Form::admonition;
                _tag = m.captured(1);
                removeTag(_content);
                _title.setPlain(_tag, cfg.admonitionTitle);
                _title.setWrap(false);
            } else if (pictographic.match(text).hasMatch()) {
                _form = Form::emoji;
            } else {
                _form = Form::paperLine;
            }
        }
        _column.build(_content.children, cfg, depth + 1);
    }

    void layout(const MdEnv& env, qreal width) override
    {
        const MarkdownConfig& c = env.cfg;
        const qreal spacing = c.paper ? c.paragraph.lineBox() : c.blockSpacing;
        switch (_form) {
        case Form::bar:
        case Form::paperLine: {
            _inner = QRectF(c.quotePaddingLeft, c.quoteMargin + c.quotePaddingV,
                qMax<qreal>(1, width - c.quotePaddingLeft), 0);
            _column.layout(env, _inner.width(), spacing);
            _inner.setHeight(_column.height);
            _size = QSizeF(width, _column.height + 2 * (c.quoteMargin + c.quotePaddingV));
            _frameBottom = _size.height() - c.quoteMargin;
            break;
        }
        case Form::admonition:
        case Form::emoji: {
            qreal header = 0;
            if (_form == Form::admonition)
                header = qMax(c.admonitionIcon, _title.layout(kNoWrapWidth)) + c.admonitionGap;
            _header = header;
            _inner = QRectF(c.boxPadding, c.boxMargin + c.boxPadding + header,
                qMax<qreal>(1, width - 2 * c.boxPadding), 0);
            _column.layout(env, _inner.width(), spacing);
            _inner.setHeight(_column.height);
            _size = QSizeF(width, 2 * c.boxMargin + 2 * c.boxPadding + header + _column.height);
            _frameBottom = _size.height() - c.boxMargin - c.boxRadius - 1 * c.zoom;
            break;
        }
        }
    }

    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        const MarkdownConfig& c = env.cfg;
        MdPaintEnv inner = env;
        switch (_form) {
        case Form::bar: {
            const QRectF bar(at.x(), at.y() + c.quoteMargin, c.quoteLine, _size.height() - 2 * c.quoteMargin);
            p.fillRect(bar, AppTheme::bdrMedium(env.widget));
            break;
        }
        case Form::paperLine: {
            const QRectF bar(at.x(), at.y() + c.quoteMargin, c.quoteLine, _size.height() - 2 * c.quoteMargin);
            p.fillRect(bar, AppTheme::bdrStrong(env.widget));
            inner.pen = AppTheme::txtSecondary(env.widget);
            break;
        }
        case Form::admonition: {
            const QColor colour = toneColour();
            const QRectF box(at.x(), at.y() + c.boxMargin, _size.width(), _size.height() - 2 * c.boxMargin);
            fillRoundedRect(p, box, c.boxRadius,
                AppTheme::withAlpha(colour, AppTheme::opacity(env.widget, ThemeOpacities::calloutFill)),
                AppTheme::withAlpha(colour, 0.28), 1 * c.zoom);
            const QColor ink = AppTheme::accentText(env.widget, colour);
            const qreal headerLine = qMax(c.admonitionIcon, _title.height());
            const QPointF headerTop = box.topLeft() + QPointF(c.boxPadding, c.boxPadding);
            KitIcons::paint(p,
                QRectF(headerTop.x(), headerTop.y() + (headerLine - c.admonitionIcon) / 2, c.admonitionIcon,
                    c.admonitionIcon),
                icon(), ink);
            MdPaintEnv titleEnv = env;
            titleEnv.pen = ink;
            _title.draw(p,
                headerTop
                    + QPointF(c.admonitionIcon + c.admonitionIconGap, (headerLine - _title.height()) / 2),
                titleEnv);
            inner.pen = AppTheme::txtSecondary(env.widget);
            break;
        }
        case Form::emoji: {
            const QColor accent = QColor::fromRgba(AppTheme::accent);
            const QRectF box(at.x(), at.y() + c.boxMargin, _size.width(), _size.height() - 2 * c.boxMargin);
            fillRoundedRect(p, box, c.boxRadius,
                AppTheme::withAlpha(accent, AppTheme::opacity(env.widget, ThemeOpacities::quoteFill)),
                AppTheme::withAlpha(accent, 0.20), 1 * c.zoom);
            break;
        }
        }
        _column.paint(p, at + _inner.topLeft(), inner);
    }

    void collect(const QPointF& at, MdCollect& out) override
    {
        if (_form == Form::admonition)
            out.fragments.push_back(MdFragRef { &_title, at, {} });
        _column.collect(at + _inner.topLeft(), out);
    }

    bool showsImage(const QString& src) const override { return _column.showsImage(src); }

    // What the column keeps, above where the frame's bottom edge (the end of
    // the bar, a box's rounded corners) began before.
    qreal unchangedHeight(const MdItem& before) const override
    {
        const auto* old = dynamic_cast<const QuoteItem*>(&before);
        if (!old || old->_form != _form || old->_tag != _tag || old->_inner.topLeft() != _inner.topLeft()
            || !qFuzzyCompare(old->_size.width() + 1, _size.width() + 1)
            || !qFuzzyCompare(old->_inner.width() + 1, _inner.width() + 1))
            return 0;
        const qreal column = _column.unchangedHeight(old->_column);
        if (column >= _column.height && _size == old->_size)
            return _size.height();
        return qMin(_inner.top() + column, old->_frameBottom);
    }

    QString describe() const override
    {
        switch (_form) {
        case Form::admonition:
            return QStringLiteral("admonition[%1](%2)").arg(_tag, _column.describe());
        case Form::emoji:
            return QStringLiteral("emojiQuote(") + _column.describe() + QLatin1Char(')');
        default:
            return QStringLiteral("quote(") + _column.describe() + QLatin1Char(')');
        }
    }

private:
    QColor toneColour() const
    {
        ElegantTone tone = ElegantTone::neutral;
        if (_tag == QLatin1String("NOTE"))
            tone = ElegantTone::info;
        else if (_tag == QLatin1String("TIP"))
            tone = ElegantTone::success;
        else if (_tag == QLatin1String("WARNING"))
            tone = ElegantTone::warning;
        else if (_tag == QLatin1String("CAUTION"))
            tone = ElegantTone::critical;
        return ElegantSurface::toneColour(tone);
    }

    KitIcon icon() const
    {
        if (_tag == QLatin1String("NOTE"))
            return KitIcon::info;
        if (_tag == QLatin1String("TIP"))
            return KitIcon::lightbulb;
        if (_tag == QLatin1String("WARNING"))
            return kIconAlertTriangle;
        if (_tag == QLatin1String("CAUTION"))
            return kIconAlertOctagon;
        return KitIcon::alertCircle;
    }

    // In the first run of text, a tag at its very start goes, with a line
    // break right after it and the spaces and tabs after that.
    static void removeTag(MarkdownBlock& quote)
    {
        static const QRegularExpression tag(QStringLiteral("^\\[!(NOTE|TIP|IMPORTANT|WARNING|CAUTION)\\]"));
        MarkdownBlock* first = firstTextBlock(quote);
        if (!first)
            return;
        MarkdownInline& t = first->text;
        const QRegularExpressionMatch m = tag.match(t.text);
        if (!m.hasMatch())
            return;
        int cut = int(m.capturedLength(0));
        if (cut < t.text.size()
            && (t.text.at(cut) == QLatin1Char('\n') || t.text.at(cut) == kLineSeparator)) {
            ++cut;
            while (cut < t.text.size()
                && (t.text.at(cut) == QLatin1Char(' ') || t.text.at(cut) == QLatin1Char('\t')))
                ++cut;
        }
        t.text.remove(0, cut);
        QList<MarkdownSpan> spans;
        for (MarkdownSpan s : t.spans) {
            const int end = s.start + s.length - cut;
            s.start = qMax(0, s.start - cut);
            s.length = end - s.start;
            if (s.length > 0)
                spans.append(s);
        }
        t.spans = spans;
        if (t.text.isEmpty())
            removeEmpty(quote);
    }

    static MarkdownBlock* firstTextBlock(MarkdownBlock& b)
    {
        for (MarkdownBlock& child : b.children) {
            if ((child.kind == MarkdownBlockKind::paragraph || child.kind == MarkdownBlockKind::heading)
                && !child.text.text.isEmpty())
                return &child;
            if (MarkdownBlock* inner = firstTextBlock(child))
                return inner;
        }
        return nullptr;
    }

    static void removeEmpty(MarkdownBlock& b)
    {
        auto& c = b.children;
        c.erase(std::remove_if(c.begin(), c.end(),
                    [](const MarkdownBlock& x) {
                        return x.kind == MarkdownBlockKind::paragraph && x.text.text.isEmpty();
                    }),
            c.end());
    }

    MarkdownBlock _content;
    Column _column;
    Form _form = Form::bar;
    QString _tag;
    MdText _title;
    QRectF _inner;
    qreal _header = 0;
    // Where the frame's bottom edge starts.
    qreal _frameBottom = 0;
};

class TableItem : public MdItem {
public:
    TableItem(const MarkdownBlock* block, const MarkdownConfig& cfg)
        : MdItem(block)
    {
        _paper = cfg.paper;
        for (qsizetype r = 0; r < block->rows.size(); ++r) {
            std::vector<std::unique_ptr<MdText>> row;
            for (qsizetype col = 0; col < block->rows[r].size(); ++col) {
                auto cell = std::make_unique<MdText>();
                cell->setInline(block->rows[r][col], cfg.paragraph, cfg, r == 0 ? 600 : 0);
                const char a = col < block->alignments.size() ? block->alignments[col] : 0;
                cell->setAlignment(a == 'c' ? Qt::AlignHCenter : a == 'r' ? Qt::AlignRight : Qt::AlignLeft);
                row.push_back(std::move(cell));
            }
            _cells.push_back(std::move(row));
        }
        _fits.resize(_cells.size());
        for (size_t r = 0; r < _cells.size(); ++r)
            _fits[r].resize(_cells[r].size());
        const int hiddenRows = block->totalRows - int(block->rows.size() - 1);
        const int hiddenColumns = block->totalColumns - int(block->alignments.size());
        if (hiddenRows > 0 || hiddenColumns > 0) {
            QStringList parts;
            if (hiddenRows > 0)
                parts.append(QStringLiteral("%1 more rows").arg(hiddenRows));
            if (hiddenColumns > 0)
                parts.append(QStringLiteral("%1 more columns").arg(hiddenColumns));
            _note = std::make_unique<MdText>();
            _note->setPlain(
                QStringLiteral("\u2026 ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" not shown"),
                cfg.imageCaption);
        }
    }

    // Column widths and row heights depend on the width; what each cell
    // measures does not, and is taken once. A cell that fits its column on
    // one line gets the height it had on one line without a layout (it is
    // laid out when drawn), and the last few widths are kept whole, so a
    // width change costs the cells that wrap, and a width seen before
    // nothing.
    void layout(const MdEnv& env, qreal width) override
    {
        const MarkdownConfig& c = env.cfg;
        const size_t columns = _cells.empty() ? 0 : _cells.front().size();
        _pad = c.cellPaddingH;
        _padV = c.cellPaddingV;
        _headerRule = c.tableHeaderRule;
        _zoom = c.zoom;
        _widths.assign(columns, 0);
        if (columns == 0) {
            _size = QSizeF(width, 0);
            return;
        }
        for (auto it = _byWidth.begin(); it != _byWidth.end(); ++it) {
            if (qFuzzyCompare(it->width + 1, width + 1)) {
                Laid laid = std::move(*it);
                _byWidth.erase(it);
                restore(laid);
                _byWidth.push_back(std::move(laid));
                return;
            }
        }
        const qreal pad = 2 * c.cellPaddingH;
        measure(pad);
        const std::vector<qreal>& natural = _natural;
        qreal sumNatural = 0;
        for (qreal n : natural)
            sumNatural += n;
        if (_paper) {
            const qreal cap = qMax<qreal>(240 * c.zoom, width * 0.6);
            for (size_t i = 0; i < columns; ++i)
                _widths[i] = qMin(natural[i], cap);
        } else if (sumNatural <= width) {
            for (size_t i = 0; i < columns; ++i)
                _widths[i] = natural[i] * width / sumNatural;
        } else {
            const std::vector<qreal>& minimum = minimumWidths(pad);
            qreal sumMin = 0;
            for (qreal m : minimum)
                sumMin += m;
            const qreal k
                = sumMin >= width || sumNatural <= sumMin ? 0 : (width - sumMin) / (sumNatural - sumMin);
            for (size_t i = 0; i < columns; ++i)
                _widths[i] = minimum[i] + (natural[i] - minimum[i]) * k;
        }
        _tableWidth = 0;
        for (qreal w : _widths)
            _tableWidth += w;
        _scrollable = _tableWidth > width + 0.5;

        _rowTops.assign(_cells.size(), 0);
        _rowHeights.assign(_cells.size(), 0);
        qreal y = c.tableRule;
        for (size_t r = 0; r < _cells.size(); ++r) {
            qreal h = 0;
            for (size_t i = 0; i < columns && i < _cells[r].size(); ++i)
                h = qMax(h, cellHeight(r, i, qMax<qreal>(1, _widths[i] - pad)));
            _rowTops[r] = y;
            _rowHeights[r] = h + 2 * c.cellPaddingV;
            y += _rowHeights[r];
            if (r == 0)
                y += c.tableHeaderRule;
        }
        y += c.tableRule;
        _tableHeight = y;
        if (_scrollable)
            y += 10 * c.zoom; // the scroll bar's strip
        if (_note)
            y += c.imageCaptionGap + _note->layout(width);
        _size = QSizeF(width, y);
        _offset = qBound<qreal>(0, _offset, qMax<qreal>(0, _tableWidth - width));

        Laid laid { width, _widths, _rowTops, _rowHeights, _tableWidth, _tableHeight, _size, _scrollable };
        if (_byWidth.size() >= kKeptWidths)
            _byWidth.erase(_byWidth.begin());
        _byWidth.push_back(std::move(laid));
    }

    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        const MarkdownConfig& c = env.cfg;
        const qreal visibleWidth = qMin(_tableWidth, _size.width());
        p.save();
        p.setClipRect(QRectF(at, QSizeF(_size.width(), _tableHeight)), Qt::IntersectClip);
        const QPointF origin = at - QPointF(_offset, 0);
        const QColor strong = c.tableRuleColour(env.widget);
        p.fillRect(QRectF(origin.x(), origin.y(), _tableWidth, c.tableRule), strong);
        for (size_t r = 0; r < _cells.size(); ++r) {
            const qreal top = origin.y() + _rowTops[r];
            if (!env.exposed.isNull()
                && (top > env.exposed.bottom() || top + _rowHeights[r] < env.exposed.top()))
                continue;
            qreal x = origin.x();
            for (size_t i = 0; i < _cells[r].size() && i < _widths.size(); ++i) {
                if (x + _widths[i] >= at.x() && x <= at.x() + _size.width())
                    _cells[r][i]->draw(p, QPointF(x + c.cellPaddingH, top + c.cellPaddingV), env);
                x += _widths[i];
            }
            if (r == 0)
                p.fillRect(QRectF(origin.x(), top + _rowHeights[r], _tableWidth, c.tableHeaderRule),
                    c.tableHeaderRuleColour(env.widget));
        }
        p.fillRect(
            QRectF(origin.x(), origin.y() + _tableHeight - c.tableRule, _tableWidth, c.tableRule), strong);
        p.restore();
        Q_UNUSED(visibleWidth)
        if (_note) {
            MdPaintEnv noteEnv = env;
            noteEnv.pen = AppTheme::txtTertiary(env.widget);
            _note->draw(p, at + QPointF(0, _size.height() - _note->height()), noteEnv);
        }
    }

    void collect(const QPointF& at, MdCollect& out) override
    {
        const QRectF clip(at, QSizeF(_size.width(), _tableHeight));
        for (size_t r = 0; r < _cells.size(); ++r) {
            qreal x = at.x() - _offset;
            for (size_t i = 0; i < _cells[r].size() && i < _widths.size(); ++i) {
                out.fragments.push_back(
                    MdFragRef { _cells[r][i].get(), QPointF(x + _pad, at.y() + _rowTops[r] + _padV), clip });
                x += _widths[i];
            }
        }
        if (_scrollable) {
            MdAttachment bar;
            bar.kind = MdAttachment::Kind::horizontalScroll;
            bar.item = this;
            bar.rect = QRectF(at.x(), at.y() + _tableHeight + 1 * _zoom, _size.width(), 8 * _zoom);
            bar.area = QRectF(at, QSizeF(_size.width(), _tableHeight + 10 * _zoom));
            bar.contentWidth = _tableWidth;
            bar.viewportWidth = _size.width();
            out.attachments.push_back(bar);
        }
        if (_note)
            out.fragments.push_back(
                MdFragRef { _note.get(), at + QPointF(0, _size.height() - _note->height()), {} });
    }

    void setScrollOffset(qreal offset) override
    {
        _offset = qBound<qreal>(0, offset, qMax<qreal>(0, _tableWidth - _size.width()));
    }

    QString describe() const override
    {
        QStringList rows;
        for (const auto& row : _cells) {
            QStringList cells;
            for (const auto& cell : row)
                cells.append(cell->shownText());
            rows.append(cells.join(QLatin1Char('|')));
        }
        return QStringLiteral("table(") + rows.join(QStringLiteral("; ")) + QLatin1Char(')');
    }

    bool isScrollable() const { return _scrollable; }

    // The cells that show what they showed in `before` (the rows of a
    // streamed table above the one being written) keep what they measured.
    void takeMeasures(const MdItem& before) override
    {
        const auto* old = dynamic_cast<const TableItem*>(&before);
        if (!old || old->_paper != _paper)
            return;
        for (size_t r = 0; r < _cells.size() && r < old->_cells.size(); ++r) {
            for (size_t i = 0; i < _cells[r].size() && i < old->_cells[r].size(); ++i) {
                if (_cells[r][i]->sameContent(*old->_cells[r][i]))
                    _fits[r][i] = old->_fits[r][i];
            }
        }
    }

    // With the same columns, the rows from the top whose cells show the
    // same at the same place (a streamed table grows by its last row).
    qreal unchangedHeight(const MdItem& before) const override
    {
        const auto* old = dynamic_cast<const TableItem*>(&before);
        if (!old || old->_paper != _paper || old->_widths.size() != _widths.size()
            || !qFuzzyCompare(old->_size.width() + 1, _size.width() + 1)
            || !qFuzzyCompare(old->_offset + 1, _offset + 1))
            return 0;
        for (size_t i = 0; i < _widths.size(); ++i) {
            if (!qFuzzyCompare(old->_widths[i] + 1, _widths[i] + 1))
                return 0;
        }
        qreal same = 0;
        for (size_t r = 0; r < _cells.size() && r < old->_cells.size(); ++r) {
            if (!qFuzzyCompare(old->_rowTops[r] + 1, _rowTops[r] + 1)
                || !qFuzzyCompare(old->_rowHeights[r] + 1, _rowHeights[r] + 1)
                || old->_cells[r].size() != _cells[r].size())
                break;
            bool cellsAlike = true;
            for (size_t i = 0; i < _cells[r].size() && cellsAlike; ++i)
                cellsAlike = _cells[r][i]->sameContent(*old->_cells[r][i]);
            if (!cellsAlike)
                break;
            same = _rowTops[r] + _rowHeights[r] + (r == 0 ? _headerRule : 0);
        }
        return same;
    }

private:
    struct Laid {
        qreal width = 0;
        std::vector<qreal> widths;
        std::vector<qreal> rowTops;
        std::vector<qreal> rowHeights;
        qreal tableWidth = 0;
        qreal tableHeight = 0;
        QSizeF size;
        bool scrollable = false;
    };
    // What one cell measured: its width on one line and its longest word's
    // width without a layout, and its width on one line (and the height it
    // has there) once a layout showed it; -1 while not measured.
    struct CellFit {
        qreal singleLine = -1;
        qreal longestWord = -1;
        qreal oneLineWidth = -1;
        qreal oneLineHeight = 0;
    };
    static constexpr size_t kKeptWidths = 4;

    void measure(qreal pad)
    {
        if (!_natural.empty())
            return;
        const size_t columns = _cells.front().size();
        _natural.assign(columns, 0);
        for (size_t r = 0; r < _cells.size(); ++r) {
            for (size_t i = 0; i < columns && i < _cells[r].size(); ++i) {
                CellFit& fit = _fits[r][i];
                if (fit.singleLine < 0)
                    fit.singleLine = _cells[r][i]->singleLineWidth();
                _natural[i] = qMax(_natural[i], fit.singleLine + pad);
            }
        }
    }

    const std::vector<qreal>& minimumWidths(qreal pad)
    {
        if (_minimum.empty()) {
            const size_t columns = _natural.size();
            _minimum.assign(columns, 0);
            for (size_t r = 0; r < _cells.size(); ++r) {
                for (size_t i = 0; i < columns && i < _cells[r].size(); ++i) {
                    CellFit& fit = _fits[r][i];
                    if (fit.longestWord < 0)
                        fit.longestWord = _cells[r][i]->longestWordWidth();
                    _minimum[i] = qMax(_minimum[i], qMin(_natural[i], fit.longestWord + pad));
                }
            }
        }
        return _minimum;
    }

    qreal cellHeight(size_t r, size_t i, qreal width)
    {
        MdText& cell = *_cells[r][i];
        CellFit& fit = _fits[r][i];
        if (fit.oneLineWidth >= 0 && width + 0.01 >= fit.oneLineWidth) {
            cell.deferLayout(width);
            return fit.oneLineHeight;
        }
        const qreal h = cell.layout(width);
        if (cell.lineCount() <= 1) {
            fit.oneLineWidth = cell.naturalWidth();
            fit.oneLineHeight = h;
        }
        return h;
    }

    void restore(const Laid& laid)
    {
        _widths = laid.widths;
        _rowTops = laid.rowTops;
        _rowHeights = laid.rowHeights;
        _tableWidth = laid.tableWidth;
        _tableHeight = laid.tableHeight;
        _size = laid.size;
        _scrollable = laid.scrollable;
        _offset = qBound<qreal>(0, _offset, qMax<qreal>(0, _tableWidth - _size.width()));
        const qreal pad = 2 * _pad;
        for (size_t r = 0; r < _cells.size(); ++r) {
            for (size_t i = 0; i < _cells[r].size() && i < _widths.size(); ++i)
                _cells[r][i]->deferLayout(qMax<qreal>(1, _widths[i] - pad));
        }
        if (_note)
            _note->deferLayout(laid.width);
    }

    std::vector<std::vector<std::unique_ptr<MdText>>> _cells;
    std::unique_ptr<MdText> _note;
    std::vector<qreal> _natural;
    std::vector<qreal> _minimum;
    std::vector<std::vector<CellFit>> _fits;
    std::vector<Laid> _byWidth;
    std::vector<qreal> _widths;
    std::vector<qreal> _rowTops;
    std::vector<qreal> _rowHeights;
    qreal _tableWidth = 0;
    qreal _tableHeight = 0;
    qreal _offset = 0;
    qreal _pad = 0;
    qreal _padV = 0;
    qreal _headerRule = 0;
    qreal _zoom = 1;
    bool _scrollable = false;
    bool _paper = false;
};

class ImageItem : public MdItem {
public:
    ImageItem(const MarkdownBlock* block, const MarkdownConfig& cfg)
        : MdItem(block)
        , _src(block->imageSource.trimmed())
        , _alt(block->text.plainText())
        , _paper(cfg.paper)
    {
        if (!_alt.isEmpty()) {
            _caption.setPlain(_alt, cfg.paper ? cfg.imageCaption : cfg.paragraph);
            _caption.setAlignment(cfg.paper ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        _srcLine.setPlain(_src, cfg.failureText);
        _srcLine.setAlignment(Qt::AlignHCenter);
        _srcLine.setWrap(false);
    }

    void layout(const MdEnv& env, qreal width) override
    {
        const MarkdownConfig& c = env.cfg;
        _state = env.images ? env.images->state(_src) : MdImageState { MdImageState::Status::failed, {}, 1 };
        _width = width;
        switch (_state.status) {
        case MdImageState::Status::loaded: {
            const QSizeF natural
                = QSizeF(_state.image.size()) / qMax<qreal>(1, _state.image.devicePixelRatio());
            qreal w = natural.width();
            qreal h = natural.height();
            if (_paper || w > width) {
                const qreal target = _paper ? width : qMin(width, w);
                h = w > 0 ? h * target / w : 0;
                w = target;
            }
            h = qMin(h, qMax<qreal>(width, 400 * c.zoom) * 3);
            _imageRect = QRectF((width - w) / 2, 0, w, h);
            if (!_paper)
                _imageRect.moveLeft(0);
            qreal y = h;
            _captionTop = 0;
            if (_paper && !_alt.isEmpty()) {
                _captionTop = y + c.imageCaptionGap;
                y = _captionTop + _caption.layout(width);
            }
            _size = QSizeF(width, y);
            break;
        }
        case MdImageState::Status::loading:
            _imageRect = QRectF(0, 0, width, qMin<qreal>(width * 0.5, 200 * c.zoom));
            _size = _imageRect.size();
            break;
        case MdImageState::Status::failed:
            if (_paper) {
                qreal y = c.boxPadding + c.failureIcon;
                _altTop = 0;
                if (!_alt.isEmpty()) {
                    _caption.setAlignment(Qt::AlignHCenter);
                    _altTop = y + c.imageCaptionGap;
                    y = _altTop + _caption.layout(width - 2 * c.boxPadding);
                }
                _srcTop = y + 4 * c.zoom;
                y = _srcTop + _srcLine.layout(kNoWrapWidth) + c.boxPadding;
                _size = QSizeF(width, y);
            } else {
                _size
                    = QSizeF(width, _alt.isEmpty() ? _srcLine.layout(kNoWrapWidth) : _caption.layout(width));
            }
            break;
        }
    }

    void paint(QPainter& p, const QPointF& at, const MdPaintEnv& env) const override
    {
        const MarkdownConfig& c = env.cfg;
        switch (_state.status) {
        case MdImageState::Status::loaded: {
            const QRectF r = _imageRect.translated(at);
            p.save();
            p.setOpacity(p.opacity() * _state.opacity);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (_paper) {
                QPainterPath clip;
                clip.addRoundedRect(r, c.imageRadius, c.imageRadius);
                p.setClipPath(clip, Qt::IntersectClip);
            }
            p.drawImage(r, _state.image);
            p.restore();
            if (_paper) {
                p.save();
                p.setOpacity(p.opacity() * _state.opacity);
                fillRoundedRect(
                    p, r, c.imageRadius, Qt::transparent, AppTheme::bdrHairline(env.widget), 1 * c.zoom);
                p.restore();
                if (!_alt.isEmpty()) {
                    MdPaintEnv captionEnv = env;
                    captionEnv.pen = AppTheme::txtTertiary(env.widget);
                    _caption.draw(p, at + QPointF(0, _captionTop), captionEnv);
                }
            }
            break;
        }
        case MdImageState::Status::loading:
            fillRoundedRect(p, _imageRect.translated(at), c.imageRadius,
                AppTheme::subtleOverlay(env.widget, 0.04), {}, 0);
            break;
        case MdImageState::Status::failed:
            if (_paper) {
                const QRectF card(at, _size);
                fillRoundedRect(p, card, c.imageRadius, AppTheme::bgSecondary(env.widget),
                    AppTheme::bdrHairline(env.widget), 1 * c.zoom);
                const QRectF icon(at.x() + (_size.width() - c.failureIcon) / 2, at.y() + c.boxPadding,
                    c.failureIcon, c.failureIcon);
                KitIcons::paint(p, icon, KitIcon::image, AppTheme::txtTertiary(env.widget));
                if (!_alt.isEmpty()) {
                    MdPaintEnv altEnv = env;
                    altEnv.pen = AppTheme::txtSecondary(env.widget);
                    _caption.draw(p, at + QPointF(c.boxPadding, _altTop), altEnv);
                }
                QFontMetricsF fm(c.failureText.font);
                const qreal avail = _size.width() - 2 * c.boxPadding;
                p.setFont(c.failureText.font);
                p.setPen(AppTheme::txtTertiary(env.widget));
                p.drawText(QRectF(at.x() + c.boxPadding, at.y() + _srcTop, avail, _srcLine.height()),
                    Qt::AlignHCenter | Qt::AlignVCenter, fm.elidedText(_src, Qt::ElideRight, avail));
            } else {
                MdPaintEnv altEnv = env;
                altEnv.pen = AppTheme::txtSecondary(env.widget);
                (_alt.isEmpty() ? _srcLine : _caption).draw(p, at, altEnv);
            }
            break;
        }
    }

    void collect(const QPointF& at, MdCollect& out) override
    {
        if (_state.status == MdImageState::Status::loaded) {
            if (_paper)
                out.targets.push_back(MdTarget { _imageRect.translated(at), _src });
            if (_paper && !_alt.isEmpty())
                out.fragments.push_back(MdFragRef { &_caption, at + QPointF(0, _captionTop), {} });
        } else if (_state.status == MdImageState::Status::failed && !_paper) {
            out.fragments.push_back(MdFragRef { _alt.isEmpty() ? &_srcLine : &_caption, at, {} });
        }
    }

    bool showsImage(const QString& src) const override { return src == _src; }

    QString describe() const override
    {
        QString state;
        switch (_state.status) {
        case MdImageState::Status::loaded:
            state = QStringLiteral("loaded");
            break;
        case MdImageState::Status::loading:
            state = QStringLiteral("loading");
            break;
        case MdImageState::Status::failed:
            state = QStringLiteral("failed");
            break;
        }
        return QStringLiteral("img[%1](%2)").arg(state, _alt);
    }

private:
    QString _src;
    QString _alt;
    bool _paper;
    MdImageState _state;
    MdText _caption;
    MdText _srcLine;
    QRectF _imageRect;
    qreal _captionTop = 0;
    qreal _altTop = 0;
    qreal _srcTop = 0;
    qreal _width = 0;
};

} // namespace

std::unique_ptr<MdItem> buildMarkdownItem(const MarkdownBlock& block, const MarkdownConfig& cfg, int depth)
{
    switch (block.kind) {
    case MarkdownBlockKind::paragraph:
    case MarkdownBlockKind::heading:
    case MarkdownBlockKind::html:
    case MarkdownBlockKind::item:
        return std::make_unique<TextItem>(&block, cfg);
    case MarkdownBlockKind::rule:
        return std::make_unique<RuleItem>(&block);
    case MarkdownBlockKind::code: {
        auto item = std::make_unique<CodeItem>(&block, cfg);
        item->remember(cfg);
        return item;
    }
    case MarkdownBlockKind::list:
        return std::make_unique<ListItem>(&block, cfg, depth);
    case MarkdownBlockKind::quote:
        return std::make_unique<QuoteItem>(&block, cfg, depth);
    case MarkdownBlockKind::table:
        return std::make_unique<TableItem>(&block, cfg);
    case MarkdownBlockKind::image:
        return std::make_unique<ImageItem>(&block, cfg);
    }
    return std::make_unique<TextItem>(&block, cfg);
}
