#include "ui/markdown/markdown_blocks_view.h"

#include "ui/kit/kit_image_source.h"
#include "ui/markdown/code_block_copy_wrapper.h"
#include "ui/markdown/markdown_items.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/markdown/paper_image_viewer.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr int kProgressSliceMs = 6;
constexpr int kFadeTickMs = 16;
constexpr int kNominalWidth = 480;
constexpr int kProbeSlack = 32;

bool isWebSource(const QString& src)
{
    return src.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || src.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

struct MarkdownBlocksView::Entry {
    MarkdownBlockPtr block;
    std::unique_ptr<MdItem> item;
    qreal y = 0;
    qreal height = 0;
    int layouts = 0;
    qreal estimate = -1;
    MdCollect collected;
    bool collectedValid = false;
    // Counted when laid out, kept while the item is let go: its fragments
    // and the text positions they span (each fragment's length plus one).
    int fragCount = 0;
    int positions = 0;
    int trimMark = 0;
    std::optional<bool> hasImage;
    // The controls placed over this entry's items: (item, is a copy
    // control) pairs keyed into _copies and _bars.
    std::vector<std::pair<MdItem*, bool>> controls;
};

struct MarkdownBlocksView::FragPos {
    const MdText* text = nullptr;
    QPointF origin;
    QRectF clip;
};

struct MarkdownBlocksView::ImageRecord {
    MdImageState::Status status = MdImageState::Status::loading;
    QImage image;
    QElapsedTimer fade; // invalid: no fade
};

class MarkdownBlocksView::Images : public MdImageSource {
public:
    explicit Images(MarkdownBlocksView* view)
        : _view(view)
    { }

    MdImageState state(const QString& src) override
    {
        MdImageState s;
        if (!isWebSource(src)) {
            s.status = MdImageState::Status::failed;
            return s;
        }
        auto it = records.find(src);
        if (it == records.end()) {
            records.insert(src, ImageRecord {});
            _fetching = true;
            _arrivedAtOnce = false;
            QPointer<MarkdownBlocksView> guard(_view);
            KitImageSource::fetch(QUrl(src), _view, [guard, src](const QImage& image) {
                if (guard)
                    guard->_images->arrived(src, image);
            });
            _fetching = false;
            it = records.find(src);
        }
        s.status = it->status;
        s.image = it->image;
        if (it->status == MdImageState::Status::loaded && it->fade.isValid()) {
            const qreal t
                = qMin<qreal>(1.0, it->fade.elapsed() / qreal(_view->_cfg ? _view->_cfg->imageFadeMs : 220));
            s.opacity = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        }
        return s;
    }

    void arrived(const QString& src, const QImage& image)
    {
        ImageRecord& r = records[src];
        r.status = image.isNull() ? MdImageState::Status::failed : MdImageState::Status::loaded;
        r.image = image;
        if (!_fetching && !image.isNull())
            r.fade.start();
        if (!_fetching)
            _view->imageArrived(src);
    }

    bool fading(int durationMs) const
    {
        for (const ImageRecord& r : records) {
            if (r.fade.isValid() && r.fade.elapsed() < durationMs)
                return true;
        }
        return false;
    }

    QHash<QString, ImageRecord> records;

private:
    MarkdownBlocksView* _view;
    bool _fetching = false;
    bool _arrivedAtOnce = false;
};

MarkdownBlocksView::MarkdownBlocksView(QWidget* parent)
    : KitWidget(parent)
    , _handler(&MarkdownLinkHandler::instance())
    , _images(std::make_unique<Images>(this))
    , _fadeTimer(new QTimer(this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Blocks are laid out from the top: a view that grows as text streams in
    // paints only the strip it gained, changed blocks repaint themselves
    // (repaintFromDirtyTop) and a new width repaints all (resizeEvent).
    setAttribute(Qt::WA_StaticContents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _fadeTimer->setInterval(kFadeTickMs);
    connect(_fadeTimer, &QTimer::timeout, this, [this] {
        update();
        if (!fading())
            _fadeTimer->stop();
    });
}

MarkdownBlocksView::~MarkdownBlocksView() = default;

void MarkdownBlocksView::setLinkHandler(MarkdownLinkHandler* handler)
{
    _handler = handler ? handler : &MarkdownLinkHandler::instance();
}

void MarkdownBlocksView::setOpaqueBackground(bool opaque)
{
    if (opaque == _opaqueBackground)
        return;
    _opaqueBackground = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void MarkdownBlocksView::setStyle(MarkdownWidgetVariant variant, bool paper, std::optional<QColor> textColor)
{
    if (variant == _variant && paper == _paper && textColor == _textColor)
        return;
    _variant = variant;
    _paper = paper;
    _textColor = textColor;
    resetItems();
}

void MarkdownBlocksView::resetItems()
{
    _heightMemo.clear();
    _cfg.reset();
    // Controls are keyed by their items, which go now.
    for (size_t i = 0; i < _controlledEnd && i < _entries.size(); ++i)
        dropControls(_entries[i]);
    _controlledEnd = 0;
    _attached = 0;
    for (Entry& e : _entries) {
        e.item.reset();
        e.collectedValid = false;
        e.estimate = -1;
    }
    _laid = 0;
    _restValid = false;
    _laidBottom = 0;
    _fragsValid = false;
    syncAttachments();
    clearSelection();
    updateGeometry();
    update();
}

void MarkdownBlocksView::setMarkdown(const QString& markdown)
{
    _gradual.reset();
    applyMarkdown(markdown);
}

namespace {

// Parsed at once: a few screens of a long document.
constexpr qsizetype kGradualHead = 16 * 1024;
constexpr qsizetype kGradualChunkMax = 512 * 1024;

} // namespace

void MarkdownBlocksView::setMarkdownGradually(const QString& markdown)
{
    if (_gradual && markdown == *_gradual)
        return;
    const QString& shown = _doc.text();
    const bool continues = !shown.isEmpty() && markdown.startsWith(_gradual ? *_gradual : shown);
    if (markdown.size() <= gradualThreshold || (continues && !_gradual)) {
        setMarkdown(markdown);
        return;
    }
    _gradual = markdown;
    if (!continues) {
        _gradualChunk = kGradualHead;
        applyMarkdown(markdown.left(MarkdownDocument::pieceEnd(markdown, kGradualHead)));
    }
    if (!_parseScheduled) {
        _parseScheduled = true;
        QTimer::singleShot(0, this, &MarkdownBlocksView::parseStep);
    }
}

void MarkdownBlocksView::parseStep()
{
    _parseScheduled = false;
    // A slice that went to the worker goes on when its parse arrives.
    if (!_gradual || _waiting)
        return;
    QElapsedTimer clock;
    clock.start();
    const QString target = *_gradual;
    do {
        const qsizetype cut = MarkdownDocument::pieceEnd(target, _doc.text().size() + _gradualChunk);
        QElapsedTimer slice;
        slice.start();
        if (cut >= target.size()) {
            _gradual.reset();
            applyMarkdown(target);
            break;
        }
        applyMarkdown(target.left(cut));
        if (slice.elapsed() < kProgressSliceMs / 2)
            _gradualChunk = qMin(kGradualChunkMax, _gradualChunk * 2);
    } while (!_waiting && clock.elapsed() < kProgressSliceMs);
    Q_EMIT parseProgressed();
    if (_gradual && !_waiting) {
        _parseScheduled = true;
        QTimer::singleShot(0, this, &MarkdownBlocksView::parseStep);
    }
}

void MarkdownBlocksView::completeParse()
{
    if (!_gradual && !_waiting)
        return;
    const QString target = markdown();
    _gradual.reset();
    applyNow(target);
    Q_EMIT parseProgressed();
}

qreal MarkdownBlocksView::unparsedEstimate() const
{
    if (!_gradual)
        return 0;
    const qsizetype from = _doc.text().size();
    if (from == _unparsedFrom && qFuzzyCompare(_unparsedWidth + 1, _layoutWidth + 1))
        return _unparsedHeight;
    ensureConfig();
    const MarkdownConfig& c = *_cfg;
    const qreal w = _layoutWidth > 0 ? qMax<qreal>(40, _layoutWidth) : px(kNominalWidth);
    const qreal charWidth = c.paragraph.pixelSize() * 0.5;
    // Line by line: a blank line parts two blocks, any other wraps at the width.
    qreal height = 0;
    const QStringView rest = QStringView(*_gradual).mid(from);
    qsizetype start = 0;
    while (start < rest.size()) {
        qsizetype end = rest.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = rest.size();
        const qsizetype length = end - start;
        if (length == 0)
            height += c.blockSpacing;
        else
            height += qMax<qreal>(1, std::ceil(length * charWidth / w)) * c.paragraph.lineBox();
        start = end + 1;
    }
    _unparsedFrom = from;
    _unparsedWidth = _layoutWidth;
    _unparsedHeight = height;
    return height;
}

namespace {

// The thread long texts are parsed on, for every view: one parse at a time,
// since each may take its text's memory bound (MarkdownDocument), and many
// views given long texts at once must not take that many times over.
QThreadPool* parsePool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

} // namespace

struct MarkdownBlocksView::Parsed {
    QString text;
    MarkdownDocument doc;
};

void MarkdownBlocksView::applyMarkdown(const QString& markdown)
{
    const MarkdownDocument& base = _parsedBase ? *_parsedBase : _doc;
    if (markdown.size() > backgroundParseThreshold && base.parseLength(markdown) > backgroundParseThreshold)
        parseInBackground(markdown);
    else
        applyNow(markdown);
}

void MarkdownBlocksView::applyNow(const QString& markdown)
{
    // What the worker brings now comes too late.
    if (_inWorker)
        ++_generation;
    _waiting.reset();
    const bool wasPlain = _parsedBase.has_value();
    if (wasPlain) {
        _doc = std::move(*_parsedBase);
        _parsedBase.reset();
    }
    const int first = _doc.setText(markdown);
    // The entries show the plain text, not the blocks `first` counts from.
    showBlocks(wasPlain ? -1 : first);
}

void MarkdownBlocksView::parseInBackground(const QString& markdown)
{
    if (_waiting && *_waiting == markdown)
        return;
    _waiting = markdown;
    if (_inWorker && !markdown.startsWith(*_inWorker))
        ++_generation;
    // A text that continues the one shown keeps its blocks until its own
    // come; any other is shown plain meanwhile (which also loads the parser
    // module here, before a worker needs it).
    if (_doc.text().isEmpty() || !markdown.startsWith(_doc.text())) {
        if (!_parsedBase) {
            _parsedBase = std::move(_doc);
            _doc = MarkdownDocument();
        }
        _doc.setPlainText(markdown);
        showBlocks(-1);
    }
    if (!_inWorker)
        startWorker(markdown);
}

void MarkdownBlocksView::startWorker(const QString& markdown)
{
    _inWorker = markdown;
    const quint64 generation = _generation;
    auto* watcher = new QFutureWatcher<Parsed>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        workerDone(watcher->result(), generation);
    });
    // The worker parses a copy: blocks are shared immutable values, and the
    // parser module keeps the state of a parse per thread.
    const MarkdownDocument base = _parsedBase ? *_parsedBase : _doc;
    watcher->setFuture(QtConcurrent::run(parsePool(), [base, markdown] {
        Parsed parsed { markdown, base };
        parsed.doc.setText(markdown);
        return parsed;
    }));
}

void MarkdownBlocksView::workerDone(const Parsed& parsed, quint64 generation)
{
    _inWorker.reset();
    if (generation != _generation || !_waiting || !_waiting->startsWith(parsed.text)) {
        ++_droppedParses;
    } else {
        ++_backgroundParses;
        _parsedBase.reset();
        _doc = parsed.doc;
        if (*_waiting == parsed.text)
            _waiting.reset();
        showBlocks(-1);
    }
    if (_waiting) {
        const QString next = *std::exchange(_waiting, std::nullopt);
        applyMarkdown(next);
    } else if (_gradual && !_parseScheduled) {
        _parseScheduled = true;
        QTimer::singleShot(0, this, &MarkdownBlocksView::parseStep);
    }
    Q_EMIT parseProgressed();
}

void MarkdownBlocksView::showBlocks(int first)
{
    const size_t before = _entries.size();
    const auto& blocks = _doc.blocks();
    if (first < 0) {
        // Entries whose block came back the same keep what they show.
        size_t same = 0;
        while (same < before && same < blocks.size()
            && (_entries[same].block == blocks[same] || *_entries[same].block == *blocks[same])) {
            _entries[same].block = blocks[same];
            ++same;
        }
        first = int(same);
    }
    if (size_t(first) == before && blocks.size() == before)
        return;
    // Entries from `first` on are new: the controls of the old ones go with
    // their items. A block laid out again in place (a streamed code block
    // that grew) hands its copy controls to its new item instead, so a token
    // does not make and paint the control again.
    const bool inPlace = size_t(first) < _laid && _layoutWidth >= 0 && _entries[size_t(first)].item;
    for (size_t i = size_t(first); i < _entries.size() && i < _controlledEnd; ++i) {
        if (inPlace && i == size_t(first))
            spareControls(_entries[i]);
        else
            dropControls(_entries[i]);
    }
    _controlledEnd = qMin(_controlledEnd, size_t(first));
    _attached = qMin(_attached, size_t(first));
    // A changed block that was laid out keeps its old item a moment: laid
    // out again, only the lines that differ from it are painted again (a
    // streamed word changes the last line or two of the last paragraph).
    std::unique_ptr<MdItem> replaced;
    qreal replacedY = 0;
    if (inPlace) {
        replaced = std::move(_entries[size_t(first)].item);
        replacedY = _entries[size_t(first)].y;
    }
    // The entries above `first` stay where they are, and so does what they show.
    if (!replaced)
        _dirtyTop = qMin(_dirtyTop, size_t(first) < _laid ? _entries[size_t(first)].y : _laidBottom);
    _entries.erase(_entries.begin() + qsizetype(qMin(size_t(first), _entries.size())), _entries.end());
    _entries.reserve(blocks.size());
    for (size_t i = _entries.size(); i < blocks.size(); ++i) {
        Entry e;
        e.block = blocks[i];
        _entries.push_back(std::move(e));
    }
    _heightMemo.clear();
    _restValid = false;
    if (_laid > size_t(first)) {
        _laid = size_t(first);
        _laidBottom = _laid == 0 ? 0 : _entries[_laid - 1].y + _entries[_laid - 1].height;
    }
    if (replaced && _laid == size_t(first) && _laid < _entries.size()) {
        layoutEntry(_laid, replaced.get());
        const Entry& e = _entries[_laid];
        _laidBottom = e.y + e.height;
        ++_laid;
        _attachmentsDirty = true;
        qreal same = qFuzzyCompare(e.y + 1, replacedY + 1) ? e.item->unchangedHeight(*replaced) : 0;
        // Glyphs may reach a little above their line's box.
        if (same > 0)
            same = qMax<qreal>(0, same - _cfg->paragraph.lineBox() / 4);
        _dirtyTop = qMin(_dirtyTop, e.y + same);
    } else if (replaced) {
        _dirtyTop = qMin(_dirtyTop, replacedY);
    }
    _fragsValid = false;
    syncAttachments();
    for (const QPointer<CodeBlockCopyWrapper>& spare : _spareCopies) {
        if (spare) {
            spare->hide();
            spare->deleteLater();
        }
    }
    _spareCopies.clear();
    const int fragCount = _fragBase.empty() ? 0 : _fragBase.back();
    if (_anchor.frag >= fragCount || _focus.frag >= fragCount)
        clearSelection();
    updateGeometry();
    repaintFromDirtyTop();
    scheduleProgress();
}

void MarkdownBlocksView::ensureConfig() const
{
    if (!_cfg)
        _cfg = MarkdownConfig::build(this, _variant, _paper, _textColor);
}

void MarkdownBlocksView::setLayoutWidth(qreal width) const
{
    if (qFuzzyCompare(_layoutWidth + 1, width + 1))
        return;
    _layoutWidth = width;
    _laid = 0;
    _restValid = false;
    _laidBottom = 0;
    _attached = 0;
    for (const Entry& e : _entries) {
        const_cast<Entry&>(e).estimate = -1;
        const_cast<Entry&>(e).collectedValid = false;
    }
    _fragsValid = false;
    _attachmentsDirty = true;
}

void MarkdownBlocksView::layoutEntry(size_t index, const MdItem* before) const
{
    Entry& e = const_cast<Entry&>(_entries[index]);
    ensureConfig();
    if (!e.item) {
        e.item = buildMarkdownItem(*e.block, *_cfg);
        if (before)
            e.item->takeMeasures(*before);
    }
    const MdEnv env { *_cfg, this, _images.get() };
    e.item->layout(env, qMax<qreal>(1, _layoutWidth));
    e.y = index == 0 ? 0 : _entries[index - 1].y + _entries[index - 1].height + _cfg->blockSpacing;
    e.height = e.item->size().height();
    e.collectedValid = false;
    collectEntry(index);
    _attached = qMin(_attached, index);
    ++e.layouts;
    ++_layoutCount;
    if (_entries.size() > _keepAllBlocks)
        _resident.push_back(index);
}

void MarkdownBlocksView::collectEntry(size_t index) const
{
    Entry& e = const_cast<Entry&>(_entries[index]);
    if (e.collectedValid || !e.item)
        return;
    e.collected = MdCollect {};
    e.item->collect(QPointF(0, 0), e.collected);
    e.collectedValid = true;
    e.fragCount = int(e.collected.fragments.size());
    e.positions = 0;
    for (const MdFragRef& f : e.collected.fragments)
        e.positions += f.text->length() + 1;
}

void MarkdownBlocksView::ensureItem(size_t index) const
{
    Entry& e = const_cast<Entry&>(_entries[index]);
    if (e.item)
        return;
    // Laid out again at the width it was measured at: the same height.
    ensureConfig();
    e.item = buildMarkdownItem(*e.block, *_cfg);
    const MdEnv env { *_cfg, this, _images.get() };
    e.item->layout(env, qMax<qreal>(1, _layoutWidth));
    e.collectedValid = false;
    collectEntry(index);
    _resident.push_back(index);
    // Its controls are placed on the next turn.
    _attached = qMin(_attached, index);
    _attachmentsDirty = true;
}

namespace {

bool showsPicture(const MarkdownBlock& block)
{
    return block.kind == MarkdownBlockKind::image
        || std::any_of(block.children.begin(), block.children.end(), showsPicture);
}

} // namespace

bool MarkdownBlocksView::mayRelease(size_t index) const
{
    Entry& e = const_cast<Entry&>(_entries[index]);
    if (!e.item || _entries.size() <= _keepAllBlocks)
        return false;
    // Pictures change the height as they arrive; a table scrolled sideways
    // keeps where it was scrolled to.
    if (!e.hasImage)
        e.hasImage = showsPicture(*e.block);
    if (*e.hasImage)
        return false;
    for (const auto& [item, copyControl] : e.controls) {
        if (!copyControl) {
            const QPointer<QScrollBar> bar = _bars.value(item);
            if (bar && bar->value() != 0)
                return false;
        }
    }
    return true;
}

void MarkdownBlocksView::releaseEntry(size_t index) const
{
    auto* self = const_cast<MarkdownBlocksView*>(this);
    Entry& e = self->_entries[index];
    self->dropControls(e);
    e.item.reset();
    e.collected = MdCollect {};
    e.collectedValid = false;
}

std::pair<qreal, qreal> MarkdownBlocksView::keptSpan() const
{
    const qreal margin = eagerHeight();
    QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty())
        visible = QRect(0, 0, qMax(1, width()), int(margin));
    return { visible.top() - margin, visible.bottom() + margin };
}

void MarkdownBlocksView::trimResident() const
{
    if (_entries.size() <= _keepAllBlocks || _resident.empty())
        return;
    const auto [top, bottom] = keptSpan();
    ++_trimMark;
    std::vector<size_t> kept;
    for (const size_t i : _resident) {
        if (i >= _entries.size())
            continue;
        Entry& e = const_cast<Entry&>(_entries[i]);
        if (!e.item || e.trimMark == _trimMark)
            continue;
        e.trimMark = _trimMark;
        const bool near = i < _laid && e.y <= bottom && e.y + e.height >= top;
        if (!near && i < _laid && mayRelease(i))
            releaseEntry(i);
        else
            kept.push_back(i);
    }
    _resident = std::move(kept);
}

int MarkdownBlocksView::residentBlockCount() const
{
    return int(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return bool(e.item); }));
}

bool MarkdownBlocksView::layoutMore(qreal untilY, int budgetMs) const
{
    if (_layoutWidth < 0)
        setLayoutWidth(qMax(1, width()));
    if (_laid >= _entries.size())
        return false;
    QElapsedTimer clock;
    clock.start();
    const size_t before = _laid;
    while (_laid < _entries.size()) {
        if (budgetMs >= 0) {
            if (clock.elapsed() >= budgetMs && _laid > before)
                break;
        } else if (_laidBottom >= untilY) {
            break;
        }
        if (_restValid)
            _restEstimate -= (_laid > 0 ? _cfg->blockSpacing : 0) + estimate(_laid);
        layoutEntry(_laid);
        _laidBottom = _entries[_laid].y + _entries[_laid].height;
        ++_laid;
        if ((_laid - before) % 256 == 0)
            trimResident();
    }
    if (_laid != before)
        trimResident();
    if (_laid != before) {
        _fragsValid = false;
        _attachmentsDirty = true;
        // What lies above the first block laid out now is painted as it was.
        _dirtyTop = qMin(_dirtyTop, _entries[before].y);
    }
    return _laid != before;
}

qreal MarkdownBlocksView::estimate(size_t index) const
{
    Entry& e = const_cast<Entry&>(_entries[index]);
    if (e.estimate >= 0)
        return e.estimate;
    ensureConfig();
    const MarkdownConfig& c = *_cfg;
    const qreal w = _layoutWidth > 0 ? qMax<qreal>(40, _layoutWidth) : px(kNominalWidth);
    const qreal charWidth = c.paragraph.pixelSize() * 0.5;
    std::function<qreal(const MarkdownBlock&)> guess = [&](const MarkdownBlock& b) -> qreal {
        switch (b.kind) {
        case MarkdownBlockKind::code:
            return 2 * (c.codeMargin + c.codePadding)
                + qMax(1, int(b.code.count(QLatin1Char('\n')))) * c.code.lineBox();
        case MarkdownBlockKind::table:
            return b.rows.size() * (c.paragraph.lineBox() + 2 * c.cellPaddingV);
        case MarkdownBlockKind::rule:
            return 2 * c.ruleSpace;
        case MarkdownBlockKind::image:
            return qMin<qreal>(w * 0.5, 200);
        case MarkdownBlockKind::list:
        case MarkdownBlockKind::item:
        case MarkdownBlockKind::quote: {
            qreal h = 0;
            for (const MarkdownBlock& child : b.children)
                h += guess(child) + c.blockSpacing;
            return h;
        }
        case MarkdownBlockKind::heading:
            return c.heading(b.level).lineBox() + c.headingRuleGap;
        default: {
            const qreal lines = std::ceil((b.text.text.size() * charWidth) / w);
            return qMax<qreal>(1, lines) * c.paragraph.lineBox();
        }
        }
    };
    e.estimate = guess(*e.block);
    return e.estimate;
}

qreal MarkdownBlocksView::contentHeight() const
{
    if (_entries.empty())
        return unparsedEstimate();
    ensureConfig();
    if (_laid >= _entries.size())
        return _laidBottom + unparsedEstimate();
    // The estimate of what is not laid out yet is summed once and then
    // lowered as blocks are laid out, so a layout step costs its blocks.
    if (!_restValid) {
        qreal rest = 0;
        for (size_t i = _laid; i < _entries.size(); ++i)
            rest += (i > 0 ? _cfg->blockSpacing : 0) + estimate(i);
        _restEstimate = rest;
        _restValid = true;
    }
    return _laidBottom + qMax<qreal>(0, _restEstimate) + unparsedEstimate();
}

qreal MarkdownBlocksView::eagerHeight() const
{
    qreal h = 900;
    if (const QWidget* w = window(); w && w->height() > 0)
        h = qMax<qreal>(h, w->height());
    else if (const QScreen* s = screen())
        h = qMax<qreal>(h, s->availableGeometry().height());
    return h * 1.25;
}

int MarkdownBlocksView::heightForWidth(int width) const
{
    // Scroll areas and box layouts probe widths a scroll bar apart over and
    // over; laying everything out again for each probe would thrash. A probe
    // near the width the blocks are laid out at, while the widget holds that
    // width, gets the current height; the exact one follows the resize.
    const bool probe = _layoutWidth > 0 && !qFuzzyCompare(qreal(width) + 1, _layoutWidth + 1)
        && qFuzzyCompare(qreal(this->width()) + 1, _layoutWidth + 1)
        && qAbs(width - _layoutWidth) <= px(kProbeSlack);
    if (probe)
        return int(std::ceil(contentHeight()));
    // Before the first show, layouts ask for the same few widths in turn
    // (the nominal one, with and without a scroll bar); each would lay the
    // first screen out again from scratch. A width laid out before, with
    // nothing changed since, gets the height it got then.
    const qreal eager = eagerHeight();
    if (!qFuzzyCompare(qreal(qMax(1, width)) + 1, _layoutWidth + 1)) {
        for (const HeightMemo& m : _heightMemo) {
            if (m.width == qMax(1, width) && qFuzzyCompare(m.eager, eager)) {
                if (_laid < _entries.size() || _layoutWidth < 0)
                    scheduleProgress();
                _reportedHeight = m.height;
                return int(m.height);
            }
        }
    }
    setLayoutWidth(qMax(1, width));
    layoutMore(eager);
    if (_laid < _entries.size())
        scheduleProgress();
    const qreal h = std::ceil(contentHeight());
    _reportedHeight = h;
    if (_heightMemo.size() >= 4)
        _heightMemo.erase(_heightMemo.begin());
    _heightMemo.push_back(HeightMemo { qMax(1, width), eager, h });
    return int(h);
}

QSize MarkdownBlocksView::sizeHint() const
{
    // Layouts ask for the hint before they know the width; the height for
    // the real width comes through heightForWidth(), so the hint never lays
    // out at a width of its own.
    if (_layoutWidth > 0)
        return { int(_layoutWidth), int(std::ceil(contentHeight())) };
    // Before the first layout: the width the parent shown gives its
    // contents, as far as can be told yet. A layout asks the height for the
    // hint's width, and a nominal one would lay the text out at a width it
    // is never shown at (a long paragraph takes tens of milliseconds each).
    if (const QWidget* parent = parentWidget(); parent && parent->isVisible() && parent->width() > 0) {
        const QMargins margins = parent->layout() ? parent->layout()->contentsMargins() : QMargins();
        const int width = parent->width() - margins.left() - margins.right();
        if (width > 0)
            return { width, int(std::ceil(contentHeight())) };
    }
    return { px(kNominalWidth), int(std::ceil(contentHeight())) };
}

QSize MarkdownBlocksView::minimumSizeHint() const
{
    return { px(48), 0 };
}

bool MarkdownBlocksView::isLayoutComplete() const
{
    return _laid >= _entries.size() && _layoutWidth >= 0 && !_gradual;
}

void MarkdownBlocksView::completeLayout()
{
    completeParse();
    if (_layoutWidth < 0)
        setLayoutWidth(qMax(1, width()));
    layoutMore(std::numeric_limits<qreal>::max());
    afterLayoutChange();
}

int MarkdownBlocksView::blockTop(int index)
{
    if (index < 0 || size_t(index) >= _entries.size())
        return 0;
    while (_laid <= size_t(index))
        layoutMore(_laidBottom + 1);
    afterLayoutChange();
    return int(_entries[size_t(index)].y);
}

void MarkdownBlocksView::scheduleProgress() const
{
    if (_progressScheduled)
        return;
    _progressScheduled = true;
    QTimer::singleShot(0, const_cast<MarkdownBlocksView*>(this), &MarkdownBlocksView::progressStep);
}

void MarkdownBlocksView::progressStep()
{
    _progressScheduled = false;
    if (_layoutWidth < 0)
        return; // not asked for a height yet; the first request starts the layout
    layoutMore(0, kProgressSliceMs);
    afterLayoutChange();
    if (_laid < _entries.size())
        scheduleProgress();
    else if (!_gradual)
        Q_EMIT layoutCompleted();
}

void MarkdownBlocksView::repaintFromDirtyTop() const
{
    auto* self = const_cast<MarkdownBlocksView*>(this);
    if (_dirtyTop >= qreal(height())) {
        _dirtyTop = std::numeric_limits<qreal>::max();
        return;
    }
    const int top = qMax(0, int(std::floor(_dirtyTop)) - 1);
    _dirtyTop = std::numeric_limits<qreal>::max();
    self->update(QRect(0, top, width(), height() - top));
}

void MarkdownBlocksView::afterLayoutChange() const
{
    auto* self = const_cast<MarkdownBlocksView*>(this);
    trimResident();
    const qreal h = std::ceil(contentHeight());
    if (!qFuzzyCompare(h + 1, _reportedHeight + 1))
        self->updateGeometry();
    if (_attachmentsDirty)
        self->syncAttachments();
    self->repaintFromDirtyTop();
}

void MarkdownBlocksView::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    // Static contents: a taller view paints only the strip it gained; a new
    // width lays every block out again.
    if (event->size().width() != event->oldSize().width())
        update();
    if (!qFuzzyCompare(_layoutWidth + 1, qreal(width()) + 1)) {
        setLayoutWidth(width());
        layoutMore(eagerHeight());
        scheduleProgress();
        afterLayoutChange();
    }
}

void MarkdownBlocksView::paintEvent(QPaintEvent* event)
{
    if (_opaqueBackground)
        QPainter(this).fillRect(event->rect(), AppTheme::bg(this));
    if (_entries.empty())
        return;
    if (!qFuzzyCompare(_layoutWidth + 1, qreal(width()) + 1))
        setLayoutWidth(width());
    ensureConfig();
    const QRectF exposed = event->rect();
    // Child widgets are not moved while painting: that follows on the next turn.
    if (layoutMore(exposed.bottom()) || _attachmentsDirty)
        QTimer::singleShot(0, this, [this] { afterLayoutChange(); });

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Entries are in y order: start at the first one reaching the exposed area.
    const size_t first = firstEntryReaching(exposed.top());
    size_t end = first;
    while (end < _laid && _entries[end].y <= exposed.bottom())
        ++end;
    bool rebuilt = false;
    for (size_t i = first; i < end; ++i) {
        rebuilt = rebuilt || !_entries[i].item;
        ensureItem(i);
    }
    if (rebuilt)
        QTimer::singleShot(0, this, [this] { afterLayoutChange(); });
    const auto selection = selectionRanges(first, end);
    MdPaintEnv env { *_cfg, this, _cfg->textColour(this), exposed, &selection,
        AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.28) };
    for (size_t i = first; i < end; ++i)
        _entries[i].item->paint(p, QPointF(0, _entries[i].y), env);
}

size_t MarkdownBlocksView::firstEntryReaching(qreal y) const
{
    auto it = std::lower_bound(_entries.begin(), _entries.begin() + qsizetype(_laid), y,
        [](const Entry& e, qreal top) { return e.y + e.height < top; });
    return size_t(it - _entries.begin());
}

// --- Fragments and selection --------------------------------------------------

void MarkdownBlocksView::ensureFragments() const
{
    if (_fragsValid)
        return;
    _fragBase.assign(_laid + 1, 0);
    _posBase.assign(_laid + 1, 0);
    for (size_t i = 0; i < _laid; ++i) {
        collectEntry(i);
        _fragBase[i + 1] = _fragBase[i] + _entries[i].fragCount;
        _posBase[i + 1] = _posBase[i] + _entries[i].positions;
    }
    _fragsValid = true;
}

int MarkdownBlocksView::fragmentTotal() const
{
    ensureFragments();
    return _fragBase.back();
}

size_t MarkdownBlocksView::entryOfFragment(int index) const
{
    ensureFragments();
    // The last entry starting at or before `index`: the one holding it.
    const auto it = std::upper_bound(_fragBase.begin(), _fragBase.end() - 1, index);
    return size_t(it - _fragBase.begin()) - 1;
}

MarkdownBlocksView::FragPos MarkdownBlocksView::fragment(int index) const
{
    const size_t entry = entryOfFragment(index);
    ensureItem(entry);
    collectEntry(entry);
    const Entry& e = _entries[entry];
    const MdFragRef& f = e.collected.fragments[size_t(index - _fragBase[entry])];
    QRectF clip = f.clip;
    if (!clip.isNull())
        clip.translate(0, e.y);
    return FragPos { f.text, f.origin + QPointF(0, e.y), clip };
}

int MarkdownBlocksView::fragmentAt(const QPointF& p) const
{
    ensureFragments();
    int best = -1;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    // The fragment nearest to the point, the first in reading order of
    // equally near ones: entries are searched outward from the one at the
    // point until they are farther than the nearest fragment found.
    auto visit = [&](size_t entry) {
        for (int i = _fragBase[entry]; i < _fragBase[entry + 1]; ++i) {
            const FragPos f = fragment(i);
            QRectF r(f.origin,
                QSizeF(qMax<qreal>(1, qMin(f.text->naturalWidth(), f.text->width())), f.text->height()));
            if (!f.clip.isNull())
                r = r.intersected(f.clip);
            if (r.isEmpty())
                continue;
            const qreal dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
            const qreal dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
            // Vertical distance dominates: a point beside a line belongs to it.
            const qreal d = dy * 1000 + dx;
            if (d < bestDistance || (d == bestDistance && i < best)) {
                bestDistance = d;
                best = i;
            }
        }
    };
    auto bound = [&](size_t entry) {
        const Entry& e = _entries[entry];
        const qreal dy = p.y() < e.y ? e.y - p.y() : p.y() > e.y + e.height ? p.y() - (e.y + e.height) : 0;
        return dy * 1000;
    };
    const size_t at = firstEntryReaching(p.y());
    for (size_t i = at; i < _laid && bound(i) < bestDistance; ++i)
        visit(i);
    for (size_t i = at; i > 0 && bound(i - 1) <= bestDistance; --i)
        visit(i - 1);
    return best;
}

MarkdownBlocksView::SelPos MarkdownBlocksView::positionAt(const QPointF& p) const
{
    const int i = fragmentAt(p);
    if (i < 0)
        return {};
    const FragPos f = fragment(i);
    return SelPos { i, f.text->cursorAt(p - f.origin) };
}

QString MarkdownBlocksView::hrefAt(const QPointF& p) const
{
    ensureFragments();
    // The first fragment in reading order that contains the point.
    for (size_t entry = firstEntryReaching(p.y() - 1); entry < _laid && _entries[entry].y <= p.y() + 1;
         ++entry) {
        for (int i = _fragBase[entry]; i < _fragBase[entry + 1]; ++i) {
            const FragPos f = fragment(i);
            if (!f.clip.isNull() && !f.clip.contains(p))
                continue;
            const QRectF r(f.origin, QSizeF(f.text->naturalWidth(), f.text->height()));
            if (!r.contains(p))
                continue;
            return f.text->hrefAt(p - f.origin);
        }
    }
    return {};
}

QString MarkdownBlocksView::linkAt(const QPoint& pos)
{
    layoutMore(pos.y() + 1);
    return hrefAt(pos);
}

const MdTarget* MarkdownBlocksView::targetAt(const QPointF& p) const
{
    ensureFragments();
    for (size_t i = firstEntryReaching(p.y() - 1); i < _laid && _entries[i].y <= p.y() + 1; ++i) {
        ensureItem(i);
        collectEntry(i);
        const Entry& e = _entries[i];
        for (const MdTarget& t : e.collected.targets) {
            if (t.rect.translated(0, e.y).contains(p))
                return &t;
        }
    }
    return nullptr;
}

QHash<const MdText*, QPair<int, int>> MarkdownBlocksView::selectionRanges(size_t from, size_t to) const
{
    QHash<const MdText*, QPair<int, int>> out;
    if (!hasSelection())
        return out;
    ensureFragments();
    SelPos a = _anchor;
    SelPos b = _focus;
    if (b.frag < a.frag || (b.frag == a.frag && b.offset < a.offset))
        std::swap(a, b);
    const int first = qMax(qMax(0, a.frag), _fragBase[qMin(from, _laid)]);
    const int last = qMin(qMin(b.frag, fragmentTotal() - 1), _fragBase[qMin(to, _laid)] - 1);
    for (int i = first; i <= last; ++i) {
        const MdText* t = fragment(i).text;
        const int start = i == a.frag ? a.offset : 0;
        const int end = i == b.frag ? b.offset : t->length();
        if (end > start)
            out.insert(t, { start, end });
    }
    return out;
}

bool MarkdownBlocksView::hasSelection() const
{
    return _anchor.frag >= 0 && _focus.frag >= 0 && !(_anchor == _focus);
}

QString MarkdownBlocksView::selectedText() const
{
    if (!hasSelection())
        return {};
    ensureFragments();
    SelPos a = _anchor;
    SelPos b = _focus;
    if (b.frag < a.frag || (b.frag == a.frag && b.offset < a.offset))
        std::swap(a, b);
    QStringList parts;
    const int last = qMin(b.frag, fragmentTotal() - 1);
    for (int i = qMax(0, a.frag); i <= last; ++i) {
        const MdText* t = fragment(i).text;
        const int from = i == a.frag ? a.offset : 0;
        const int to = i == b.frag ? b.offset : t->length();
        parts.append(t->copyText(from, to));
        if (i % 4096 == 0)
            trimResident();
    }
    trimResident();
    return parts.join(QLatin1Char('\n'));
}

void MarkdownBlocksView::selectAll()
{
    completeLayout();
    const int total = fragmentTotal();
    if (total == 0)
        return;
    _anchor = SelPos { 0, 0 };
    _focus = SelPos { total - 1, fragment(total - 1).text->length() };
    update();
}

void MarkdownBlocksView::clearSelection()
{
    _anchor = SelPos {};
    _focus = SelPos {};
    update();
}

void MarkdownBlocksView::copySelection() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// --- Input -------------------------------------------------------------------

void MarkdownBlocksView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        KitWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    layoutMore(p.y() + 1);
    _pressing = true;
    _dragging = false;
    _pressPos = p.toPoint();
    _pressHref = hrefAt(p);
    const MdTarget* target = targetAt(p);
    _pressTarget = target ? target->src : QString();
    if (event->modifiers() & Qt::ShiftModifier && _anchor.frag >= 0) {
        _focus = positionAt(p);
    } else {
        _anchor = positionAt(p);
        _focus = _anchor;
    }
    update();
    event->accept();
}

void MarkdownBlocksView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (_pressing && (event->buttons() & Qt::LeftButton)) {
        if (!_dragging && (p.toPoint() - _pressPos).manhattanLength() >= QApplication::startDragDistance())
            _dragging = true;
        if (_dragging) {
            layoutMore(p.y() + 1);
            _focus = positionAt(p);
            update();
        }
        event->accept();
        return;
    }
    updateCursor(p);
    KitWidget::mouseMoveEvent(event);
}

void MarkdownBlocksView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_pressing) {
        KitWidget::mouseReleaseEvent(event);
        return;
    }
    _pressing = false;
    const QPointF p = event->position();
    if (!_dragging) {
        if (!_pressHref.isEmpty() && hrefAt(p) == _pressHref) {
            const QString href = _pressHref;
            clearSelection();
            activateLink(href);
            return;
        }
        if (!_pressTarget.isEmpty()) {
            const MdTarget* target = targetAt(p);
            if (target && target->src == _pressTarget)
                openImage(_pressTarget);
        }
        if (!(event->modifiers() & Qt::ShiftModifier))
            clearSelection();
    } else if (hasSelection() && QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
    _dragging = false;
    event->accept();
}

void MarkdownBlocksView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const SelPos at = positionAt(event->position());
    if (at.frag < 0)
        return;
    const auto [from, to] = fragment(at.frag).text->wordAt(at.offset);
    _anchor = SelPos { at.frag, from };
    _focus = SelPos { at.frag, to };
    _pressing = false;
    update();
}

void MarkdownBlocksView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    event->ignore();
}

void MarkdownBlocksView::contextMenuEvent(QContextMenuEvent* event)
{
    const QString href = hrefAt(event->pos());
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("Copy"), this, [this] { copySelection(); });
    copy->setEnabled(hasSelection());
    if (!href.isEmpty()) {
        menu->addAction(QStringLiteral("Copy link address"), this,
            [href] { QGuiApplication::clipboard()->setText(href); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select all"), this, [this] { selectAll(); });
    menu->popup(event->globalPos());
}

void MarkdownBlocksView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const bool sideways = qAbs(delta.x()) > qAbs(delta.y()) || (event->modifiers() & Qt::ShiftModifier);
    if (sideways) {
        const QPointF at = event->position();
        for (auto it = _barZones.cbegin(); it != _barZones.cend(); ++it) {
            QScrollBar* bar = it.key();
            if (!it.value().contains(at) || !_bars.values().contains(bar) || !bar->isVisible())
                continue;
            const int step = delta.x() != 0 ? delta.x() : delta.y();
            bar->setValue(bar->value() - step);
            event->accept();
            return;
        }
    }
    event->ignore();
}

void MarkdownBlocksView::updateCursor(const QPointF& p)
{
    if (!hrefAt(p).isEmpty() || targetAt(p))
        setCursor(Qt::PointingHandCursor);
    else if (fragmentAt(p) >= 0)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void MarkdownBlocksView::activateLink(const QString& href)
{
    // The application may tear the page (and this view) down in reaction.
    QPointer<MarkdownBlocksView> self(this);
    Q_EMIT linkActivated(href);
    if (self && _handler)
        _handler->handle(href, this);
}

void MarkdownBlocksView::openImage(const QString& src)
{
    const auto it = _images->records.constFind(src);
    PaperImageViewer::open(this, src, it != _images->records.constEnd() ? it->image : QImage());
}

// --- Children ---------------------------------------------------------------------

void MarkdownBlocksView::syncAttachments()
{
    _attachmentsDirty = false;
    // Entries not laid out at the current width show no controls until
    // they are; entries above the first one laid out again keep theirs
    // where they are, so a layout step touches only what it laid out.
    for (size_t i = _laid; i < _controlledEnd && i < _entries.size(); ++i)
        dropControls(_entries[i]);
    _controlledEnd = qMin(_controlledEnd, _laid);
    _attached = qMin(_attached, _laid);
    for (size_t i = _attached; i < _laid; ++i)
        placeControls(i);
    _attached = _laid;
    _controlledEnd = qMax(_controlledEnd, _laid);
}

void MarkdownBlocksView::placeControls(size_t index)
{
    Entry& e = _entries[index];
    if (!e.item)
        return; // let go: placed when it is laid out again
    collectEntry(index);
    std::vector<std::pair<MdItem*, bool>> placed;
    for (const MdAttachment& a : e.collected.attachments) {
        const QRectF rect = a.rect.translated(0, e.y);
        placed.emplace_back(a.item, a.kind == MdAttachment::Kind::copyControl);
        ++_controlPlacements;
        if (a.kind == MdAttachment::Kind::copyControl) {
            QPointer<CodeBlockCopyWrapper>& w = _copies[a.item];
            while (!w && !_spareCopies.empty()) {
                w = _spareCopies.front();
                _spareCopies.erase(_spareCopies.begin());
                if (w) {
                    w->setCode(a.code);
                    if (w->language() != a.language.trimmed())
                        w->setLanguage(a.language);
                }
            }
            if (!w) {
                w = new CodeBlockCopyWrapper(a.code, a.language, this);
                w->show();
            }
            w->placeOver(rect);
        } else {
            QPointer<QScrollBar>& bar = _bars[a.item];
            if (!bar) {
                bar = new QScrollBar(Qt::Horizontal, this);
                styleScrollBar(bar);
                MdItem* item = a.item;
                // Entries above a change keep their index, and a bar goes
                // with its entry: the index stays true while the bar lives.
                connect(bar, &QScrollBar::valueChanged, this, [this, item, index](int value) {
                    item->setScrollOffset(value);
                    if (index < _entries.size())
                        _entries[index].collectedValid = false;
                    _fragsValid = false;
                    update();
                });
                bar->show();
            }
            const int range = qMax(0, int(std::ceil(a.contentWidth - a.viewportWidth)));
            bar->setRange(0, range);
            bar->setPageStep(int(a.viewportWidth));
            bar->setSingleStep(int(px(24)));
            bar->setGeometry(rect.toAlignedRect());
            _barZones.insert(bar, a.area.translated(0, e.y));
        }
    }
    for (const auto& old : e.controls) {
        if (std::find(placed.cbegin(), placed.cend(), old) == placed.cend())
            dropControl(old.first, old.second);
    }
    e.controls = std::move(placed);
}

// Controls of items that are gone: their items may already be destroyed,
// so they are cut off at once and deleted later.
void MarkdownBlocksView::dropControl(MdItem* item, bool copyControl)
{
    if (copyControl) {
        if (QPointer<CodeBlockCopyWrapper> w = _copies.take(item)) {
            w->hide();
            w->deleteLater();
        }
    } else if (QPointer<QScrollBar> bar = _bars.take(item)) {
        _barZones.remove(bar);
        bar->disconnect(this);
        bar->hide();
        bar->deleteLater();
    }
}

void MarkdownBlocksView::spareControls(Entry& e)
{
    for (const auto& c : e.controls) {
        if (!c.second) {
            dropControl(c.first, false);
            continue;
        }
        if (QPointer<CodeBlockCopyWrapper> w = _copies.take(c.first))
            _spareCopies.push_back(w);
    }
    e.controls.clear();
}

void MarkdownBlocksView::dropControls(Entry& e)
{
    for (const auto& c : e.controls)
        dropControl(c.first, c.second);
    e.controls.clear();
}

void MarkdownBlocksView::styleScrollBar(QScrollBar* bar) const
{
    const QColor handle = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.35);
    bar->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal{background:transparent;height:%1px;margin:0;border:none;}"
                       "QScrollBar::handle:horizontal{background:%2;border-radius:%3px;min-width:24px;}"
                       "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
                       "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
            .arg(px(8))
            .arg(handle.name(QColor::HexArgb))
            .arg(px(4)));
}

QList<CodeBlockCopyWrapper*> MarkdownBlocksView::copyControls() const
{
    QList<CodeBlockCopyWrapper*> out;
    for (size_t i = 0; i < _laid; ++i) {
        for (const MdAttachment& a : _entries[i].collected.attachments) {
            if (a.kind == MdAttachment::Kind::copyControl) {
                if (auto w = _copies.value(a.item))
                    out.append(w);
            }
        }
    }
    return out;
}

QList<QScrollBar*> MarkdownBlocksView::horizontalScrollBars() const
{
    QList<QScrollBar*> out;
    for (const auto& bar : _bars) {
        if (bar)
            out.append(bar);
    }
    return out;
}

// --- Theme, zoom, images ---------------------------------------------------------

void MarkdownBlocksView::themeChanged()
{
    if (_cfg && _cfg->paper && _cfg->dark != AppTheme::isDark(this)) {
        resetItems();
        return;
    }
    for (const auto& bar : _bars) {
        if (bar)
            styleScrollBar(bar);
    }
    update();
}

void MarkdownBlocksView::zoomChanged()
{
    resetItems();
}

void MarkdownBlocksView::imageArrived(const QString& src)
{
    _heightMemo.clear();
    size_t first = _laid;
    for (size_t i = 0; i < _laid; ++i) {
        if (_entries[i].item && _entries[i].item->showsImage(src)) {
            first = i;
            break;
        }
    }
    if (first < _laid) {
        _laid = first;
        _restValid = false;
        _laidBottom = first == 0 ? 0 : _entries[first - 1].y + _entries[first - 1].height;
        _fragsValid = false;
        _attachmentsDirty = true;
        layoutMore(eagerHeight());
        scheduleProgress();
        afterLayoutChange();
    }
    if (fading())
        _fadeTimer->start();
}

bool MarkdownBlocksView::fading() const
{
    return _images->fading(_cfg ? _cfg->imageFadeMs : 220);
}

// --- Diagnostics ----------------------------------------------------------------------

QList<MarkdownBlocksView::Heading> MarkdownBlocksView::headings(int maxLevel) const
{
    QList<Heading> out;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const MarkdownBlock& b = *_entries[i].block;
        if (b.kind == MarkdownBlockKind::heading && b.level <= maxLevel)
            out.append(Heading { b.level, b.text.plainText(), int(i) });
    }
    return out;
}

QStringList MarkdownBlocksView::describeBlocks()
{
    completeLayout();
    QStringList out;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (i < _laid)
            ensureItem(i);
        out.append(_entries[i].item ? _entries[i].item->describe() : QString());
        if (i % 256 == 255)
            trimResident();
    }
    trimResident();
    return out;
}

int MarkdownBlocksView::blockLayoutCount(int index) const
{
    if (index < 0 || size_t(index) >= _entries.size())
        return 0;
    return _entries[size_t(index)].layouts;
}

int MarkdownBlocksView::blockCount() const
{
    return int(_entries.size());
}

// --- Selection by character positions -------------------------------------------

MarkdownBlocksView::SelPos MarkdownBlocksView::fromTextPosition(int position) const
{
    const int total = fragmentTotal();
    if (total == 0)
        return {};
    if (position <= 0)
        return SelPos { 0, 0 };
    // Each entry spans [_posBase[i], _posBase[i + 1] - 1]; past the last
    // fragment: its end.
    if (position >= _posBase[_laid] - 1)
        return SelPos { total - 1, fragment(total - 1).text->length() };
    const auto it = std::upper_bound(_posBase.begin(), _posBase.end() - 1, position);
    const size_t entry = size_t(it - _posBase.begin()) - 1;
    int start = _posBase[entry];
    for (int i = _fragBase[entry]; i < _fragBase[entry + 1]; ++i) {
        const int length = fragment(i).text->length();
        if (position <= start + length)
            return SelPos { i, qMax(0, position - start) };
        start += length + 1;
    }
    return SelPos { total - 1, fragment(total - 1).text->length() };
}

int MarkdownBlocksView::toTextPosition(const SelPos& at) const
{
    const int total = fragmentTotal();
    if (at.frag >= total)
        return _posBase[_laid] + qMax(0, at.offset);
    const size_t entry = at.frag < 0 ? 0 : entryOfFragment(at.frag);
    int start = _posBase[entry];
    for (int i = _fragBase[entry]; i < at.frag; ++i)
        start += fragment(i).text->length() + 1;
    return start + qMax(0, at.offset);
}

int MarkdownBlocksView::textLength()
{
    completeLayout();
    ensureFragments();
    return qMax(0, _posBase[_laid] - 1);
}

int MarkdownBlocksView::textPositionAt(const QPoint& pos)
{
    completeLayout();
    const SelPos at = positionAt(pos);
    return at.frag < 0 ? 0 : toTextPosition(at);
}

void MarkdownBlocksView::setTextSelection(int from, int to)
{
    if (from == to) {
        if (hasSelection())
            clearSelection();
        return;
    }
    completeLayout();
    const SelPos a = fromTextPosition(qMin(from, to));
    const SelPos b = fromTextPosition(qMax(from, to));
    if (a == _anchor && b == _focus)
        return;
    _anchor = a;
    _focus = b;
    update();
}

QString MarkdownBlocksView::textBetween(int from, int to)
{
    completeLayout();
    const int total = fragmentTotal();
    if (to <= from || total == 0)
        return {};
    const SelPos a = fromTextPosition(from);
    const SelPos b = fromTextPosition(to);
    QStringList parts;
    for (int i = qMax(0, a.frag); i <= b.frag && i < total; ++i) {
        const MdText* t = fragment(i).text;
        parts.append(t->copyText(i == a.frag ? a.offset : 0, i == b.frag ? b.offset : t->length()));
        if (i % 4096 == 0)
            trimResident();
    }
    trimResident();
    return parts.join(QLatin1Char('\n'));
}

QPair<int, int> MarkdownBlocksView::wordRangeAt(int position)
{
    completeLayout();
    const SelPos at = fromTextPosition(position);
    if (at.frag < 0)
        return { 0, 0 };
    const int start = toTextPosition(SelPos { at.frag, 0 });
    const auto [from, to] = fragment(at.frag).text->wordAt(at.offset);
    return { start + from, start + to };
}

QPair<int, int> MarkdownBlocksView::fragmentRangeAt(int position)
{
    completeLayout();
    const SelPos at = fromTextPosition(position);
    if (at.frag < 0)
        return { 0, 0 };
    const int start = toTextPosition(SelPos { at.frag, 0 });
    return { start, start + fragment(at.frag).text->length() };
}
