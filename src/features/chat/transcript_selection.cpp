#include "features/chat/transcript_selection.h"

#include "features/chat/conversation_data_source.h"
#include "features/chat/message_actions.h"
#include "features/chat/message_row.h"
#include "features/chat/reply_text_parts.h"
#include "features/chat/transcript_view.h"
#include "ui/style/app_theme.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <limits>
#include <optional>

namespace {

constexpr int autoScrollMs = 16;
constexpr int autoScrollMaxStep = 40;

// Over a row with a selection: draws the selection of its painted texts
// (the markdown and the bubble draw their own), lets every event through.
class SelectionOverlay : public QWidget {
public:
    SelectionOverlay(MessageRow* row, const TranscriptSelection* selection)
        : QWidget(row)
        , _row(row)
        , _selection(selection)
    {
        setObjectName(QStringLiteral("selectionOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(row->rect());
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _row && event->type() == QEvent::Resize)
            setGeometry(_row->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        _selection->paintOver(_row, painter);
    }

private:
    MessageRow* _row;
    const TranscriptSelection* _selection;
};

SelectionOverlay* overlayOf(MessageRow* row)
{
    return row->findChild<SelectionOverlay*>(QStringLiteral("selectionOverlay"), Qt::FindDirectChildrenOnly);
}

// The selected range of every part, or nothing when an end's part is gone.
std::optional<QList<QPair<int, int>>> selectedRanges(const QList<ReplyTextPart>& parts,
    const TranscriptSelection::Point& anchor, const TranscriptSelection::Point& focus)
{
    int a = -1;
    int b = -1;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].key == anchor.key)
            a = i;
        if (parts[i].key == focus.key)
            b = i;
    }
    if (a < 0 || b < 0)
        return std::nullopt;
    TranscriptSelection::Point first = anchor;
    TranscriptSelection::Point last = focus;
    if (b < a || (a == b && focus.offset < anchor.offset)) {
        std::swap(a, b);
        std::swap(first, last);
    }
    QList<QPair<int, int>> ranges;
    for (int i = 0; i < parts.size(); ++i) {
        if (i < a || i > b) {
            ranges.append({ 0, 0 });
            continue;
        }
        const int length = parts[i].length();
        const int from = i == a ? std::clamp(first.offset, 0, length) : 0;
        const int to = i == b ? std::clamp(last.offset, 0, length) : length;
        ranges.append({ from, std::max(from, to) });
    }
    return ranges;
}

QRectF boundsInRow(const ReplyTextPart& part, MessageRow* row)
{
    if (!part.widget)
        return {};
    return part.bounds().translated(part.widget->mapTo(row, QPoint(0, 0)));
}

} // namespace

TranscriptSelection::TranscriptSelection(TranscriptView* view)
    : QObject(view)
    , _view(view)
    , _scrollTimer(new QTimer(this))
{
    _scrollTimer->setInterval(autoScrollMs);
    connect(_scrollTimer, &QTimer::timeout, this, &TranscriptSelection::autoScroll);
    qApp->installEventFilter(this);
}

TranscriptSelection::~TranscriptSelection()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TranscriptSelection::hasSelection() const
{
    return !_anchorId.isEmpty() && !(_anchorId == _focusId && _anchor == _focus);
}

std::optional<TranscriptSelection::Span> TranscriptSelection::span() const
{
    if (_anchorId.isEmpty())
        return std::nullopt;
    const int a = _view->rowIndexOf(_anchorId);
    const int f = _view->rowIndexOf(_focusId);
    if (a < 0 || f < 0)
        return std::nullopt;
    if (a <= f)
        return Span { a, f, _anchor, _focus };
    return Span { f, a, _focus, _anchor };
}

std::optional<QList<QPair<int, int>>> TranscriptSelection::rangesIn(
    MessageRow* row, const QList<ReplyTextPart>& parts, const Span& span) const
{
    const int index = _view->rowIndexOf(row->messageId());
    if (index < span.first || index > span.last || parts.isEmpty())
        return std::nullopt;
    const Point start = index == span.first ? span.start : Point { parts.first().key, 0 };
    const Point end = index == span.last ? span.end : Point { parts.last().key, parts.last().length() };
    return selectedRanges(parts, start, end);
}

QString TranscriptSelection::rowText(const QString& id, const Span& span) const
{
    if (MessageRow* row = _view->rowFor(id)) {
        const QList<ReplyTextPart> parts = row->textParts();
        if (const auto ranges = rangesIn(row, parts, span)) {
            QStringList pieces;
            for (int i = 0; i < parts.size(); ++i) {
                const auto [from, to] = ranges->at(i);
                if (to > from)
                    pieces.append(parts[i].textBetween(from, to));
            }
            return pieces.join(QLatin1Char('\n'));
        }
    }
    if (_rowText.contains(id))
        return _rowText.value(id);
    // A row that was never on screen while selected: the whole of its text.
    ConversationDataSource* source = _view->source();
    const qsizetype index = source ? source->indexOfMessage(id) : -1;
    return index < 0 ? QString() : source->messageAt(index).text;
}

QString TranscriptSelection::selectedText() const
{
    const std::optional<Span> s = span();
    if (!hasSelection() || !s)
        return {};
    QStringList rows;
    for (int i = s->first; i <= s->last; ++i) {
        const QString text = rowText(_view->rowIdAt(i), *s);
        if (!text.isEmpty())
            rows.append(text);
    }
    return rows.join(QStringLiteral("\n\n"));
}

void TranscriptSelection::select(const QString& messageId, const Point& anchor, const Point& focus)
{
    select(messageId, anchor, messageId, focus);
}

void TranscriptSelection::select(
    const QString& anchorId, const Point& anchor, const QString& focusId, const Point& focus)
{
    if (anchorId != _anchorId)
        _rowText.clear();
    _anchorId = anchorId;
    _anchor = anchor;
    _focusId = focusId;
    _focus = focus;
    apply();
}

void TranscriptSelection::selectAll(const QString& messageId)
{
    MessageRow* row = _view->rowFor(messageId);
    if (!row)
        return;
    const QList<ReplyTextPart> parts = row->textParts();
    if (parts.isEmpty())
        return;
    select(messageId, Point { parts.first().key, 0 }, Point { parts.last().key, parts.last().length() });
}

void TranscriptSelection::clear()
{
    if (_anchorId.isEmpty() && _shownRows.isEmpty())
        return;
    for (const QPointer<MessageRow>& row : std::as_const(_shownRows)) {
        if (row)
            showIn(row, false);
    }
    _shownRows.clear();
    _anchorId.clear();
    _focusId.clear();
    _anchor = {};
    _focus = {};
    _rowText.clear();
    Q_EMIT changed();
}

void TranscriptSelection::copy() const
{
    const QString text = selectedText();
    if (text.isEmpty())
        return;
    if (_copyText)
        _copyText(text);
    else
        QGuiApplication::clipboard()->setText(text);
}

void TranscriptSelection::rowChanged(MessageRow* row)
{
    const std::optional<Span> s = row ? span() : std::nullopt;
    if (!s)
        return;
    const int index = _view->rowIndexOf(row->messageId());
    if (index >= s->first && index <= s->last)
        apply();
}

void TranscriptSelection::apply()
{
    const std::optional<Span> s = span();
    QList<QPointer<MessageRow>> shown;
    if (s) {
        for (int i = s->first; i <= s->last; ++i) {
            const QString id = _view->rowIdAt(i);
            MessageRow* row = _view->rowFor(id);
            if (!row)
                continue;
            const QList<ReplyTextPart> parts = row->textParts();
            const auto ranges = rangesIn(row, parts, *s);
            if (!ranges) {
                // What an end stood on is gone from its row.
                if (id == _anchorId || id == _focusId) {
                    clear();
                    return;
                }
                continue;
            }
            QStringList pieces;
            bool painted = false;
            for (int p = 0; p < parts.size(); ++p) {
                const auto [from, to] = ranges->at(p);
                parts[p].showSelection(from, to);
                if (to > from) {
                    pieces.append(parts[p].textBetween(from, to));
                    painted = painted || parts[p].kind == ReplyTextPart::Kind::painted;
                }
            }
            _rowText.insert(id, pieces.join(QLatin1Char('\n')));
            SelectionOverlay* overlay = overlayOf(row);
            if (painted && !overlay)
                overlay = new SelectionOverlay(row, this);
            if (overlay) {
                overlay->setVisible(painted);
                overlay->raise();
                overlay->update();
            }
            shown.append(row);
        }
    }
    for (const QPointer<MessageRow>& row : std::as_const(_shownRows)) {
        if (row && !shown.contains(row))
            showIn(row, false);
    }
    _shownRows = shown;
    Q_EMIT changed();
}

void TranscriptSelection::showIn(MessageRow* row, bool selected)
{
    if (!selected) {
        for (const ReplyTextPart& part : row->textParts())
            part.showSelection(0, 0);
        if (SelectionOverlay* overlay = overlayOf(row))
            overlay->hide();
    }
}

void TranscriptSelection::paintOver(MessageRow* row, QPainter& painter) const
{
    const std::optional<Span> s = span();
    if (!hasSelection() || !s)
        return;
    const QList<ReplyTextPart> parts = row->textParts();
    const auto ranges = rangesIn(row, parts, *s);
    if (!ranges)
        return;
    const QColor fill = AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.28);
    for (int i = 0; i < parts.size(); ++i) {
        const ReplyTextPart& part = parts[i];
        const auto [from, to] = ranges->at(i);
        if (part.kind != ReplyTextPart::Kind::painted || to <= from || !part.widget)
            continue;
        // A text inside a scrolling box shows only its visible share.
        const QRectF visible = QRectF(part.widget->visibleRegion().boundingRect());
        const QPoint offset = part.widget->mapTo(row, QPoint(0, 0));
        for (const QRectF& rect : part.rangeRects(from, to))
            painter.fillRect(rect.intersected(visible).translated(offset), fill);
    }
}

MessageRow* TranscriptSelection::rowUnder(const QPoint& global) const
{
    const int y = _view->viewport()->mapFromGlobal(global).y();
    MessageRow* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (MessageRow* row : _view->liveRows()) {
        if (!row->isVisible() || row->textParts().isEmpty())
            continue;
        const QRect r = row->geometry();
        const int d = y < r.top() ? r.top() - y : y > r.bottom() ? y - r.bottom() : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = row;
        }
    }
    return best;
}

// --- Input ---------------------------------------------------------------------

MessageRow* TranscriptSelection::rowOf(QObject* object) const
{
    QWidget* viewport = _view->viewport();
    for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget()) {
        if (w->parentWidget() == viewport)
            return qobject_cast<MessageRow*>(w);
        if (w == _view)
            return nullptr;
    }
    return nullptr;
}

bool TranscriptSelection::takesDrags(QObject* object) const
{
    for (auto* w = qobject_cast<QWidget*>(object); w && w != _view; w = w->parentWidget()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QAbstractSlider*>(w) || qobject_cast<UserMessageEditor*>(w))
            return false;
    }
    return true;
}

TranscriptSelection::Point TranscriptSelection::pointAt(MessageRow* row, const QPoint& global) const
{
    const QList<ReplyTextPart> parts = row->textParts();
    if (parts.isEmpty())
        return {};
    const QPointF at = row->mapFromGlobal(QPointF(global));
    if (at.y() < 0)
        return Point { parts.first().key, 0 };
    if (at.y() >= row->height())
        return Point { parts.last().key, parts.last().length() };
    int best = 0;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    QRectF bestRect;
    for (int i = 0; i < parts.size(); ++i) {
        const QRectF r = boundsInRow(parts[i], row);
        if (r.isNull())
            continue;
        const qreal dx = at.x() < r.left() ? r.left() - at.x() : at.x() > r.right() ? at.x() - r.right() : 0;
        const qreal dy = at.y() < r.top() ? r.top() - at.y() : at.y() > r.bottom() ? at.y() - r.bottom() : 0;
        // Vertical distance decides: a point beside a line belongs to it.
        const qreal d = dy * 1000 + dx;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            bestRect = r;
        }
    }
    const ReplyTextPart& part = parts[best];
    if (at.y() < bestRect.top())
        return Point { part.key, 0 };
    if (at.y() > bestRect.bottom())
        return Point { part.key, part.length() };
    return Point { part.key, part.positionAt(part.widget->mapFromGlobal(QPointF(global))) };
}

int TranscriptSelection::partUnder(
    MessageRow* row, const QList<ReplyTextPart>& parts, const QPoint& global) const
{
    const QPointF at = row->mapFromGlobal(QPointF(global));
    for (int i = 0; i < parts.size(); ++i) {
        if (boundsInRow(parts[i], row).adjusted(-2, -2, 2, 2).contains(at))
            return i;
    }
    return -1;
}

bool TranscriptSelection::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    // Mouse events reach the window before its widgets.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return onPress(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return onMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return onRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return onDoubleClick(watched, static_cast<QMouseEvent*>(event));
    case QEvent::ContextMenu:
        return onContextMenu(watched, static_cast<QContextMenuEvent*>(event));
    default:
        return onKey(watched, event);
    }
}

bool TranscriptSelection::onPress(QObject* watched, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A menu opened over the selection (its own or a part's) acts on it.
    if (widget->window()->windowType() == Qt::Popup)
        return false;
    MessageRow* row = rowOf(watched);
    if (!row) {
        // The transcript's own scroll bar keeps the selection; a press anywhere else drops it.
        if (widget != _view->viewport() && _view->isAncestorOf(widget))
            return false;
        clear();
        return false;
    }
    if (!takesDrags(watched)) {
        clear();
        return false;
    }
    const QPoint global = event->globalPosition().toPoint();
    _lastRowId = row->messageId();
    if (!_view->hasFocus() && !_view->isAncestorOf(QApplication::focusWidget()))
        _view->setFocus(Qt::MouseFocusReason);
    // A third click on the spot of a double click: the paragraph.
    if (_sinceDoubleClick.isValid() && _sinceDoubleClick.elapsed() <= QApplication::doubleClickInterval()
        && (global - _doubleClickGlobal).manhattanLength() < QApplication::startDragDistance()) {
        _sinceDoubleClick.invalidate();
        const QList<ReplyTextPart> parts = row->textParts();
        const int i = partUnder(row, parts, global);
        if (i >= 0) {
            const ReplyTextPart& part = parts[i];
            const auto [from, to]
                = part.paragraphAt(part.positionAt(part.widget->mapFromGlobal(event->globalPosition())));
            select(row->messageId(), Point { part.key, from }, Point { part.key, to });
            _pressing = false;
            _eatRelease = true;
            return true;
        }
    }
    const Point at = pointAt(row, global);
    if ((event->modifiers() & Qt::ShiftModifier) && hasSelection()) {
        select(_anchorId, _anchor, row->messageId(), at);
        _eatRelease = true;
        return true;
    }
    clear();
    _pressing = true;
    _dragging = false;
    _pressId = row->messageId();
    _pressPoint = at;
    _pressGlobal = global;
    return false;
}

bool TranscriptSelection::onMove(QMouseEvent* event)
{
    // The button stays down after a press this selection took (a third
    // click, a shift click, a double click): nothing under it starts a drag.
    if (_eatRelease)
        return (event->buttons() & Qt::LeftButton) != 0;
    if (!_pressing)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        _pressing = false;
        _dragging = false;
        _scrollTimer->stop();
        return false;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!_dragging && (global - _pressGlobal).manhattanLength() < QApplication::startDragDistance())
        return false;
    MessageRow* row = _view->rowFor(_pressId);
    if (!row)
        return false;
    _dragging = true;
    _dragGlobal = global;
    extendTo(global);
    const int y = _view->viewport()->mapFromGlobal(global).y();
    if (y < 0 || y >= _view->viewport()->height())
        _scrollTimer->start();
    else
        _scrollTimer->stop();
    return true;
}

void TranscriptSelection::autoScroll()
{
    MessageRow* row = _dragging ? _view->rowFor(_pressId) : nullptr;
    const int y = _view->viewport()->mapFromGlobal(_dragGlobal).y();
    const int height = _view->viewport()->height();
    if (!row || (y >= 0 && y < height)) {
        _scrollTimer->stop();
        return;
    }
    // Faster the further out the pointer is.
    const int beyond = y < 0 ? -y : y - height + 1;
    const int step = std::min(autoScrollMaxStep, 4 + beyond / 2);
    _view->scrollToOffset(_view->scrollOffset() + (y < 0 ? -step : step));
    _view->flushLayout();
    extendTo(_dragGlobal);
}

void TranscriptSelection::extendTo(const QPoint& global)
{
    // The focus goes to the row under the pointer, or the nearest one.
    MessageRow* target = rowUnder(global);
    if (!target)
        target = _view->rowFor(_pressId);
    if (!target)
        return;
    select(_pressId, _pressPoint, target->messageId(), pointAt(target, global));
}

bool TranscriptSelection::onRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    if (_eatRelease) {
        _eatRelease = false;
        return true;
    }
    if (!_pressing)
        return false;
    _pressing = false;
    _scrollTimer->stop();
    if (!_dragging)
        return false;
    _dragging = false;
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    return true;
}

bool TranscriptSelection::onDoubleClick(QObject* watched, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    MessageRow* row = rowOf(watched);
    if (!row || !takesDrags(watched))
        return false;
    const QPoint global = event->globalPosition().toPoint();
    const QList<ReplyTextPart> parts = row->textParts();
    const int i = partUnder(row, parts, global);
    if (i < 0)
        return false;
    const ReplyTextPart& part = parts[i];
    const auto [from, to] = part.wordAt(part.positionAt(part.widget->mapFromGlobal(event->globalPosition())));
    if (to <= from)
        return false;
    _pressing = false;
    _dragging = false;
    _eatRelease = true;
    select(row->messageId(), Point { part.key, from }, Point { part.key, to });
    _sinceDoubleClick.start();
    _doubleClickGlobal = global;
    return true;
}

QString TranscriptSelection::focusedRowId(QObject* watched) const
{
    if (!_anchorId.isEmpty())
        return _anchorId;
    if (MessageRow* row = rowOf(watched))
        return row->messageId();
    return _lastRowId;
}

bool TranscriptSelection::onKey(QObject* watched, QEvent* event)
{
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != _view && !_view->isAncestorOf(widget))
        return false;
    if (!takesDrags(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool copying = key->matches(QKeySequence::Copy);
    const bool selectingAll = key->matches(QKeySequence::SelectAll);
    if (!copying && !selectingAll)
        return false;
    if (copying && !hasSelection())
        return false;
    const QString rowId = selectingAll ? focusedRowId(watched) : QString();
    if (selectingAll && rowId.isEmpty())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (copying)
        copy();
    else
        selectAll(rowId);
    return true;
}

bool TranscriptSelection::onContextMenu(QObject* watched, QContextMenuEvent* event)
{
    MessageRow* row = rowOf(watched);
    const std::optional<Span> s = span();
    const int index = row ? _view->rowIndexOf(row->messageId()) : -1;
    if (!row || !hasSelection() || !s || index < s->first || index > s->last || !takesDrags(watched))
        return false;
    auto* menu = new QMenu(_view);
    menu->setObjectName(QStringLiteral("selectionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Copy"), this, [this] { copy(); });
    menu->addSeparator();
    const QString id = row->messageId();
    menu->addAction(QStringLiteral("Select all"), this, [this, id] { selectAll(id); });
    menu->popup(event->globalPos());
    return true;
}
