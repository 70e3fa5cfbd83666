#include "ui/kit/page_intro_card.h"

#include "base/debug_print.h"
#include "platform/preferences_store.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

struct IntroStyle {
    KitInsets bandPadding { 20, 12, 8, 12 };
    KitInsets sheetPadding { 20, 8, 20, 0 };
    qreal gapBelow = 20;
    qreal icon = 16;
    qreal iconGap = 12;
    qreal ruleHeight = 32;
    qreal ruleGap = 20;
    qreal ruleAlpha = 0.6;
    qreal compactGap = 8;
    qreal eyebrowGap = 4;
    qreal examplesGap = 2;
    qreal titleStackMax = 0.4; // share of the width the wide title stack may take
    TextSpec eyebrow { 11, 400, 0, 1.1 };
    TextSpec capsTitle { 16, 600, 0.6, 1.1 };
    TextSpec title { 14, 600, 0.2, 1.25 };
    TextSpec description { 14, 300, 0.25, 1.4 };
    TextSpec examples { 14, 400, 0.25, 1.35, true };
    qreal closeIcon = 16;
    qreal closePadding = 6;
    qreal closeRadius = 6;
    qreal closeHoverAlpha = 0.08;
};
constexpr IntroStyle introStyle {};

} // namespace

class IntroDismissButton : public KitWidget {
public:
    explicit IntroDismissButton(PageIntroCard* card)
        : KitWidget(card)
        , _card(card)
    {
        setClickable(true);
        setToolTip(QStringLiteral("Hide this for now"));
        setAccessibleName(QStringLiteral("Hide this for now"));
    }
    QSize sizeHint() const override
    {
        const int s = px(introStyle.closeIcon + 2 * introStyle.closePadding);
        return { s, s };
    }

protected:
    void clicked() override { _card->dismiss(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = AppTheme::txtSecondary(this);
        if (isHovered())
            p.fillPath(KitPaint::roundedRect(rect(), pxf(introStyle.closeRadius)),
                AppTheme::withAlpha(ink, introStyle.closeHoverAlpha));
        const qreal pad = pxf(introStyle.closePadding);
        KitIcons::paint(p, QRectF(rect()).adjusted(pad, pad, -pad, -pad), KitIcon::close, ink);
        if (showsFocusRing())
            KitPaint::focusRing(p, this, rect(), pxf(introStyle.closeRadius));
    }

private:
    PageIntroCard* _card;
};

struct PageIntroCard::Geometry {
    bool wide = false;
    QRectF band; // filled band (empty in a sheet)
    QRectF icon;
    QRectF titleStack;
    QRectF rule;
    QRectF description;
    QRectF close;
    qreal height = 0; // including the gap below
};

PageIntroCard::PageIntroCard(
    const PageIntroContent& content, bool inSheet, QWidget* parent, PreferencesStore* store)
    : KitWidget(parent)
    , _content(content)
    , _inSheet(inSheet)
    , _store(store)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!inSheet) {
        _close = new IntroDismissButton(this);
        loadDismissal();
    }
    setAccessibleName(content.title);
}

QString PageIntroCard::prefsKey(const QString& id)
{
    return QStringLiteral("pageIntroCard.dismissed.") + id;
}

PreferencesStore& PageIntroCard::store() const
{
    return _store ? *_store : PreferencesStore::instance();
}

void PageIntroCard::loadDismissal()
{
    try {
        _dismissed = store().getBool(prefsKey(_content.id)).value_or(false);
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[PageIntroCard] Could not read the dismissal: ") + QString::fromUtf8(e.what()));
        _dismissed = false;
    }
    if (_close)
        _close->setVisible(!*_dismissed);
    updateGeometry();
}

void PageIntroCard::dismiss()
{
    if (_inSheet || _dismissed == true)
        return;
    _dismissed = true;
    if (_close)
        _close->hide();
    updateGeometry();
    update();
    Q_EMIT dismissed();
    try {
        store().setBool(prefsKey(_content.id), true);
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[PageIntroCard] Could not store the dismissal: ") + QString::fromUtf8(e.what()));
    }
}

bool PageIntroCard::usesWideLayout() const
{
    return !_inSheet && layout_breakpoint::isExpanded(this);
}

QWidget* PageIntroCard::dismissButton() const
{
    return _close;
}

PageIntroCard::Geometry PageIntroCard::layoutFor(qreal width, bool wide) const
{
    const auto& s = introStyle;
    Geometry g;
    g.wide = wide;
    const KitInsets& pad = _inSheet ? s.sheetPadding : s.bandPadding;
    const qreal left = pxf(pad.left), top = pxf(pad.top), right = width - pxf(pad.right);
    const bool hasEyebrow = !_content.eyebrow.trimmed().isEmpty();
    const bool hasExamples = !_content.examples.trimmed().isEmpty();
    const qreal closeSide = _inSheet ? 0 : pxf(s.closeIcon + 2 * s.closePadding);
    const qreal icon = pxf(s.icon);

    auto titleHeight = [&](qreal w) {
        if (hasEyebrow)
            return KitPaint::lineHeight(this, s.eyebrow) + pxf(s.eyebrowGap)
                + KitPaint::lineHeight(this, s.capsTitle);
        return KitPaint::measureText(this, s.title, _content.title, w, 2).height();
    };
    auto titleNaturalWidth = [&] {
        if (hasEyebrow)
            return qMax(KitPaint::textWidth(this, s.eyebrow, _content.eyebrow.trimmed()),
                KitPaint::textWidth(this, s.capsTitle, _content.title.toUpper()));
        return KitPaint::textWidth(this, s.title, _content.title);
    };
    auto descriptionHeight = [&](qreal w) {
        qreal h = KitPaint::measureText(this, s.description, _content.description, w).height();
        if (hasExamples)
            h += pxf(s.examplesGap)
                + KitPaint::measureText(
                    this, s.examples, QStringLiteral("e.g., ") + _content.examples.trimmed(), w)
                      .height();
        return h;
    };

    if (wide) {
        const qreal available = right - left - closeSide;
        const qreal stackW = qMin(titleNaturalWidth(), available * s.titleStackMax);
        const qreal th = titleHeight(stackW);
        const qreal descX = left + icon + pxf(s.iconGap) + stackW + pxf(2 * s.ruleGap) + pxf(1);
        const qreal descW = qMax<qreal>(0, right - closeSide - pxf(8) - descX);
        const qreal dh = descriptionHeight(descW);
        const qreal rowH = std::max({ th, pxf(s.ruleHeight), dh, closeSide });
        g.icon = QRectF(left, top + (rowH - icon) / 2, icon, icon);
        g.titleStack = QRectF(g.icon.right() + pxf(s.iconGap), top + (rowH - th) / 2, stackW, th);
        g.rule = QRectF(g.titleStack.right() + pxf(s.ruleGap), top + (rowH - pxf(s.ruleHeight)) / 2, pxf(1),
            pxf(s.ruleHeight));
        g.description = QRectF(descX, top + (rowH - dh) / 2, descW, dh);
        g.close = QRectF(right - closeSide, top + (rowH - closeSide) / 2, closeSide, closeSide);
        g.band = QRectF(0, 0, width, top + rowH + pxf(pad.bottom));
    } else {
        const qreal stackX = left + icon + pxf(s.iconGap);
        const qreal stackW = qMax<qreal>(0, right - stackX - closeSide);
        const qreal th = titleHeight(stackW);
        const qreal rowH = qMax(th, closeSide);
        g.icon = QRectF(left, top + (rowH - icon) / 2, icon, icon);
        g.titleStack = QRectF(stackX, top + (rowH - th) / 2, stackW, th);
        g.close = QRectF(right - closeSide, top + (rowH - closeSide) / 2, closeSide, closeSide);
        const qreal dy = top + rowH + pxf(s.compactGap);
        const qreal dw = qMax<qreal>(0, right - left);
        g.description = QRectF(left, dy, dw, descriptionHeight(dw));
        g.band = QRectF(0, 0, width, g.description.bottom() + pxf(pad.bottom));
    }
    g.height = g.band.bottom() + (_inSheet ? 0 : pxf(s.gapBelow));
    if (_inSheet)
        g.band = QRectF();
    return g;
}

QSize PageIntroCard::sizeHint() const
{
    if (!visibleContent())
        return { 0, 0 };
    const int w = px(720);
    return { w, heightForWidth(w) };
}

QSize PageIntroCard::minimumSizeHint() const
{
    return visibleContent() ? QSize(px(200), 0) : QSize(0, 0);
}

int PageIntroCard::heightForWidth(int width) const
{
    if (!visibleContent())
        return 0;
    return int(std::ceil(layoutFor(width, usesWideLayout()).height));
}

void PageIntroCard::resizeEvent(QResizeEvent*)
{
    const bool wide = usesWideLayout();
    if (wide != _lastWide) {
        _lastWide = wide;
        updateGeometry();
    }
    if (_close && visibleContent()) {
        const Geometry g = layoutFor(width(), usesWideLayout());
        _close->setGeometry(g.close.toAlignedRect());
    }
}

void PageIntroCard::zoomChanged()
{
    KitWidget::zoomChanged();
    resizeEvent(nullptr);
}

void PageIntroCard::paintEvent(QPaintEvent*)
{
    if (!visibleContent())
        return;
    const auto& s = introStyle;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Geometry g = layoutFor(width(), usesWideLayout());
    if (!g.band.isEmpty()) {
        p.fillRect(g.band, AppTheme::sidebarBackground(this));
        p.fillRect(QRectF(g.band.left(), g.band.bottom() - pxf(1), g.band.width(), pxf(1)),
            AppTheme::sidebarBorderColor(this));
    }
    KitIcons::paint(p, g.icon, KitIcon::sparkles, QColor::fromRgba(AppTheme::accent));
    if (!_content.eyebrow.trimmed().isEmpty()) {
        const qreal eh = KitPaint::drawText(p, this, s.eyebrow, _content.eyebrow.trimmed(),
            g.titleStack.topLeft(), g.titleStack.width(), AppTheme::txtTertiary(this), 1);
        KitPaint::drawText(p, this, s.capsTitle, _content.title.toUpper(),
            QPointF(g.titleStack.left(), g.titleStack.top() + eh + pxf(s.eyebrowGap)), g.titleStack.width(),
            AppTheme::txtPrimary(this), 1);
    } else {
        KitPaint::drawText(p, this, s.title, _content.title, g.titleStack.topLeft(), g.titleStack.width(),
            AppTheme::txtPrimary(this), 2);
    }
    if (g.wide)
        p.fillRect(g.rule, AppTheme::withAlpha(AppTheme::sidebarBorderColor(this), s.ruleAlpha));
    const qreal dh = KitPaint::drawText(p, this, s.description, _content.description, g.description.topLeft(),
        g.description.width(), AppTheme::txtSecondary(this));
    if (!_content.examples.trimmed().isEmpty())
        KitPaint::drawText(p, this, s.examples, QStringLiteral("e.g., ") + _content.examples.trimmed(),
            QPointF(g.description.left(), g.description.top() + dh + pxf(s.examplesGap)),
            g.description.width(), AppTheme::txtTertiary(this));
}
