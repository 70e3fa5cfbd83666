#pragma once

// The laid-out form of markdown blocks inside MarkdownBlocksView: one item
// per block, painted by the view. Internal to the markdown library.

#include "ui/markdown/markdown_block.h"
#include "ui/markdown/markdown_config.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWidget;
class MdText;
class MdItem;

// What the view knows of a picture: loading, shown, failed.
struct MdImageState {
    enum class Status { loading, loaded, failed };
    Status status = Status::loading;
    QImage image;
    qreal opacity = 1.0; // during the fade-in
};

// The view's side of picture loading.
class MdImageSource {
public:
    virtual ~MdImageSource() = default;
    // The state of `src`, starting its load on the first ask (only http and
    // https sources are loaded; others fail at once).
    virtual MdImageState state(const QString& src) = 0;
};

struct MdEnv {
    const MarkdownConfig& cfg;
    const QWidget* widget;
    MdImageSource* images;
};

struct MdPaintEnv {
    const MarkdownConfig& cfg;
    const QWidget* widget;
    QColor pen; // text colour of the surrounding block
    QRectF exposed; // in painter coordinates
    // Selected range of a fragment, in its own character positions.
    const QHash<const MdText*, QPair<int, int>>* selection = nullptr;
    QColor selectionFill;
};

// A fragment of selectable text with its top-left in the coordinates of the
// collecting caller and an optional clip (empty: none).
struct MdFragRef {
    const MdText* text = nullptr;
    QPointF origin;
    QRectF clip;
};

// A child widget an item wants over it.
struct MdAttachment {
    enum class Kind { copyControl, horizontalScroll };
    Kind kind = Kind::copyControl;
    MdItem* item = nullptr;
    QRectF rect; // the code box (copy control) or the scroll bar's strip
    QRectF area; // scroll bars: the part of the item that scrolls (wheel zone)
    QString code; // copy control
    QString language; // copy control, paper only
    qreal contentWidth = 0;
    qreal viewportWidth = 0;
};

// A clickable picture.
struct MdTarget {
    QRectF rect;
    QString src;
};

struct MdCollect {
    std::vector<MdFragRef> fragments;
    std::vector<MdAttachment> attachments;
    std::vector<MdTarget> targets;
};

// One laid-out rich text: a QTextLayout with line boxes of the face's line
// height, link and inline-code runs, drawn with the caller's pen for text
// that has no colour of its own.
class MdText {
public:
    void setInline(
        const MarkdownInline& content, const MarkdownFace& face, const MarkdownConfig& cfg, int weight = 0);
    void setPlain(const QString& text, const MarkdownFace& face);
    void setCode(const QString& code, const QList<CodeToken>& tokens, const MarkdownFace& face,
        const CodeHighlightTheme& theme);
    void setAlignment(Qt::Alignment alignment) { _alignment = alignment; }
    void setWrap(bool wrap) { _wrap = wrap; }
    void setColour(const QColor& colour) { _colour = colour; }

    // Lays out at `width` and returns the height.
    qreal layout(qreal width);
    // Text layouts performed by every MdText so far (diagnostics).
    static qint64 layoutsDone();
    // Lays out at `width` only when first drawn or asked for its geometry:
    // for a caller that knows the height already (a table cell that fits
    // on one line).
    void deferLayout(qreal width);
    qreal height() const
    {
        settle();
        return _height;
    }
    qreal width() const
    {
        settle();
        return _width;
    }
    // The widest line as laid out.
    qreal naturalWidth() const
    {
        settle();
        return _natural;
    }
    int lineCount() const
    {
        settle();
        return _layout.lineCount();
    }
    // Width on one line and width of the longest word, measured without a
    // layout (for table columns).
    qreal singleLineWidth() const;
    qreal longestWordWidth() const;

    void draw(QPainter& painter, const QPointF& at, const MdPaintEnv& env) const;

    int length() const { return int(_shown.size()); }
    int cursorAt(const QPointF& local) const;
    QString hrefAt(const QPointF& local) const;
    // The text between two cursor positions, for copying.
    QString copyText(int from, int to) const;
    // Word boundaries around a position.
    QPair<int, int> wordAt(int position) const;
    // The height of the line boxes from the top that show the same text with
    // the same formats at the same place as in `before`.
    qreal unchangedHeight(const MdText& before) const;
    // Whether `other` shows the same text with the same formats, links and
    // look: laid out at the same width, both draw the same.
    bool sameContent(const MdText& other) const;
    const QString& shownText() const { return _shown; }
    bool isUpperCase() const { return _upper; }

private:
    struct Range {
        int start;
        int end;
        QString href;
    };
    void applyFormats(const QList<QTextLayout::FormatRange>& formats, const QFont& font);
    // Font, colour, alignment, wrapping and line box alike.
    bool sameLook(const MdText& other) const;
    // How many characters from the start show the same text with the same
    // format runs, links and inline code as in `before` (INT_MAX: all of
    // both).
    int agreedLength(const MdText& before) const;
    int lineAt(qreal y) const;
    // Performs a deferred layout.
    void settle() const
    {
        if (_pendingWidth >= 0)
            const_cast<MdText*>(this)->layout(_pendingWidth);
    }

    QTextLayout _layout;
    QList<QTextLayout::FormatRange> _formats; // as given to the layout
    QString _source;
    QString _shown;
    QFont _font;
    QList<Range> _links;
    QList<Range> _code;
    QColor _colour;
    QColor _codeFill; // resolved per draw when invalid
    qreal _lineBox = 0;
    qreal _height = 0;
    qreal _width = 0;
    qreal _natural = 0;
    qreal _pendingWidth = -1;
    Qt::Alignment _alignment = Qt::AlignLeft;
    bool _wrap = true;
    bool _upper = false;
    bool _isCode = false;
};

class MdItem {
public:
    explicit MdItem(const MarkdownBlock* block)
        : _block(block)
    { }
    virtual ~MdItem() = default;
    MdItem(const MdItem&) = delete;
    MdItem& operator=(const MdItem&) = delete;

    virtual void layout(const MdEnv& env, qreal width) = 0;
    virtual void paint(QPainter& painter, const QPointF& at, const MdPaintEnv& env) const = 0;
    virtual void collect(const QPointF& at, MdCollect& out)
    {
        Q_UNUSED(at)
        Q_UNUSED(out)
    }
    // Horizontal scrolling, for items wider than the view.
    virtual void setScrollOffset(qreal offset) { Q_UNUSED(offset) }
    // Whether the item shows `src` (pictures that arrive relayout it).
    virtual bool showsImage(const QString& src) const
    {
        Q_UNUSED(src)
        return false;
    }
    // How far down from its top this item, laid out again after its block
    // changed, paints exactly what `before` (the item the block had, laid
    // out at the same width) painted; 0 when that is not known. Only
    // `before`'s own state is read: its block may be gone.
    virtual qreal unchangedHeight(const MdItem& before) const
    {
        Q_UNUSED(before)
        return 0;
    }
    // Takes over what `before` (the item the block had before it changed,
    // made with the same settings) measured of the parts that are still the
    // same, so that laying this one out does not measure them again.
    virtual void takeMeasures(const MdItem& before) { Q_UNUSED(before) }
    // A one-line description for diagnostics and tests.
    virtual QString describe() const = 0;

    const MarkdownBlock* block() const { return _block; }
    QSizeF size() const { return _size; }

protected:
    const MarkdownBlock* _block;
    QSizeF _size;
};

// The item for a block; `depth` counts the containers around it.
std::unique_ptr<MdItem> buildMarkdownItem(
    const MarkdownBlock& block, const MarkdownConfig& cfg, int depth = 0);

// Limits of what is laid out.
namespace MdLimits {
inline constexpr int maxCodeLines = 3000;
} // namespace MdLimits
