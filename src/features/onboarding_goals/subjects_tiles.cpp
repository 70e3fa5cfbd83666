#include "features/onboarding_goals/subjects_tiles.h"

#include "features/onboarding_goals/subjects_beat_view_model.h"
#include "ui/connections/connector_glyph.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/fade_rise_effect.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_icons.h"
#include "ui/kit/turning_chevron.h"
#include "ui/onboarding/onboarding_text.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace subjects_tiles {
const QList<ProviderLook>& looks()
{
    static const QList<ProviderLook> table {
        { QStringLiteral("twitter"), QStringLiteral("X"), BrandColours::x },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn"), BrandColours::linkedIn },
        { QStringLiteral("facebook"), QStringLiteral("Facebook"), BrandColours::facebookPages },
        { QStringLiteral("instagram"), QStringLiteral("Instagram"), BrandColours::instagramChart },
        { QStringLiteral("youtube"), QStringLiteral("YouTube"), BrandColours::youTubeChart },
        { QStringLiteral("whatsapp"), QStringLiteral("WhatsApp"), BrandColours::whatsApp },
        { QStringLiteral("razorpay"), QStringLiteral("Razorpay"), 0, true },
        { QStringLiteral("zoho_books"), QStringLiteral("Zoho Books"), 0, true },
        { QStringLiteral("zoho_crm"), QStringLiteral("Zoho CRM"), 0, true },
        { QStringLiteral("google_workspace"), QStringLiteral("Google Workspace"), 0, true },
        { QStringLiteral("microsoft"), QStringLiteral("Microsoft"), 0, true },
    };
    return table;
}

QString connectorName(const SubjectConnector& connector)
{
    if (!connector.label.isEmpty())
        return connector.label;
    if (const ProviderLook* look = connect_tiles::lookIn(looks(), connector.slug))
        return look->name;
    return onboarding::capitalizeFirst(connector.slug);
}

ConnectorAction connectorAction(
    bool integrated, bool connected, bool connecting, bool hasNativeLaunch, bool fdeRequested)
{
    if (connected)
        return ConnectorAction::connected;
    if (connecting)
        return ConnectorAction::connecting;
    if (integrated && hasNativeLaunch)
        return ConnectorAction::connect;
    if (!fdeRequested)
        return ConnectorAction::setUp;
    return ConnectorAction::onIt;
}

bool showsTeamLine(const SubjectConnector& connector, bool fdeRequested)
{
    return !connector.integrated && fdeRequested;
}

bool headerExpands(const SubjectProposal& entry)
{
    return !entry.connectors.isEmpty() || entry.watchNote.has_value();
}
} // namespace subjects_tiles

namespace {
// The glyph every provider list shows for the connector, a briefcase for one
// without.
KitIcon subjectsGlyphIcon(const QString& slug)
{
    const KitIcon glyph = providerGlyph(slug);
    return glyph == KitIcon::none ? KitIcon::briefcase : glyph;
}

// The 32-pixel tile of a connector.
class SubjectsConnectorGlyph : public QWidget {
public:
    SubjectsConnectorGlyph(const QString& slug, QWidget* parent)
        : QWidget(parent)
        , _slug(slug)
    {
        const ProviderLook* look = connect_tiles::lookIn(subjects_tiles::looks(), slug);
        if (look)
            _look = *look;
        setFixedSize(ZoomScope::px(this, 32), ZoomScope::px(this, 32));
        if (!_look || _look->glyph) {
            auto* centre = new QHBoxLayout(this);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(new KitIconView(subjectsGlyphIcon(slug), 16,
                                  _look ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtTertiary), this),
                0, Qt::AlignCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = ZoomScope::px(this, 8);
        const qreal side = ZoomScope::px(this, 16);
        const QRectF inner(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        if (_look && !_look->glyph) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(_look->colour));
            painter.drawRoundedRect(box, radius, radius);
            ProviderIcons::paint(painter, inner, _look->key, QColor::fromRgba(AppTheme::inkOnFill));
            return;
        }
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.setBrush(AppTheme::bgSecondary(this));
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    QString _slug;
    std::optional<ProviderLook> _look;
};

// One connector's line; every line but the last draws a hairline under it.
class SubjectsConnectorRow : public QWidget {
public:
    SubjectsConnectorRow(bool isLast, QWidget* parent)
        : QWidget(parent)
        , _isLast(isLast)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (_isLast)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrLight(this));
    }

private:
    bool _isLast;
};

QWidget* subjectsConnectorRow(const SubjectConnector& connector, bool connected, bool connecting, bool busy,
    bool fdeRequested, bool isLast, std::function<void()> onConnect, std::function<void()> onFde,
    QWidget* parent)
{
    auto* row = new SubjectsConnectorRow(isLast, parent);
    row->setObjectName(QStringLiteral("subjects-connector-") + connector.slug);
    auto* line = new QHBoxLayout(row);
    Zoom::setMargins(row, line, 12, 10, 12, 10);
    Zoom::setSpacing(row, line, 12);
    line->addWidget(new SubjectsConnectorGlyph(connector.slug, row), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    Zoom::setSpacing(row, text, 2);
    text->addWidget(new KitLabel(subjects_tiles::connectorName(connector), KitText::small.withWeight(600),
        ink(&AppTheme::txtPrimary), row));
    if (!connector.rationale.isEmpty())
        text->addWidget(new KitLabel(connector.rationale, KitText::small, ink(&AppTheme::txtSecondary), row));
    if (subjects_tiles::showsTeamLine(connector, fdeRequested))
        text->addWidget(new KitLabel(QStringLiteral("Our team will set this up"),
            KitText::small.withWeight(600), fixedInk(AppTheme::checkGreen), row));
    line->addLayout(text, 1);
    const auto action = subjects_tiles::connectorAction(connector.integrated, connected, connecting,
        subjects_beat::hasNativeLaunch(connector.slug), fdeRequested);
    switch (action) {
    case subjects_tiles::ConnectorAction::connected:
        line->addWidget(connectStatusPill(QStringLiteral("Connected"), true, true, row), 0, Qt::AlignVCenter);
        break;
    case subjects_tiles::ConnectorAction::onIt:
        line->addWidget(connectStatusPill(QStringLiteral("On it"), true, false, row), 0, Qt::AlignVCenter);
        break;
    case subjects_tiles::ConnectorAction::connecting: {
        auto* ring = new CircularLoader(row);
        ring->setColour(AppTheme::accentAdapted(row, QColor::fromRgba(AppTheme::primary)));
        line->addWidget(ring, 0, Qt::AlignVCenter);
        break;
    }
    case subjects_tiles::ConnectorAction::connect:
    case subjects_tiles::ConnectorAction::setUp: {
        const bool connect = action == subjects_tiles::ConnectorAction::connect;
        auto* button = new PrimaryButton(
            connect ? QStringLiteral("Connect") : QStringLiteral("We'll set this up for you"), row);
        button->setObjectName(QStringLiteral("subjects-connector-action"));
        button->setEnabled(!busy);
        auto run = connect ? onConnect : onFde;
        QObject::connect(button, &PrimaryButton::activated, row, [run] {
            if (run)
                run();
        });
        line->addWidget(button, 0, Qt::AlignVCenter);
        break;
    }
    }
    return row;
}
} // namespace

SubjectsBeatProposalCard::SubjectsBeatProposalCard(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _selected(inputs.selected)
    , _wasSelected(inputs.wasSelected.value_or(inputs.selected))
    , _shaded(inputs.shaded)
{
    if (_wasSelected != _selected) {
        _restyle = new QVariantAnimation(this);
        _restyle->setObjectName(QStringLiteral("subjects-card-restyle"));
        _restyle->setStartValue(0.0);
        _restyle->setEndValue(1.0);
        _restyle->setDuration(restyleMs);
        connect(_restyle, &QVariantAnimation::valueChanged, this, [this] { update(); });
        _restyle->start();
    }
    setObjectName(QStringLiteral("subjects-card-") + inputs.entry.id);
    const bool expands = subjects_tiles::headerExpands(inputs.entry);
    _onHeaderTap = expands ? inputs.onToggleExpanded : inputs.onToggle;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new QWidget(this);
    _header->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* head = new QHBoxLayout(_header);
    Zoom::setMargins(_header, head, 14, 12, 12, 12);
    Zoom::setSpacing(_header, head, 12);
    auto* tick = new PlanCheckBox(_header);
    tick->setState(inputs.selected, false);
    auto onToggle = inputs.onToggle;
    connect(tick, &PlanCheckBox::toggled, this, [onToggle] {
        if (onToggle)
            onToggle();
    });
    head->addWidget(tick, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    Zoom::setSpacing(_header, text, 2);
    text->addWidget(new KitLabel(
        inputs.entry.label, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), _header));
    if (inputs.entry.description) {
        auto* description
            = new KitLabel(*inputs.entry.description, KitText::small, ink(&AppTheme::txtSecondary), _header);
        description->setMaxLines(2);
        text->addWidget(description);
    }
    head->addLayout(text, 1);
    if (expands) {
        // A small chevron: a full-size button would make a card without a
        // description taller than its one line.
        ElegantIconButtonStyle small = ElegantIconButtonStyles::standard;
        small.size = 28;
        // The button draws its hover circle; the glyph on it is turned half
        // a turn while open.
        small.glyph = 0;
        auto* chevron = new ElegantIconButton(KitIcon::chevronDown,
            inputs.expanded ? QStringLiteral("Hide details") : QStringLiteral("Show details"), _header,
            small);
        chevron->setObjectName(QStringLiteral("subjects-card-chevron"));
        const auto turnFor = [](bool open) { return open ? 180.0 : 0.0; };
        const bool was = inputs.wasExpanded.value_or(inputs.expanded);
        auto* glyph = new TurningChevron({}, ink(&AppTheme::txtSecondary), turnFor(was), chevron);
        glyph->setObjectName(QStringLiteral("subjects-card-chevron-glyph"));
        auto* centre = new QHBoxLayout(chevron);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(glyph, 0, Qt::AlignCenter);
        glyph->turnTo(turnFor(inputs.expanded), was != inputs.expanded);
        auto onExpand = inputs.onToggleExpanded;
        connect(chevron, &ElegantIconButton::activated, this, [onExpand] {
            if (onExpand)
                onExpand();
        });
        head->addWidget(chevron, 0, Qt::AlignTop);
    }
    column->addWidget(_header);
    if (!inputs.expanded)
        return;
    // The details below the header, faded in when the card has just opened.
    auto* details = new QWidget(this);
    details->setObjectName(QStringLiteral("subjects-card-details"));
    auto* detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->setSpacing(0);
    column->addWidget(details);
    if (inputs.wasExpanded == false)
        fadeRiseIn(details, revealMs, 0.0);
    if (inputs.entry.connectors.isEmpty()) {
        if (inputs.entry.watchNote) {
            auto* note
                = new KitLabel(*inputs.entry.watchNote, KitText::small, ink(&AppTheme::txtSecondary), this);
            note->setObjectName(QStringLiteral("subjects-watch-note"));
            auto* panel = new QWidget(details);
            auto* panelColumn = new QVBoxLayout(panel);
            Zoom::setMargins(panel, panelColumn, 14, 10, 14, 12);
            panelColumn->addWidget(note);
            detailsColumn->addWidget(panel);
        }
        return;
    }
    const bool busy = inputs.connectingSlug.has_value();
    const QList<SubjectConnector>& connectors = inputs.entry.connectors;
    for (qsizetype i = 0; i < connectors.size(); ++i) {
        const SubjectConnector& connector = connectors.at(i);
        const QString slug = connector.slug;
        const bool isLast = i == connectors.size() - 1;
        auto onConnect = inputs.onConnect;
        auto onFde = inputs.onFde;
        detailsColumn->addWidget(subjectsConnectorRow(
            connector, inputs.isConnected && inputs.isConnected(slug), inputs.connectingSlug == slug, busy,
            inputs.fdeRequested, isLast,
            [onConnect, slug] {
                if (onConnect)
                    onConnect(slug);
            },
            [onFde, slug] {
                if (onFde)
                    onFde(slug);
            },
            details));
    }
}

void SubjectsBeatProposalCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_header || !_header->geometry().contains(event->pos())
        || !_onHeaderTap)
        return;
    auto tap = _onHeaderTap;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [tap] { tap(); }, Qt::QueuedConnection);
}

std::pair<QColor, QColor> SubjectsBeatProposalCard::decoration(bool selected) const
{
    const QColor indigo = AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::primary));
    QColor fill = Qt::transparent;
    if (selected)
        fill = AppTheme::withAlpha(indigo, 0.05);
    else if (_shaded)
        fill = AppTheme::withAlpha(AppTheme::bgSecondary(this), 0.04);
    return { fill, selected ? AppTheme::withAlpha(indigo, 0.2) : AppTheme::bdrLight(this) };
}

void SubjectsBeatProposalCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto [fill, border] = decoration(_selected);
    if (_restyle && _restyle->state() != QAbstractAnimation::Stopped) {
        const auto [fromFill, fromBorder] = decoration(_wasSelected);
        const qreal t = _restyle->currentValue().toReal();
        // From a clear fill only the alpha moves.
        const QColor start = fromFill.alpha() ? fromFill : AppTheme::withAlpha(fill, 0);
        fill = AppTheme::mix(start, fill.alpha() ? fill : AppTheme::withAlpha(fromFill, 0), t);
        border = AppTheme::mix(fromBorder, border, t);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    const qreal radius = ZoomScope::px(this, 12);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (_header && height() > _header->height() + 2) {
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        const qreal y = _header->geometry().bottom() + 0.5;
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
}
