#include "ui/markdown/unified_markdown_widget.h"

#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/markdown_info_box.h"
#include "ui/markdown/markdown_link_card.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/markdown/markdown_url_box.h"
#include "ui/style/zoom_scope.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFrameMs = 16;
constexpr qreal kSectionPadding = 4; // above and below a markdown section
constexpr int kTocMaxLevel = 3;

// Stops at the first character that is not white space.
bool isBlankData(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

struct UnifiedMarkdownWidget::Shown {
    MarkdownSection section;
    QWidget* widget = nullptr;
    MarkdownBlocksView* view = nullptr; // markdown sections
};

UnifiedMarkdownWidget::UnifiedMarkdownWidget(QWidget* parent)
    : QWidget(parent)
    , _handler(&MarkdownLinkHandler::instance())
    , _layout(new QVBoxLayout(this))
    , _coalesce(new QTimer(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // It paints nothing itself: growing, it leaves its parts to repaint what changed.
    setAttribute(Qt::WA_StaticContents);
    _coalesce->setSingleShot(true);
    connect(_coalesce, &QTimer::timeout, this, [this] { apply(false); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

UnifiedMarkdownWidget::UnifiedMarkdownWidget(
    const QString& data, MarkdownWidgetVariant variant, QWidget* parent)
    : UnifiedMarkdownWidget(parent)
{
    _variant = variant;
    setData(data);
}

UnifiedMarkdownWidget::~UnifiedMarkdownWidget() = default;

void UnifiedMarkdownWidget::setData(const QString& data)
{
    if (data == this->data() && _everApplied)
        return;
    _pendingData = data;
    scheduleApply();
}

void UnifiedMarkdownWidget::scheduleApply()
{
    if (_coalesce->isActive())
        return;
    const qint64 since = _lastApply.isValid() ? _lastApply.elapsed() : kFrameMs;
    if (since >= kFrameMs) {
        apply(false);
        return;
    }
    _coalesce->start(int(kFrameMs - since));
}

void UnifiedMarkdownWidget::flushPendingUpdate()
{
    _coalesce->stop();
    if (_pendingData)
        apply(false);
}

void UnifiedMarkdownWidget::setPadding(const QMargins& padding)
{
    if (padding == _padding)
        return;
    _padding = padding;
    apply(true);
}

void UnifiedMarkdownWidget::setVariant(MarkdownWidgetVariant variant)
{
    if (variant == _variant)
        return;
    _variant = variant;
    apply(true);
}

void UnifiedMarkdownWidget::setPaperStyle(bool paper)
{
    if (paper == _paper)
        return;
    _paper = paper;
    apply(true);
}

void UnifiedMarkdownWidget::setTextColor(std::optional<QColor> colour)
{
    if (colour == _textColor)
        return;
    _textColor = colour;
    apply(true);
}

void UnifiedMarkdownWidget::setOpaqueBackground(bool opaque)
{
    if (opaque == _opaqueBackground)
        return;
    _opaqueBackground = opaque;
    if (_single)
        _single->setOpaqueBackground(opaque);
    for (const Shown& s : _shown) {
        if (s.view)
            s.view->setOpaqueBackground(opaque);
    }
}

void UnifiedMarkdownWidget::setSuppressedLinkCardUrls(const QSet<QString>& urls)
{
    if (urls == _suppressed)
        return;
    _suppressed = urls;
    apply(true);
}

void UnifiedMarkdownWidget::setTocController(MarkdownTocController* controller)
{
    if (controller == _toc)
        return;
    if (_toc)
        _toc->disconnect(this);
    _toc = controller;
    if (_toc) {
        connect(_toc, &MarkdownTocController::jumpRequested, this, &UnifiedMarkdownWidget::jumpToHeading);
        connect(_toc, &MarkdownTocController::allEntriesRequested, this, [this] {
            if (_path == Path::document && _single) {
                _single->completeParse();
                updateContents();
            }
        });
    }
    apply(true);
}

void UnifiedMarkdownWidget::setLinkHandler(MarkdownLinkHandler* handler)
{
    _handler = handler ? handler : &MarkdownLinkHandler::instance();
    apply(true);
}

MarkdownLinkHandler* UnifiedMarkdownWidget::linkHandler() const
{
    return _handler ? _handler.data() : &MarkdownLinkHandler::instance();
}

void UnifiedMarkdownWidget::apply(bool rebuild)
{
    _coalesce->stop();
    if (_pendingData) {
        _data = *_pendingData;
        _pendingData.reset();
    }
    _everApplied = true;
    _lastApply.start();
    ++_applied;
    if (rebuild)
        clearShown();

    if (isBlankData(_data)) {
        clearShown();
    } else if (_toc) {
        showDocument();
    } else {
        const size_t firstChanged = _prePass.update(_data, _suppressed);
        if (!_prePass.hasSpecialSections())
            showSingle();
        else
            showSections(_prePass.result().sections, firstChanged);
    }
    updateGeometry();
    Q_EMIT contentChanged();
}

// Widgets leave at once but are deleted later: a change may come from a
// slot of one of them (a click on a link).
void UnifiedMarkdownWidget::dispose(QWidget* widget)
{
    if (!widget)
        return;
    _layout->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

void UnifiedMarkdownWidget::clearShown()
{
    for (Shown& s : _shown)
        dispose(s.widget);
    _shown.clear();
    if (_scroll) {
        dispose(_scroll);
    } else {
        dispose(_single);
    }
    _single = nullptr;
    _scroll = nullptr;
    _layout->setContentsMargins(0, 0, 0, 0);
    _path = Path::empty;
    if (_toc)
        _toc->setEntries({});
}

MarkdownBlocksView* UnifiedMarkdownWidget::newView(QWidget* parent, std::optional<QColor> textColor)
{
    auto* view = new MarkdownBlocksView(parent);
    view->setStyle(_variant, _paper, textColor);
    view->setLinkHandler(linkHandler());
    view->setOpaqueBackground(_opaqueBackground);
    connect(view, &MarkdownBlocksView::linkActivated, this, &UnifiedMarkdownWidget::linkActivated);
    return view;
}

void UnifiedMarkdownWidget::showSingle()
{
    if (_path != Path::single) {
        clearShown();
        _single = newView(this, _textColor);
        _layout->addWidget(_single);
        _path = Path::single;
    }
    _layout->setContentsMargins(_padding);
    _single->setMarkdown(_data);
}

void UnifiedMarkdownWidget::showDocument()
{
    if (_path != Path::document) {
        clearShown();
        _scroll = new QScrollArea(this);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget;
        page->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(_padding);
        column->setSpacing(0);
        _single = newView(page, _textColor);
        column->addWidget(_single);
        column->addStretch(1);
        _scroll->setWidget(page);
        _scroll->viewport()->setAutoFillBackground(false);
        _layout->addWidget(_scroll);
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &UnifiedMarkdownWidget::syncCurrentHeading);
        // A long document is parsed a slice at a time: its headings follow.
        connect(_single, &MarkdownBlocksView::parseProgressed, this, &UnifiedMarkdownWidget::updateContents);
        _path = Path::document;
    }
    _single->setMarkdownGradually(_data);
    updateContents();
}

void UnifiedMarkdownWidget::updateContents()
{
    if (!_toc || !_single)
        return;
    QList<MarkdownTocController::Entry> entries;
    for (const auto& h : _single->headings(kTocMaxLevel))
        entries.append({ h.level, h.text });
    _toc->setEntries(entries);
    syncCurrentHeading();
}

void UnifiedMarkdownWidget::syncCurrentHeading()
{
    if (!_toc || !_single || !_scroll)
        return;
    const int top = _scroll->verticalScrollBar()->value();
    const int slack = ZoomScope::px(this, 8);
    const auto heads = _single->headings(kTocMaxLevel);
    int current = -1;
    for (int i = 0; i < heads.size(); ++i) {
        if (_single->blockTop(heads[i].blockIndex) + _single->y() > top + slack)
            break;
        current = i;
    }
    _toc->setCurrentIndex(current);
}

void UnifiedMarkdownWidget::jumpToHeading(int index)
{
    if (!_single || !_scroll)
        return;
    const auto heads = _single->headings(kTocMaxLevel);
    if (index < 0 || index >= heads.size())
        return;
    // Lays out everything up to the heading so that its position is exact.
    const int y = _single->blockTop(heads[index].blockIndex) + _single->y();
    if (QWidget* page = _scroll->widget())
        page->adjustSize();
    _scroll->verticalScrollBar()->setValue(y);
    _toc->setCurrentIndex(index);
}

QWidget* UnifiedMarkdownWidget::buildSection(
    const MarkdownSection& section, MarkdownBlocksView** view, MarkdownBlocksView* carried)
{
    *view = nullptr;
    switch (section.kind) {
    case MarkdownSection::Kind::markdown: {
        auto* holder = new QWidget(this);
        auto* column = new QVBoxLayout(holder);
        const int pad = ZoomScope::px(this, kSectionPadding);
        column->setContentsMargins(0, pad, 0, pad);
        column->setSpacing(0);
        if (carried) {
            // At the width it will have, so the text is not laid out at a
            // passing one while the column settles.
            holder->resize(carried->width(), carried->height() + 2 * pad);
            carried->setParent(holder);
            carried->show();
            *view = carried;
        } else {
            *view = newView(holder, _textColor);
        }
        (*view)->setMarkdown(section.text);
        column->addWidget(*view);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        holder->setSizePolicy(policy);
        return holder;
    }
    case MarkdownSection::Kind::ratingBox:
    case MarkdownSection::Kind::whyBox: {
        auto* box = new MarkdownInfoBox(section.text,
            section.kind == MarkdownSection::Kind::ratingBox ? MarkdownInfoBoxStyles::rating
                                                             : MarkdownInfoBoxStyles::why,
            _variant, _paper, linkHandler(), this);
        connect(box->view(), &MarkdownBlocksView::linkActivated, this, &UnifiedMarkdownWidget::linkActivated);
        return box;
    }
    case MarkdownSection::Kind::linkCard: {
        QWidget* card = linkHandler()->buildLinkCard(section.url, section.label, this);
        card->setParent(this);
        if (auto* builtIn = qobject_cast<MarkdownLinkCard*>(card)) {
            connect(builtIn, &MarkdownLinkCard::activated, this,
                [this, url = section.url] { Q_EMIT linkActivated(url); });
        }
        return card;
    }
    case MarkdownSection::Kind::urlBox: {
        auto* box = new MarkdownUrlBox(section.url, this);
        connect(box, &MarkdownUrlBox::activated, this, [this, box](const QString& url) {
            linkHandler()->handle(url, box);
            Q_EMIT linkActivated(url);
        });
        return box;
    }
    }
    return new QWidget(this);
}

void UnifiedMarkdownWidget::showSections(const std::vector<MarkdownSection>& sections, size_t firstChanged)
{
    // A text shown whole that comes to its first box or card (a streamed
    // reply reaching a standalone link) hands its renderer to its first
    // section: the blocks above keep their layout instead of a new renderer
    // laying all of them out again.
    MarkdownBlocksView* carried = nullptr;
    if (_path != Path::sections) {
        if (_path == Path::single && _single && !sections.empty()
            && sections.front().kind == MarkdownSection::Kind::markdown) {
            carried = _single;
            _layout->removeWidget(carried);
            _single = nullptr;
        }
        clearShown();
        _path = Path::sections;
    }
    _layout->setContentsMargins(0, 0, 0, 0);

    // Keep the leading sections that did not change (the pre-pass says
    // which are the same as last time); a markdown section whose text only
    // grew keeps its renderer, which re-parses its tail.
    size_t keep = qMin(firstChanged, qMin(_shown.size(), sections.size()));
    while (keep < _shown.size() && keep < sections.size()) {
        Shown& old = _shown[keep];
        const MarkdownSection& next = sections[keep];
        if (old.section == next) {
            ++keep;
            continue;
        }
        if (old.view && next.kind == MarkdownSection::Kind::markdown
            && next.text.startsWith(old.section.text)) {
            old.section = next;
            old.view->setMarkdown(next.text);
            ++keep;
            continue;
        }
        break;
    }
    for (size_t i = keep; i < _shown.size(); ++i)
        dispose(_shown[i].widget);
    _shown.resize(keep);
    const size_t firstNew = _shown.size();
    for (size_t i = keep; i < sections.size(); ++i) {
        Shown s;
        s.section = sections[i];
        s.widget = buildSection(sections[i], &s.view, i == 0 ? carried : nullptr);
        _layout->addWidget(s.widget);
        _shown.push_back(std::move(s));
    }
    // Shown together once all are in place, so the column is laid out once.
    for (size_t i = firstNew; i < _shown.size(); ++i)
        _shown[i].widget->show();
}

std::vector<MarkdownSection> UnifiedMarkdownWidget::sections() const
{
    std::vector<MarkdownSection> out;
    for (const Shown& s : _shown)
        out.push_back(s.section);
    return out;
}

QList<QWidget*> UnifiedMarkdownWidget::sectionWidgets() const
{
    QList<QWidget*> out;
    for (const Shown& s : _shown)
        out.append(s.widget);
    return out;
}

QList<MarkdownBlocksView*> UnifiedMarkdownWidget::views() const
{
    QList<MarkdownBlocksView*> out;
    if (_single)
        out.append(_single);
    for (const Shown& s : _shown) {
        if (s.view)
            out.append(s.view);
        else if (auto* box = qobject_cast<MarkdownInfoBox*>(s.widget))
            out.append(box->view());
    }
    return out;
}

QSize UnifiedMarkdownWidget::sizeHint() const
{
    if (_path == Path::empty)
        return { 0, 0 };
    return QWidget::sizeHint();
}

QSize UnifiedMarkdownWidget::minimumSizeHint() const
{
    if (_path == Path::empty)
        return { 0, 0 };
    if (_path == Path::document)
        return { ZoomScope::px(this, 48), ZoomScope::px(this, 48) };
    return QWidget::minimumSizeHint();
}

MarkdownTocController* UnifiedMarkdownWidget::tocController() const
{
    return _toc;
}
