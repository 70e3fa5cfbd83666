#include "features/briefings/digest_pages.h"

#include "features/briefings/broadcast_formats.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace briefings_parts;

namespace {

QColor white(qreal alpha)
{
    QColor c(QColor::fromRgba(AppTheme::inkOnFill));
    c.setAlphaF(alpha);
    return c;
}

// The round narration button: play, pause or (with its spinner child) busy.
class NarrationButton : public QWidget {
public:
    explicit NarrationButton(DigestDetailViewModel* vm)
        : _vm(vm)
    {
        Zoom::setFixedSize(this, 48, 48);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("narrationButton"));
        setAccessibleName(QStringLiteral("Play or pause the narration"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.2));
        p.drawEllipse(QRectF(rect()));
        const DigestDetailViewModel::Button b = _vm->button();
        if (b == DigestDetailViewModel::Button::spinner)
            return;
        const int icon = ZoomScope::px(this, 28);
        const QRectF r((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon);
        if (b == DigestDetailViewModel::Button::pause) {
            const qreal w = icon / 5.0;
            p.setBrush(QColor::fromRgba(AppTheme::inkOnFill));
            p.drawRoundedRect(QRectF(r.left() + w, r.top() + w, w, icon - 2 * w), 1, 1);
            p.drawRoundedRect(QRectF(r.right() - 2 * w, r.top() + w, w, icon - 2 * w), 1, 1);
        } else {
            QPainterPath triangle;
            triangle.moveTo(r.left() + icon * 0.32, r.top() + icon * 0.2);
            triangle.lineTo(r.left() + icon * 0.32, r.bottom() - icon * 0.2);
            triangle.lineTo(r.right() - icon * 0.18, r.center().y());
            triangle.closeSubpath();
            p.setBrush(QColor::fromRgba(AppTheme::inkOnFill));
            p.drawPath(triangle);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _vm->togglePlayPause();
    }

private:
    DigestDetailViewModel* _vm;
};

// The narration slider: white track and thumb; a drag seeks at every move.
class NarrationSlider : public QWidget {
public:
    explicit NarrationSlider(DigestDetailViewModel* vm)
        : _vm(vm)
    {
        Zoom::setFixedHeight(this, 24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("narrationSlider"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal thumb = ZoomScope::px(this, 6);
        const qreal track = ZoomScope::px(this, 4);
        const qreal left = thumb;
        const qreal right = width() - thumb;
        const qreal y = height() / 2.0;
        const qreal value = qBound(0.0, _vm->sliderValue(), 1.0);
        const qreal x = left + (right - left) * value;
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.3));
        p.drawRoundedRect(QRectF(left, y - track / 2, right - left, track), track / 2, track / 2);
        p.setBrush(QColor::fromRgba(AppTheme::inkOnFill));
        p.drawRoundedRect(QRectF(left, y - track / 2, x - left, track), track / 2, track / 2);
        p.drawEllipse(QPointF(x, y), thumb, thumb);
    }
    void mousePressEvent(QMouseEvent* event) override { seek(event->position().x()); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            seek(event->position().x());
    }

private:
    void seek(qreal x)
    {
        const qreal thumb = ZoomScope::px(this, 6);
        const qreal span = qMax(1.0, width() - 2 * thumb);
        _vm->seekTo(qBound(0.0, (x - thumb) / span, 1.0));
    }
    DigestDetailViewModel* _vm;
};

} // namespace

NarrationCard::NarrationCard(DigestDetailViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("narrationCard"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 16, 16, 16);
    Zoom::setSpacing(this, column, 12);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(this, row, 16);
    _button = new NarrationButton(viewModel);
    static constexpr CircularLoaderStyle whiteSpinner { 24, 2, AppTheme::inkOnFill, 1200 };
    _spinner = new CircularLoader(_button, whiteSpinner);
    auto* centre = new QHBoxLayout(_button);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(_spinner, 0, Qt::AlignCenter);
    row->addWidget(_button);
    auto* lines = new QVBoxLayout;
    Zoom::setSpacing(this, lines, 2);
    _first = fixedLabel({}, KitText::small.withWeight(600), AppTheme::inkOnFill);
    _second = fixedLabel({}, TextSpec { 12, 400, 0.2, 1.4 }, white(0.8).rgba());
    // A fixed size, so that a new time text repaints the line and never lays
    // out the page again.
    Zoom::setFixedSize(_second, 200, 18);
    lines->addWidget(_first, 0, Qt::AlignLeft);
    lines->addWidget(_second, 0, Qt::AlignLeft);
    row->addLayout(lines);
    row->addStretch(1);
    column->addLayout(row);
    _slider = new NarrationSlider(viewModel);
    column->addWidget(_slider);
    connect(viewModel, &DigestDetailViewModel::positionChanged, this, &NarrationCard::renderPosition);
    render();
}

void NarrationCard::render()
{
    _spinner->setVisible(_viewModel->button() == DigestDetailViewModel::Button::spinner);
    _first->setText(_viewModel->firstLine());
    _second->setText(_viewModel->secondLine());
    _button->update();
    _slider->update();
}

void NarrationCard::renderPosition()
{
    _second->setText(_viewModel->secondLine());
    _slider->update();
}

void NarrationCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ZoomScope::px(this, 16);
    const QRectF r = QRectF(rect()).adjusted(0, 0, 0, -ZoomScope::px(this, 4));
    // A soft shadow below, then the brand gradient.
    QColor shadow = QColor::fromRgba(broadcast_formats::indigo);
    for (int i = 1; i <= 4; ++i) {
        shadow.setAlphaF(0.3 / (i * 2.0));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(r.translated(0, i), radius, radius);
    }
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor::fromRgba(broadcast_formats::indigo));
    g.setColorAt(1, QColor::fromRgba(broadcast_formats::violet));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// --- Digest page

// The view model is a child and may still change as it goes, after this part.
DigestDetailPage::~DigestDetailPage()
{
    disconnect(_viewModel, nullptr, this, nullptr);
}

DigestDetailPage::DigestDetailPage(std::optional<QString> id, BriefingsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new DigestDetailViewModel(std::move(id), std::move(services), this);
    QVBoxLayout* c = nullptr;
    QWidget* placeholder = columnHost(&c, 12);
    Zoom::setMargins(placeholder, c, 16, 16, 16, 16);
    auto* block = new ShimmerLoader(80);
    block->setBorderRadius(16);
    c->addWidget(block);
    Zoom::addSpacing(placeholder, c, 12);
    for (int i = 0; i < 5; ++i) {
        auto* bar = new ShimmerLoader(16);
        bar->setBorderRadius(4);
        c->addWidget(bar);
    }
    c->addStretch(1);
    _faces = new LoadFaces(columnHost(&_column, 0));
    _faces->setLoadingFace(placeholder);
    _faces->setEmptyContent({ QStringLiteral("No digest available"),
        QStringLiteral("Check back later for your daily brief"), KitIcon::newspaper });
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _frame = AppScaffold::fill(this, _viewModel->title(), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &DigestDetailPage::render);
    installScreenContext(this);
    render();
    _viewModel->load();
}

const Digest* DigestDetailPage::entity() const
{
    return _faces->phase() == LoadFaces::Phase::content ? _viewModel->digest() : nullptr;
}

void DigestDetailPage::render()
{
    const LoadState& load = _viewModel->state().digest;
    const bool empty = !_viewModel->digest();
    const bool shown = _shownLoad && *_shownLoad == load && _shownEmpty == empty;
    if (!shown) {
        _shownLoad = load;
        _shownEmpty = empty;
        _narration = nullptr;
        _brief = nullptr;
        if (load.isLoaded() && !empty) {
            const Digest& digest = *_viewModel->digest();
            QVBoxLayout* c = nullptr;
            QWidget* host = columnHost(&c, 0);
            Zoom::setMargins(host, c, 16, 16, 16, 32);
            auto* when = new QHBoxLayout;
            Zoom::setSpacing(host, when, 8);
            when->addWidget(fixedLabel(digest.formattedDate(_viewModel->services().currentTime().date()),
                KitText::small.withWeight(600), broadcast_formats::violet));
            when->addWidget(label(digest.timeOfDay(), KitText::small, &AppTheme::txtSecondary));
            when->addStretch(1);
            c->addLayout(when);
            Zoom::addSpacing(host, c, 16);
            _narration = new NarrationCard(_viewModel);
            c->addWidget(_narration);
            Zoom::addSpacing(host, c, 24);
            _brief = new UnifiedMarkdownWidget;
            _brief->setVariant(MarkdownWidgetVariant::digest);
            _brief->setData(digest.content);
            c->addWidget(_brief);
            setContent(_column, host);
        }
        _faces->show(load, empty);
    } else if (_narration) {
        _narration->render();
    }
    const bool hasDigest = _faces->phase() == LoadFaces::Phase::content;
    QPointer<DigestDetailViewModel> vm(_viewModel);
    _frame->setTitle(_viewModel->title());
    _frame->setActions(hasDigest ? 1 : 0, [vm, hasDigest]() -> QList<QPointer<QWidget>> {
        if (!hasDigest)
            return {};
        auto* history = new ElegantIconButton(KitIcon::calendar, QStringLiteral("View History"));
        history->setObjectName(QStringLiteral("viewHistory"));
        QObject::connect(history, &ElegantIconButton::activated, history, [vm] {
            if (vm)
                vm->services().open(QStringLiteral("/digests"));
        });
        return { history };
    });
}

// --- Digests list

namespace {

constexpr int cardHeight = 88;
constexpr int cardGap = 12;

} // namespace

DigestsListPage::DigestsListPage(BriefingsServices services, QWidget* parent)
    : QWidget(parent)
{
    _viewModel = new DigestsListViewModel(std::move(services), this);
    QVBoxLayout* c = nullptr;
    QWidget* placeholder = columnHost(&c, 12);
    Zoom::setMargins(placeholder, c, 16, 16, 16, 16);
    for (int i = 0; i < 5; ++i) {
        auto* card = new ShimmerLoader(100);
        card->setBorderRadius(16);
        c->addWidget(card);
    }
    c->addStretch(1);
    _faces = new LoadFaces(columnHost(&_column, 0));
    _faces->setLoadingFace(placeholder);
    _faces->setEmptyContent({ QStringLiteral("No digests yet"),
        QStringLiteral("Your daily briefs will appear here."), KitIcon::newspaper });
    QWidget* body = _faces;
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("digests"), QStringLiteral("Digests"),
            QStringLiteral(
                "The morning / midday / evening summary of what's happening in your world. Email + in-app."),
            QStringLiteral("What are your"),
            QStringLiteral(
                "this morning's digest: \"Your opponent's manifesto leaked — here are the three commitments "
                "to watch.\"") } };
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("Your Digests"), body, options);
    connect(_viewModel, &ViewModel::changed, this, &DigestsListPage::render);
    render();
    _viewModel->load();
}

int DigestsListPage::rowHeight(int row, int) const
{
    const DigestListRow& r = _rows[row];
    switch (r.kind) {
    case DigestListRow::Kind::label:
        return ZoomScope::px(this, (r.firstGroup ? 0 : 16) + 18 + 8);
    case DigestListRow::Kind::spinner:
        return ZoomScope::px(this, 56);
    case DigestListRow::Kind::digest:
        return ZoomScope::px(this, cardHeight + cardGap);
    }
    return 0;
}

void DigestsListPage::paintRow(QPainter& p, const QRect& rect, int row, bool hovered) const
{
    const DigestListRow& r = _rows[row];
    if (r.kind == DigestListRow::Kind::label) {
        p.setPen(AppTheme::txtSecondary(this));
        p.setFont(KitPaint::font(this, KitText::overline));
        const QRect text
            = rect.adjusted(0, ZoomScope::px(this, r.firstGroup ? 0 : 16), 0, -ZoomScope::px(this, 8));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, r.label.toUpper());
        return;
    }
    if (r.kind == DigestListRow::Kind::spinner) {
        const int s = ZoomScope::px(this, 22);
        const QRectF arc(rect.center().x() - s / 2.0, rect.center().y() - s / 2.0, s, s);
        p.setPen(QPen(QColor::fromRgba(broadcast_formats::indigo), ZoomScope::px(this, 2)));
        p.drawArc(arc, 0, 270 * 16);
        return;
    }
    const Digest& d = _viewModel->digests()[r.digest];
    const QRectF card = QRectF(rect).adjusted(0, 0, 0, -ZoomScope::px(this, cardGap));
    const qreal radius = ZoomScope::px(this, 16);
    QColor border = AppTheme::bdrNeutral(this);
    border.setAlphaF(0.3);
    p.setPen(QPen(border, 0.5));
    QColor fill = AppTheme::bgCard(this);
    if (hovered)
        fill = fill.darker(103);
    p.setBrush(fill);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const int pad = ZoomScope::px(this, 16);
    const int tile = ZoomScope::px(this, 48);
    const QRectF tileRect(card.left() + pad, card.center().y() - tile / 2.0, tile, tile);
    QLinearGradient g(tileRect.topLeft(), tileRect.topRight());
    g.setColorAt(0, QColor::fromRgba(broadcast_formats::indigo));
    g.setColorAt(1, QColor::fromRgba(broadcast_formats::violet));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tileRect, ZoomScope::px(this, 12), ZoomScope::px(this, 12));
    const int icon = ZoomScope::px(this, 24);
    KitIcons::paint(p,
        QRectF(tileRect.center().x() - icon / 2.0, tileRect.center().y() - icon / 2.0, icon, icon),
        d.hasAudio() ? KitIcon::circlePlay : KitIcon::newspaper, QColor::fromRgba(AppTheme::inkOnFill));
    const int chevron = ZoomScope::px(this, 18);
    QColor secondary = AppTheme::txtSecondary(this);
    QColor faded = secondary;
    faded.setAlphaF(0.5);
    KitIcons::paint(p,
        QRectF(card.right() - pad - chevron, card.center().y() - chevron / 2.0, chevron, chevron),
        KitIcon::chevronRight, faded);
    const qreal textLeft = tileRect.right() + ZoomScope::px(this, 16);
    const qreal textRight = card.right() - pad - chevron - ZoomScope::px(this, 8);
    const QFont titleFont = KitPaint::font(this, KitText::subtitle.withWeight(600));
    const QFont timeFont = KitPaint::font(this, TextSpec { 12, 400, 0.2, 1.4 });
    const QFont previewFont = KitPaint::font(this, KitText::small);
    const QString time = d.timeOfDay();
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time);
    const qreal top = card.top() + pad;
    const int titleHeight = QFontMetrics(titleFont).height();
    p.setFont(titleFont);
    p.setPen(AppTheme::txtPrimary(this));
    const QRectF titleRect(textLeft, top, textRight - textLeft - timeWidth - 8, titleHeight);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(d.briefTitle(), Qt::ElideRight, int(titleRect.width())));
    p.setFont(timeFont);
    p.setPen(secondary);
    p.drawText(
        QRectF(textRight - timeWidth, top, timeWidth, titleHeight), Qt::AlignRight | Qt::AlignVCenter, time);
    p.setFont(previewFont);
    // The two preview lines are laid out once per digest and width.
    const int previewWidth = int(textRight - textLeft);
    PreviewCache& cached = _previews[r.digest];
    if (cached.width != previewWidth || cached.id != d.id) {
        const QFontMetrics pm(previewFont);
        cached.width = previewWidth;
        cached.id = d.id;
        cached.text.setText(pm.elidedText(d.contentPreview(), Qt::ElideRight, previewWidth * 2 - 40));
        cached.text.setTextWidth(previewWidth);
        cached.text.setTextFormat(Qt::PlainText);
        cached.text.prepare(QTransform(), previewFont);
    }
    p.save();
    p.setClipRect(
        QRectF(textLeft, top + titleHeight + 4, previewWidth, QFontMetrics(previewFont).height() * 2 + 2));
    p.drawStaticText(QPointF(textLeft, top + titleHeight + 4), cached.text);
    p.restore();
}

void DigestsListPage::render()
{
    const LoadState& load = _viewModel->state().load;
    const bool empty = _viewModel->digests().isEmpty();
    const bool list = load.isLoaded() && !empty;
    if (list && _list) {
        _previews.clear();
        _rows = _viewModel->rows();
        _list->reload();
        return;
    }
    _list = nullptr;
    if (list) {
        _previews.clear();
        _rows = _viewModel->rows();
        _list = new PaintedRowList;
        _list->setObjectName(QStringLiteral("digestsList"));
        _list->rowCount = [this] { return int(_rows.size()); };
        _list->rowHeight = [this](int row, int width) { return rowHeight(row, width); };
        _list->paintRow
            = [this](QPainter& p, const QRect& r, int row, bool hovered) { paintRow(p, r, row, hovered); };
        QPointer<DigestsListViewModel> vm(_viewModel);
        _list->activated = [this, vm](int row) {
            if (vm && row < _rows.size() && _rows[row].kind == DigestListRow::Kind::digest)
                vm->open(_rows[row].digest);
        };
        _list->scrolled = [vm](int offset, int maximum) {
            if (vm && maximum > 0)
                vm->scrolled(offset, maximum);
        };
        Zoom::setMinimumHeight(_list, 400);
        setContent(_column, _list, false);
    }
    _faces->show(load, empty);
    if (_list)
        _list->reload();
}
