#pragma once

#include "ui/kit/kit_widget.h"
#include "ui/markdown/markdown_config.h"
#include "ui/markdown/markdown_document.h"
#include "ui/markdown/markdown_widget_variant.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CodeBlockCopyWrapper;
class MarkdownLinkHandler;
class MdItem;
class MdText;
class QScrollBar;
class QTimer;
struct MdCollect;

// The markdown renderer: one markdown text parsed into blocks, each laid out
// and painted as an item of this widget (code blocks get their copy control
// and, with wide tables, a horizontal scroll bar as child widgets). It does
// not scroll by itself; its height follows its width.
//
// Layout is lazy: a call for the height lays out the blocks of about the
// first screen at once, estimates the rest and lays them out in slices of a
// few milliseconds on later event-loop turns (painting a region lays out up
// to it first). setMarkdown() with a text that continues the previous one
// parses and lays out only the last block again.
//
// A text whose parse would take more than backgroundParseThreshold
// characters is parsed on a worker thread, so that no text holds the window
// while the parser runs: meanwhile the view shows the text plain (or, when
// the text continues the one shown, the blocks parsed before) and swaps in
// the new blocks when the parse arrives. A parse overtaken by a text that
// does not continue its own is dropped unread. One such parse runs at a time
// for all views (each may take its text's memory bound); a view's latest
// text waits for the parse it has under way.
//
// A document of more than keepAllBlocks blocks keeps the laid-out form only
// of the blocks within about a screen of what is visible: the others keep
// their measured height and are laid out again when they come near (or are
// hit, selected or copied), so scrolling never jumps.
//
// Text is selectable across blocks with the mouse (double click: a word);
// Ctrl+C copies, Ctrl+A selects all. A click on a link hands it to the link
// handler; in paper styling a click on a picture opens the picture viewer.
class MarkdownBlocksView : public KitWidget {
    Q_OBJECT
public:
    explicit MarkdownBlocksView(QWidget* parent = nullptr);
    ~MarkdownBlocksView() override;

    void setMarkdown(const QString& markdown);
    // Like setMarkdown(), for a long document shown at once: a text of more
    // than gradualThreshold characters that does not continue the one shown
    // is parsed a slice at a time, about its first screens at once and the
    // rest on later event-loop turns (parseProgressed() after each slice).
    // Until then the height counts an estimate for the text not parsed yet.
    void setMarkdownGradually(const QString& markdown);
    static constexpr int gradualThreshold = 64 * 1024;
    // Whether the whole text given is parsed into blocks.
    bool isParseComplete() const { return !_gradual && !_waiting; }
    // Parses what is left of a gradual text, or a text waiting for its
    // parse on the worker, now.
    void completeParse();
    // The whole text given (parsed or not).
    QString markdown() const { return _gradual ? *_gradual : _waiting ? *_waiting : _doc.text(); }
    static constexpr qsizetype backgroundParseThreshold = 64 * 1024;
    // Parses that were done on the worker and shown, and those dropped
    // because a newer text overtook them.
    int backgroundParses() const { return _backgroundParses; }
    int droppedParses() const { return _droppedParses; }
    void setStyle(MarkdownWidgetVariant variant, bool paper, std::optional<QColor> textColor);
    MarkdownWidgetVariant variant() const { return _variant; }
    bool isPaper() const { return _paper; }
    std::optional<QColor> textColor() const { return _textColor; }
    // Null: MarkdownLinkHandler::instance().
    void setLinkHandler(MarkdownLinkHandler* handler);
    // The view fills what it repaints with the theme's background, for a
    // view that lies on that plain background: what changes in it repaints
    // from the view down, not from the widgets under it. Off by default.
    void setOpaqueBackground(bool opaque);
    bool opaqueBackground() const { return _opaqueBackground; }

    const MarkdownDocument& document() const { return _doc; }
    int blockCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool isLayoutComplete() const;
    // Lays out every block now.
    void completeLayout();
    // Top of a block in this widget, laying out the blocks above it first.
    int blockTop(int index);

    struct Heading {
        int level = 0;
        QString text;
        int blockIndex = 0;
    };
    // The top-level headings of at most `maxLevel`.
    QList<Heading> headings(int maxLevel = 6) const;

    QString selectedText() const;
    bool hasSelection() const;
    void selectAll();
    void clearSelection();

    // Selection by character positions, for a selection that spans this view
    // and text around it. Positions run over the text of every block in
    // reading order, each fragment (a paragraph, a cell, a code block...)
    // followed by one separator position. Each call lays out every block first.
    int textLength();
    // The position nearest to a point of this widget.
    int textPositionAt(const QPoint& pos);
    // Shows [from, to) selected (nothing when equal).
    void setTextSelection(int from, int to);
    // The text of [from, to) as it is copied: fragments on lines of their own.
    QString textBetween(int from, int to);
    // The word, and the whole fragment, around a position.
    QPair<int, int> wordRangeAt(int position);
    QPair<int, int> fragmentRangeAt(int position);

    // Diagnostics: one line per block describing what is shown (laying
    // everything out first).
    QStringList describeBlocks();
    // Layouts performed: in total, and of one block since it was created.
    int layoutCount() const { return _layoutCount; }
    int blockLayoutCount(int index) const;
    // Blocks whose laid-out form is held (the rest keep only their height).
    int residentBlockCount() const;
    static constexpr size_t keepAllBlocks = 3000;
    // Another count than keepAllBlocks, for tests and diagnostics.
    void setKeepAllBlocks(size_t count) { _keepAllBlocks = count; }
    // Copy controls and scroll bars placed or moved, in total.
    int controlPlacements() const { return _controlPlacements; }
    // Copy controls and scroll bars currently placed.
    QList<CodeBlockCopyWrapper*> copyControls() const;
    QList<QScrollBar*> horizontalScrollBars() const;
    // The link under a point of this widget, empty when none.
    QString linkAt(const QPoint& pos);

Q_SIGNALS:
    // A link was clicked; it goes to the link handler right after.
    void linkActivated(const QString& href);
    // Every block is laid out at the current width.
    void layoutCompleted();
    // More of a gradual text was parsed (blocks were added).
    void parseProgressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void themeChanged() override;
    void zoomChanged() override;

private:
    struct Entry;
    struct FragPos;
    struct SelPos {
        int frag = -1;
        int offset = 0;
        bool operator==(const SelPos&) const = default;
    };
    struct ImageRecord;
    class Images;

    void ensureConfig() const;
    void resetItems();
    void applyMarkdown(const QString& markdown);
    // Parses `markdown` here and now (the worker's parse under way, if any,
    // is dropped when it arrives).
    void applyNow(const QString& markdown);
    void parseInBackground(const QString& markdown);
    void startWorker(const QString& markdown);
    struct Parsed;
    void workerDone(const Parsed& parsed, quint64 generation);
    // Shows the blocks of _doc; `first` is the first of them that is not the
    // block its entry shows (-1: found by comparing them).
    void showBlocks(int first);
    void parseStep();
    qreal unparsedEstimate() const;
    void setLayoutWidth(qreal width) const;
    // Lays out blocks from the first one not laid out until `untilY` is
    // covered, or for `budgetMs` milliseconds when it is at least 0.
    bool layoutMore(qreal untilY, int budgetMs = -1) const;
    // `before`, when given, is the item the entry's block had before it
    // changed: what still holds of its measures is taken over.
    void layoutEntry(size_t index, const MdItem* before = nullptr) const;
    qreal estimate(size_t index) const;
    qreal contentHeight() const;
    qreal eagerHeight() const;
    void scheduleProgress() const;
    void progressStep();
    void afterLayoutChange() const;
    // Repaints from the top of the first block laid out or changed since
    // the last repaint down.
    void repaintFromDirtyTop() const;

    void ensureFragments() const;
    // The laid-out form of an entry, built again when it was let go.
    void ensureItem(size_t index) const;
    void collectEntry(size_t index) const;
    void releaseEntry(size_t index) const;
    bool mayRelease(size_t index) const;
    // The span of this widget whose blocks keep their laid-out form.
    std::pair<qreal, qreal> keptSpan() const;
    void trimResident() const;
    // Fragment `index` in reading order (its entry laid out).
    FragPos fragment(int index) const;
    size_t entryOfFragment(int index) const;
    int fragmentTotal() const;
    // Entries from the one reaching `y` on, in order of distance.
    size_t firstEntryReaching(qreal y) const;
    SelPos positionAt(const QPointF& p) const;
    SelPos fromTextPosition(int position) const;
    int toTextPosition(const SelPos& at) const;
    int fragmentAt(const QPointF& p) const;
    QString hrefAt(const QPointF& p) const;
    const struct MdTarget* targetAt(const QPointF& p) const;
    // The selected ranges of the fragments of entries [from, to).
    QHash<const MdText*, QPair<int, int>> selectionRanges(size_t from, size_t to) const;
    void copySelection() const;
    void activateLink(const QString& href);
    void openImage(const QString& src);
    void updateCursor(const QPointF& p);

    void syncAttachments();
    void placeControls(size_t index);
    void dropControls(Entry& entry);
    // Like dropControls(), but keeps the copy controls for the entry's next
    // item (placed first, in order); scroll bars go.
    void spareControls(Entry& entry);
    void dropControl(MdItem* item, bool copyControl);
    void styleScrollBar(QScrollBar* bar) const;
    void imageArrived(const QString& src);
    bool fading() const;

    MarkdownDocument _doc;
    // While _doc shows a text plain until its parse arrives: the document
    // parsed last, which the worker's parse continues from.
    std::optional<MarkdownDocument> _parsedBase;
    // The latest text given that waits for a parse on the worker, and the
    // text the worker is parsing.
    std::optional<QString> _waiting;
    std::optional<QString> _inWorker;
    // Counts texts that do not continue the one before: a worker's result
    // of an older count is dropped.
    quint64 _generation = 0;
    int _backgroundParses = 0;
    int _droppedParses = 0;
    std::vector<Entry> _entries;
    MarkdownWidgetVariant _variant = MarkdownWidgetVariant::standard;
    bool _paper = false;
    std::optional<QColor> _textColor;
    QPointer<MarkdownLinkHandler> _handler;
    bool _customHandler = false;

    // Layout state; mutable because Qt asks for heights through const calls.
    mutable std::optional<MarkdownConfig> _cfg;
    mutable qreal _layoutWidth = -1;
    mutable size_t _laid = 0;
    mutable qreal _laidBottom = 0;
    mutable int _layoutCount = 0;
    bool _opaqueBackground = false;
    mutable bool _progressScheduled = false;
    mutable bool _attachmentsDirty = true;
    // Leading entries whose controls are in place; entries from
    // _controlledEnd on have none.
    mutable size_t _attached = 0;
    size_t _controlledEnd = 0;
    int _controlPlacements = 0;
    // Per laid entry: its first fragment and its first text position (one
    // more element than entries).
    mutable std::vector<int> _fragBase;
    mutable std::vector<int> _posBase;
    mutable bool _fragsValid = false;
    // Entries that may hold their laid-out form (checked when trimming).
    mutable std::vector<size_t> _resident;
    mutable int _trimMark = 0;
    size_t _keepAllBlocks = keepAllBlocks;
    mutable qreal _reportedHeight = -1;
    mutable qreal _dirtyTop = std::numeric_limits<qreal>::max();
    mutable qreal _restEstimate = 0; // estimated height of the blocks not laid out
    mutable bool _restValid = false;
    // Heights answered for other widths since the last change of content.
    struct HeightMemo {
        int width = 0;
        qreal eager = 0;
        qreal height = 0;
    };
    mutable std::vector<HeightMemo> _heightMemo;

    // A gradual text: the whole of it, and how much is handed to the parser
    // per slice (grows while slices stay quick).
    std::optional<QString> _gradual;
    qsizetype _gradualChunk = 0;
    bool _parseScheduled = false;
    // The estimate for the text not parsed yet, for a parsed length and width.
    mutable qreal _unparsedHeight = 0;
    mutable qsizetype _unparsedFrom = -1;
    mutable qreal _unparsedWidth = -1;

    SelPos _anchor;
    SelPos _focus;
    bool _pressing = false;
    bool _dragging = false;
    QPoint _pressPos;
    QString _pressHref;
    QString _pressTarget;

    QHash<MdItem*, QPointer<CodeBlockCopyWrapper>> _copies;
    // Copy controls of a block being laid out again in place, for its new item.
    std::vector<QPointer<CodeBlockCopyWrapper>> _spareCopies;
    QHash<MdItem*, QPointer<QScrollBar>> _bars;
    QHash<QScrollBar*, QRectF> _barZones; // where the wheel scrolls each bar

    std::unique_ptr<Images> _images;
    QTimer* _fadeTimer = nullptr;
};
