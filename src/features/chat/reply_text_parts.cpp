#include "features/chat/reply_text_parts.h"

#include "features/chat/message_row.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/markdown/markdown_blocks_view.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

// The lines of painted text as KitPaint::drawText breaks them.
std::unique_ptr<QTextLayout> paintedLines(const ReplyTextPart& part)
{
    QString shown = part.text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, part.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Lines sit where KitPaint::drawText puts them (centred or to the right).
    option.setAlignment((part.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    layout->setTextOption(option);
    layout->beginLayout();
    for (int i = 0; part.maxLines <= 0 || i < part.maxLines; ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(1, part.width));
        line.setPosition(QPointF(0, i * part.lineHeight));
    }
    layout->endLayout();
    return layout;
}

int paintedPositionAt(const ReplyTextPart& part, const QPointF& point)
{
    const auto layout = paintedLines(part);
    if (layout->lineCount() == 0)
        return 0;
    const QPointF local = point - part.origin;
    const int index = std::clamp(
        int(std::floor(local.y() / std::max<qreal>(1, part.lineHeight))), 0, layout->lineCount() - 1);
    const QTextLine line = layout->lineAt(index);
    if (local.y() < 0)
        return 0;
    const bool last = index == layout->lineCount() - 1;
    if (last && local.y() >= layout->lineCount() * part.lineHeight)
        return part.maxLines > 0 ? line.textStart() + line.textLength() : int(part.text.size());
    const int end = line.textStart() + line.textLength();
    return std::clamp(line.xToCursor(local.x()), line.textStart(), end);
}

QPair<int, int> wordAround(const QString& text, int position)
{
    if (text.isEmpty())
        return { 0, 0 };
    position = std::clamp(position, 0, int(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // A position at the end of a word picks that word.
    const int probe = position == text.size() || (position > 0 && !text.at(position).isLetterOrNumber())
        ? position - 1
        : position;
    finder.setPosition(std::max(0, probe));
    int from = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(std::max(0, probe));
    int to = finder.toNextBoundary();
    if (from < 0)
        from = 0;
    if (to < 0)
        to = int(text.size());
    return { from, to };
}

} // namespace

int ReplyTextPart::length() const
{
    switch (kind) {
    case Kind::markdown:
        if (auto* view = qobject_cast<MarkdownBlocksView*>(widget.data()))
            return view->textLength();
        return 0;
    case Kind::bubble:
        if (auto* row = qobject_cast<MessageRow*>(widget.data()))
            return int(row->bubbleText().size());
        return 0;
    case Kind::painted:
        return int(text.size());
    }
    return 0;
}

int ReplyTextPart::positionAt(const QPointF& point) const
{
    switch (kind) {
    case Kind::markdown:
        if (auto* view = qobject_cast<MarkdownBlocksView*>(widget.data())) {
            if (point.y() < 0)
                return 0;
            if (point.y() >= view->height())
                return view->textLength();
            return view->textPositionAt(point.toPoint());
        }
        return 0;
    case Kind::bubble:
        if (auto* row = qobject_cast<MessageRow*>(widget.data()))
            return row->bubblePositionAt(point.toPoint());
        return 0;
    case Kind::painted:
        return paintedPositionAt(*this, point);
    }
    return 0;
}

QString ReplyTextPart::textBetween(int from, int to) const
{
    if (to <= from)
        return {};
    switch (kind) {
    case Kind::markdown:
        if (auto* view = qobject_cast<MarkdownBlocksView*>(widget.data()))
            return view->textBetween(from, to);
        return {};
    case Kind::bubble:
        if (auto* row = qobject_cast<MessageRow*>(widget.data()))
            return row->bubbleText().mid(from, to - from);
        return {};
    case Kind::painted:
        return text.mid(from, to - from);
    }
    return {};
}

QPair<int, int> ReplyTextPart::wordAt(int position) const
{
    switch (kind) {
    case Kind::markdown:
        if (auto* view = qobject_cast<MarkdownBlocksView*>(widget.data()))
            return view->wordRangeAt(position);
        return { 0, 0 };
    case Kind::bubble:
        if (auto* row = qobject_cast<MessageRow*>(widget.data()))
            return wordAround(row->bubbleText(), position);
        return { 0, 0 };
    case Kind::painted:
        return wordAround(text, position);
    }
    return { 0, 0 };
}

QPair<int, int> ReplyTextPart::paragraphAt(int position) const
{
    if (kind == Kind::markdown) {
        if (auto* view = qobject_cast<MarkdownBlocksView*>(widget.data()))
            return view->fragmentRangeAt(position);
        return { 0, 0 };
    }
    const QString all = kind == Kind::bubble && qobject_cast<MessageRow*>(widget.data())
        ? static_cast<MessageRow*>(widget.data())->bubbleText()
        : text;
    position = std::clamp(position, 0, int(all.size()));
    const int from = position == 0 ? 0 : int(all.lastIndexOf(QLatin1Char('\n'), position - 1)) + 1;
    const int next = int(all.indexOf(QLatin1Char('\n'), position));
    return { from, next < 0 ? int(all.size()) : next };
}

QRectF ReplyTextPart::bounds() const
{
    if (!widget)
        return {};
    switch (kind) {
    case Kind::markdown:
        return QRectF(widget->rect());
    case Kind::bubble:
        if (auto* row = qobject_cast<MessageRow*>(widget.data()))
            return row->bubbleRect();
        return {};
    case Kind::painted: {
        const auto layout = paintedLines(*this);
        return QRectF(origin, QSizeF(width, layout->lineCount() * lineHeight));
    }
    }
    return {};
}

void ReplyTextPart::showSelection(int from, int to) const
{
    if (kind == Kind::markdown) {
        if (auto* view = qobject_cast<MarkdownBlocksView*>(widget.data()))
            view->setTextSelection(from, to);
    } else if (kind == Kind::bubble) {
        if (auto* row = qobject_cast<MessageRow*>(widget.data()))
            row->selectBubbleText(from, to);
    }
}

QList<QRectF> ReplyTextPart::rangeRects(int from, int to) const
{
    QList<QRectF> rects;
    if (kind != Kind::painted || to <= from)
        return rects;
    const auto layout = paintedLines(*this);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int start = line.textStart();
        const int end = start + line.textLength();
        if (to <= start || from >= end)
            continue;
        const qreal x1 = line.cursorToX(std::max(from, start));
        const qreal x2 = line.cursorToX(std::min(to, end));
        if (x2 > x1)
            rects.append(QRectF(origin.x() + x1, origin.y() + i * lineHeight, x2 - x1, lineHeight));
    }
    return rects;
}

namespace reply_text {

ReplyTextPart painted(QWidget* owner, const QString& key, const SelectableTextSource::Text& text)
{
    ReplyTextPart part;
    part.kind = ReplyTextPart::Kind::painted;
    part.key = key;
    part.widget = owner;
    part.text = text.text;
    part.font = KitPaint::font(owner, text.spec);
    part.lineHeight = KitPaint::lineHeight(owner, text.spec);
    part.origin = text.origin;
    part.width = text.width;
    part.maxLines = text.maxLines;
    part.alignment = text.alignment;
    return part;
}

namespace {

void collectInto(QWidget* widget, const QString& region, QList<ReplyTextPart>& parts, int& index)
{
    auto add = [&](ReplyTextPart part) {
        part.key = region + QLatin1Char(':') + QString::number(index++);
        if (!part.text.isEmpty() || part.kind != ReplyTextPart::Kind::painted)
            parts.append(std::move(part));
    };
    if (auto* view = qobject_cast<MarkdownBlocksView*>(widget)) {
        ReplyTextPart part;
        part.kind = ReplyTextPart::Kind::markdown;
        part.widget = view;
        add(std::move(part));
        return; // its children are its copy controls and scroll bars
    }
    if (auto* label = qobject_cast<KitLabel*>(widget)) {
        SelectableTextSource::Text text { label->text(), label->textSpec(), {}, qreal(label->width()),
            label->maxLines(), label->alignment() & Qt::AlignHorizontal_Mask };
        // A label shorter than its text shows as many lines as fit, the last elided.
        const qreal line = KitPaint::lineHeight(label, label->textSpec());
        const QSizeF full
            = KitPaint::measureText(label, label->textSpec(), label->text(), label->width(), text.maxLines);
        if (full.height() > label->height() + 0.5 && line > 0)
            text.maxLines = std::max(1, int(std::floor((label->height() + 0.5) / line)));
        // As the label places its lines in its height.
        const qreal shown
            = KitPaint::measureText(label, label->textSpec(), label->text(), label->width(), text.maxLines)
                  .height();
        if (label->alignment() & Qt::AlignVCenter)
            text.origin.setY((label->height() - shown) / 2);
        else if (label->alignment() & Qt::AlignBottom)
            text.origin.setY(label->height() - shown);
        add(painted(label, {}, text));
        return;
    }
    if (auto* source = dynamic_cast<SelectableTextSource*>(widget)) {
        for (const SelectableTextSource::Text& text : source->selectableTexts())
            add(painted(widget, {}, text));
    }
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isHidden() && !w->isWindow())
            collectInto(w, region, parts, index);
    }
}

} // namespace

void collect(QWidget* root, const QString& region, QList<ReplyTextPart>& parts)
{
    if (!root || root->isHidden())
        return;
    int index = 0;
    collectInto(root, region, parts, index);
}

} // namespace reply_text
