#include "ui/kit/overlays/handoff_sheets.h"

#include "base/async.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/style/fixed_colours.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <variant>

namespace {

struct HandoffStyle {
    int sidePadding = 24;
    int topPadding = 16;
    int bottomPadding = 24;
    int topRadius = 20;
    int handleWidth = 36;
    int handleHeight = 4;
    int handleGap = 20;
    int glyph = 20;
    int glyphPadding = 10;
    int glyphRadius = 10;
    int headingGap = 12;
    int bodyGap = 14;
    int buttonGap = 22;
    int buttonPaddingV = 14;
    int buttonRadius = 10;
    int introGap = 12;
    int bulletGap = 8;
};
const HandoffStyle handoffStyle {};

constexpr TextSpec introSpec { 14, 300, 0.25, 1.4 };
constexpr TextSpec sheetHeadingSpec { 16, 600, 0.2, 1.3 };
constexpr TextSpec bodySpec { 14, 400, 0.2, 1.45 };
constexpr TextSpec buttonSpec { 15, 600, 0.2, 1.2 };

// The grab bar drawn at the top of the hand-off sheet.
class HandleBar : public KitWidget {
public:
    using KitWidget::KitWidget;
    QSize sizeHint() const override
    {
        return QSize(px(handoffStyle.handleWidth), px(handoffStyle.handleHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bdrMedium(this));
        painter.drawRoundedRect(QRectF(rect()), pxf(2), pxf(2));
    }
};

// The warning glyph in its tinted box.
class WarningBadge : public KitWidget {
public:
    using KitWidget::KitWidget;
    QSize sizeHint() const override
    {
        const int side = px(handoffStyle.glyph + 2 * handoffStyle.glyphPadding);
        return QSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::warningBg(this));
        painter.drawRoundedRect(QRectF(rect()), pxf(handoffStyle.glyphRadius), pxf(handoffStyle.glyphRadius));
        const qreal pad = pxf(handoffStyle.glyphPadding);
        KitIcons::paint(painter, QRectF(rect()).adjusted(pad, pad, -pad, -pad), KitIcon::alertTriangle,
            AppTheme::warningClr(this));
    }
};

// The full-width raised button of the hand-off sheet: white on the accent.
class SolidAccentButton : public KitTapWidget {
public:
    SolidAccentButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
        : KitTapWidget(std::move(onPressed), parent)
        , _text(text)
    {
        setObjectName(QStringLiteral("openSettingsButton"));
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return QSize(int(KitPaint::textWidth(this, buttonSpec, _text)) + px(48),
            int(KitPaint::lineHeight(this, buttonSpec)) + 2 * px(handoffStyle.buttonPaddingV));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const qreal radius = pxf(handoffStyle.buttonRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(AppTheme::accent));
        painter.drawRoundedRect(r, radius, radius);
        if (isPressed() || isHovered()) {
            painter.setBrush(AppTheme::shadeF(KitOverlay::onAccent.opacity(isHovered(), isPressed())));
            painter.drawRoundedRect(r, radius, radius);
        }
        if (showsFocusRing())
            KitPaint::focusRing(painter, this, r, radius);
        KitPaint::drawText(painter, this, buttonSpec, _text,
            QPointF(0, (height() - KitPaint::lineHeight(this, buttonSpec)) / 2), width(),
            QColor(AppTheme::inkOnFill), 1, Qt::AlignHCenter);
    }

private:
    QString _text;
};

QWidget* neverSendContent()
{
    const HandoffStyle& s = handoffStyle;
    auto column = new QWidget;
    column->setObjectName(QStringLiteral("neverSendContent"));
    auto layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new KitLabel(QStringLiteral("No matter what a rule says, these always wait for you."),
        introSpec, ink(&AppTheme::txtSecondary), column));
    layout->addSpacing(s.introGap);
    for (const QString& line : neverSendLines()) {
        layout->addWidget(new ElegantBulletRow(line, column));
        layout->addSpacing(s.bulletGap);
    }
    layout->addSpacing(s.bulletGap);
    return column;
}

QCoro::Task<> openNeverSendSheet(const QWidget* context)
{
    ElegantSheetOptions options;
    options.title = QStringLiteral("Vesk will never send these on its own");
    options.scrollable = true;
    co_await showElegantSheet<std::monostate>(
        context, [](const OverlayCloser<std::monostate>&) { return neverSendContent(); }, options);
}

} // namespace

QStringList neverSendLines()
{
    return {
        QStringLiteral("Anything urgent"),
        QStringLiteral("A reply to a competitor, or a media outlet you're tracking"),
        QStringLiteral("A blank draft, since there's nothing to send"),
        QStringLiteral("Anything Vesk itself isn't sure is safe to send unprompted"),
        QStringLiteral(
            "A reply that states a price, a percentage, a date, or that something was already done"),
        QStringLiteral("A reply that states something as fact without Vesk checking it first"),
        QStringLiteral("A conversation where sending failed in the last day"),
    };
}

void showNeverSendSheet(const QWidget* context)
{
    runDetached(openNeverSendSheet(context));
}

QCoro::Task<XLinkHandoffChoice> XLinkHandoffSheet::show(const QWidget* context)
{
    const HandoffStyle& s = handoffStyle;
    ElegantRawSheetOptions options;
    options.backgroundColor = context ? AppTheme::chatBubbleUser(context) : AppTheme::chatBubbleUser(nullptr);
    options.topCornerRadius = s.topRadius;
    options.showDragHandle = false;
    const auto choice = co_await showElegantRawSheet<XLinkHandoffChoice>(
        context,
        [](const OverlayCloser<XLinkHandoffChoice>& closer) {
            const HandoffStyle& s = handoffStyle;
            auto column = new QWidget;
            column->setObjectName(QStringLiteral("xHandoffContent"));
            auto layout = new QVBoxLayout(column);
            layout->setContentsMargins(s.sidePadding, s.topPadding, s.sidePadding, s.bottomPadding);
            layout->setSpacing(0);
            layout->addWidget(new HandleBar(column), 0, Qt::AlignHCenter);
            layout->addSpacing(s.handleGap);
            auto row = new QHBoxLayout;
            row->setSpacing(0);
            row->addWidget(new WarningBadge(column), 0, Qt::AlignTop);
            row->addSpacing(s.headingGap);
            row->addWidget(new KitLabel(QStringLiteral("X is set to open Twitter links in its own app"),
                               sheetHeadingSpec, ink(&AppTheme::txtPrimary), column),
                1, Qt::AlignTop);
            layout->addLayout(row);
            layout->addSpacing(s.bodyGap);
            layout->addWidget(
                new KitLabel(QStringLiteral("That stops Sign in with X from working. One toggle in X's "
                                            "settings will fix it for good \u2014 only takes a moment."),
                    bodySpec, ink(&AppTheme::txtSecondary), column));
            layout->addSpacing(s.buttonGap);
            layout->addWidget(new SolidAccentButton(
                QStringLiteral("Open X settings"),
                [closer] { closer.close(XLinkHandoffChoice::openSettings); }, column));
            return column;
        },
        options);
    co_return choice.value_or(XLinkHandoffChoice::dismissed);
}
