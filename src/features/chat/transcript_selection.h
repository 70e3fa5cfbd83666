#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class MessageRow;
class QContextMenuEvent;
class QMouseEvent;
class QPainter;
class QTimer;
class QWidget;
class TranscriptView;
struct ReplyTextPart;

// The transcript's one text selection: it runs across the parts of a row
// (the reasoning box's lines, the reply's markdown blocks, the texts of its
// cards, the "Stopped" mark; the leader's bubble) in reading order, and on
// across the rows that follow.
//
// It is kept as (message id, part key, offset) for both ends, not in the
// row's widgets, so it stays while a reply streams on and while the row's
// widget leaves the screen and is made again. The rows draw it from there.
// A row never on screen while selected copies its whole text.
//
// Mouse: a drag from a row's text selects (presses and clicks still reach
// links, cards and buttons; editors and scroll bars keep their drags; held
// past the transcript's top or bottom edge it scrolls on), a
// double click a word, a third click a paragraph, a shift click extends; a
// press anywhere else clears it. Keys inside the transcript: Ctrl+C copies
// it as plain text, Ctrl+A selects the whole row under focus. The context
// menu over a selected row offers Copy and Select all.
class TranscriptSelection : public QObject {
    Q_OBJECT
public:
    struct Point {
        QString key;
        int offset = 0;
        bool operator==(const Point&) const = default;
    };

    explicit TranscriptSelection(TranscriptView* view);
    ~TranscriptSelection() override;

    // Puts text on the clipboard; unset: the system clipboard.
    void setCopyText(std::function<void(const QString&)> copy) { _copyText = std::move(copy); }

    bool hasSelection() const;
    // The row the selection started in, and the row it runs to.
    const QString& messageId() const { return _anchorId; }
    const QString& focusMessageId() const { return _focusId; }
    Point anchor() const { return _anchor; }
    Point focus() const { return _focus; }
    // The selected text in reading order, parts on lines of their own.
    QString selectedText() const;
    void select(const QString& messageId, const Point& anchor, const Point& focus);
    void select(const QString& anchorId, const Point& anchor, const QString& focusId, const Point& focus);
    // The whole row of `messageId`.
    void selectAll(const QString& messageId);
    void clear();
    void copy() const;

    // The row of `messageId` was bound to new data or changed its parts.
    void rowChanged(MessageRow* row);
    // Draws the selection of the row's painted texts (by its overlay).
    void paintOver(MessageRow* row, QPainter& painter) const;

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows the selection runs over (by index in the transcript) and its
    // ends, top first.
    struct Span {
        int first = -1;
        int last = -1;
        Point start;
        Point end;
    };
    std::optional<Span> span() const;
    // The selected range of each part of a row in the span; none outside it.
    std::optional<QList<QPair<int, int>>> rangesIn(
        MessageRow* row, const QList<ReplyTextPart>& parts, const Span& span) const;
    QString rowText(const QString& id, const Span& span) const;
    // The row under a screen position (the nearest on screen).
    MessageRow* rowUnder(const QPoint& global) const;
    void extendTo(const QPoint& global);
    MessageRow* rowOf(QObject* object) const;
    bool takesDrags(QObject* object) const;
    // The row's point nearest to a screen position.
    Point pointAt(MessageRow* row, const QPoint& global) const;
    // The part under a screen position, -1 when none.
    int partUnder(MessageRow* row, const QList<ReplyTextPart>& parts, const QPoint& global) const;
    void apply();
    void showIn(MessageRow* row, bool selected);
    bool onPress(QObject* watched, QMouseEvent* event);
    bool onMove(QMouseEvent* event);
    bool onRelease(QMouseEvent* event);
    bool onDoubleClick(QObject* watched, QMouseEvent* event);
    bool onKey(QObject* watched, QEvent* event);
    bool onContextMenu(QObject* watched, QContextMenuEvent* event);
    QString focusedRowId(QObject* watched) const;
    // While a drag is held above or below the transcript, it scrolls on.
    void autoScroll();

    TranscriptView* _view;
    std::function<void(const QString&)> _copyText;
    QString _anchorId;
    Point _anchor;
    QString _focusId;
    Point _focus;
    // The selected text of each row as last shown, for rows that left the screen.
    QHash<QString, QString> _rowText;
    QList<QPointer<MessageRow>> _shownRows;

    bool _pressing = false;
    bool _dragging = false;
    bool _eatRelease = false;
    QString _pressId;
    Point _pressPoint;
    QPoint _pressGlobal;
    QPoint _dragGlobal;
    QTimer* _scrollTimer;
    QElapsedTimer _sinceDoubleClick;
    QPoint _doubleClickGlobal;
    QString _lastRowId; // the row last pressed
};
