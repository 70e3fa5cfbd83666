#include "ui/proposal_cards/prerequisite_parts.h"
#include "ui/proposal_cards/card_links.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace prerequisite_parts {

QColor accentBlue()
{
    return QColor::fromRgba(AppTheme::infoBlue);
}

ElegantCard* card(QWidget* parent)
{
    CardStyle style;
    style.padding = KitInsets::all(20);
    style.radius = 6;
    style.elevation = ElegantElevation::standard;
    style.accentBorderAlpha = 1.0;
    auto* surface = new ElegantCard(style, parent);
    surface->setAccentColour(accentBlue());
    return surface;
}

QWidget* headerRow(const QString& chip, const QString& sentence, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, layout, 8);
    auto* tone = new ElegantToneChip(chip, ElegantTone::info, true, row);
    tone->setObjectName(QStringLiteral("prerequisiteChip"));
    layout->addWidget(tone, 0, Qt::AlignTop);
    auto* text = new KitLabel(sentence, KitText::small.withWeight(500), ink(&AppTheme::txtSecondary), row);
    text->setObjectName(QStringLiteral("prerequisiteSentence"));
    layout->addWidget(text, 1);
    return row;
}

void addSection(QVBoxLayout* column, const QString& label, QWidget* parent)
{
    Zoom::addSpacing(parent, column, 16);
    column->addWidget(new ElegantSectionLabel(label, parent));
    Zoom::addSpacing(parent, column, 6);
}

KitLabel* secondaryText(const QString& text, QWidget* parent, qreal size)
{
    auto* label = new KitLabel(
        text, KitText::body.withSize(size).withLineHeight(1.4), ink(&AppTheme::txtSecondary), parent);
    return label;
}

QString saveForLaterNote(bool connected, const QString& label, bool nameLabel)
{
    if (connected)
        return QStringLiteral("You're connected. \"Save for later\" locks this plan in.");
    if (nameLabel && !label.isEmpty())
        return QStringLiteral("\"Save for later\" keeps this plan. It starts working once ") + label
            + QStringLiteral(" is connected.");
    return QStringLiteral(
        "\"Save for later\" keeps this plan. It starts working once you connect the account.");
}

CardFace replaceFace(QWidget*& content, QWidget* owner)
{
    if (content) {
        content->hide();
        content->setParent(nullptr);
        content->deleteLater();
    }
    ElegantCard* surface = card(owner);
    content = surface;
    QWidget* body = new QWidget(surface);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return { surface, body, column };
}

QCoro::Task<> connectInPlace(
    QWidget* card, ConnectProgress* progress, std::function<void()> rebuild, OAuthConnectTarget target)
{
    QPointer<QWidget> self(card);
    progress->connecting = true;
    rebuild();
    InPlaceConnectResult result = InPlaceConnectResult::failed;
    try {
        result = co_await card_links::connectInPlace(card, target);
    } catch (...) {
        if (self) {
            progress->connecting = false;
            rebuild();
        }
        throw;
    }
    if (!self)
        co_return;
    progress->connecting = false;
    progress->connected = result == InPlaceConnectResult::success;
    rebuild();
    if (result == InPlaceConnectResult::failed)
        card_links::notify(card, QStringLiteral("Couldn't connect. Try again."));
}

} // namespace prerequisite_parts

ConnectTile::ConnectTile(const QString& line, bool connecting, bool connected, QWidget* parent)
    : KitWidget(parent)
    , _connecting(connecting)
    , _connected(connected)
{
    setObjectName(QStringLiteral("connectTile"));
    const QColor blue = prerequisite_parts::accentBlue();
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 12, 12, 12, 12);
    Zoom::setSpacing(this, row, 8);
    if (connecting) {
        CircularLoaderStyle style;
        style.size = 16;
        style.colour = blue.rgba();
        row->addWidget(new CircularLoader(this, style), 0, Qt::AlignVCenter);
    } else {
        row->addWidget(new KitIconView(connected ? KitIcon::checkCircle : KitIcon::globe, 16,
                           fixedInk(blue.rgba()), this),
            0, Qt::AlignVCenter);
    }
    _line = new KitLabel(line, KitText::body.withWeight(500), ink(&AppTheme::txtPrimary), this);
    _line->setObjectName(QStringLiteral("connectTileLine"));
    row->addWidget(_line, 1);
    if (isIdle())
        row->addWidget(
            new KitIconView(KitIcon::chevronRight, 14, fixedInk(blue.rgba()), this), 0, Qt::AlignVCenter);
    setClickable(isIdle());
}

QString ConnectTile::line() const
{
    return _line->text();
}

void ConnectTile::clicked()
{
    if (isIdle())
        Q_EMIT activated();
}

void ConnectTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = prerequisite_parts::accentBlue();
    fill.setAlphaF(0.08);
    QColor border = prerequisite_parts::accentBlue();
    border.setAlphaF(0.28);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
