#include "features/supporters/supporters_pages.h"

#include "features/supporters/associates_view_models.h"
#include "features/supporters/card_controller.h"
#include "features/supporters/image_fetch.h"
#include "features/supporters/my_leaders_view_models.h"
#include "features/supporters/my_supporters_view_model.h"
#include "features/supporters/qr_image.h"
#include "features/supporters/support_link_view_models.h"
#include "features/supporters/supporters_colours.h"
#include "features/supporters/supporters_texts.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/content/leader_card.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/page_width_band.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

int px(const QWidget* w, qreal v)
{
    return ZoomScope::px(w, v);
}

QVBoxLayout* column(QWidget* owner, int spacing = 0, int margin = 0)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(int spacing = 8)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void fill(QWidget* page, QWidget* child)
{
    column(page)->addWidget(child);
}

QScrollArea* scrolling(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

KitLabel* label(const QString& text, const TextSpec& spec = KitText::body,
    const KitInk& colour = ink(&AppTheme::txtPrimary))
{
    auto* l = new KitLabel(text, spec, colour);
    l->setMaxLines(0);
    return l;
}

KitLabel* secondary(const QString& text)
{
    return label(text, KitText::small, ink(&AppTheme::txtSecondary));
}

ElegantCard* card(QWidget* child)
{
    return new ElegantCard(child, CardStyle {}, nullptr);
}

QWidget* centred(QWidget* child)
{
    auto* holder = new QWidget;
    QVBoxLayout* layout = column(holder);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

QWidget* spinnerFace(QWidget* owner, const QString& text = {})
{
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(owner, 12));
    layout->addStretch();
    auto* ring = new CircularLoader(body);
    ring->setFixedSize(px(owner, 28), px(owner, 28));
    layout->addWidget(ring, 0, Qt::AlignHCenter);
    if (!text.isEmpty())
        layout->addWidget(secondary(text), 0, Qt::AlignHCenter);
    layout->addStretch();
    return body;
}

QWidget* skeletonRows(int count, qreal height)
{
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, 12);
    for (int i = 0; i < count; ++i)
        layout->addWidget(new ShimmerLoader(height));
    layout->addStretch();
    return body;
}

// The error face: an icon, the text and "Try Again".
QWidget* errorFace(KitLabel*& text, std::function<void()> retry)
{
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, 12);
    layout->addStretch();
    auto* icon = new KitLabel(QStringLiteral("!"), KitText::figure, ink(&AppTheme::warningClr));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    text = label(QString(), KitText::body, ink(&AppTheme::txtSecondary));
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    auto* again = new PrimaryButton(QStringLiteral("Try Again"));
    QObject::connect(again, &PrimaryButton::activated, body, [retry] { retry(); });
    layout->addWidget(again, 0, Qt::AlignHCenter);
    layout->addStretch();
    return body;
}

QColor levelColour(const QWidget* w, SupportLevel level)
{
    switch (level) {
    case SupportLevel::sensitive:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::sensitive));
    case SupportLevel::full:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::full));
    case SupportLevel::regular:
        break;
    }
    return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::regular));
}

QColor statusColour(const QWidget* w, SupporterStatus status)
{
    switch (status) {
    case SupporterStatus::pending:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::pending));
    case SupporterStatus::confirmed:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::confirmed));
    case SupporterStatus::declined:
        return AppTheme::txtSecondary(w);
    case SupporterStatus::suspended:
    case SupporterStatus::terminated:
        break;
    }
    return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::ended));
}

// A row that scrolls sideways when it is wider than its place: as tall as
// the row, plus the scroll bar while the bar is needed.
class SidewaysScroll : public QScrollArea {
public:
    explicit SidewaysScroll(QWidget* row)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setWidget(row);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        row->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const QSize needed = widget()->minimumSizeHint();
        const bool bar = needed.width() > width();
        setFixedHeight(needed.height() + (bar ? horizontalScrollBar()->sizeHint().height() : 0));
    }
};

// A rounded pill painted with `colour` text on its tint.
class Pill : public QWidget {
public:
    Pill(const QString& text, QColor colour, QWidget* parent = nullptr)
        : QWidget(parent)
        , _text(text)
        , _colour(std::move(colour))
    {
        QFont f = font();
        f.setPixelSize(px(this, 12));
        f.setWeight(QFont::DemiBold);
        setFont(f);
        setFixedSize(fontMetrics().horizontalAdvance(_text) + px(this, 20), px(this, 22));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = _colour;
        tint.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        p.setPen(_colour);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    QColor _colour;
};

} // namespace

// --- StatusFilterChip ---------------------------------------------------

StatusFilterChip::StatusFilterChip(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateFont();
}

void StatusFilterChip::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    updateFont();
    update();
}

QColor StatusFilterChip::fillColour() const
{
    return _selected ? AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::secondary))
                     : AppTheme::bgSecondary(this);
}

QColor StatusFilterChip::textColour() const
{
    return _selected ? QColor::fromRgba(AppTheme::inkOnFill) : AppTheme::txtSecondary(this);
}

QSize StatusFilterChip::sizeHint() const
{
    // Measured in the semi-bold face so selecting a chip does not move the row.
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return { QFontMetrics(f).horizontalAdvance(text()) + px(this, 28), px(this, 32) };
}

void StatusFilterChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2.0;
    p.setBrush(fillColour());
    if (_selected)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(AppTheme::bdrLight(this), 1));
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::secondary)), 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    p.setPen(textColour());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void StatusFilterChip::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void StatusFilterChip::updateFont()
{
    QFont f = font();
    f.setPixelSize(px(this, 13));
    f.setWeight(_selected ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    updateGeometry();
}

// --- SupporterSheetPanel ------------------------------------------------

SupporterSheetPanel::SupporterSheetPanel(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SupporterSheetPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, px(this, 24), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scrolling(content), 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SupporterSheetPanel::availableHeight() const
{
    if (const OverlayHost* host = OverlayHost::of(this); host && host->height() > 0)
        return host->height();
    return std::max(1, window()->height());
}

int SupporterSheetPanel::heightForWidth(int) const
{
    return int(std::lround(_fraction * availableHeight()));
}

QSize SupporterSheetPanel::sizeHint() const
{
    return { px(this, 400), heightForWidth(0) };
}

QSize SupporterSheetPanel::minimumSizeHint() const
{
    return { 0, heightForWidth(0) };
}

void SupporterSheetPanel::dragBy(qreal dy)
{
    const double next = std::clamp(_fraction - dy / availableHeight(), minSize, maxSize);
    if (next == _fraction)
        return;
    _fraction = next;
    updateGeometry();
}

void SupporterSheetPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = px(this, 20);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    p.fillPath(face, AppTheme::bg(this));
    const QRectF handle(width() / 2.0 - px(this, 20), px(this, 10), px(this, 40), px(this, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::bdrMedium(this));
    p.drawRoundedRect(handle, handle.height() / 2, handle.height() / 2);
}

void SupporterSheetPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _dragging = true;
    _lastY = event->globalPosition().y();
    event->accept();
}

void SupporterSheetPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qreal y = event->globalPosition().y();
    dragBy(y - _lastY);
    _lastY = y;
    event->accept();
}

void SupporterSheetPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _dragging = false;
    event->accept();
}

// --- SupportersAvatar ---------------------------------------------------

SupportersAvatar::SupportersAvatar(int logicalSize, QWidget* parent)
    : QWidget(parent)
    , _size(logicalSize)
{
    setFixedSize(px(this, logicalSize), px(this, logicalSize));
}

void SupportersAvatar::setLetters(const QString& letters, const QColor& ring)
{
    _letters = letters;
    _ring = ring;
    update();
}

void SupportersAvatar::setImageUrl(const std::optional<QString>& url)
{
    const QString address = url.value_or(QString());
    if (address == _url)
        return;
    _url = address;
    _image = QImage();
    update();
    if (address.isEmpty())
        return;
    QPointer<SupportersAvatar> self(this);
    supporters::fetchImage(QUrl(address), this, [self, address](const QImage& image) {
        if (self && self->_url == address) {
            self->_image = image;
            self->update();
        }
    });
}

void SupportersAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (!_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(box);
        p.setClipPath(clip);
        p.drawImage(box,
            _image.scaled(box.size().toSize() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                Qt::SmoothTransformation));
        return;
    }
    const QColor accent = _ring.isValid()
        ? _ring
        : AppTheme::accentAdapted(this, QColor::fromRgba(supporters_colours::indigo));
    QColor tint = accent;
    tint.setAlphaF(0.12);
    p.setBrush(tint);
    p.setPen(QPen(accent, 1.5));
    p.drawEllipse(box);
    QFont f = font();
    f.setPixelSize(int(height() * 0.4));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(accent);
    p.drawText(rect(), Qt::AlignCenter, _letters);
}

// --- QrView ---------------------------------------------------------------

QrView::QrView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(px(this, 200), px(this, 200));
}

void QrView::setCard(const std::optional<supporters::TarvenixCard>& card)
{
    const QString key = card ? card->qrCode + card->qrCodeDataUrl.value_or(QString()) : QString();
    if (key == _source)
        return;
    _source = key;
    _image = QImage();
    if (card) {
        const supporters::QrSource source = supporters::qrSource(*card);
        _image = source.image;
        if (source.image.isNull() && source.remote) {
            QPointer<QrView> self(this);
            supporters::fetchImage(*source.remote, this, [self, key](const QImage& image) {
                if (self && self->_source == key) {
                    self->_image = image;
                    self->update();
                }
            });
        }
    }
    update();
}

void QrView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), px(this, 8), px(this, 8));
    if (!_image.isNull()) {
        p.fillPath(clip, QColor::fromRgba(supporters_colours::qrPaper));
        p.setClipPath(clip);
        p.drawImage(QRectF(rect()), _image);
        return;
    }
    p.fillPath(clip, AppTheme::bgSecondary(this));
    p.setPen(QPen(AppTheme::bdrLight(this), 1));
    p.drawPath(clip);
    // A faint QR glyph: three finder squares.
    QColor glyph = AppTheme::txtTertiary(this);
    glyph.setAlphaF(0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    const qreal s = width() / 5.0;
    const QPointF origin((width() - 3 * s) / 2, (height() - 3 * s) / 2);
    for (const QPointF& at : { origin, origin + QPointF(2 * s, 0), origin + QPointF(0, 2 * s) })
        p.drawRoundedRect(QRectF(at, QSizeF(s * 0.9, s * 0.9)), 3, 3);
}

// --- BotTab ---------------------------------------------------------------

BotTab::BotTab(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    _vm = new CardController(CardController::botTab(), services.forPage(this), this);
    auto* content = new QWidget;
    QVBoxLayout* layout = column(content, px(this, 16), px(this, 16));
    layout->addWidget(label(QStringLiteral("Bot (Category I)"), KitText::title));
    layout->addWidget(
        secondary(QStringLiteral("Full access supporters with comprehensive campaign involvement.")));

    _faces = new QStackedWidget;
    _faces->addWidget(card(spinnerFace(this, QStringLiteral("Loading your Vesk Card..."))));
    QWidget* error = errorFace(_errorText, [this] { _vm->load(); });
    _faces->addWidget(card(error));

    auto* generate = new QWidget;
    QVBoxLayout* g = column(generate, px(this, 10));
    auto* crown
        = new KitLabel(QStringLiteral("♛"), KitText::figure, fixedInk(supporters_colours::associates));
    g->addWidget(crown, 0, Qt::AlignHCenter);
    g->addWidget(label(QStringLiteral("Generate Your Vesk Card"), KitText::title), 0, Qt::AlignHCenter);
    KitLabel* pitch
        = secondary(QStringLiteral("Create a shareable QR code that supporters can scan to join your team."));
    pitch->setAlignment(Qt::AlignHCenter);
    g->addWidget(pitch);
    auto* generateButton = new PrimaryButton(QStringLiteral("Generate Card"));
    generateButton->setFillWidth(true);
    connect(generateButton, &PrimaryButton::activated, _vm, &CardController::generate);
    g->addWidget(generateButton);
    _faces->addWidget(card(generate));

    auto* view = new QWidget;
    QVBoxLayout* v = column(view, px(this, 12));
    v->addWidget(label(QStringLiteral("Your Vesk Card"), KitText::title), 0, Qt::AlignHCenter);
    _qr = new QrView;
    v->addWidget(_qr, 0, Qt::AlignHCenter);
    _cardId = secondary(QString());
    _cardId->setAlignment(Qt::AlignHCenter);
    v->addWidget(_cardId);
    QHBoxLayout* actions = row(px(this, 8));
    auto* share = new TextActionButton(QStringLiteral("Share"));
    auto* copy = new TextActionButton(QStringLiteral("Copy Link"));
    share->setIcon(KitIcon::externalLink);
    copy->setIcon(KitIcon::copy);
    actions->addStretch();
    actions->addWidget(share);
    actions->addWidget(copy);
    actions->addStretch();
    v->addLayout(actions);
    auto* refresh = new TextActionButton(QStringLiteral("Refresh Card"));
    refresh->setIcon(KitIcon::refresh);
    v->addWidget(refresh, 0, Qt::AlignHCenter);
    connect(share, &TextActionButton::activated, this,
        [this] { _vm->copyLink(QStringLiteral("Support link copied")); });
    connect(
        copy, &TextActionButton::activated, this, [this] { _vm->copyLink(QStringLiteral("Link copied")); });
    // Refreshing invalidates the link in circulation: it asks first.
    connect(refresh, &TextActionButton::activated, _vm, &CardController::regenerate);
    _faces->addWidget(card(view));
    layout->addWidget(_faces);

    auto* how = new QWidget;
    QVBoxLayout* h = column(how, px(this, 12));
    h->addWidget(label(QStringLiteral("How it works"), KitText::title));
    const QList<std::pair<QString, QString>> steps {
        { QStringLiteral("Generate Card"), QStringLiteral("Create your unique Vesk Card with QR code.") },
        { QStringLiteral("Share with Supporters"),
            QStringLiteral("Share the QR code or link with potential supporters.") },
        { QStringLiteral("Confirm Support"),
            QStringLiteral("Supporters scan the code and confirm their support relationship.") },
        { QStringLiteral("Manage Team"),
            QStringLiteral("View and manage your confirmed supporters from the Supporters tab.") },
    };
    int number = 1;
    for (const auto& [title, text] : steps) {
        QHBoxLayout* line = row(px(this, 12));
        auto* badge = new SupportersAvatar(24);
        badge->setLetters(QString::number(number++), QColor::fromRgba(supporters_colours::associates));
        line->addWidget(badge, 0, Qt::AlignTop);
        auto* words = new QWidget;
        QVBoxLayout* w = column(words, 2);
        w->addWidget(label(title, KitText::subtitle));
        w->addWidget(secondary(text));
        line->addWidget(words, 1);
        h->addLayout(line);
    }
    layout->addWidget(card(how));
    layout->addStretch();
    fill(this, scrolling(content));
    connect(_vm, &ViewModel::changed, this, &BotTab::render);
    render();
    _vm->load();
}

void BotTab::render()
{
    const CardState& s = _vm->state();
    if (s.loading || s.generating || !s.checked)
        _faces->setCurrentIndex(0);
    else if (s.error) {
        _errorText->setText(*s.error);
        _faces->setCurrentIndex(1);
    } else if (!s.card) {
        _faces->setCurrentIndex(2);
    } else {
        _qr->setCard(s.card);
        _cardId->setText(QStringLiteral("Card ID: ") + s.card->cardId);
        _faces->setCurrentIndex(3);
    }
}

// --- SupportersTab --------------------------------------------------------

SupportersTab::SupportersTab(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    _vm = new SupportersTabViewModel(services.forPage(this), this);
    QVBoxLayout* layout = column(this, px(this, 12), px(this, 16));
    layout->addWidget(label(QStringLiteral("Supporters (Category II)"), KitText::title));
    layout->addWidget(secondary(QStringLiteral("Campaign-specific supporters with focused involvement.")));
    _search = new KitTextController(this);
    auto* field = new PageSearchField(_search, QStringLiteral("Search supporters..."));
    layout->addWidget(field);
    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(px(this, 8));
    const QList<std::pair<QString, StatusFilter>> filters { { QStringLiteral("All"), StatusFilter::all },
        { QStringLiteral("Confirmed"), StatusFilter::confirmed },
        { QStringLiteral("Pending"), StatusFilter::pending },
        { QStringLiteral("Suspended"), StatusFilter::suspended } };
    for (const auto& [text, filter] : filters) {
        auto* chip = new StatusFilterChip(text);
        const StatusFilter value = filter;
        connect(chip, &StatusFilterChip::clicked, _vm, [this, value] { _vm->setFilter(value); });
        _chips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch();
    // The chips scroll sideways when the tab is narrower than the row.
    layout->addWidget(new SidewaysScroll(chipRow));

    _faces = new QStackedWidget;
    _faces->addWidget(skeletonRows(3, 100));
    _faces->addWidget(errorFace(_errorText, [this] { _vm->load(); }));
    auto* list = new QWidget;
    _rows = column(list, px(this, 16));
    _faces->addWidget(scrolling(list));
    _empty = new QWidget;
    QVBoxLayout* e = column(_empty, 8);
    e->addStretch();
    _emptyTitle = label(QString(), KitText::title);
    _emptyBody = secondary(QString());
    e->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
    e->addWidget(_emptyBody, 0, Qt::AlignHCenter);
    e->addStretch();
    _faces->addWidget(_empty);
    layout->addWidget(_faces, 1);
    connect(_search, &KitTextController::textChanged, _vm, &SupportersTabViewModel::setSearch);
    connect(_vm, &ViewModel::changed, this, &SupportersTab::render);
    render();
    _vm->load();
}

void SupportersTab::render()
{
    const SupportersTabState& s = _vm->state();
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(int(s.filter) == i);
    if (s.loading) {
        _faces->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        _errorText->setText(*s.error);
        _faces->setCurrentIndex(1);
        return;
    }
    const QList<EnrichedSupporter> shown = _vm->shown();
    if (shown.isEmpty()) {
        _emptyTitle->setText(_vm->emptyTitle());
        _emptyBody->setText(_vm->emptyBody());
        _faces->setCurrentIndex(3);
        return;
    }
    clearLayout(_rows);
    const QDateTime now = _vm->now();
    for (const EnrichedSupporter& supporter : shown) {
        auto* body = new QWidget;
        QVBoxLayout* b = column(body, px(this, 6));
        QHBoxLayout* top = row(px(this, 12));
        auto* avatar = new SupportersAvatar(48);
        avatar->setLetters(supporters::initials(supporter.supporter.name), AppTheme::txtSecondary(this));
        top->addWidget(avatar);
        auto* who = new QWidget;
        QVBoxLayout* w = column(who, 2);
        w->addWidget(label(supporter.supporter.name, KitText::subtitle));
        w->addWidget(secondary(supporter.supporter.email));
        top->addWidget(who, 1);
        top->addWidget(
            new Pill(toWire(supporter.status), statusColour(this, supporter.status)), 0, Qt::AlignTop);
        b->addLayout(top);
        b->addWidget(secondary(SupportersTabViewModel::levelLine(supporter)));
        const QString skills = SupportersTabViewModel::skillsLine(supporter);
        if (!skills.isEmpty())
            b->addWidget(secondary(skills));
        b->addWidget(label(
            SupportersTabViewModel::joinedLine(supporter, now), KitText::small, ink(&AppTheme::txtTertiary)));
        QHBoxLayout* buttons = row(px(this, 8));
        auto* edit = new TextActionButton(QStringLiteral("Edit"));
        auto* remove = new TextActionButton(QStringLiteral("Remove"));
        const EnrichedSupporter copy = supporter;
        connect(edit, &TextActionButton::activated, _vm, [this, copy] { _vm->edit(copy); });
        connect(remove, &TextActionButton::activated, _vm, [this, copy] { _vm->remove(copy); });
        buttons->addWidget(edit);
        buttons->addWidget(remove);
        buttons->addStretch();
        b->addLayout(buttons);
        _rows->addWidget(card(body));
    }
    _rows->addStretch();
    _faces->setCurrentIndex(2);
}

// --- AssociatesPage -------------------------------------------------------

AssociatesPage::AssociatesPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _vm = new AssociatesViewModel(_services.forPage(this), this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 12));
    _faces = new QStackedWidget;
    _faces->addWidget(skeletonRows(4, 56));
    auto* content = new QWidget;
    QVBoxLayout* c = column(content, px(this, 8));
    _tabs = new ElegantSegmentedControl({ ElegantSegmentedOption { true, QStringLiteral("Bot") },
        ElegantSegmentedOption { false, QStringLiteral("Supporters") } });
    connect(_tabs, &ElegantSegmentedControl::valueChosen, _vm,
        [this](const QVariant& value) { _vm->selectBotTab(value.toBool()); });
    c->addWidget(_tabs);
    auto* holder = new QWidget;
    _tabHolder = column(holder);
    c->addWidget(holder, 1);
    _faces->addWidget(content);
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options;
    options.showBack = true;
    auto* refresh = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Refresh"));
    connect(refresh, &ElegantIconButton::activated, _vm, &AssociatesViewModel::start);
    options.actions = { refresh };
    fill(this, new AppScaffold(QStringLiteral("Associates"), body, options, this));
    connect(_vm, &ViewModel::changed, this, &AssociatesPage::render);
    render();
    _vm->start();
}

void AssociatesPage::render()
{
    const AssociatesState& s = _vm->state();
    _tabs->setSelectedValue(s.botTab);
    if (s.loading) {
        _faces->setCurrentIndex(0);
        return;
    }
    _faces->setCurrentIndex(1);
    if (_builtGeneration == s.generation)
        return;
    // Each shown tab is made anew and loads its own data.
    _builtGeneration = s.generation;
    if (_tab)
        _tab->deleteLater();
    _tab = s.botTab ? static_cast<QWidget*>(new BotTab(_services)) : new SupportersTab(_services);
    _tabHolder->addWidget(_tab);
}

// --- SupporterListView ----------------------------------------------------

SupporterListView::SupporterListView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setMinimumHeight(px(this, 240));
}

int SupporterListView::rowHeight() const
{
    return px(this, kRowHeight);
}

void SupporterListView::setRows(const QList<EnrichedSupporter>* rows, bool loadingMore)
{
    _rows = rows;
    _loadingMore = loadingMore;
    relayout();
    viewport()->update();
}

void SupporterListView::relayout()
{
    const int count = _rows ? int(_rows->size()) : 0;
    const int total = count * rowHeight() + (_loadingMore ? px(this, 40) : 0) + px(this, 24);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(px(this, 40));
    verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
    Q_EMIT scrolledTo(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

void SupporterListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void SupporterListView::scrollContentsBy(int, int)
{
    viewport()->update();
    Q_EMIT scrolledTo(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

int SupporterListView::rowAt(const QPoint& pos) const
{
    if (!_rows)
        return -1;
    const int y = pos.y() + verticalScrollBar()->value();
    const int index = y / rowHeight();
    if (index < 0 || index >= _rows->size() || y % rowHeight() > rowHeight() - px(this, 12))
        return -1;
    return index;
}

void SupporterListView::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = rowAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT rowActivated(index);
}

void SupporterListView::paintEvent(QPaintEvent*)
{
    if (!_rows)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int h = rowHeight();
    const int gap = px(this, 12);
    const int offset = verticalScrollBar()->value();
    const int first = offset / h;
    const int last = qMin(int(_rows->size()) - 1, (offset + viewport()->height()) / h);
    QFont nameFont = font();
    nameFont.setPixelSize(px(this, 15));
    nameFont.setWeight(QFont::DemiBold);
    QFont smallFont = font();
    smallFont.setPixelSize(px(this, 13));
    QFont pillFont = smallFont;
    pillFont.setPixelSize(px(this, 11));
    pillFont.setWeight(QFont::DemiBold);
    const QColor cardFill = AppTheme::bgCard(this);
    const QColor border = AppTheme::bdrLight(this);
    for (int i = first; i <= last; ++i) {
        const EnrichedSupporter& s = _rows->at(i);
        const QRectF box(0.5, i * h - offset + 0.5, viewport()->width() - 1.0, h - gap - 1.0);
        p.setPen(QPen(border, 1));
        p.setBrush(cardFill);
        p.drawRoundedRect(box, 6, 6);
        const QColor status = statusColour(this, s.status);
        const qreal a = px(this, 48);
        const QRectF avatar(box.left() + px(this, 16), box.top() + (box.height() - a) / 2, a, a);
        QColor tint = status;
        tint.setAlphaF(0.12);
        p.setBrush(tint);
        p.setPen(QPen(status, 1.5));
        p.drawEllipse(avatar);
        p.setFont(nameFont);
        p.drawText(avatar, Qt::AlignCenter, supporters::firstLetter(s.supporter.name));
        const qreal x = avatar.right() + px(this, 14);
        const qreal right = box.right() - px(this, 36);
        p.setPen(AppTheme::txtPrimary(this));
        const QFontMetrics nm(nameFont);
        p.drawText(QPointF(x, box.top() + px(this, 24)),
            nm.elidedText(s.supporter.name, Qt::ElideRight, int(right - x)));
        p.setFont(smallFont);
        p.setPen(AppTheme::txtSecondary(this));
        const QFontMetrics sm(smallFont);
        p.drawText(QPointF(x, box.top() + px(this, 44)),
            sm.elidedText(s.supporter.email, Qt::ElideRight, int(right - x)));
        // Level and status pills, then the tags on one line.
        p.setFont(pillFont);
        const QFontMetrics pm(pillFont);
        qreal px0 = x;
        const qreal py = box.top() + px(this, 54);
        const qreal ph = px(this, 20);
        const auto pill = [&](const QString& text, const QColor& colour) {
            const qreal w = pm.horizontalAdvance(text) + px(this, 16);
            if (px0 + w > right)
                return false;
            QColor fillColour = colour;
            fillColour.setAlphaF(0.14);
            p.setPen(Qt::NoPen);
            p.setBrush(fillColour);
            const QRectF r(px0, py, w, ph);
            p.drawRoundedRect(r, ph / 2, ph / 2);
            p.setPen(colour);
            p.drawText(r, Qt::AlignCenter, text);
            px0 += w + px(this, 6);
            return true;
        };
        pill(levelLabel(s.supportLevel), levelColour(this, s.supportLevel));
        pill(toWire(s.status), status);
        for (const QString& tag : s.tags) {
            if (!pill(tag, AppTheme::txtSecondary(this)))
                break;
        }
        p.setPen(AppTheme::txtTertiary(this));
        p.setFont(nameFont);
        p.drawText(QRectF(box.right() - px(this, 32), box.top(), px(this, 24), box.height()), Qt::AlignCenter,
            QStringLiteral("›"));
    }
}

// --- MySupportersPage -----------------------------------------------------

// Focus leaves the search field as the children go, after this part.
MySupportersPage::~MySupportersPage()
{
    disconnect(qApp, nullptr, this, nullptr);
}

MySupportersPage::MySupportersPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
{
    _vm = new MySupportersViewModel(_services, this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 12));
    _faces = new QStackedWidget;
    _faces->addWidget(skeletonRows(5, 72));
    _faces->addWidget(errorFace(_errorText, [this] { _vm->load(); }));
    auto* content = new QWidget;
    QVBoxLayout* c = column(content, px(this, 12));
    auto* tiles = new QWidget;
    _tiles = column(tiles);
    c->addWidget(tiles);
    _search = new KitTextController(this);
    auto* field = new PageSearchField(_search, QStringLiteral("Search supporters..."));
    c->addWidget(field);
    _filtersHolder = new QWidget;
    _filtersBox = column(_filtersHolder);
    c->addWidget(_filtersHolder);
    auto* listStack = new QStackedWidget;
    _list = new SupporterListView;
    listStack->addWidget(_list);
    _empty = new QWidget;
    QVBoxLayout* e = column(_empty, 8);
    e->addStretch();
    _emptyTitle = label(QString(), KitText::title);
    _emptyBody = secondary(QString());
    e->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
    e->addWidget(_emptyBody, 0, Qt::AlignHCenter);
    e->addStretch();
    listStack->addWidget(_empty);
    c->addWidget(listStack, 1);
    _faces->addWidget(content);
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("my-supporters"), QStringLiteral("Supporters"),
            QStringLiteral("People who've publicly said they back you and let me post on their behalf when "
                           "you broadcast."),
            QStringLiteral("Who are your"),
            QStringLiteral("the 47 supporters who let you co-post their rally photos.") } };
    options.showBack = true;
    _hideKeyboard = new ElegantIconButton(KitIcon::chevronDown, QStringLiteral("Hide keyboard"));
    options.actions = { _hideKeyboard };
    fill(this, new AppScaffold(QStringLiteral("My Supporters"), body, options, this));

    connect(_hideKeyboard, &ElegantIconButton::activated, this, [] {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
    });
    connect(qApp, &QApplication::focusChanged, this,
        [this, field](QWidget*, QWidget* now) { _vm->setSearchFocused(now && field->isAncestorOf(now)); });
    connect(_search, &KitTextController::textChanged, _vm, &MySupportersViewModel::setSearch);
    connect(_list, &SupporterListView::scrolledTo, _vm, &MySupportersViewModel::scrolled);
    connect(_list, &SupporterListView::rowActivated, this, &MySupportersPage::openSupporter);
    connect(_vm, &ViewModel::changed, this, &MySupportersPage::render);
    connect(listStack, &QStackedWidget::currentChanged, this, [] {});
    render();
    _vm->load();
}

void MySupportersPage::rebuildFilters()
{
    const MySupportersState& s = _vm->state();
    const QString key = (s.level ? toWire(*s.level) : QString()) + QLatin1Char('|')
        + s.selectedTags.join(QLatin1Char(',')) + QLatin1Char('|') + s.allTags.join(QLatin1Char(','));
    if (key == _filtersKey)
        return;
    _filtersKey = key;
    clearLayout(_filtersBox);
    QPointer<MySupportersViewModel> vm(_vm);
    ListControlsDropdown level;
    level.label = s.level ? levelLabel(*s.level) : QStringLiteral("All levels");
    level.icon = KitIcon::filter;
    level.options << ListControlsOption { QVariant(), QStringLiteral("All levels"), KitIcon::filter,
        !s.level };
    for (SupportLevel l : { SupportLevel::sensitive, SupportLevel::regular, SupportLevel::full })
        level.options << ListControlsOption { int(l), levelLabel(l), KitIcon::filter, s.level == l };
    level.onSelected = [vm](const QVariant& value) {
        if (vm)
            vm->setLevel(value.isValid() ? std::optional(SupportLevel(value.toInt())) : std::nullopt);
    };
    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.filters << level;
    if (!s.allTags.isEmpty()) {
        ListControlsDropdown tags;
        tags.label = _vm->tagsFilterLabel();
        tags.icon = KitIcon::hash;
        tags.multiSelect = true;
        for (const QString& tag : s.allTags)
            tags.options << ListControlsOption { tag, tag, KitIcon::hash, s.selectedTags.contains(tag) };
        tags.onSelected = [vm](const QVariant& value) {
            if (vm)
                vm->toggleTag(value.toString());
        };
        settings.filters << tags;
    }
    _filtersBox->addWidget(new ElegantListControls(settings));
}

void MySupportersPage::render()
{
    const MySupportersState& s = _vm->state();
    _hideKeyboard->setVisible(s.searchFocused);
    if (_vm->isLoading()) {
        _faces->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        _errorText->setText(*s.error);
        _faces->setCurrentIndex(1);
        return;
    }
    _faces->setCurrentIndex(2);
    const MySupportersViewModel::Counts counts = _vm->counts();
    const QString tilesKey = QString::number(counts.total) + QLatin1Char('/')
        + QString::number(counts.sensitive) + QLatin1Char('/') + QString::number(counts.regular)
        + QLatin1Char('/') + QString::number(counts.full);
    if (tilesKey != _tilesKey) {
        _tilesKey = tilesKey;
        clearLayout(_tiles);
        QList<QWidget*> tiles { new ElegantStatTile(QString::number(counts.total), QStringLiteral("Total")),
            new ElegantStatTile(
                QString::number(counts.sensitive), QStringLiteral("Sensitive"), ElegantTone::info),
            new ElegantStatTile(
                QString::number(counts.regular), QStringLiteral("Regular"), ElegantTone::warning) };
        if (counts.full > 0)
            tiles << new ElegantStatTile(
                QString::number(counts.full), QStringLiteral("Full"), ElegantTone::success);
        _tiles->addWidget(new ElegantStatsRow(tiles));
    }
    rebuildFilters();
    auto* stack = static_cast<QStackedWidget*>(_list->parentWidget());
    if (s.filtered.isEmpty()) {
        _emptyTitle->setText(_vm->emptyTitle());
        _emptyBody->setText(_vm->emptyBody());
        stack->setCurrentWidget(_empty);
    } else {
        stack->setCurrentWidget(_list);
    }
    _list->setRows(&_vm->state().filtered, _vm->isLoadingMore());
}

namespace {

// The add-tag dialog: the field, the catalogue tags that match what is
// typed (a tap puts one in the field), "Cancel" and "Add" (blank: stays).
OverlayContent<QString> addTagDialog(QPointer<MySupportersViewModel> vm, EnrichedSupporter supporter)
{
    return [vm, supporter](const OverlayCloser<QString>& closer) -> QWidget* {
        auto* body = new QWidget;
        QVBoxLayout* b = column(body, 10);
        auto* field = new ElegantTextField;
        field->setHint(QStringLiteral("Enter tag name..."));
        field->setAutofocus(true);
        b->addWidget(field);
        auto* suggestions = new QWidget;
        QVBoxLayout* list = column(suggestions, 2);
        auto* scroll = scrolling(suggestions);
        scroll->setMaximumHeight(120);
        scroll->setVisible(false);
        b->addWidget(scroll);
        QHBoxLayout* buttons = row(8);
        buttons->addStretch();
        auto* cancel = new TextActionButton(QStringLiteral("Cancel"));
        auto* add = new PrimaryButton(QStringLiteral("Add"));
        buttons->addWidget(cancel);
        buttons->addWidget(add);
        b->addLayout(buttons);
        auto refill = std::make_shared<std::function<void(const QString&)>>();
        *refill = [vm, supporter, list, scroll, field](const QString& text) {
            clearLayout(list);
            const QStringList tags = vm ? vm->tagSuggestions(text, supporter) : QStringList();
            for (const QString& tag : tags) {
                auto* choice = new TextActionButton(tag);
                QObject::connect(choice, &TextActionButton::activated, field, [field, scroll, list, tag] {
                    field->setText(tag);
                    clearLayout(list);
                    scroll->setVisible(false);
                });
                list->addWidget(choice, 0, Qt::AlignLeft);
            }
            scroll->setVisible(!tags.isEmpty());
        };
        QObject::connect(
            field, &ElegantTextField::textChanged, body, [refill](const QString& text) { (*refill)(text); });
        QObject::connect(cancel, &TextActionButton::activated, body, [closer] { closer.dismiss(); });
        const auto submit = [closer, field] {
            const QString text = field->text().trimmed();
            if (!text.isEmpty())
                closer.close(text);
        };
        QObject::connect(add, &PrimaryButton::activated, body, submit);
        QObject::connect(field, &ElegantTextField::submitted, body, submit);
        return body;
    };
}

} // namespace

void MySupportersPage::openSupporter(int index)
{
    const QList<EnrichedSupporter>& rows = _vm->state().filtered;
    if (index < 0 || index >= rows.size())
        return;
    const EnrichedSupporter supporter = rows.at(index);
    QPointer<MySupportersPage> self(this);
    const OverlayContent<bool> content = [self, supporter](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* sheet = new QWidget;
        QVBoxLayout* s = column(sheet, px(sheet, 10), px(sheet, 20));
        auto* avatar = new SupportersAvatar(80);
        avatar->setLetters(
            supporters::firstLetter(supporter.supporter.name), statusColour(sheet, supporter.status));
        s->addWidget(avatar, 0, Qt::AlignHCenter);
        KitLabel* name = label(supporter.supporter.name, KitText::title);
        name->setAlignment(Qt::AlignHCenter);
        s->addWidget(name);
        KitLabel* mail = secondary(supporter.supporter.email);
        mail->setAlignment(Qt::AlignHCenter);
        s->addWidget(mail);
        QHBoxLayout* pills = row(6);
        pills->addStretch();
        pills->addWidget(
            new Pill(levelLabel(supporter.supportLevel), levelColour(sheet, supporter.supportLevel)));
        pills->addWidget(new Pill(toWire(supporter.status), statusColour(sheet, supporter.status)));
        pills->addStretch();
        s->addLayout(pills);
        QHBoxLayout* tagHead = row(6);
        tagHead->addWidget(label(QStringLiteral("Tags"), KitText::subtitle));
        tagHead->addStretch();
        auto* add = new TextActionButton(QStringLiteral("Add"));
        add->setIcon(KitIcon::plus);
        tagHead->addWidget(add);
        s->addLayout(tagHead);
        if (supporter.tags.isEmpty())
            s->addWidget(secondary(QStringLiteral("No tags yet")));
        for (const QString& tag : supporter.tags) {
            QHBoxLayout* line = row(6);
            line->addWidget(label(tag, KitText::small));
            auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove tag"));
            line->addWidget(remove);
            line->addStretch();
            s->addLayout(line);
            QObject::connect(remove, &ElegantIconButton::activated, sheet, [self, supporter, tag, closer] {
                if (!self)
                    return;
                QPointer<MySupportersViewModel> vm(self->_vm);
                runDetached([](QPointer<MySupportersViewModel> vm, EnrichedSupporter who, QString what,
                                OverlayCloser<bool> close) -> QCoro::Task<> {
                    if (!vm)
                        co_return;
                    const bool done = co_await vm->removeTag(who, what);
                    if (done)
                        close.close(true);
                }(vm, supporter, tag, closer));
            });
        }
        QObject::connect(add, &TextActionButton::activated, sheet, [self, supporter, closer] {
            if (!self)
                return;
            QPointer<MySupportersViewModel> vm(self->_vm);
            QPointer<MySupportersPage> page(self);
            runDetached([](QPointer<MySupportersPage> page, QPointer<MySupportersViewModel> vm,
                            EnrichedSupporter who, OverlayCloser<bool> close) -> QCoro::Task<> {
                if (!page || !vm)
                    co_return;
                const OverlayContent<QString> dialog = addTagDialog(vm, who);
                ElegantSheetOptions options;
                options.title = QStringLiteral("Add Tag");
                const std::optional<QString> text = co_await showElegantSheet<QString>(page, dialog, options);
                if (!vm || !text)
                    co_return;
                const bool done = co_await vm->addTag(who, *text);
                if (done)
                    close.close(true);
            }(page, vm, supporter, closer));
        });
        if (supporter.message && !supporter.message->isEmpty()) {
            s->addWidget(label(QStringLiteral("Message"), KitText::subtitle));
            s->addWidget(secondary(*supporter.message));
        }
        if (supporter.skills && !supporter.skills->isEmpty()) {
            s->addWidget(label(QStringLiteral("Skills"), KitText::subtitle));
            s->addWidget(label(supporter.skills->join(QStringLiteral(" · ")), KitText::small,
                fixedInk(supporters_colours::skill)));
        }
        s->addWidget(label(QStringLiteral("Joined ") + supporters::joinedDate(supporter.createdAt),
            KitText::small, ink(&AppTheme::txtTertiary)));
        s->addStretch();
        return new SupporterSheetPanel(sheet);
    };
    runDetached([](QPointer<MySupportersPage> self, OverlayContent<bool> content) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await showElegantRawSheet<bool>(self, content);
    }(self, content));
}

// --- MyVeskCardPage -------------------------------------------------------

MyVeskCardPage::MyVeskCardPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    _vm = new MyVeskCardViewModel(services.forPage(this), this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 16));
    _faces = new QStackedWidget;
    _faces->addWidget(skeletonRows(1, 360));
    _faces->addWidget(errorFace(_errorText, [this] { _vm->load(); }));
    _generate = new PrimaryButton(QStringLiteral("Generate card"));
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("No Vesk Card yet");
    empty.body = QStringLiteral("Generate your unique Vesk Card to recruit supporters.");
    empty.icon = KitIcon::qrCode;
    _faces->addWidget(centred(new ElegantEmptyState(empty, _generate)));
    auto* preview = new QWidget;
    QVBoxLayout* p = column(preview, px(this, 12));
    _avatar = new SupportersAvatar(64);
    p->addWidget(_avatar, 0, Qt::AlignHCenter);
    _leaderName = label(QString(), KitText::title);
    _leaderName->setAlignment(Qt::AlignHCenter);
    p->addWidget(_leaderName);
    _introduction = secondary(QString());
    _introduction->setMaxLines(2);
    _introduction->setAlignment(Qt::AlignHCenter);
    p->addWidget(_introduction);
    _qr = new QrView;
    p->addWidget(_qr, 0, Qt::AlignHCenter);
    p->addSpacing(px(this, 8));
    QHBoxLayout* actions = row(px(this, 24));
    auto* copy = new TextActionButton(QStringLiteral("Copy Link"));
    copy->setIcon(KitIcon::copy);
    auto* download = new TextActionButton(QStringLiteral("Download"));
    download->setIcon(KitIcon::download);
    actions->addStretch();
    actions->addWidget(copy);
    actions->addWidget(download);
    actions->addStretch();
    p->addLayout(actions);
    p->addWidget(secondary(QStringLiteral("Share this link to recruit supporters")), 0, Qt::AlignHCenter);
    TextSpec mono = KitText::small;
    mono.mono = true;
    _link = new KitLabel(QString(), mono, ink(&AppTheme::txtPrimary));
    _link->setMaxLines(1);
    _link->setAlignment(Qt::AlignHCenter);
    p->addWidget(_link);
    auto* previewCard = card(preview);
    previewCard->setMaximumWidth(px(this, 560));
    auto* previewHolder = new QWidget;
    QVBoxLayout* ph = column(previewHolder);
    ph->addWidget(previewCard, 0, Qt::AlignHCenter);
    ph->addStretch();
    _faces->addWidget(previewHolder);
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("nuvoro-card"), QStringLiteral("Your Vesk Card"),
            QStringLiteral(
                "A QR code that opens a public page of you — share at events to grow your supporter base."),
            QString(),
            QStringLiteral("printed on the back of your business card, or shown at the door of your next "
                           "public event.") } };
    options.showBack = true;
    options.scrollable = true;
    _regenerate = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Regenerate Card"));
    options.actions = { _regenerate };
    fill(this, new AppScaffold(QStringLiteral("My Vesk Card"), body, options, this));
    connect(_regenerate, &ElegantIconButton::activated, _vm, &CardController::regenerate);
    connect(_generate, &PrimaryButton::activated, _vm, &CardController::generate);
    connect(copy, &TextActionButton::activated, this,
        [this] { _vm->copyLink(QStringLiteral("Support link copied")); });
    connect(download, &TextActionButton::activated, _vm, &MyVeskCardViewModel::download);
    connect(_vm, &ViewModel::changed, this, &MyVeskCardPage::render);
    render();
    _vm->load();
}

void MyVeskCardPage::render()
{
    const CardState& s = _vm->state();
    _regenerate->setVisible(s.card.has_value() && !s.loading);
    _generate->setText(s.generating ? QStringLiteral("Generating…") : QStringLiteral("Generate card"));
    _generate->setEnabled(!s.generating);
    if (s.loading) {
        _faces->setCurrentIndex(0);
    } else if (s.error) {
        _errorText->setText(*s.error);
        _faces->setCurrentIndex(1);
    } else if (!s.card) {
        _faces->setCurrentIndex(2);
    } else {
        const std::optional<supporters::CardLeaderInfo>& leader = s.card->leader;
        _avatar->setVisible(leader && leader->avatarUrl);
        if (leader) {
            _avatar->setLetters(supporters::firstLetter(leader->name));
            _avatar->setImageUrl(leader->avatarUrl);
        }
        _leaderName->setVisible(leader.has_value());
        _leaderName->setText(leader ? leader->name : QString());
        _introduction->setVisible(leader && leader->introduction);
        _introduction->setText(leader ? leader->introduction.value_or(QString()) : QString());
        _qr->setCard(s.card);
        _link->setText(s.card->supportLink);
        _faces->setCurrentIndex(3);
    }
}

// --- MyLeadersPage --------------------------------------------------------

MyLeadersPage::MyLeadersPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    SupportersServices s = services.forPage(this);
    if (!s.editSupport) {
        QPointer<QWidget> guard(this);
        const SupportersServices base = services;
        s.editSupport = [guard, base](EditSupportTarget target) -> QCoro::Task<std::any> {
            Router* router = guard ? Router::of(guard) : nullptr;
            if (!router)
                router = appRouter();
            if (!router)
                co_return std::any();
            co_return co_await router->pushPage(new EditSupportPage(target, base));
        };
    }
    _vm = new MyLeadersViewModel(s, this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 12));
    _faces = new QStackedWidget;
    _faces->addWidget(skeletonRows(3, 120));
    _faces->addWidget(errorFace(_errorText, [this] { _vm->load(); }));
    auto* scan = new PrimaryButton(QStringLiteral("Scan QR Code"));
    connect(scan, &PrimaryButton::activated, _vm, &MyLeadersViewModel::scanQrCode);
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("Not supporting anyone yet");
    empty.body = QStringLiteral("Scan a Vesk Card to pledge your support to a leader");
    empty.icon = KitIcon::crown;
    _faces->addWidget(centred(new ElegantEmptyState(empty, scan)));
    auto* list = new QWidget;
    _cards = column(list, px(this, 12));
    _faces->addWidget(scrolling(list));
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("my-leaders"), QStringLiteral("Support"),
            QStringLiteral(
                "Leaders you've backed — when they ask you to post or share, it lands with everything else "
                "awaiting your approval."),
            QStringLiteral("Who do you"),
            QStringLiteral("the two senior politicians whose campaigns you regularly amplify.") } };
    options.showBack = true;
    fill(this, new AppScaffold(QStringLiteral("My Leaders"), body, options, this));
    connect(_vm, &ViewModel::changed, this, &MyLeadersPage::render);
    render();
    _vm->load();
}

void MyLeadersPage::render()
{
    const MyLeadersState& s = _vm->state();
    if (s.loading) {
        _faces->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        _errorText->setText(*s.error);
        _faces->setCurrentIndex(1);
        return;
    }
    if (s.leaders.isEmpty()) {
        _faces->setCurrentIndex(2);
        return;
    }
    clearLayout(_cards);
    for (const Json& leader : s.leaders) {
        SupportRelation relation;
        try {
            relation = SupportRelation::fromJson(leader);
        } catch (...) {
            continue;
        }
        // The card loads local paths too; a leader's avatar loads only from the web.
        if (relation.leader.avatar
            && !supporters::isFetchableImageUrl(QUrl(relation.leader.avatar->trimmed())))
            relation.leader.avatar.reset();
        const Json copy = leader;
        auto* leaderCard = new LeaderCard(relation, [this, copy] { _vm->edit(copy); });
        connect(leaderCard, &LeaderCard::navigationRequested, this, [this](const QString& location) {
            if (Router* router = Router::of(this))
                router->push(location);
        });
        _cards->addWidget(leaderCard);
    }
    _cards->addStretch();
    _faces->setCurrentIndex(3);
}

// --- EditSupportPage ------------------------------------------------------

EditSupportPage::EditSupportPage(EditSupportTarget target, SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    _vm = new EditSupportViewModel(target, services.forPage(this), this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 14));
    auto* header = new QWidget;
    QHBoxLayout* h = row(px(this, 12));
    header->setLayout(h);
    auto* avatar = new SupportersAvatar(48);
    avatar->setLetters(supporters::firstLetter(target.leaderName));
    h->addWidget(avatar);
    auto* words = new QWidget;
    QVBoxLayout* w = column(words, 2);
    w->addWidget(label(target.leaderName, KitText::title));
    w->addWidget(secondary(QStringLiteral("Adjust your support settings")));
    h->addWidget(words, 1);
    layout->addWidget(card(header));
    layout->addWidget(
        label(QStringLiteral("SUPPORT LEVEL"), KitText::overline, ink(&AppTheme::txtSecondary)));
    const QList<std::pair<SupportLevel, QString>> levels {
        { SupportLevel::sensitive,
            QStringLiteral(
                "Selective engagement on specific campaigns. Support only items that personally resonate "
                "with you.") },
        { SupportLevel::regular,
            QStringLiteral(
                "Standard supporter access. Get notified about campaigns and contribute when you can.") },
        { SupportLevel::full,
            QStringLiteral(
                "Full access and daily engagement. Active participation in all leader activities.") },
    };
    for (const auto& [level, description] : levels) {
        auto* rowWidget = new QWidget;
        QVBoxLayout* r = column(rowWidget, 2);
        auto* radio = new ElegantRadioRow(supporters::editLevelLabel(level));
        r->addWidget(radio);
        r->addWidget(secondary(description));
        const SupportLevel value = level;
        connect(radio, &ElegantRadioRow::activated, _vm, [this, value] { _vm->choose(value); });
        _levelRows << radio;
        layout->addWidget(card(rowWidget));
    }
    _save = new PrimaryButton(QStringLiteral("Save Changes"));
    _save->setFillWidth(true);
    connect(_save, &PrimaryButton::activated, _vm, &EditSupportViewModel::save);
    layout->addWidget(_save);
    layout->addWidget(label(QStringLiteral("WITHDRAW"), KitText::overline, ink(&AppTheme::txtSecondary)));
    auto* withdrawBox = new QWidget;
    QVBoxLayout* wb = column(withdrawBox, px(this, 8));
    wb->addWidget(label(
        QStringLiteral("End your support relationship"), KitText::subtitle, ink(&AppTheme::warningClr)));
    wb->addWidget(
        secondary(QStringLiteral("Once you withdraw, you'll lose access to this leader's campaigns and "
                                 "updates. You'll need their Vesk Card to re-register.")));
    _withdraw = new PrimaryButton(
        QStringLiteral("Withdraw Your Support"), nullptr, PrimaryButtonStyles::destructive);
    _withdraw->setFillWidth(true);
    connect(_withdraw, &PrimaryButton::activated, _vm, &EditSupportViewModel::withdraw);
    wb->addWidget(_withdraw);
    layout->addWidget(card(withdrawBox));
    layout->addStretch();

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    fill(this, new AppScaffold(QStringLiteral("Edit Support"), body, options, this));
    connect(_vm, &ViewModel::changed, this, &EditSupportPage::render);
    render();
}

void EditSupportPage::render()
{
    const EditSupportState& s = _vm->state();
    const SupportLevel order[] = { SupportLevel::sensitive, SupportLevel::regular, SupportLevel::full };
    for (int i = 0; i < _levelRows.size(); ++i)
        static_cast<ElegantRadioRow*>(_levelRows[i])->setSelected(order[i] == s.level);
    _save->setEnabled(!s.saving);
    _save->setText(s.saving ? QStringLiteral("Saving…") : QStringLiteral("Save Changes"));
    _withdraw->setEnabled(!s.withdrawing);
}

// --- SupportUrlEntryPage --------------------------------------------------

namespace {

// A page outside the shell: a top bar with back and the title over the body,
// centred in the page-width band.
QWidget* rootFrame(QWidget* page, const QString& title, QWidget* body)
{
    auto* holder = new QWidget;
    QHBoxLayout* hh = new QHBoxLayout(holder);
    hh->addStretch();
    hh->addWidget(body, 1);
    hh->addStretch();
    auto* frame = new QWidget;
    QVBoxLayout* f = column(frame, 0);
    auto* bar = new QWidget;
    QHBoxLayout* b = row(px(page, 8));
    bar->setLayout(b);
    b->setContentsMargins(px(page, 12), px(page, 10), px(page, 12), px(page, 10));
    auto* back = new ElegantIconButton(KitIcon::arrowLeft, QStringLiteral("Back"));
    QObject::connect(back, &ElegantIconButton::activated, page, [page] {
        if (Router* router = Router::of(page); router && router->canPop())
            router->pop();
        else if (Router* app = appRouter())
            app->go(QStringLiteral("/"));
    });
    b->addWidget(back, 0, Qt::AlignVCenter);
    KitLabel* heading = label(title, KitText::title);
    heading->setMaxLines(1);
    b->addWidget(heading, 0, Qt::AlignVCenter);
    b->addStretch();
    f->addWidget(bar);
    auto* band = new PageWidthBand(scrolling(holder));
    f->addWidget(band, 1);
    return frame;
}

} // namespace

SupportUrlEntryPage::SupportUrlEntryPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    _vm = new SupportEntryViewModel(services.forPage(this), this);
    auto* body = new QWidget;
    body->setMaximumWidth(px(this, 520));
    QVBoxLayout* layout = column(body, px(this, 14), px(this, 16));
    layout->addWidget(label(QStringLiteral("Paste the link they sent you."), KitText::heading));
    layout->addWidget(
        secondary(QStringLiteral("The person you want to support shared a link with you. Paste it here "
                                 "and we will take you to their page.")));
    auto* fieldBox = new QWidget;
    QVBoxLayout* fb = column(fieldBox, px(this, 8));
    auto* field = new ElegantTextField;
    field->setLabel(QStringLiteral("Support link"));
    field->setHint(QStringLiteral("vesk.app/support/…"));
    field->setHelperText(QStringLiteral("Paste the link they sent you."));
    field->setKeyboard(ElegantTextField::Keyboard::url);
    field->setAutofocus(true);
    fb->addWidget(field);
    _error = label(QString(), KitText::small, ink(&AppTheme::warningClr));
    fb->addWidget(_error);
    layout->addWidget(card(fieldBox));
    _continue = new PrimaryButton(QStringLiteral("Continue"));
    _continue->setFillWidth(true);
    layout->addWidget(_continue);
    layout->addStretch();
    fill(this, rootFrame(this, QStringLiteral("Support someone"), body));
    connect(field, &ElegantTextField::textChanged, _vm, &SupportEntryViewModel::setText);
    connect(field, &ElegantTextField::submitted, _vm, &SupportEntryViewModel::resolve);
    connect(_continue, &PrimaryButton::activated, _vm, &SupportEntryViewModel::resolve);
    connect(_vm, &ViewModel::changed, this, &SupportUrlEntryPage::render);
    render();
}

void SupportUrlEntryPage::render()
{
    const SupportEntryState& s = _vm->state();
    _error->setVisible(s.error.has_value());
    _error->setText(s.error.value_or(QString()));
    _continue->setText(s.resolving ? QStringLiteral("Looking up…") : QStringLiteral("Continue"));
    _continue->setEnabled(!s.resolving);
}

// --- SupportJoinPage ------------------------------------------------------

SupportJoinPage::SupportJoinPage(QString cardId, SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    _vm = new SupportJoinViewModel(std::move(cardId), services.forPage(this), this);
    auto* body = new QWidget;
    body->setMaximumWidth(px(this, 560));
    QVBoxLayout* layout = column(body, px(this, 14), px(this, 16));
    _faces = new QStackedWidget;
    _faces->addWidget(spinnerFace(this));
    _faces->addWidget(errorFace(_errorText, [this] { _vm->load(); }));

    auto* initial = new QWidget;
    QVBoxLayout* i = column(initial, px(this, 14));
    auto* leader = new QWidget;
    QVBoxLayout* l = column(leader, px(this, 10));
    _avatar = new SupportersAvatar(96);
    l->addWidget(_avatar, 0, Qt::AlignHCenter);
    _name = label(QString(), KitText::heading);
    _name->setAlignment(Qt::AlignHCenter);
    l->addWidget(_name);
    _introduction = secondary(QString());
    _introduction->setAlignment(Qt::AlignHCenter);
    l->addWidget(_introduction);
    KitLabel* show = label(
        QStringLiteral("Show your support for this leader"), KitText::subtitle, ink(&AppTheme::txtSecondary));
    show->setAlignment(Qt::AlignHCenter);
    l->addWidget(show);
    i->addWidget(card(leader));
    _pledge = new PrimaryButton(QStringLiteral("Pledge My Support"));
    _pledge->setFillWidth(true);
    i->addWidget(_pledge);
    i->addStretch();
    _faces->addWidget(initial);

    auto* success = new QWidget;
    QVBoxLayout* s = column(success, px(this, 12));
    s->addStretch();
    auto* tick = new KitLabel(QStringLiteral("✓"), KitText::figure, ink(&AppTheme::successClr));
    s->addWidget(tick, 0, Qt::AlignHCenter);
    KitLabel* done = label(QStringLiteral("Successfully Confirmed!"), KitText::heading);
    done->setAlignment(Qt::AlignHCenter);
    s->addWidget(done);
    _successText = secondary(QString());
    _successText->setAlignment(Qt::AlignHCenter);
    s->addWidget(_successText);
    _upgrade = new PrimaryButton(QStringLiteral("Register as Office Bot"));
    _upgrade->setFillWidth(true);
    s->addWidget(_upgrade);
    auto* home = new PrimaryButton(QStringLiteral("Go to Home"));
    home->setFillWidth(true);
    s->addWidget(home);
    s->addStretch();
    _faces->addWidget(success);
    layout->addWidget(_faces, 1);
    fill(this, rootFrame(this, QStringLiteral("Support Leader"), body));
    connect(_pledge, &PrimaryButton::activated, _vm, &SupportJoinViewModel::pledge);
    connect(_upgrade, &PrimaryButton::activated, _vm, &SupportJoinViewModel::registerAsOfficeBot);
    connect(home, &PrimaryButton::activated, _vm, &SupportJoinViewModel::goHome);
    connect(_vm, &ViewModel::changed, this, &SupportJoinPage::render);
    render();
    _vm->load();
}

void SupportJoinPage::render()
{
    const SupportJoinState& s = _vm->state();
    _pledge->setEnabled(!s.working);
    _pledge->setText(s.working ? QStringLiteral("…") : QStringLiteral("Pledge My Support"));
    _upgrade->setEnabled(!s.working);
    if (s.loading) {
        _faces->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        _errorText->setText(*s.error);
        _faces->setCurrentIndex(1);
        return;
    }
    if (s.pledged) {
        _successText->setText(_vm->successText());
        _faces->setCurrentIndex(3);
        return;
    }
    const std::optional<supporters::CardLeaderInfo> leader = s.card ? s.card->leader : std::nullopt;
    const QString name = leader && !leader->name.isEmpty() ? leader->name : QStringLiteral("This leader");
    _avatar->setLetters(supporters::firstLetter(leader ? leader->name : QString()));
    _avatar->setImageUrl(leader ? leader->avatarUrl : std::nullopt);
    _name->setText(name);
    _introduction->setVisible(leader && leader->introduction && !leader->introduction->isEmpty());
    _introduction->setText(leader ? leader->introduction.value_or(QString()) : QString());
    _faces->setCurrentIndex(2);
}
