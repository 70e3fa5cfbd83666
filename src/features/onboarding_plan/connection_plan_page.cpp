#include "features/onboarding_plan/connection_plan_page.h"

#include "features/onboarding_plan/connection_plan_view_model.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "ui/connections/connector_glyph.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_icons.h"
#include "ui/onboarding/assisted_category_icon.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A provider row while loading: the logo's square, the name and detail
// lines, and a button-sized block.
QWidget* skeletonProviderRow(const PlanSkeletonLook& look)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("skeleton-provider-row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ZoomScope::px(row, 12));
    line->addWidget(plan_beat::shimmerBlock({ 44, 44, 6 }, look));
    line->addWidget(plan_beat::skeletonStack({ { 14, 160, 4 }, { 12, 240, 4 } }, look, 6), 1);
    line->addWidget(plan_beat::shimmerBlock({ 36, 96, 8 }, look));
    return row;
}

// A section while loading: its title over `rows` provider rows.
QWidget* skeletonSection(const QString& title, int rows, const PlanSkeletonLook& look)
{
    auto* card = new ElegantCard(CardStyles::form);
    card->bodyLayout()->setSpacing(ZoomScope::px(card, 12));
    card->bodyLayout()->addWidget(new ElegantSectionLabel(title));
    for (int i = 0; i < rows; ++i)
        card->bodyLayout()->addWidget(skeletonProviderRow(look));
    return card;
}

// How a provider's tile looks: a logo on its brand colour, or a glyph alone.
// The table holds the brand logos; the glyphs of providers without one are
// the ones every provider list shows (`providerGlyph`).
struct ConnectionPlanLook {
    std::optional<QRgb> brand;
    QString logo; // the provider icon's key
    KitIcon glyph = KitIcon::none;
};

const QHash<QString, ConnectionPlanLook>& connectionPlanLooks()
{
    static const QHash<QString, ConnectionPlanLook> looks {
        { QStringLiteral("twitter"), { BrandColours::x, QStringLiteral("twitter") } },
        { QStringLiteral("linkedin"), { BrandColours::linkedIn, QStringLiteral("linkedin") } },
        { QStringLiteral("linkedincommunity"), { BrandColours::linkedIn, QStringLiteral("linkedin") } },
        { QStringLiteral("facebook"), { BrandColours::facebookPages, QStringLiteral("facebook") } },
        { QStringLiteral("instagram"), { BrandColours::instagramChart, QStringLiteral("instagram") } },
        { QStringLiteral("youtube"), { BrandColours::youTubeChart, QStringLiteral("youtube") } },
        { QStringLiteral("whatsapp"), { BrandColours::whatsApp, QStringLiteral("whatsapp") } },
        { QStringLiteral("reddit"), { BrandColours::reddit, QStringLiteral("reddit") } },
    };
    return looks;
}

// The row's look: its provider's logo or glyph, else for a connection the
// team sets up the glyph of its category (rather than an empty box), else
// none.
ConnectionPlanLook connectionPlanLook(const ConnectionPlanRow& row)
{
    const auto found = connectionPlanLooks().constFind(row.provider.toLower());
    if (found != connectionPlanLooks().constEnd())
        return *found;
    if (const KitIcon glyph = providerGlyph(row.provider); glyph != KitIcon::none)
        return { std::nullopt, {}, glyph };
    if (row.assisted)
        return { std::nullopt, {}, onboarding::assistedCategoryIcon(connection_plan::assistedCategory(row)) };
    return {};
}

// The provider's 44-pixel tile (or a smaller one, ringed in the card colour,
// for the second billing system).
class ConnectionPlanTile : public KitWidget {
public:
    ConnectionPlanTile(const ConnectionPlanRow& row, qreal size, bool ringed, QWidget* parent = nullptr)
        : KitWidget(parent)
        , _look(connectionPlanLook(row))
        , _size(size)
        , _ringed(ringed)
    {
        setObjectName(QStringLiteral("connection-plan-tile-") + row.provider);
        setFixedSize(px(_size), px(_size));
        if (_look.glyph != KitIcon::none) {
            auto* layout = new QHBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new KitIconView(_look.glyph, _size * 20 / 44, ink(&AppTheme::txtSecondary)), 0,
                Qt::AlignCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPaint::roundedRect(box, pxf(_ringed ? 4 : 6));
        if (_look.brand) {
            painter.fillPath(shape, QColor(*_look.brand));
            const qreal logo = width() / 2.0;
            ProviderIcons::paint(painter, QRectF((width() - logo) / 2, (height() - logo) / 2, logo, logo),
                _look.logo, QColor(AppTheme::inkOnFill));
        } else {
            painter.fillPath(shape, AppTheme::bgSecondary(this));
            painter.setPen(QPen(AppTheme::bdrLight(this), 1));
            painter.drawPath(shape);
        }
        if (_ringed) {
            painter.setPen(QPen(AppTheme::bgCard(this), pxf(1.5)));
            painter.drawPath(shape);
        }
    }

private:
    ConnectionPlanLook _look;
    qreal _size;
    bool _ringed;
};

// The green of connected things, lifted in the dark theme, where the plain
// green is too dark to read on the card.
QColor connectedGreen(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor::fromRgba(AppTheme::checkGreen));
}

// The green pill: a check and a text on a faint tint of the green.
QWidget* connectionPlanPill(const QString& text, bool check, qreal tint, bool neutral = false)
{
    auto* pill = new ElegantCard(CardStyle { KitInsets::symmetric(10, 4), 999, ElegantElevation::flat,
        neutral ? ink(&AppTheme::bgSecondary) : ink(&connectedGreen, tint) });
    auto* line = new QHBoxLayout;
    Zoom::setSpacing(pill, line, 4);
    if (check)
        line->addWidget(new KitIconView(KitIcon::check, 14, ink(&connectedGreen)));
    line->addWidget(new KitLabel(
        text, KitText::small.withWeight(600), neutral ? ink(&AppTheme::txtTertiary) : ink(&connectedGreen)));
    pill->bodyLayout()->addLayout(line);
    return pill;
}

// A row's action, named so that the page puts the keyboard's focus back on
// it (or on its stand-in) when the rows are made again.
template<typename Action> Action* named(Action* action)
{
    action->setObjectName(QStringLiteral("action"));
    return action;
}

// The ring in place of a row's action while it runs: it holds the focus the
// action had (no key does anything there), without being a Tab stop.
CircularLoader* connectionPlanRing(QWidget* context)
{
    CircularLoaderStyle style = CircularLoaderStyles::standard;
    style.size = 20;
    style.colour = AppTheme::accentAdapted(context, QColor(AppTheme::primary)).rgba();
    auto* ring = named(new CircularLoader(nullptr, style));
    ring->setFocusPolicy(Qt::ClickFocus);
    return ring;
}

void clearConnectionPlanLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearConnectionPlanLayout(inner);
        }
        delete item;
    }
}

} // namespace

OnboardingConnectionPlanPage::OnboardingConnectionPlanPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingConnectionPlanPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    QPointer<OnboardingConnectionPlanPage> self(this);
    _model = new ConnectionPlanViewModel(_services, plan_beat::returnToWalkerLater(this, _services), this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("connection-plan");
    texts.showSkip = false;
    texts.loadErrorTitle = QStringLiteral("I had trouble loading your access list.");
    // A 1.2 s linear sweep in the fixed light colours, dark theme too.
    texts.skeletonLook = { 1200, QEasingCurve::Linear, false };
    texts.skeletonHead = { { 28, 300, 4 }, { 16, 420, 4 } };
    texts.skeletonCardWidgets = [](const PlanSkeletonLook& look) {
        return QList<QWidget*> { skeletonSection(QStringLiteral("Needed for your goals"), 3, look),
            skeletonSection(QStringLiteral("Helpful but optional"), 2, look) };
    };
    texts.noGoalsTitle = QStringLiteral("Pick your goals first");
    texts.noGoalsBody = QStringLiteral(
        "Once you have chosen your goals, I can tell you exactly what I need to work on them.");
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &ConnectionPlanViewModel::bootstrap);

    QVBoxLayout* body = _frame->body();
    _content = new QWidget;
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(ZoomScope::px(this, 16));
    auto* header = new QVBoxLayout;
    header->setSpacing(ZoomScope::px(this, 6));
    header->addWidget(new KitLabel(QStringLiteral("What I need access to"), KitText::figure.withWeight(700)));
    _header = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    header->addWidget(_header);
    content->addLayout(header);
    _degraded = new ElegantAdvisoryCard(QStringLiteral("Note"),
        QStringLiteral(
            "I could not personalise this list just now. These are sensible defaults based on your "
            "goals."),
        ElegantTone::warning);
    content->addWidget(_degraded);
    _dynamic = new QVBoxLayout;
    _dynamic->setSpacing(ZoomScope::px(this, 16));
    content->addLayout(_dynamic);
    auto* footer = new QVBoxLayout;
    footer->setSpacing(ZoomScope::px(this, 10));
    auto* note = new KitLabel(
        QStringLiteral("You can connect these anytime from Settings. Skipping now does not block anything."),
        KitText::small, ink(&AppTheme::txtTertiary));
    note->setAlignment(Qt::AlignRight);
    footer->addWidget(note);
    _continue = new PrimaryButton(QStringLiteral("Continue"));
    connect(_continue, &PrimaryButton::activated, _model, &ConnectionPlanViewModel::acknowledge);
    footer->addWidget(_continue, 0, Qt::AlignRight);
    content->addLayout(footer);
    body->addWidget(_content);

    auto* confirmed = new ElegantCard(CardStyles::form);
    auto* noted = new QHBoxLayout;
    noted->setSpacing(ZoomScope::px(this, 10));
    noted->addWidget(new KitIconView(KitIcon::check, 20, ink(&connectedGreen)), 0, Qt::AlignTop);
    auto* notedText = new QVBoxLayout;
    notedText->addWidget(new KitLabel(QStringLiteral("Noted."), KitText::subtitle.withWeight(700)));
    notedText->addWidget(new KitLabel(QStringLiteral("You can connect these anytime from Settings."),
        KitText::small, ink(&AppTheme::txtSecondary)));
    noted->addLayout(notedText, 1);
    confirmed->bodyLayout()->addLayout(noted);
    _confirmed = confirmed;
    body->addWidget(_confirmed);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
        if (self && state == Qt::ApplicationActive)
            self->_model->refresh();
    });
    connect(_model, &ConnectionPlanViewModel::changed, this, &OnboardingConnectionPlanPage::render);
    render();
    _model->bootstrap();
}

QWidget* OnboardingConnectionPlanPage::goalChips(const QStringList& ids) const
{
    const ConnectionPlanState& state = _model->state();
    QStringList names;
    for (const QString& id : ids) {
        if (state.goalNames.contains(id))
            names << state.goalNames.value(id);
    }
    if (names.isEmpty())
        return nullptr;
    auto* wrap = new QWidget;
    auto* flow = new KitFlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new KitLabel(QStringLiteral("For:"), KitText::small, ink(&AppTheme::txtTertiary)));
    for (const QString& name : names)
        flow->addWidget(new ElegantToneChip(name, ElegantTone::neutral));
    return wrap;
}

QWidget* OnboardingConnectionPlanPage::buildProviderRow(const ConnectionPlanRow& row, bool optional)
{
    const ConnectionPlanState& state = _model->state();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("connection-row-") + row.provider);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, ZoomScope::px(this, 10), 0, ZoomScope::px(this, 10));
    line->setSpacing(ZoomScope::px(this, 12));
    line->addWidget(new ConnectionPlanTile(row, 44, false), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(ZoomScope::px(this, 4));
    auto* name = new KitLabel(row.displayName, KitText::body.withWeight(700),
        optional ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtPrimary));
    name->setMaxLines(1);
    text->addWidget(name);
    if (!row.why.isEmpty())
        text->addWidget(new KitLabel(row.why, KitText::smallLight, ink(&AppTheme::txtSecondary)));
    if (QWidget* chips = goalChips(row.forGoalIds))
        text->addWidget(chips);
    line->addLayout(text, 1);
    QPointer<OnboardingConnectionPlanPage> self(this);
    QString action;
    if (row.assisted) {
        const QString category = connection_plan::assistedCategory(row);
        if (state.asked(row)) {
            line->addWidget(connectionPlanPill(QStringLiteral("On it."), false, 0.10), 0, Qt::AlignVCenter);
            action = QStringLiteral("On it.");
        } else if (state.requestingCategories.contains(category)) {
            line->addWidget(connectionPlanRing(this), 0, Qt::AlignVCenter);
            action = QStringLiteral("(asking)");
        } else {
            auto* button = named(new PrimaryButton(QStringLiteral("Ask my team")));
            connect(button, &PrimaryButton::activated, this, [self, row] {
                if (self)
                    self->_model->askTeam(row);
            });
            line->addWidget(button, 0, Qt::AlignVCenter);
            _actions.insert(row.displayName, button);
            action = QStringLiteral("Ask my team");
        }
    } else if (state.connectingProvider == row.provider) {
        line->addWidget(connectionPlanRing(this), 0, Qt::AlignVCenter);
        action = QStringLiteral("(connecting)");
    } else {
        auto* button = named(new PrimaryButton(QStringLiteral("Connect")));
        button->setEnabled(!state.isConnecting());
        connect(button, &PrimaryButton::activated, this, [self, row] {
            if (self)
                self->_model->connectRow(row);
        });
        line->addWidget(button, 0, Qt::AlignVCenter);
        _actions.insert(row.displayName, button);
        action = QStringLiteral("Connect");
    }
    _rowLines << row.displayName + QStringLiteral(" | ") + action;
    return box;
}

QWidget* OnboardingConnectionPlanPage::buildBillingRow(const QList<ConnectionPlanRow>& rows, bool optional)
{
    const ConnectionPlanState& state = _model->state();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("connection-row-billing"));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, ZoomScope::px(this, 10), 0, ZoomScope::px(this, 10));
    line->setSpacing(ZoomScope::px(this, 12));
    // The small tile reaches 8 px past the 44 px area, into the gap: the
    // title lines up with the other rows'.
    auto* tiles = new QWidget;
    tiles->setFixedSize(ZoomScope::px(this, 52), ZoomScope::px(this, 48));
    auto* first = new ConnectionPlanTile(rows.at(0), 44, false, tiles);
    first->move(0, 0);
    auto* second = new ConnectionPlanTile(rows.at(1), 24, true, tiles);
    second->move(ZoomScope::px(this, 44 + 8 - 24), ZoomScope::px(this, 44 + 4 - 24));
    line->addWidget(tiles, 0, Qt::AlignTop);
    line->addSpacing(-ZoomScope::px(this, 8));

    QStringList names;
    QString why;
    for (const ConnectionPlanRow& row : rows) {
        names << row.displayName;
        if (why.isEmpty() && !row.why.isEmpty())
            why = row.why;
    }
    const QString title = names.join(QStringLiteral(" or "));
    auto* text = new QVBoxLayout;
    text->setSpacing(ZoomScope::px(this, 4));
    auto* name = new KitLabel(title, KitText::body.withWeight(700),
        optional ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtPrimary));
    name->setMaxLines(1);
    text->addWidget(name);
    if (!why.isEmpty())
        text->addWidget(new KitLabel(why, KitText::smallLight, ink(&AppTheme::txtSecondary)));
    if (state.billingChoice == u"none")
        text->addWidget(
            new KitLabel(QStringLiteral("No problem. I will keep a simple list with you instead."),
                KitText::smallLight, ink(&AppTheme::txtTertiary)));
    if (QWidget* chips = goalChips(connection_plan::goalIdsOf(rows)))
        text->addWidget(chips);
    line->addLayout(text, 1);

    bool connecting = false;
    for (const ConnectionPlanRow& row : rows)
        connecting = connecting || state.connectingProvider == row.provider;
    QString action;
    if (connecting) {
        line->addWidget(connectionPlanRing(this), 0, Qt::AlignVCenter);
        action = QStringLiteral("(connecting)");
    } else if (state.billingChoice == u"none") {
        line->addWidget(connectionPlanPill(QStringLiteral("Skipped"), false, 0, true), 0, Qt::AlignVCenter);
        action = QStringLiteral("Skipped");
    } else if (!state.billingChoice) {
        auto* button = named(new PrimaryButton(QStringLiteral("Choose")));
        button->setEnabled(!state.isConnecting());
        QPointer<OnboardingConnectionPlanPage> self(this);
        QPointer<PrimaryButton> anchor(button);
        connect(button, &PrimaryButton::activated, this, [self, anchor, rows] {
            if (self && anchor)
                self->openBillingMenu(anchor, rows);
        });
        line->addWidget(button, 0, Qt::AlignVCenter);
        _actions.insert(title, button);
        action = QStringLiteral("Choose");
    } else {
        QString chosen = rows.at(0).displayName;
        for (const ConnectionPlanRow& row : rows) {
            if (row.provider == *state.billingChoice)
                chosen = row.displayName;
        }
        line->addWidget(connectionPlanPill(chosen, true, 0.12), 0, Qt::AlignVCenter);
        action = chosen;
    }
    _rowLines << title + QStringLiteral(" | ") + action;
    return box;
}

void OnboardingConnectionPlanPage::openBillingMenu(QWidget* anchor, const QList<ConnectionPlanRow>& rows)
{
    QList<ElegantPopupItem<QString>> items;
    for (const ConnectionPlanRow& row : rows)
        items << ElegantPopupItem<QString> { row.provider, row.displayName, KitIcon::briefcase };
    items << ElegantPopupItem<QString> { QStringLiteral("none"),
        QStringLiteral("Neither, keep a simple list with you"), KitIcon::tableOfContents };
    ElegantPopupOptions options;
    options.menuWidth = 260;
    QPointer<OnboardingConnectionPlanPage> self(this);
    showElegantPopup<QString>(
        anchor, items,
        [self](const QString& value) {
            if (self)
                self->_model->chooseBilling(value);
        },
        options);
}

QWidget* OnboardingConnectionPlanPage::buildSection(
    const QString& title, const QList<ConnectionPlanRow>& rows, bool optional)
{
    auto* card = new ElegantCard(CardStyles::standard);
    card->bodyLayout()->setSpacing(0);
    card->bodyLayout()->addWidget(new ElegantSectionLabel(title));
    _sectionTitles << title;
    const QList<connection_plan::DisplayRow> display = connection_plan::displayRows(rows);
    for (int i = 0; i < display.size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget;
            auto* inset = new QHBoxLayout(divider);
            inset->setContentsMargins(ZoomScope::px(this, 8), 0, ZoomScope::px(this, 8), 0);
            inset->addWidget(plan_divider::make(0.04));
            card->bodyLayout()->addWidget(divider);
        }
        const connection_plan::DisplayRow& entry = display.at(i);
        card->bodyLayout()->addWidget(entry.billing ? buildBillingRow(entry.rows, optional)
                                                    : buildProviderRow(entry.rows.first(), optional));
    }
    return card;
}

void OnboardingConnectionPlanPage::render()
{
    const ConnectionPlanState& state = _model->state();
    if (!_frame->showLoad(
            state.load, { .noGoals = state.noGoals, .bodyOverFailure = state.plan.has_value() }))
        return;
    _confirmed->setVisible(state.confirmed);
    if (state.confirmed)
        _continueHeld = false;
    // Confirmed from the keyboard: the focus stays in the column, on the
    // confirmation, rather than going on to the top bar with the button.
    if (state.confirmed)
        _frame->holdFocusOn(_confirmed);
    _content->setVisible(!state.confirmed && state.plan);
    if (state.confirmed || !state.plan)
        return;
    const ConnectionPlanResponse& plan = *state.plan;
    _header->setText(connection_plan::headerLine(connection_plan::goalCount(plan)));
    _degraded->setVisible(plan.degraded);
    // The rows are made again: an action taken from the keyboard keeps the
    // focus in its place (on the ring while it runs, then on the action
    // again, or on the next one when its row has gone).
    const KitLayouts::FocusPlace focus(_content);
    clearConnectionPlanLayout(_dynamic);
    _rowLines.clear();
    _sectionTitles.clear();
    _connectedChips.clear();
    _nothingLines.clear();
    _actions.clear();
    if (!plan.connected.isEmpty()) {
        auto* card = new ElegantCard(CardStyles::standard);
        card->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
        card->bodyLayout()->addWidget(new KitLabel(QStringLiteral("Already working with:"),
            KitText::small.withWeight(600), ink(&AppTheme::txtSecondary)));
        auto* wrap = new QWidget;
        auto* flow = new KitFlowLayout(wrap, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const ConnectionPlanRow& row : plan.connected) {
            flow->addWidget(connectionPlanPill(row.displayName, true, 0.10));
            _connectedChips << row.displayName;
        }
        card->bodyLayout()->addWidget(wrap);
        _dynamic->addWidget(card);
    }
    if (!plan.needed.isEmpty())
        _dynamic->addWidget(buildSection(QStringLiteral("Needed for your goals"), plan.needed, false));
    if (!plan.optional.isEmpty())
        _dynamic->addWidget(buildSection(QStringLiteral("Helpful but optional"), plan.optional, true));
    if (!plan.noConnectionNeeded.isEmpty()) {
        auto* card = new ElegantCard(CardStyles::standard);
        card->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
        card->bodyLayout()->addWidget(
            new ElegantSectionLabel(QStringLiteral("Already covered, nothing to connect")));
        for (const NoConnectionNeededEntry& entry : plan.noConnectionNeeded) {
            auto* line = new QHBoxLayout;
            line->setSpacing(ZoomScope::px(this, 8));
            QString shown;
            if (state.goalNames.contains(entry.goalId)) {
                line->addWidget(
                    new ElegantToneChip(state.goalNames.value(entry.goalId), ElegantTone::neutral));
                shown = state.goalNames.value(entry.goalId) + QStringLiteral(" | ");
            }
            line->addWidget(new KitLabel(entry.note, KitText::smallLight, ink(&AppTheme::txtTertiary)), 1);
            card->bodyLayout()->addLayout(line);
            _nothingLines << shown + entry.note;
        }
        _dynamic->addWidget(card);
    }
    _allCovered = plan.connected.isEmpty() && plan.needed.isEmpty() && plan.optional.isEmpty()
        && plan.noConnectionNeeded.isEmpty();
    if (_allCovered) {
        auto* card = new ElegantCard(CardStyles::standard);
        card->bodyLayout()->addWidget(
            new KitLabel(QStringLiteral("Everything I need is already connected. You are set."),
                KitText::body, ink(&AppTheme::txtSecondary)));
        _dynamic->addWidget(card);
    }
    focus.restore();
    _continue->setText(state.saving() ? QStringLiteral("Saving...") : QStringLiteral("Continue"));
    // A disabled button hands the focus on to the top bar: while it saves,
    // the focus waits on the frame, and goes back to it when the save failed.
    if (state.saving() && _continue->hasFocus()) {
        _frame->setFocus(Qt::OtherFocusReason);
        _continueHeld = true;
    }
    _continue->setEnabled(!state.saving());
    if (!state.saving() && _continueHeld) {
        _continueHeld = false;
        if (_frame->hasFocus())
            _continue->setFocus(Qt::TabFocusReason);
    }
}

QString OnboardingConnectionPlanPage::headerLine() const
{
    return _header->text();
}

QStringList OnboardingConnectionPlanPage::connectedChips() const
{
    return _connectedChips;
}

QStringList OnboardingConnectionPlanPage::sectionTitles() const
{
    return _sectionTitles;
}

QStringList OnboardingConnectionPlanPage::rowLines() const
{
    return _rowLines;
}

bool OnboardingConnectionPlanPage::showsDegradedNote() const
{
    return !_degraded->isHidden();
}

bool OnboardingConnectionPlanPage::showsAllCovered() const
{
    return _allCovered && !_content->isHidden();
}

bool OnboardingConnectionPlanPage::showsConfirmed() const
{
    return !_confirmed->isHidden();
}

QStringList OnboardingConnectionPlanPage::nothingNeededLines() const
{
    return _nothingLines;
}

PrimaryButton* OnboardingConnectionPlanPage::actionOf(const QString& title) const
{
    return _actions.value(title);
}
