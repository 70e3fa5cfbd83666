#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/selectable_text_source.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class MessageRow;

// One stretch of selectable text of a transcript row. A row's parts, in
// reading order, make one selection area: the reasoning box's lines, the
// reply's markdown, the texts of its cards, the "Stopped" mark, the leader's
// bubble. Positions are characters of the part's own text.
struct ReplyTextPart {
    enum class Kind {
        markdown, // a MarkdownBlocksView: it draws its own selection
        bubble, // the leader's bubble: the row draws its selection
        painted, // text painted by KitPaint::drawText: the selection is drawn over it
    };
    Kind kind = Kind::painted;
    // Stays the same while the row is rebuilt: the part's region of the row
    // and its place in that region ("m:0", "r:2"...).
    QString key;
    QPointer<QWidget> widget; // draws the text
    // Painted text as drawn in `widget`.
    QString text;
    QFont font;
    qreal lineHeight = 0;
    QPointF origin;
    qreal width = 0;
    int maxLines = 0;
    Qt::Alignment alignment = Qt::AlignLeft; // of each line within `width`

    int length() const;
    // The position nearest to a point of `widget`.
    int positionAt(const QPointF& point) const;
    QString textBetween(int from, int to) const;
    QPair<int, int> wordAt(int position) const;
    // The paragraph (markdown: the fragment) around a position.
    QPair<int, int> paragraphAt(int position) const;
    // Where the part's text is drawn, in `widget`.
    QRectF bounds() const;
    // Shows [from, to) selected where the part draws its selection itself.
    void showSelection(int from, int to) const;
    // Where [from, to) sits, in `widget` (painted parts).
    QList<QRectF> rangeRects(int from, int to) const;
};

namespace reply_text {

// The parts drawn by `root` and the widgets inside it, in reading order,
// keyed `region` followed by their place; hidden widgets count as absent.
void collect(QWidget* root, const QString& region, QList<ReplyTextPart>& parts);
// A painted part of `owner`'s own.
ReplyTextPart painted(QWidget* owner, const QString& key, const SelectableTextSource::Text& text);

} // namespace reply_text
