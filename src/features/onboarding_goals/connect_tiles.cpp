#include "features/onboarding_goals/connect_tiles.h"

#include "base/provider_icon_assets.h"
#include "ui/connections/connector_glyph.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/fade_rise_effect.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_icons.h"
#include "ui/onboarding/onboarding_text.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace connect_tiles {
const QList<ProviderLook>& looks()
{
    static const QList<ProviderLook> table {
        { QStringLiteral("twitter"), QStringLiteral("X"), BrandColours::x },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn"), BrandColours::linkedIn },
        { QStringLiteral("linkedinCommunity"), QStringLiteral("LinkedIn Community"), BrandColours::linkedIn },
        { QStringLiteral("facebook"), QStringLiteral("Facebook"), BrandColours::facebookPages },
        { QStringLiteral("instagram"), QStringLiteral("Instagram"), BrandColours::instagramChart },
        { QStringLiteral("youtube"), QStringLiteral("YouTube"), BrandColours::youTubeChart },
        { QStringLiteral("tiktok"), QStringLiteral("TikTok"), BrandColours::x },
        { QStringLiteral("whatsapp"), QStringLiteral("WhatsApp"), BrandColours::whatsApp },
        { QStringLiteral("reddit"), QStringLiteral("Reddit"), BrandColours::reddit },
        { QStringLiteral("snapchat"), QStringLiteral("Snapchat"), BrandColours::snapchatChart },
        { QStringLiteral("google"), QStringLiteral("Google"), AppTheme::infoBlue },
    };
    return table;
}

const ProviderLook* lookIn(const QList<ProviderLook>& table, const QString& key)
{
    for (const ProviderLook& look : table) {
        if (look.key == key)
            return &look;
    }
    return nullptr;
}

QString fallbackName(const QString& key)
{
    return key.isEmpty() ? QStringLiteral("Account") : onboarding::capitalizeFirst(key);
}

QString tileName(const PersonaConnectionEntry& entry)
{
    if (entry.displayName && !entry.displayName->trimmed().isEmpty())
        return *entry.displayName;
    if (const ProviderLook* look = lookIn(looks(), entry.provider))
        return look->name;
    return fallbackName(entry.provider);
}

Badge badgeFor(const PersonaConnectionEntry& entry)
{
    if (entry.isRequired())
        return Badge::required;
    if (entry.atLeastOneOfGroup())
        return Badge::group;
    return entry.recommended ? Badge::recommended : Badge::none;
}

QString badgeText(Badge badge)
{
    switch (badge) {
    case Badge::required:
        return QStringLiteral("Required");
    case Badge::group:
        return QStringLiteral("One of these is enough");
    case Badge::recommended:
        return QStringLiteral("Recommended");
    case Badge::none:
        break;
    }
    return {};
}

QString pickerConfirmation(const QList<LinkedInCompanyOption>& options, const std::optional<QString>& slug)
{
    QString name = QStringLiteral("your page");
    for (const LinkedInCompanyOption& option : options) {
        if (slug && option.slug == *slug)
            name = option.displayName;
    }
    return QStringLiteral("I'll read ") + name + QStringLiteral(".");
}
} // namespace connect_tiles

ProviderGlyphSquare::ProviderGlyphSquare(std::optional<ProviderLook> look, QString key, QWidget* parent)
    : QWidget(parent)
    , _look(std::move(look))
    , _key(std::move(key))
{
    setFixedSize(ZoomScope::px(this, 44), ZoomScope::px(this, 44));
    if (_look && !_look->glyph)
        return;
    // Without a logo: the glyph every provider list shows for this provider,
    // else the provider's own picture when the application has one, else
    // the square stays empty.
    const QString glyphKey = _look ? _look->key : _key;
    const KitIcon glyph = providerGlyph(glyphKey);
    if (glyph != KitIcon::none) {
        auto* centre = new QHBoxLayout(this);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(new KitIconView(glyph, 20, ink(&AppTheme::txtSecondary), this), 0, Qt::AlignCenter);
    } else if (isKnownProviderIconKey(glyphKey)) {
        _picture = glyphKey;
    }
}

void ProviderGlyphSquare::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = ZoomScope::px(this, 6);
    if (!_look || _look->glyph) {
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.setBrush(AppTheme::bgSecondary(this));
        painter.drawRoundedRect(box, radius, radius);
        if (!_picture.isEmpty()) {
            const qreal side = ZoomScope::px(this, 20);
            const QRectF glyph(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            ProviderIcons::paint(painter, glyph, _picture, AppTheme::txtSecondary(this));
        }
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(_look->colour));
    painter.drawRoundedRect(box, radius, radius);
    const qreal side = ZoomScope::px(this, 22);
    const QRectF logo(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    ProviderIcons::paint(painter, logo, _look->key, QColor::fromRgba(AppTheme::inkOnFill));
}

void ConnectTileSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrHairline(this), 1));
    painter.setBrush(AppTheme::bgCard(this));
    const qreal radius = ZoomScope::px(this, 12);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

namespace {
class ConnectTilesPill : public QWidget {
public:
    ConnectTilesPill(const QString& text, bool green, bool withCheck, QWidget* parent)
        : QWidget(parent)
        , _green(green)
    {
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 12, 8, 12, 8);
        Zoom::setSpacing(this, row, 6);
        const KitInk colour = green ? fixedInk(AppTheme::checkGreen) : ink(&AppTheme::txtTertiary);
        if (withCheck)
            row->addWidget(new KitIconView(KitIcon::check, 16, colour, this));
        row->addWidget(new KitLabel(text, KitText::small.withWeight(green ? 700 : 600), colour, this));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_green ? AppTheme::withAlpha(QColor::fromRgba(AppTheme::checkGreen), 0.12)
                                : AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 8);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    bool _green;
};

QColor connectTilesBadgeColour(const QWidget* context, connect_tiles::Badge badge)
{
    switch (badge) {
    case connect_tiles::Badge::required:
        return AppTheme::warningClr(context);
    case connect_tiles::Badge::group:
        return AppTheme::infoClr(context);
    default:
        return AppTheme::accentAdapted(context, QColor::fromRgba(AppTheme::primary));
    }
}

class ConnectTilesBadge : public QWidget {
public:
    ConnectTilesBadge(connect_tiles::Badge badge, QWidget* parent)
        : QWidget(parent)
        , _badge(badge)
    {
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 8, 2, 8, 2);
        _label = new KitLabel(connect_tiles::badgeText(badge), TextSpec { 11, 700, 0.4, 1.3 },
            fixedInk(connectTilesBadgeColour(this, badge).rgba()), this);
        row->addWidget(_label);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(connectTilesBadgeColour(this, _badge), 0.12));
        const qreal radius = ZoomScope::px(this, 4);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    connect_tiles::Badge _badge;
    KitLabel* _label = nullptr;
};
} // namespace

QWidget* connectStatusPill(const QString& text, bool green, bool withCheck, QWidget* parent)
{
    return new ConnectTilesPill(text, green, withCheck, parent);
}

ProviderTile::ProviderTile(Inputs inputs, QWidget* parent)
    : ConnectTileSurface(parent)
{
    setObjectName(QStringLiteral("connect-tile-") + inputs.entry.provider);
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 20, 16, 20, 16);
    Zoom::setSpacing(this, outer, 6);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(this, row, 16);
    const ProviderLook* look = connect_tiles::lookIn(connect_tiles::looks(), inputs.entry.provider);
    row->addWidget(new ProviderGlyphSquare(
                       look ? std::optional<ProviderLook>(*look) : std::nullopt, inputs.entry.provider, this),
        0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    Zoom::setSpacing(this, text, 4);
    auto* nameRow = new QHBoxLayout;
    Zoom::setSpacing(this, nameRow, 8);
    auto* name = new KitLabel(connect_tiles::tileName(inputs.entry), KitText::subtitle.withWeight(700),
        ink(&AppTheme::txtPrimary), this);
    name->setMaxLines(1);
    nameRow->addWidget(name);
    const connect_tiles::Badge badge = connect_tiles::badgeFor(inputs.entry);
    if (badge != connect_tiles::Badge::none)
        nameRow->addWidget(new ConnectTilesBadge(badge, this), 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    text->addLayout(nameRow);
    if (inputs.entry.rationale && !inputs.entry.rationale->isEmpty())
        text->addWidget(
            new KitLabel(*inputs.entry.rationale, KitText::small, ink(&AppTheme::txtSecondary), this));
    text->addStretch(1);
    row->addLayout(text, 1);
    if (inputs.connected) {
        _actionText = QStringLiteral("Connected");
        row->addWidget(connectStatusPill(_actionText, true, true, this), 0, Qt::AlignVCenter);
    } else if (inputs.connecting) {
        _actionText = QStringLiteral("Connecting…");
        auto* ring = new CircularLoader(this);
        ring->setObjectName(QStringLiteral("connect-spinner"));
        ring->setColour(AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::primary)));
        row->addWidget(ring, 0, Qt::AlignVCenter);
    } else {
        _actionText = QStringLiteral("Connect");
        _actionEnabled = !inputs.busy;
        auto* button = new PrimaryButton(_actionText, this);
        button->setObjectName(QStringLiteral("connect-action"));
        button->setEnabled(_actionEnabled);
        auto onConnect = inputs.onConnect;
        connect(button, &PrimaryButton::activated, this, [onConnect] {
            if (onConnect)
                onConnect();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    outer->addLayout(row);
    if (inputs.learning || inputs.wasLearning) {
        auto* learning = new KitLabel(QStringLiteral("Reading your recent posts now."), KitText::small,
            ink(&AppTheme::txtSecondary), this);
        learning->setObjectName(QStringLiteral("connect-learning"));
        auto* indent = new QHBoxLayout;
        Zoom::setMargins(this, indent, 4, 0, 0, 0);
        indent->addWidget(learning);
        outer->addLayout(indent);
        if (inputs.learning && !inputs.wasLearning)
            fadeRiseIn(learning, connect_tiles::learningFadeMs, 0.0);
        else if (!inputs.learning)
            fadeOutAndHide(learning, connect_tiles::learningFadeMs);
    }
}

CompanyPagePicker::CompanyPagePicker(Inputs inputs, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connect-company-picker"));
    auto* column = new QVBoxLayout(this);
    if (inputs.confirmed) {
        Zoom::setMargins(this, column, 16, 12, 16, 12);
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(this, row, 8);
        row->addWidget(new KitIconView(KitIcon::check, 16, fixedInk(AppTheme::checkGreen), this));
        auto* line = new KitLabel(connect_tiles::pickerConfirmation(inputs.options, inputs.chosen),
            KitText::small, ink(&AppTheme::txtPrimary), this);
        line->setObjectName(QStringLiteral("connect-company-confirmed"));
        row->addWidget(line, 1);
        column->addLayout(row);
        return;
    }
    Zoom::setMargins(this, column, 16, 16, 16, 16);
    if (inputs.loading) {
        auto* bar = new QWidget(this);
        bar->setFixedSize(ZoomScope::px(this, 120), ZoomScope::px(this, 16));
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, AppTheme::bgSecondary(this));
        bar->setPalette(palette);
        column->addWidget(bar);
        return;
    }
    Zoom::setSpacing(this, column, 4);
    column->addWidget(new KitLabel(QStringLiteral("Which LinkedIn page should I read?"),
        KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), this));
    column->addWidget(new KitLabel(
        QStringLiteral("I'll read this page's posts to learn your voice and track what's resonating."),
        KitText::small, ink(&AppTheme::txtSecondary), this));
    Zoom::addSpacing(this, column, 12);
    auto* chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("connect-company-chips"));
    auto* flow = new KitFlowLayout(chips, ZoomScope::px(this, 8), ZoomScope::px(this, 8));
    flow->setContentsMargins(0, 0, 0, 0);
    for (const LinkedInCompanyOption& option : inputs.options) {
        const QString slug = option.slug;
        auto onChoose = inputs.onChoose;
        auto* chip = new CompanyChip(
            option, inputs.chosen == slug, inputs.wasChosen == slug,
            [onChoose, slug] {
                if (onChoose)
                    onChoose(slug);
            },
            chips);
        chip->setEnabled(!inputs.saving);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    if (inputs.error) {
        Zoom::addSpacing(this, column, 4);
        column->addWidget(new KitLabel(*inputs.error, KitText::small, fixedInk(AppTheme::errorRed), this));
    }
    Zoom::addSpacing(this, column, 12);
    auto* confirm
        = new PrimaryButton(inputs.saving ? QStringLiteral("Saving…") : QStringLiteral("Confirm"), this);
    confirm->setObjectName(QStringLiteral("connect-company-confirm"));
    confirm->setEnabled(inputs.chosen.has_value() && !inputs.saving);
    auto onConfirm = inputs.onConfirm;
    connect(confirm, &PrimaryButton::activated, this, [onConfirm] {
        if (onConfirm)
            onConfirm();
    });
    column->addWidget(confirm, 0, Qt::AlignRight);
}

namespace {
constexpr int companyChipTurnMs = 150;
QColor companyChipAccent(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor::fromRgba(AppTheme::primary));
}
} // namespace

CompanyChip::CompanyChip(const LinkedInCompanyOption& option, bool selected, bool wasSelected,
    std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent)
    , _selected(selected)
    , _onTap(std::move(onTap))
    , _look(new KitAnimation(this, wasSelected ? 1.0 : 0.0))
{
    setObjectName(QStringLiteral("connect-company-") + option.slug);
    setClickable(true);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(option.displayName);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 16, 8, 16, 8);
    Zoom::setSpacing(this, row, 4);
    const KitInk text = selected ? ink(&companyChipAccent) : ink(&AppTheme::txtPrimary);
    if (!option.isCompany) {
        auto* glyph = new KitIconView(KitIcon::user, 16, text, this);
        glyph->setObjectName(QStringLiteral("connect-company-profile-glyph"));
        row->addWidget(glyph, 0, Qt::AlignVCenter);
    }
    auto* name
        = new KitLabel(option.displayName, KitText::small.withWeight(selected ? 600 : 400), text, this);
    name->setMaxLines(1);
    row->addWidget(name, 0, Qt::AlignVCenter);
    if (option.isCompany)
        row->addWidget(new ElegantToneChip(QStringLiteral("Page"), ElegantTone::neutral, false, this), 0,
            Qt::AlignVCenter);
    _look->animateTo(selected ? 1.0 : 0.0, selected == wasSelected ? 0 : companyChipTurnMs);
}

qreal CompanyChip::selection() const
{
    return _look->value();
}

void CompanyChip::clicked()
{
    if (_onTap)
        _onTap();
}

void CompanyChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = _look->value();
    const QColor accent = companyChipAccent(this);
    const qreal radius = ZoomScope::px(this, 8);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(AppTheme::mix(AppTheme::bdrLight(this), AppTheme::withAlpha(accent, 0.32), t), 1));
    painter.setBrush(AppTheme::mix(AppTheme::bgSecondary(this), AppTheme::withAlpha(accent, 0.08), t));
    painter.drawRoundedRect(box, radius, radius);
    if (isHovered() && isEnabled())
        painter.fillPath(KitPaint::roundedRect(box, radius), AppTheme::subtleOverlay(this, 0.04));
    if (showsFocusRing())
        KitPaint::focusRing(painter, this, QRectF(rect()), radius);
}

void CompanyPagePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrHairline(this), 1));
    painter.setBrush(AppTheme::bgCard(this));
    const qreal radius = ZoomScope::px(this, 6);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
