#include "features/chat/transcript_view.h"

#include "base/async.h"
#include "data/chat_payloads/pending_action_api_error.h"
#include "features/chat/conversation_data_source.h"
#include "features/chat/transcript_order.h"
#include "features/chat/transcript_selection.h"
#include "ui/approvals/dm_reply_card.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/kit/screen_refresh.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>

namespace {

using transcript_order::cellKeyPrefix;
using transcript_order::olderRowKey;
using transcript_order::pollingRowKey;

// What of a cell its drawing depends on; a cell is drawn again only when this changes.
QString cellSignature(const HitlInterruptCell& cell)
{
    QString draft;
    try {
        draft = cell.snapshot.draftText().value_or(QString());
    } catch (const std::exception&) { }
    return cell.snapshot.status + QLatin1Char('|') + QString::number(int(cell.snapshot.sending))
        + QString::number(int(cell.dimmed)) + QLatin1Char('|') + draft;
}

// Every cell's id, time and drawn state, to tell when the cells changed.
QString cellsState(const ConversationDataSource& source)
{
    QString out;
    for (qsizetype j = 0, n = source.cellCount(); j < n; ++j) {
        const HitlInterruptCell cell = source.cellAt(j);
        out += cell.id + QLatin1Char('|') + cell.createdAt.toString(Qt::ISODateWithMs) + QLatin1Char('|')
            + cellSignature(cell) + QLatin1Char('\n');
    }
    return out;
}

QCoro::Task<> decideCell(
    QPointer<ConversationDataSource> source, QPointer<QWidget> row, QString id, HitlAction action)
{
    if (!source)
        co_return;
    // The toast names what the server said and what to do next; it never
    // shows an exception's own text.
    QString title;
    QString message;
    try {
        co_await source->handleHitlAction(id, action);
        co_return;
    } catch (const PendingActionApiError& e) {
        title = e.message();
        message = transcript_view::draftDecisionHint(e.outcome());
    } catch (...) {
        title = action == HitlAction::approve ? QStringLiteral("Could not approve the draft")
                                              : QStringLiteral("Could not decline the draft");
        message = transcript_view::draftDecisionHint(std::nullopt);
    }
    if (title.trimmed().isEmpty())
        title = action == HitlAction::approve ? QStringLiteral("Could not approve the draft")
                                              : QStringLiteral("Could not decline the draft");
    // No toast for a row that has left the screen.
    if (row)
        FeaturePresenter::kitOver(row).error(title, message);
}

// A thread's drafted reply among the messages: the context's cell, or the
// built-in one. Remade only when the draft's state or text changes.
class TranscriptCellRow : public QWidget {
public:
    TranscriptCellRow(std::shared_ptr<const MessageRowContext> context, QWidget* parent)
        : QWidget(parent)
        , _context(std::move(context))
    {
        auto* box = new QVBoxLayout(this);
        Zoom::setMargins(this, box, 0, 6, 0, 10);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setCell(const HitlInterruptCell& cell, std::function<void(HitlAction)> act)
    {
        const QString signature = cell.id + QLatin1Char('|') + cellSignature(cell);
        if (_inner && signature == _signature)
            return;
        _signature = signature;
        delete _inner;
        _inner = _context && _context->threadCell ? _context->threadCell(cell, act, this) : nullptr;
        if (!_inner) {
            _inner = new DmReplyHitlCard(
                cell.snapshot, [act] { act(HitlAction::approve); }, [act] { act(HitlAction::reject); },
                cell.dimmed, this);
        }
        layout()->addWidget(_inner);
        _inner->show();
    }
    QWidget* inner() const { return _inner; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

private:
    std::shared_ptr<const MessageRowContext> _context;
    QPointer<QWidget> _inner;
    QString _signature;
};
constexpr int overscan = 400;
constexpr int scrollToBottomMs = 300;
constexpr int nearTopDistance = 100;
constexpr TextSpec pollingSpec { 14, 300, 0.2, 1.4 };

} // namespace

QString transcript_view::draftDecisionHint(const std::optional<QString>& outcome)
{
    if (outcome == QLatin1String(PendingActionApiError::requiresTemplatePicker))
        return QStringLiteral("Send a WhatsApp template to reopen the conversation.");
    if (outcome == QLatin1String(PendingActionApiError::windowClosed))
        return QStringLiteral("The 24-hour reply window has closed on this thread.");
    if (outcome == QLatin1String(PendingActionApiError::paNotPending))
        return QStringLiteral("This draft was already handled \u2014 refresh to see the latest.");
    return QStringLiteral("Please try again in a moment.");
}

// The older-page row (a spinner while a page loads, a small gap otherwise)
// and the polling line ("Waiting for results..." beside a spinner).
class TranscriptStatusRow : public KitWidget {
public:
    TranscriptStatusRow(bool polling, QWidget* parent)
        : KitWidget(parent)
        , _polling(polling)
    {
        _spinner = new CircularLoader(this, CircularLoaderStyle { polling ? 16.0 : 20.0, 2 });
        _spinner->hide();
    }
    void setState(bool spinning, const QString& text)
    {
        _text = text;
        _spinner->setVisible(spinning);
        _spinner->setColour(_polling ? AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.6)
                                     : AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.5));
        place();
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override
    {
        if (_polling)
            return px(16 + 16);
        return _spinner->isVisibleTo(this) ? px(20 + 24) : px(8);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        if (!_polling)
            return;
        QPainter painter(this);
        const qreal x = _spinner->geometry().right() + pxf(8);
        const qreal line = KitPaint::lineHeight(this, pollingSpec);
        KitPaint::drawText(painter, this, pollingSpec, _text, QPointF(x, (height() - line) / 2), width() - x,
            AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.5), 1);
    }

private:
    void place()
    {
        const QSize s = _spinner->sizeHint();
        if (_polling) {
            const int textW = int(KitPaint::textWidth(this, pollingSpec, _text));
            const int total = s.width() + px(8) + textW;
            _spinner->setGeometry((width() - total) / 2, (height() - s.height()) / 2, s.width(), s.height());
        } else {
            _spinner->setGeometry(
                (width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
        }
    }

    bool _polling;
    CircularLoader* _spinner;
    QString _text;
};

TranscriptView::TranscriptView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , _selection(new TranscriptSelection(this))
    , _pace(new QTimer(this))
    , _scrollAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("transcript"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // The viewport fills all of itself (paintEvent): what lies under it is
    // not painted again when a row changes.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar repaints where its thumb moved, not its whole track, each
    // time a streamed reply grows the transcript by a line.
    setVerticalScrollBar(new ThumbScrollBar(Qt::Vertical, this));
    // The scroll bar's strip fills itself too (eventFilter): the bar's
    // repaint at every scroll step stops there instead of painting each
    // widget under it again.
    if (QWidget* strip = verticalScrollBar()->parentWidget(); strip && strip != this) {
        _scrollBarStrip = strip;
        strip->setAttribute(Qt::WA_OpaquePaintEvent);
        strip->installEventFilter(this);
    }
    _pace->setSingleShot(true);
    _pace->setTimerType(Qt::PreciseTimer);
    connect(_pace, &QTimer::timeout, this, &TranscriptView::layoutPass);
    _scrollAnimation->setDuration(scrollToBottomMs);
    _scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    _scrollAnimation->setStartValue(0.0);
    _scrollAnimation->setEndValue(1.0);
    connect(_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int from = _scrollAnimation->property("from").toInt();
        const int to = maxScrollOffset();
        setScrollValue(from + int(std::lround((to - from) * value.toDouble())));
        _stick = true;
        layoutPass();
    });
    verticalScrollBar()->setSingleStep(40);
}

TranscriptView::~TranscriptView()
{
    // Its event filter goes before the rows and the viewport it looks at.
    delete _selection;
    _selection = nullptr;
}

void TranscriptView::setSource(
    ConversationDataSource* source, std::shared_ptr<const MessageRowContext> context)
{
    if (_source)
        disconnect(_source, nullptr, this, nullptr);
    _selection->clear();
    for (QWidget* w : std::as_const(_live))
        delete w;
    for (QWidget* w : std::as_const(_kept))
        delete w;
    _live.clear();
    _kept.clear();
    _keptOrder.clear();
    _heightByKey.clear();
    _estimateByKey.clear();
    _source = source;
    _context = std::move(context);
    _selection->setCopyText(_context ? _context->copyText : std::function<void(const QString&)>());
    _structureDirty = true;
    _stick = true;
    if (source) {
        connect(source, &ConversationDataSource::messagesReset, this, &TranscriptView::onReset);
        connect(source, &ConversationDataSource::messagesChanged, this, &TranscriptView::onChanged);
        connect(source, &ConversationDataSource::changed, this, &TranscriptView::onStateChanged);
        onStateChanged();
    }
    scheduleLayout();
}

void TranscriptView::setMaxContentWidth(std::optional<int> width)
{
    if (_maxContentWidth == width)
        return;
    _maxContentWidth = width;
    scheduleLayout();
}

void TranscriptView::setBottomPadding(int padding)
{
    if (_bottomPadding == padding)
        return;
    _bottomPadding = padding;
    scheduleLayout();
}

// --- Notices ---------------------------------------------------------------------

void TranscriptView::onReset()
{
    _structureDirty = true;
    scheduleLayout(newestGotText());
}

bool TranscriptView::newestGotText()
{
    if (!_source || _source->messageCount() == 0)
        return false;
    const qsizetype last = _source->messageCount() - 1;
    const QString key = _source->idAt(last);
    ChatService* chat = _source->chatService();
    const bool hasText
        = chat ? !chat->messages().at(last).content.isEmpty() : !_source->messageAt(last).text.isEmpty();
    const bool got = hasText && (!_newestHadText || key != _newestKey);
    _newestHadText = hasText;
    _newestKey = key;
    return got;
}

void TranscriptView::onChanged(const QHash<QString, ChatService::MessageParts>& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A message of a run of interrupts may change the run's group.
        if (!_runKeys.isEmpty() && _runKeys.contains(it.key()))
            _structureDirty = true;
        // Only rows with a widget need their data again; the others are read when shown.
        if (_live.contains(it.key()) || _kept.contains(it.key())) {
            // A row whose text only grew since the last pass takes the longer
            // text in place; any other change gives it its message again.
            const bool clean = !_dirty.contains(it.key());
            _dirty.insert(it.key());
            if (it.value() == ChatService::MessageParts(ChatService::MessagePart::text)) {
                if (clean)
                    _textOnly.insert(it.key());
            } else {
                _textOnly.remove(it.key());
            }
        } else if (it.value().testFlag(ChatService::MessagePart::text)
            || it.value().testFlag(ChatService::MessagePart::metadata))
            _heightByKey.remove(it.key());
    }
    scheduleLayout(newestGotText());
}

void TranscriptView::onStateChanged()
{
    if (!_source)
        return;
    ChatService* chat = _source->chatService();
    const bool busy = chat && (chat->isSending() || chat->isStreaming());
    const std::optional<QString> status = _source->statusMessage();
    const bool older = _source->isLoadingOlder() || _source->hasMoreOlder();
    const std::optional<QString> polling = _source->pollingMessage();
    if (older != _olderRow || polling.has_value() != _polling.has_value())
        _structureDirty = true;
    if ((_source->cellCount() > 0 || !_cellsSeen.isEmpty()) && cellsState(*_source) != _cellsSeen)
        _structureDirty = true;
    if (polling != _polling && _live.contains(pollingRowKey))
        markDirty(pollingRowKey);
    if (_source->isLoadingOlder() && _live.contains(olderRowKey))
        markDirty(olderRowKey);
    if (busy != _busy) {
        for (auto it = _live.begin(); it != _live.end(); ++it)
            markDirty(it.key());
    }
    if (status != _statusMessage) {
        // The live status line belongs to the newest message only.
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if (it->kind == TranscriptRowKind::message) {
                markDirty(it->key);
                break;
            }
        }
    }
    const bool changed
        = busy != _busy || status != _statusMessage || older != _olderRow || polling != _polling;
    _busy = busy;
    _statusMessage = status;
    _olderRow = older;
    _polling = polling;
    if (changed || _structureDirty)
        scheduleLayout();
}

// --- Pacing ----------------------------------------------------------------------

void TranscriptView::scheduleLayout(bool urgent)
{
    if (urgent) {
        _pace->start(0);
        return;
    }
    if (_pace->isActive())
        return;
    // One pass a frame: at most once a refresh of the screen the window paints on.
    const qint64 interval = std::max(frameMs, screenRefreshMs(this));
    const qint64 since = _sinceLastPass.isValid() ? _sinceLastPass.elapsed() : interval;
    _pace->start(int(std::max<qint64>(0, interval - since)));
}

bool TranscriptView::hasPendingLayout() const
{
    return _pace->isActive();
}

void TranscriptView::flushLayout()
{
    if (_pace->isActive() || _structureDirty || !_dirty.isEmpty() || !_remeasure.isEmpty())
        layoutPass();
}

// --- Geometry --------------------------------------------------------------------

int TranscriptView::columnWidth() const
{
    // The padding and the column's limit are logical: they scale with the
    // zoom as the rows' text does.
    const int available = std::max(0, viewport()->width() - 2 * ZoomScope::px(this, sidePadding));
    return _maxContentWidth ? std::min(available, ZoomScope::px(this, *_maxContentWidth)) : available;
}

QRect TranscriptView::columnRect() const
{
    return QRect(columnLeft(), 0, columnWidth(), viewport()->height());
}

int TranscriptView::columnLeft() const
{
    return (viewport()->width() - columnWidth()) / 2;
}

int TranscriptView::contentHeight() const
{
    return ZoomScope::px(this, topPadding) + _layout.totalHeight() + _bottomPadding;
}

int TranscriptView::scrollOffset() const
{
    return _scrollY;
}

int TranscriptView::maxScrollOffset() const
{
    return std::max(0, contentHeight() - viewport()->height());
}

TranscriptLayout::Anchor TranscriptView::anchor() const
{
    // Status rows come and go: the anchor is a message row, if need be the
    // first one below the top of the screen.
    const int y = _scrollY - ZoomScope::px(this, topPadding);
    int row = _layout.rowAt(y);
    while (row >= 0 && row < _layout.count() && _entries[size_t(row)].kind != TranscriptRowKind::message)
        ++row;
    if (row < 0 || row >= _layout.count())
        return _layout.anchorAt(y);
    return { _layout.idAt(row), y - _layout.top(row) };
}

void TranscriptView::setScrollValue(int value)
{
    value = std::clamp(value, 0, maxScrollOffset());
    _scrollY = value;
    _settingScroll = true;
    verticalScrollBar()->setValue(value);
    _settingScroll = false;
}

void TranscriptView::syncScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    _settingScroll = true;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, maxScrollOffset());
    bar->setValue(_scrollY);
    _settingScroll = false;
}

void TranscriptView::scrollToBottom(bool animated)
{
    _stick = true;
    if (!animated || !isVisible()) {
        _scrollAnimation->stop();
        setScrollValue(maxScrollOffset());
        layoutPass();
        return;
    }
    _scrollAnimation->stop();
    _scrollAnimation->setProperty("from", _scrollY);
    _scrollAnimation->start();
}

void TranscriptView::scrollToOffset(int offset)
{
    _scrollAnimation->stop();
    setScrollValue(offset);
    _stick = distanceFromBottom() <= stickThreshold;
    _anchor = anchor();
    layoutPass();
}

void TranscriptView::scrollContentsBy(int, int)
{
    if (_settingScroll)
        return;
    // The reader moved the list.
    _scrollAnimation->stop();
    _scrollY = verticalScrollBar()->value();
    _stick = distanceFromBottom() <= stickThreshold;
    _anchor = anchor();
    layoutPass();
}

bool TranscriptView::event(QEvent* event)
{
    // A new zoom changes the rows' heights even where the column's width
    // stays: every row is measured again.
    if (event->type() == ZoomScope::changeEventType()) {
        _measureWidth = -1;
        scheduleLayout(true);
    }
    return QAbstractScrollArea::event(event);
}

void TranscriptView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutPass();
}

void TranscriptView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), AppTheme::bg(this));
    // Around the view's edges, beside and between the rows.
    if (_keyboardFocus && hasFocus())
        KitPaint::focusRing(painter, this, QRectF(viewport()->rect()), ZoomScope::factorAt(this) * 6);
}

bool TranscriptView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _scrollBarStrip && event->type() == QEvent::Paint) {
        QPainter painter(_scrollBarStrip);
        painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), AppTheme::bg(this));
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TranscriptView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    showFocusRing(KitFocus::fromKeyboard(event->reason()));
}

void TranscriptView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    showFocusRing(false);
}

void TranscriptView::mousePressEvent(QMouseEvent* event)
{
    showFocusRing(false);
    QAbstractScrollArea::mousePressEvent(event);
}

void TranscriptView::showFocusRing(bool shown)
{
    if (shown == _keyboardFocus)
        return;
    _keyboardFocus = shown;
    // The ring shows through the rows' margins; rows that paint their own
    // background would cover it where they pass under the view's edges.
    for (const QHash<QString, QWidget*>* rows : { &_live, &_kept }) {
        for (QWidget* w : *rows) {
            if (auto* row = qobject_cast<MessageRow*>(w))
                row->setOpaqueBackground(!shown);
        }
    }
    viewport()->update();
}

// --- Rows ------------------------------------------------------------------------

QStringList TranscriptView::rowIds() const
{
    QStringList ids;
    for (const Entry& entry : _entries) {
        if (entry.kind == TranscriptRowKind::message)
            ids << entry.key;
    }
    return ids;
}

MessageRow* TranscriptView::rowFor(const QString& id) const
{
    QWidget* w = _live.value(id);
    if (!w)
        w = _kept.value(id);
    return qobject_cast<MessageRow*>(w);
}

QList<MessageRow*> TranscriptView::liveRows() const
{
    QList<MessageRow*> rows;
    for (QWidget* w : _live) {
        if (auto* row = qobject_cast<MessageRow*>(w))
            rows << row;
    }
    return rows;
}

QWidget* TranscriptView::cellWidgetFor(const QString& cellId) const
{
    QWidget* w = _live.value(cellKeyPrefix + cellId);
    if (!w)
        w = _kept.value(cellKeyPrefix + cellId);
    auto* row = dynamic_cast<TranscriptCellRow*>(w);
    return row ? row->inner() : nullptr;
}

QStringList TranscriptView::visibleRowIds() const
{
    QStringList ids;
    const int top = _scrollY - ZoomScope::px(this, topPadding);
    const int bottom = top + viewport()->height();
    for (int i = 0; i < _layout.count(); ++i) {
        if (_layout.heightAt(i) > 0 && _layout.bottom(i) > top && _layout.top(i) < bottom
            && _entries[size_t(i)].kind == TranscriptRowKind::message)
            ids << _layout.idAt(i);
    }
    return ids;
}

std::optional<int> TranscriptView::rowViewportTop(const QString& id) const
{
    QWidget* w = _live.value(id);
    if (!w || !w->isVisible())
        return std::nullopt;
    return w->y();
}

void TranscriptView::rebuildEntries()
{
    _structureDirty = false;
    if (!_source) {
        _entries.clear();
        _layout.reset({}, {});
        return;
    }
    transcript_order::Order order
        = transcript_order::orderRows(transcript_order::readFacts(*_source, _olderRow, _polling.has_value()));
    findApprovalRuns(order.hidden);
    std::vector<Entry> entries = std::move(order.rows);
    _cellsSeen = cellsState(*_source);

    const int width = columnWidth();
    std::vector<QString> keys;
    std::vector<int> heights;
    keys.reserve(entries.size());
    heights.reserve(entries.size());
    std::vector<bool> measured;
    measured.reserve(entries.size());
    for (const Entry& entry : entries) {
        keys.push_back(entry.key);
        auto known = _heightByKey.constFind(entry.key);
        if (known != _heightByKey.constEnd()) {
            heights.push_back(*known);
            measured.push_back(true);
            continue;
        }
        measured.push_back(false);
        if (entry.kind != TranscriptRowKind::message) {
            heights.push_back(entry.kind == TranscriptRowKind::olderPage ? 8
                    : entry.kind == TranscriptRowKind::cell              ? 140
                                                                         : 32);
            continue;
        }
        auto estimate = _estimateByKey.constFind(entry.key);
        if (estimate == _estimateByKey.constEnd())
            estimate = _estimateByKey.insert(
                entry.key, MessageRow::estimateHeight(_source->messageAt(entry.index), width));
        heights.push_back(*estimate);
    }
    _entries = std::move(entries);
    _layout.reset(keys, heights);
    for (size_t i = 0; i < measured.size(); ++i) {
        if (measured[i])
            _layout.setHeight(int(i), heights[i], true);
    }
    keepRenamedRows();
    // Rows that left the list.
    const QStringList liveKeys = _live.keys();
    for (const QString& key : liveKeys) {
        if (_layout.indexOf(key) < 0) {
            QWidget* w = _live.take(key);
            w->hide();
            w->deleteLater();
        } else {
            markDirty(key); // its index or message may have changed
        }
    }
    const QStringList keptKeys = _kept.keys();
    for (const QString& key : keptKeys) {
        if (_layout.indexOf(key) < 0) {
            _kept.take(key)->deleteLater();
            _keptOrder.removeAll(key);
        } else {
            markDirty(key);
        }
    }
}

// A message that only took its lasting id (a sent one, once the server
// confirms it) keeps its row and height: the same widget is bound again
// under the new id, where a new one would be made and painted whole.
void TranscriptView::keepRenamedRows()
{
    QStringList gone;
    for (auto it = _live.cbegin(); it != _live.cend(); ++it) {
        if (_layout.indexOf(it.key()) < 0)
            gone << it.key();
    }
    for (const QString& key : gone) {
        auto* row = qobject_cast<MessageRow*>(_live.value(key));
        if (!row || !row->row().message || row->isEditing())
            continue;
        const ConversationMessage& old = row->row();
        const qsizetype index = row->state().index;
        for (int i = int(_entries.size()) - 1; i >= 0; --i) {
            const Entry& entry = _entries[size_t(i)];
            if (entry.kind != TranscriptRowKind::message || entry.index != index)
                continue;
            if (_live.contains(entry.key) || _kept.contains(entry.key))
                break;
            const ConversationMessage now = _source->messageAt(entry.index);
            if (!now.message || now.createdAt != old.createdAt || now.text != old.text
                || now.message->direction != old.message->direction)
                break;
            _live.remove(key);
            _live.insert(entry.key, row);
            _dirty.remove(key);
            _textOnly.remove(key);
            _remeasure.remove(key);
            _estimateByKey.remove(key);
            if (const auto height = _heightByKey.constFind(key); height != _heightByKey.constEnd()) {
                _heightByKey.insert(entry.key, *height);
                _layout.setHeight(i, *height, true);
                _heightByKey.remove(key);
            }
            // A view anchored on the row stays on it under its new name.
            if (_anchor.id == key)
                _anchor.id = entry.key;
            markDirty(entry.key);
            break;
        }
    }
}

void TranscriptView::findApprovalRuns(const QSet<qsizetype>& hidden)
{
    _groupAt.clear();
    _grouped.clear();
    _runKeys.clear();
    ChatService* chat = _source ? _source->chatService() : nullptr;
    if (!chat)
        return;
    // Consecutive interrupt messages in the engine's list; a run of two or
    // more with one still waiting is drawn as one group.
    const QList<Message>& list = chat->messages();
    for (qsizetype i = 0; i < list.size();) {
        if (!list.at(i).isInterrupt()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < list.size() && list.at(end).isInterrupt())
            ++end;
        std::vector<qsizetype> members;
        bool waiting = false;
        for (qsizetype k = i; k < end; ++k) {
            if (hidden.contains(k))
                continue;
            members.push_back(k);
            waiting = waiting || list.at(k).isPendingInterrupt();
        }
        if (end - i >= 2) {
            for (qsizetype k = i; k < end; ++k)
                _runKeys.insert(list.at(k).id);
        }
        if (members.size() >= 2 && waiting) {
            auto group = std::make_shared<QList<Message>>();
            for (qsizetype k : members)
                group->append(list.at(k));
            _groupAt.insert(members.front(), std::move(group));
            for (size_t m = 1; m < members.size(); ++m)
                _grouped.insert(members[m]);
        }
        i = end;
    }
}

MessageRowState TranscriptView::stateFor(const Entry& entry) const
{
    MessageRowState state;
    state.group = _groupAt.value(entry.index);
    state.grouped = _grouped.contains(entry.index);
    state.index = int(entry.index);
    state.total = _source ? int(_source->messageCount()) : 0;
    state.chatBusy = _busy;
    if (_source && _source->chatService() && entry.index == state.total - 1)
        state.statusMessage = _statusMessage;
    return state;
}

void TranscriptView::bindRow(QWidget* widget, const Entry& entry)
{
    if (entry.kind == TranscriptRowKind::olderPage) {
        static_cast<TranscriptStatusRow*>(widget)->setState(_source && _source->isLoadingOlder(), {});
        return;
    }
    if (entry.kind == TranscriptRowKind::polling) {
        static_cast<TranscriptStatusRow*>(widget)->setState(true, _polling.value_or(QString()));
        return;
    }
    if (entry.kind == TranscriptRowKind::cell) {
        const HitlInterruptCell cell = _source->cellAt(entry.index);
        QPointer<ConversationDataSource> source = _source;
        QPointer<QWidget> row = widget;
        const QString id = cell.id;
        static_cast<TranscriptCellRow*>(widget)->setCell(cell, [source, row, id](HitlAction action) {
            if (source)
                runDetached(decideCell(source, row, id, action));
        });
        return;
    }
    auto* row = static_cast<MessageRow*>(widget);
    ++_binds;
    // A row given its message again may place its parts anew before the pass scrolls.
    _movedBeforeScroll = true;
    ConversationMessage message = _source->messageAt(entry.index);
    row->setMessage(message, stateFor(entry));
    if (_selection)
        _selection->rowChanged(row);
}

void TranscriptView::markDirty(const QString& key)
{
    _dirty.insert(key);
    _textOnly.remove(key);
}

bool TranscriptView::growRow(QWidget* widget, const Entry& entry)
{
    if (entry.kind != TranscriptRowKind::message)
        return false;
    auto* row = static_cast<MessageRow*>(widget);
    if (!row->growText(_source->messageAt(entry.index), stateFor(entry)))
        return false;
    ++_grown;
    if (_selection)
        _selection->rowChanged(row);
    return true;
}

QWidget* TranscriptView::ensureWidget(int index)
{
    const Entry& entry = _entries[size_t(index)];
    if (QWidget* w = _live.value(entry.key)) {
        if (_dirty.remove(entry.key)) {
            if (!(_textOnly.remove(entry.key) && growRow(w, entry)))
                bindRow(w, entry);
            _remeasure.insert(entry.key);
        }
        return w;
    }
    QWidget* w = _kept.take(entry.key);
    if (w) {
        _keptOrder.removeAll(entry.key);
        _textOnly.remove(entry.key);
        if (_dirty.remove(entry.key) || !_layout.isMeasured(index)) {
            bindRow(w, entry);
            _remeasure.insert(entry.key);
        }
    } else {
        if (entry.kind == TranscriptRowKind::cell) {
            w = new TranscriptCellRow(_context, viewport());
        } else if (entry.kind != TranscriptRowKind::message) {
            w = new TranscriptStatusRow(entry.kind == TranscriptRowKind::polling, viewport());
        } else {
            auto* row = new MessageRow(_context, viewport());
            row->setOpaqueBackground(!_keyboardFocus);
            connect(row, &MessageRow::geometryDirty, this, [this, row] {
                const QString key = _live.key(row);
                if (!key.isEmpty()) {
                    _remeasure.insert(key);
                    scheduleLayout();
                }
                if (_selection)
                    _selection->rowChanged(row);
            });
            connect(row, &MessageRow::editFailed, this, &TranscriptView::editFailed);
            w = row;
        }
        ++_createdRows;
        _dirty.remove(entry.key);
        _textOnly.remove(entry.key);
        bindRow(w, entry);
        _remeasure.insert(entry.key);
    }
    _live.insert(entry.key, w);
    return w;
}

void TranscriptView::releaseWidget(const QString& key)
{
    QWidget* w = _live.take(key);
    if (!w)
        return;
    w->hide();
    _kept.insert(key, w);
    _keptOrder.append(key);
    while (_keptOrder.size() > keptRows) {
        // Rows with an edit in progress are kept with their text.
        qsizetype victim = -1;
        for (qsizetype i = 0; i < _keptOrder.size(); ++i) {
            auto* row = qobject_cast<MessageRow*>(_kept.value(_keptOrder.at(i)));
            if (!row || !row->isEditing()) {
                victim = i;
                break;
            }
        }
        if (victim < 0)
            break;
        const QString gone = _keptOrder.takeAt(victim);
        if (QWidget* old = _kept.take(gone))
            old->deleteLater();
    }
}

void TranscriptView::layoutPass()
{
    if (_inPass)
        return;
    _inPass = true;
    _pace->stop();
    _sinceLastPass.start();
    ++_passes;
    _lastMeasured = 0;
    _movedBeforeScroll = false;

    // What the reader looks at, before anything moves.
    if (!_stick && !_anchor.isValid())
        _anchor = anchor();
    const TranscriptLayout::Anchor anchorBefore = _stick ? TranscriptLayout::Anchor {} : _anchor;

    const int width = columnWidth();
    if (width != _measureWidth) {
        _movedBeforeScroll = true;
        _measureWidth = width;
        _heightByKey.clear();
        _estimateByKey.clear();
        _structureDirty = true;
        for (auto it = _live.begin(); it != _live.end(); ++it)
            _remeasure.insert(it.key());
        for (auto it = _kept.begin(); it != _kept.end(); ++it)
            markDirty(it.key());
    }
    if (_structureDirty) {
        _movedBeforeScroll = true;
        rebuildEntries();
    }

    auto restore = [&] {
        if (_stick)
            setScrollValue(maxScrollOffset());
        else
            setScrollValue(_layout.positionOf(anchorBefore, _scrollY - ZoomScope::px(this, topPadding))
                + ZoomScope::px(this, topPadding));
    };
    restore();

    std::vector<int> range;
    for (int iteration = 0; iteration < 4; ++iteration) {
        const int top = _scrollY - ZoomScope::px(this, topPadding) - overscan;
        const int bottom = _scrollY - ZoomScope::px(this, topPadding) + viewport()->height() + overscan;
        const int first = std::max(0, _layout.rowAt(top));
        int last = first;
        range.clear();
        bool changed = false;
        for (int i = first; i >= 0 && i < _layout.count(); ++i) {
            if (_layout.top(i) > bottom && i > first)
                break;
            last = i;
            range.push_back(i);
            QWidget* w = ensureWidget(i);
            const QString& key = _entries[size_t(i)].key;
            if (_remeasure.remove(key) || !_layout.isMeasured(i)) {
                const int h = w->heightForWidth(width);
                ++_lastMeasured;
                ++_measuredTotal;
                _heightByKey.insert(key, h);
                changed = _layout.setHeight(i, h, true) || changed;
            }
        }
        Q_UNUSED(last);
        restore();
        if (!changed)
            break;
    }
    // Rows that left the screen.
    QSet<QString> inRange;
    for (int i : range)
        inRange.insert(_entries[size_t(i)].key);
    const QStringList liveKeys = _live.keys();
    for (const QString& key : liveKeys) {
        if (!inRange.contains(key))
            releaseWidget(key);
    }
    _remeasure.clear();
    syncScrollBar();
    positionWidgets();
    if (!_stick)
        _anchor = anchor();
    _inPass = false;

    Q_EMIT scrolled(_scrollY, maxScrollOffset());
    const bool closeToTop = _scrollY < nearTopDistance && maxScrollOffset() > 0;
    if (closeToTop && !_nearTopSent)
        Q_EMIT nearTop();
    _nearTopSent = closeToTop;
}

void TranscriptView::positionWidgets()
{
    const int left = columnLeft();
    const int width = columnWidth();
    // A new scroll offset moves every row by the same distance: the viewport
    // moves what it shows already (and its rows with it) and paints only the
    // strip it uncovers. The focus ring is drawn on the viewport's own edges,
    // so with it shown the rows are placed one by one instead.
    const int shift = _placedScrollY - _scrollY;
    _placedScrollY = _scrollY;
    if (shift != 0 && !(_keyboardFocus && hasFocus()) && viewport()->isVisible()
        && std::abs(shift) < viewport()->height()) {
        // The window moves only pixels it has no change waiting for: a part
        // moved or resized in the viewport before the scroll would make it
        // paint the whole viewport again. A row that only grew places its
        // parts when it is resized, after the scroll, and what it repaints
        // moves with it: the pass paints once, that and the uncovered strip.
        // Otherwise (a row bound again, the list rebuilt, a body fading in)
        // what is pending is painted first.
        bool fading = false;
        for (QWidget* w : std::as_const(_live)) {
            if (auto* row = qobject_cast<MessageRow*>(w); row && row->isFadingIn()) {
                fading = true;
                break;
            }
        }
        if (_movedBeforeScroll || fading) {
            QEvent paintPending(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window(), &paintPending);
        }
        viewport()->scroll(0, shift);
    }
    for (auto it = _live.begin(); it != _live.end(); ++it) {
        const int index = _layout.indexOf(it.key());
        if (index < 0)
            continue;
        const QRect r(left, ZoomScope::px(this, topPadding) + _layout.top(index) - _scrollY, width,
            _layout.heightAt(index));
        QWidget* w = it.value();
        if (w->geometry() != r)
            w->setGeometry(r);
        if (!w->isVisible() && r.height() > 0)
            w->show();
        else if (r.height() == 0 && w->isVisible())
            w->hide();
    }
    // Moved, resized, shown and hidden rows repaint what they cover and
    // uncover; rows left in place are not painted again.
}
