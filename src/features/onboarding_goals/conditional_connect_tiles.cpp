#include "features/onboarding_goals/conditional_connect_tiles.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/assisted_category_icon.h"
#include "ui/onboarding/onboarding_text.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace conditional_tiles {
const QList<ProviderLook>& looks()
{
    static const QList<ProviderLook> table = [] {
        QList<ProviderLook> rows = connect_tiles::looks();
        rows << ProviderLook { QStringLiteral("google_workspace"), QStringLiteral("Google Workspace"), 0,
            true }
             << ProviderLook { QStringLiteral("microsoft"), QStringLiteral("Microsoft"), 0, true };
        return rows;
    }();
    return table;
}

QString humanize(const QString& type)
{
    QString out = type;
    out.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return onboarding::capitalizeFirst(out);
}

QStringList neededFor(const QStringList& types)
{
    QStringList out;
    for (const QString& type : types.mid(0, 2))
        out << humanize(type);
    return out;
}

QString gapName(const ConditionalConnectionGap& gap)
{
    if (gap.displayName && !gap.displayName->trimmed().isEmpty())
        return *gap.displayName;
    if (gap.isAssisted()) {
        if (gap.category && !gap.category->isEmpty())
            return connect_tiles::fallbackName(*gap.category);
        return connect_tiles::fallbackName(gap.provider);
    }
    if (const ProviderLook* look = connect_tiles::lookIn(looks(), gap.provider))
        return look->name;
    return connect_tiles::fallbackName(gap.provider);
}

GapAction gapAction(bool connected, bool covered, bool connecting)
{
    if (connected)
        return GapAction::connected;
    if (covered)
        return GapAction::covered;
    return connecting ? GapAction::connecting : GapAction::connect;
}

AssistedAction assistedAction(bool requested, bool requesting)
{
    if (requested)
        return AssistedAction::requested;
    return requesting ? AssistedAction::requesting : AssistedAction::request;
}

QString assistedLine(bool requested)
{
    return requested
        ? QStringLiteral("A specialist will reach out within a day or two.")
        : QStringLiteral(
            "We don't have a one-click connection for this yet. Our team can set it up with you.");
}
} // namespace conditional_tiles

namespace {
QWidget* conditionalNeededForRow(const QStringList& types, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("conditional-needed-for"));
    auto* line = new KitFlowLayout(row, ZoomScope::px(parent, 6), ZoomScope::px(parent, 4));
    line->setContentsMargins(0, 0, 0, 0);
    // The caption in the tertiary ink: the theme's muted ink is the disabled
    // grey, which all but vanishes on the card in both themes.
    line->addWidget(
        new KitLabel(QStringLiteral("Needed for:"), KitText::small, ink(&AppTheme::txtTertiary), row));
    for (const QString& type : conditional_tiles::neededFor(types))
        line->addWidget(new ElegantToneChip(type, ElegantTone::neutral, false, row));
    return row;
}

// The rationale of a gap and the outcomes it is needed for, under its name.
void addConditionalGapLines(QVBoxLayout* text, const ConditionalConnectionGap& gap, QWidget* tile)
{
    if (!gap.rationale.isEmpty())
        text->addWidget(new KitLabel(gap.rationale, KitText::small, ink(&AppTheme::txtSecondary), tile));
    if (!gap.achievementTypes.isEmpty()) {
        Zoom::addSpacing(tile, text, 4);
        text->addWidget(conditionalNeededForRow(gap.achievementTypes, tile));
    }
}

// A gap's primary button, running `action` (when set).
PrimaryButton* conditionalActionButton(
    const QString& text, const QString& objectName, bool enabled, std::function<void()> action, QWidget* tile)
{
    auto* button = new PrimaryButton(text, tile);
    button->setObjectName(objectName);
    button->setEnabled(enabled);
    QObject::connect(button, &PrimaryButton::activated, tile, [action] {
        if (action)
            action();
    });
    return button;
}

QWidget* conditionalBusyRing(QWidget* parent)
{
    auto* ring = new CircularLoader(parent);
    ring->setColour(AppTheme::accentAdapted(parent, QColor::fromRgba(AppTheme::primary)));
    return ring;
}

// The 44-pixel bordered square of an assisted gap with its category glyph.
class ConditionalCategorySquare : public QWidget {
public:
    ConditionalCategorySquare(const QString& category, QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(ZoomScope::px(this, 44), ZoomScope::px(this, 44));
        const KitIcon icon = onboarding::assistedCategoryIcon(category);
        auto* centre = new QHBoxLayout(this);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(new KitIconView(icon, 20, ink(&AppTheme::txtSecondary), this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = ZoomScope::px(this, 6);
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.setBrush(AppTheme::bgSecondary(this));
        painter.drawRoundedRect(box, radius, radius);
    }
};
} // namespace

GapTile::GapTile(Inputs inputs, QWidget* parent)
    : ConnectTileSurface(parent)
{
    setObjectName(QStringLiteral("conditional-gap-") + inputs.gap.provider);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 20, 16, 20, 16);
    Zoom::setSpacing(this, row, 16);
    const ProviderLook* look = connect_tiles::lookIn(conditional_tiles::looks(), inputs.gap.provider);
    row->addWidget(new ProviderGlyphSquare(
                       look ? std::optional<ProviderLook>(*look) : std::nullopt, inputs.gap.provider, this),
        0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    Zoom::setSpacing(this, text, 4);
    auto* name = new KitLabel(conditional_tiles::gapName(inputs.gap), KitText::subtitle.withWeight(700),
        ink(&AppTheme::txtPrimary), this);
    name->setMaxLines(1);
    text->addWidget(name);
    addConditionalGapLines(text, inputs.gap, this);
    row->addLayout(text, 1);
    switch (conditional_tiles::gapAction(inputs.connected, inputs.covered, inputs.connecting)) {
    case conditional_tiles::GapAction::connected:
        row->addWidget(connectStatusPill(QStringLiteral("Connected"), true, true, this), 0, Qt::AlignVCenter);
        break;
    case conditional_tiles::GapAction::covered:
        row->addWidget(connectStatusPill(QStringLiteral("Covered"), false, false, this), 0, Qt::AlignVCenter);
        break;
    case conditional_tiles::GapAction::connecting:
        row->addWidget(conditionalBusyRing(this), 0, Qt::AlignVCenter);
        break;
    case conditional_tiles::GapAction::connect: {
        row->addWidget(
            conditionalActionButton(QStringLiteral("Connect"), QStringLiteral("conditional-connect-action"),
                !inputs.busy, inputs.onConnect, this),
            0, Qt::AlignVCenter);
        break;
    }
    }
}

AssistedGapTile::AssistedGapTile(Inputs inputs, QWidget* parent)
    : ConnectTileSurface(parent)
{
    setObjectName(QStringLiteral("conditional-assisted-") + inputs.gap.provider);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 20, 16, 20, 16);
    Zoom::setSpacing(this, row, 16);
    row->addWidget(
        new ConditionalCategorySquare(inputs.gap.category.value_or(QString()), this), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    Zoom::setSpacing(this, text, 4);
    text->addWidget(new KitLabel(conditional_tiles::gapName(inputs.gap), KitText::subtitle.withWeight(700),
        ink(&AppTheme::txtPrimary), this));
    addConditionalGapLines(text, inputs.gap, this);
    Zoom::addSpacing(this, text, 2);
    auto* line = new KitLabel(
        conditional_tiles::assistedLine(inputs.requested), KitText::small, ink(&AppTheme::txtTertiary), this);
    line->setObjectName(QStringLiteral("conditional-assisted-line"));
    text->addWidget(line);
    row->addLayout(text, 1);
    switch (conditional_tiles::assistedAction(inputs.requested, inputs.requesting)) {
    case conditional_tiles::AssistedAction::requested:
        row->addWidget(connectStatusPill(QStringLiteral("On it"), true, false, this), 0, Qt::AlignTop);
        break;
    case conditional_tiles::AssistedAction::requesting:
        row->addWidget(conditionalBusyRing(this), 0, Qt::AlignTop);
        break;
    case conditional_tiles::AssistedAction::request: {
        row->addWidget(
            conditionalActionButton(QStringLiteral("Request setup"),
                QStringLiteral("conditional-request-action"), !inputs.busy, inputs.onRequest, this),
            0, Qt::AlignTop);
        break;
    }
    }
}
