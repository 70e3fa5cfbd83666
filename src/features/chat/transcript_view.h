#pragma once

#include "features/chat/message_row.h"
#include "features/chat/transcript_layout.h"
#include "features/chat/transcript_order.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class ConversationDataSource;
class QTimer;
class QVariantAnimation;
class TranscriptSelection;

namespace transcript_view {

// The second line of the toast of a failed approve or decline of a thread's
// drafted reply, by the server's outcome code (a closed reply window, a
// template needed, a draft already handled; anything else: try again).
QString draftDecisionHint(const std::optional<QString>& outcome);

} // namespace transcript_view

// The one transcript list: a virtualised view over a data source's messages.
//
// - Only rows on screen (and a margin around it) exist as widgets; a few rows
//   that left the screen are kept for coming back, the rest are only a
//   height. Rows not yet shown count with an estimate.
// - Notices are paced to one layout pass a frame (the first at once). A
//   messagesChanged() notice touches only the rows it names; messagesReset()
//   re-reads the list, and rows whose message did not change stay as they are.
// - The scroll position is kept as (row id, offset into it): when rows above
//   grow, shrink or arrive, what the reader looks at stays where it is. While
//   the reader is at the bottom the view sticks to it, also while a reply
//   grows; once the reader scrolls up it stays put.
class TranscriptView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int sidePadding = 16;
    static constexpr int topPadding = 16;
    static constexpr int defaultBottomPadding = 76;
    // The shortest time between two layout passes, or one refresh of the
    // screen when that is longer (17 ms at 60 Hz).
    static constexpr int frameMs = 16;
    // Closer than this to the end counts as "at the bottom".
    static constexpr int stickThreshold = 4;
    static constexpr int keptRows = 24;

    explicit TranscriptView(QWidget* parent = nullptr);
    ~TranscriptView() override;

    void setSource(ConversationDataSource* source, std::shared_ptr<const MessageRowContext> context);
    ConversationDataSource* source() const { return _source; }
    void setMaxContentWidth(std::optional<int> width);
    void setBottomPadding(int padding);

    // --- Scrolling (content pixels) ----------------------------------------------
    int scrollOffset() const;
    int maxScrollOffset() const;
    int distanceFromBottom() const { return maxScrollOffset() - scrollOffset(); }
    bool isStuckToBottom() const { return _stick; }
    // Animated over 300 ms (ease out) unless `animated` is false; the view
    // sticks to the bottom again.
    void scrollToBottom(bool animated = true);
    // Moves to a content offset as the reader would.
    void scrollToOffset(int offset);
    TranscriptLayout::Anchor anchor() const;
    // The screen position (viewport y) of a row's top, or none when it has no widget on screen.
    std::optional<int> rowViewportTop(const QString& id) const;

    // --- What is shown ---------------------------------------------------------------
    int rowCount() const { return _layout.count(); }
    QStringList rowIds() const;
    // A row's place top to bottom (-1 when none has the id), and the id at a place.
    int rowIndexOf(const QString& id) const { return _layout.indexOf(id); }
    QString rowIdAt(int index) const { return _layout.idAt(index); }
    MessageRow* rowFor(const QString& id) const;
    QList<MessageRow*> liveRows() const;
    // The widget drawing a cell of the source (on screen or kept), else null.
    QWidget* cellWidgetFor(const QString& cellId) const;
    // The rows whose widgets are on screen, top to bottom.
    QStringList visibleRowIds() const;
    // The column the rows are drawn in, in viewport coordinates.
    QRect columnRect() const;
    int createdRows() const { return _createdRows; }
    int layoutPasses() const { return _passes; }
    // Rows measured (laid out at the current width) in the last pass.
    int lastPassMeasured() const { return _lastMeasured; }
    // Rows measured and message rows given their message again, in all passes.
    int rowsMeasured() const { return _measuredTotal; }
    int rowBinds() const { return _binds; }
    // Rows whose text only grew and that took it in place, without a rebind.
    int rowsGrown() const { return _grown; }
    bool hasPendingLayout() const;
    // The one text selection across a row's parts.
    TranscriptSelection* selection() const { return _selection; }
    // Runs the pending pass now (tests and benchmarks).
    void flushLayout();

Q_SIGNALS:
    // The position or the range changed.
    void scrolled(int offset, int maxOffset);
    // The reader came within 100 pixels of the top.
    void nearTop();
    // A row's edit was refused or failed.
    void editFailed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Focus from the keyboard shows the kit's ring around the view.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showFocusRing(bool shown);

    using Entry = TranscriptRow;

    void onReset();
    void onChanged(const QHash<QString, ChatService::MessageParts>& changes);
    void onStateChanged();
    void scheduleLayout(bool urgent = false);
    // The newest message just got its first text: paint it without waiting for the frame.
    bool newestGotText();
    void layoutPass();
    void rebuildEntries();
    void keepRenamedRows();
    void findApprovalRuns(const QSet<qsizetype>& hidden);
    int columnWidth() const;
    int columnLeft() const;
    int contentHeight() const;
    QWidget* ensureWidget(int row);
    void bindRow(QWidget* widget, const Entry& entry);
    // The row's text only grew: it takes the longer text in place (false
    // when it needs its message again).
    bool growRow(QWidget* widget, const Entry& entry);
    void markDirty(const QString& key);
    MessageRowState stateFor(const Entry& entry) const;
    void releaseWidget(const QString& key);
    void setScrollValue(int value);
    void syncScrollBar();
    void positionWidgets();

    QPointer<ConversationDataSource> _source;
    std::shared_ptr<const MessageRowContext> _context;
    std::optional<int> _maxContentWidth;
    int _bottomPadding = defaultBottomPadding;

    std::vector<Entry> _entries;
    TranscriptLayout _layout;
    QHash<QString, int> _heightByKey; // measured at _measureWidth
    QHash<QString, int> _estimateByKey;
    int _measureWidth = -1;

    QHash<QString, QWidget*> _live; // rows placed in the view
    QHash<QString, QWidget*> _kept; // rows that left it, kept a while
    QStringList _keptOrder;

    bool _structureDirty = true;
    QSet<QString> _dirty; // rows whose data changed
    QSet<QString> _textOnly; // of those, rows whose text only grew
    QSet<QString> _remeasure; // rows whose height may have changed
    bool _stick = true;
    int _scrollY = 0;
    int _placedScrollY = 0; // the offset the rows were last placed at
    QWidget* _scrollBarStrip = nullptr; // the scroll bar's container
    bool _settingScroll = false;
    TranscriptLayout::Anchor _anchor;
    bool _nearTopSent = false;

    // The state last read from the source.
    std::optional<QString> _statusMessage;
    bool _busy = false;
    bool _olderRow = false;
    std::optional<QString> _polling;
    QString _cellsSeen;
    // Runs of interrupts: the group of a run's first message (by its index
    // in the source), the indices of the others, and the ids of every
    // message in a run of two or more.
    QHash<qsizetype, std::shared_ptr<const QList<Message>>> _groupAt;
    QSet<qsizetype> _grouped;
    QSet<QString> _runKeys;

    TranscriptSelection* _selection;
    QTimer* _pace;
    QElapsedTimer _sinceLastPass;
    QVariantAnimation* _scrollAnimation;
    // Focus came from the keyboard: the viewport draws the kit's ring.
    bool _keyboardFocus = false;
    int _passes = 0;
    int _createdRows = 0;
    int _lastMeasured = 0;
    int _measuredTotal = 0;
    int _binds = 0;
    int _grown = 0;
    bool _inPass = false;
    // This pass moved or resized parts of rows before it scrolls.
    bool _movedBeforeScroll = false;
    bool _newestHadText = false;
    QString _newestKey;
};
