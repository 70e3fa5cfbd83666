#include "features/onboarding_discovery/choice_card.h"

#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The round tinted bubble behind the card's icon.
class IconBubble : public QWidget {
public:
    IconBubble(KitIcon icon, QColor accent, QWidget* parent)
        : QWidget(parent)
        , _accent(accent)
    {
        setFixedSize(ZoomScope::px(this, 56), ZoomScope::px(this, 56));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        // Dark accents are lifted on the dark theme so the glyph stays legible.
        const QColor glyph = AppTheme::isDark(parent) ? accent.lighter(170) : accent;
        line->addWidget(new KitIconView(icon, 26, fixedInk(glyph.rgba()), this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(rect().topLeft(), rect().bottomRight());
        fill.setColorAt(0, AppTheme::withAlpha(_accent, 0.16));
        fill.setColorAt(1, AppTheme::withAlpha(_accent, 0.16 * 0.55));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(rect());
    }

private:
    QColor _accent;
};
} // namespace

KitIcon choiceIcon(const QString& name)
{
    static const QHash<QString, KitIcon> glyphs {
        { QStringLiteral("account_balance"), KitIcon::briefcase },
        { QStringLiteral("groups"), KitIcon::users },
        { QStringLiteral("person"), KitIcon::user },
        { QStringLiteral("campaign"), KitIcon::megaphone },
        { QStringLiteral("egg"), KitIcon::circleDot },
        { QStringLiteral("egg_alt"), KitIcon::circle },
        { QStringLiteral("nest"), KitIcon::home },
        { QStringLiteral("restaurant"), KitIcon::receipt },
        { QStringLiteral("hub"), KitIcon::workflow },
        { QStringLiteral("more_horiz"), KitIcon::ellipsis },
        { QStringLiteral("explore"), KitIcon::globe },
        { QStringLiteral("account_balance_wallet"), KitIcon::wallet },
        { QStringLiteral("palette"), KitIcon::pencil },
        { QStringLiteral("diversity_3"), KitIcon::users },
    };
    return glyphs.value(name, KitIcon::sparkles);
}

ChoiceCard::ChoiceCard(const QString& title, const QString& subtitle, KitIcon icon, QColor accent,
    ChoiceCardLayout layout, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _accent(accent)
    , _onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("choice-card"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, text, 6);
    text->addWidget(
        new KitLabel(title, TextSpec { 20, 600, 0.15, 1.3 }, ink(&AppTheme::warmTextNearBlackClr), this));
    text->addWidget(new KitLabel(subtitle, KitText::body, ink(&AppTheme::warmTextBodyClr), this));
    if (layout == ChoiceCardLayout::horizontal) {
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 28, 28, 28, 28);
        Zoom::setSpacing(this, row, 20);
        row->addWidget(new IconBubble(icon, accent, this), 0, Qt::AlignVCenter);
        row->addLayout(text, 1);
        row->addWidget(new KitIconView(KitIcon::chevronRight, 18, ink(&AppTheme::warmTextMutedClr), this), 0,
            Qt::AlignVCenter);
    } else {
        auto* column = new QVBoxLayout(this);
        Zoom::setMargins(this, column, 28, 28, 28, 28);
        Zoom::setSpacing(this, column, 20);
        column->addWidget(new IconBubble(icon, accent, this), 0, Qt::AlignLeft);
        column->addLayout(text);
        column->addStretch(1);
    }
}

void ChoiceCard::tap()
{
    if (_onTap)
        _onTap();
}

void ChoiceCard::enterEvent(QEnterEvent*)
{
    _hovered = true;
    update();
}

void ChoiceCard::leaveEvent(QEvent*)
{
    _hovered = false;
    _pressed = false;
    update();
}

void ChoiceCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
}

void ChoiceCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = std::exchange(_pressed, false);
    update();
    if (event->button() != Qt::LeftButton || !wasPressed || !rect().contains(event->position().toPoint()))
        return;
    auto onTap = _onTap;
    // The page may be rebuilt by the tap: run it after this event.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [onTap] {
            if (onTap)
                onTap();
        },
        Qt::QueuedConnection);
}

void ChoiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (_pressed) {
        const QPointF centre = box.center();
        box = QRectF(centre - QPointF(box.width() * 0.495, box.height() * 0.495), box.size() * 0.99);
    }
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, AppTheme::bgCard(this));
    fill.setColorAt(1, AppTheme::bgSecondary(this));
    painter.setBrush(fill);
    if (_hovered)
        painter.setPen(QPen(AppTheme::withAlpha(_accent, 0.3), 1));
    else
        painter.setPen(QPen(AppTheme::warmBorderSubtleClr(this), 0.5));
    const qreal radius = ZoomScope::px(this, 16);
    painter.drawRoundedRect(box, radius, radius);
}
