#include "features/onboarding_discovery/persona_pick_page.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/fade_rise_effect.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

using persona_pick::AccountType;

namespace {
// The tiles of the pick: the two account types, the roles of the grid and
// "Something else" across the width.
enum class PickTileKind { account, role, freestyle };
// How long a fresh role section or preview takes to fade in and rise.
constexpr int sectionSwapMs = 260;

// A tappable tile. Account and freestyle tiles: the glyph, the title and
// its text, and a trailing mark (the selected-state check, or the freestyle
// tile's forward arrow); selected, a warm tint, border and a stronger
// shadow. Role tiles: the glyph at the top and the label at the bottom;
// selected, filled with the warm accent in white with a glow. A dimmed tile
// fades while another role is picked.
class PickTile : public KitTapArea {
public:
    PickTile(PickTileKind kind, KitIcon glyph, const QString& title, const QString& text, bool selected,
        bool dimmed, std::function<void()> onTap, QWidget* parent)
        : KitTapArea(std::move(onTap), parent, KitTapRelease::anywhereAfterEvent)
        , _kind(kind)
        , _selected(selected)
        , _dimmed(dimmed)
        , _pick(new KitAnimation(this, selected ? 1.0 : 0.0))
        , _fade(new KitAnimation(this, dimmed ? 1.0 : 0.0))
    {
        setObjectName(QStringLiteral("persona-tile"));
        setAttribute(Qt::WA_Hover);
        const int inset = ZoomScope::px(this, shadowRoom);
        if (kind == PickTileKind::role) {
            auto* column = new QVBoxLayout(this);
            const int pad = ZoomScope::px(this, 14) + inset;
            column->setContentsMargins(pad, pad, pad, pad);
            column->setSpacing(ZoomScope::px(this, 6));
            _glyph = new KitIconView(glyph, 26, fixedInk(AppTheme::accent), this);
            column->addWidget(_glyph, 0, Qt::AlignLeft);
            column->addStretch(1);
            _label = new KitLabel(title, TextSpec { 15, 500, 0.1, 1.3 }, ink(&AppTheme::txtPrimary), this);
            _label->setObjectName(QStringLiteral("persona-tile-label"));
            _label->setMaxLines(2);
            column->addWidget(_label);
            styleRoleFace(selected);
            // The face turns white on the accent halfway through the fill.
            connect(_pick, &KitAnimation::valueChanged, this, [this](qreal t) { styleRoleFace(t >= 0.5); });
        } else {
            auto* row = new QHBoxLayout(this);
            const int pad = ZoomScope::px(this, 18) + inset;
            row->setContentsMargins(pad, pad, pad, pad);
            row->setSpacing(ZoomScope::px(this, 14));
            auto* badge = new KitIconView(glyph, 22, fixedInk(AppTheme::accent), this);
            row->addWidget(badge, 0, Qt::AlignTop);
            auto* words = new QVBoxLayout;
            words->setSpacing(ZoomScope::px(this, 4));
            auto* head = new KitLabel(title, KitText::title, ink(&AppTheme::txtPrimary), this);
            head->setObjectName(QStringLiteral("persona-tile-label"));
            words->addWidget(head);
            if (!text.isEmpty())
                words->addWidget(new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary), this));
            words->addStretch(1);
            row->addLayout(words, 1);
            _mark = new KitIconView(KitIcon::none, 20, ink(&AppTheme::txtTertiary), this);
            _mark->setObjectName(QStringLiteral("persona-tile-mark"));
            row->addWidget(_mark, 0, Qt::AlignVCenter);
            styleMark();
        }
        connect(_fade, &KitAnimation::valueChanged, this, &PickTile::applyFade);
        applyFade(_fade->value());
    }

    bool isSelected() const { return _selected; }
    // A role tile picked or another picked: the fill, the 1.02 scale and the
    // face change over 200 ms, the fade to 42 % over 220 ms.
    void setState(bool selected, bool dimmed)
    {
        if (selected != _selected) {
            _selected = selected;
            _pick->animateTo(selected ? 1.0 : 0.0, 200, QEasingCurve::InOutCubic);
            if (_mark)
                styleMark();
        }
        if (dimmed != _dimmed) {
            _dimmed = dimmed;
            _fade->animateTo(dimmed ? 1.0 : 0.0, 220, QEasingCurve::InOutCubic);
        }
    }
    // Room inside the tile's own rectangle for its shadow.
    static constexpr qreal shadowRoom = 6;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const qreal inset = ZoomScope::px(this, shadowRoom);
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        BoxDecoration look;
        look.setRadius(ZoomScope::px(this, _kind == PickTileKind::role ? 14 : 16));
        const bool hover = underMouse();
        if (_kind == PickTileKind::role && _pick->value() > 0) {
            // Between the resting card and the picked tile: the fill blends
            // into the accent, the border gives way to the glow, and the
            // tile grows to 1.02 about its centre.
            const qreal t = _pick->value();
            const qreal scale = 1.0 + 0.02 * t;
            painter.translate(box.center());
            painter.scale(scale, scale);
            painter.translate(-box.center());
            look.fill = AppTheme::mix(AppTheme::bgCard(this), accent, t);
            look.border = AppTheme::withAlpha(AppTheme::bdrLight(this), 1.0 - t);
            look.borderWidth = t < 1 ? 1 : 0;
            look.shadows = { BoxShadow { AppTheme::withAlpha(accent, 0.35 * t), QPointF(0, 2), 8, 0 } };
        } else if (_kind == PickTileKind::account && _pick->value() > 0) {
            // Towards the chosen account type: the warm tint, the accent
            // border and the stronger shadow.
            const qreal t = _pick->value();
            look.fill = AppTheme::mix(AppTheme::bgCard(this), AppTheme::accentBgTint(this, accent), t);
            look.border = AppTheme::mix(
                hover ? AppTheme::withAlpha(accent, 0.6) : AppTheme::bdrLight(this), accent, t);
            look.borderWidth = 1 + 0.5 * t;
            look.shadows = t >= 0.5 ? AppTheme::shadowThemedMd(this) : AppTheme::shadowThemed(this);
        } else if (_selected && _kind == PickTileKind::freestyle) {
            look.fill = AppTheme::accentBgTint(this, accent);
            look.border = accent;
            look.borderWidth = 1.5;
            look.shadows = AppTheme::shadowThemedMd(this);
        } else {
            look.fill = AppTheme::bgCard(this);
            look.border = hover ? AppTheme::withAlpha(accent, 0.6) : AppTheme::bdrLight(this);
            look.borderWidth = 1;
            look.shadows = AppTheme::shadowThemed(this);
        }
        paintDecoration(painter, box, look);
    }
    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        update();
    }

private:
    // The selected-state check, or the freestyle tile's forward arrow.
    void styleMark()
    {
        const KitIcon mark = _selected         ? KitIcon::checkCircleFilled
            : _kind == PickTileKind::freestyle ? KitIcon::chevronRight
                                               : KitIcon::none;
        _mark->setIcon(mark);
        _mark->setInk(_selected ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary));
        _mark->setVisible(mark != KitIcon::none);
    }
    void styleRoleFace(bool picked)
    {
        if (picked == _facePicked)
            return;
        _facePicked = picked;
        _glyph->setInk(picked ? fixedInk(AppTheme::inkOnFill) : fixedInk(AppTheme::accent));
        _label->setTextSpec(TextSpec { 15, picked ? 600 : 500, 0.1, 1.3 });
        _label->setInk(picked ? fixedInk(AppTheme::inkOnFill) : ink(&AppTheme::txtPrimary));
    }
    // The fade goes through an opacity effect only while it is not whole,
    // so a resting tile paints straight into the window.
    void applyFade(qreal t)
    {
        const qreal opacity = 1.0 - 0.58 * t;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (opacity >= 1.0) {
            if (effect)
                setGraphicsEffect(nullptr);
            return;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }

    PickTileKind _kind;
    bool _selected;
    bool _dimmed;
    std::optional<bool> _facePicked;
    KitAnimation* _pick;
    KitAnimation* _fade;
    KitIconView* _glyph = nullptr;
    KitLabel* _label = nullptr;
    KitIconView* _mark = nullptr;
};

QWidget* wrap(QLayout* layout)
{
    auto* box = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    box->setLayout(layout);
    return box;
}

QString accountKey(const std::optional<AccountType>& type)
{
    return type ? persona_pick::wireValue(*type) : QStringLiteral("-");
}
} // namespace

OnboardingPersonaPickPage::OnboardingPersonaPickPage(OnboardingDiscoveryServices services, QWidget* parent)
    : OnboardingPersonaPickPage(std::move(services), std::nullopt, parent)
{ }

OnboardingPersonaPickPage::OnboardingPersonaPickPage(
    OnboardingDiscoveryServices services, std::optional<DictationCalls> dictation, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingPersonaPickPage"));
    _model = new PersonaPickViewModel(_services, this);
    QPointer<PersonaPickViewModel> model(_model);
    _dictation = new SelfDescriptionModel(
        dictation ? std::move(*dictation) : DictationCalls::shared(),
        [model] { return model ? model->state().introduction : QString(); }, this);
    connect(_dictation, &SelfDescriptionModel::textReplaced, this, [this](const QString& text) {
        _model->setIntroduction(text);
        if (_introField)
            _introField->setText(text);
    });
    connect(_dictation, &ViewModel::changed, this, &OnboardingPersonaPickPage::renderDictation);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 16));
    // The header: the title and, centred under it, what the page asks.
    auto* title = new KitLabel(QStringLiteral("Tell me about yourself"), TextSpec { 30, 700, -0.2, 1.25 },
        ink(&AppTheme::txtPrimary), content);
    title->setObjectName(QStringLiteral("persona-title"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* lead = new KitLabel(
        QStringLiteral(
            "Who this is for, what you do, and the accounts you want me to read. You can change any "
            "of it later."),
        KitText::body, ink(&AppTheme::txtSecondary), content);
    lead->setAlignment(Qt::AlignHCenter);
    column->addWidget(lead);
    Zoom::addSpacing(content, column, 8);
    // The tiles keep room for their shadows inside their own rectangles;
    // the parts without tiles are inset as much, so that every edge lines up.
    const int tileRoom = PickTile::shadowRoom;
    const auto part = [column, content](int inset) {
        auto* box = new QVBoxLayout;
        Zoom::setMargins(content, box, inset, 0, inset, 0);
        Zoom::setSpacing(content, box, 12);
        column->addLayout(box);
        return box;
    };
    _gate = part(0);
    _section = part(tileRoom);
    _grid = part(0);
    _preview = part(tileRoom);
    _footer = part(tileRoom);
    _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), content);
    _error->setObjectName(QStringLiteral("persona-error"));
    _footer->addWidget(_error);
    _continue = new PrimaryButton(QStringLiteral("Continue"), content);
    _continue->setObjectName(QStringLiteral("persona-continue"));
    connect(_continue, &PrimaryButton::activated, this, &OnboardingPersonaPickPage::pressContinue);
    _footer->addWidget(_continue, 0, Qt::AlignRight);
    column->addStretch(1);

    OnboardingChromeShell::Options frame;
    frame.showSkipAction = true;
    // The column's width follows the window (see persona_pick::columnWidth),
    // centred between stretches.
    _column = content;
    auto* band = new QWidget;
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(0, 0, 0, 0);
    bandRow->addStretch(1);
    bandRow->addWidget(content);
    bandRow->addStretch(1);
    auto* scroll = new CenteredScrollView(band, QWIDGETSIZE_MAX, KitInsets::symmetric(0, 24));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new OnboardingChromeShell(scroll, frame, this));
    connect(_model, &ViewModel::changed, this, &OnboardingPersonaPickPage::render);
    placeColumn();
    render();
    runDetached(_model->loadIntroduction());
}

void OnboardingPersonaPickPage::pressContinue()
{
    runDetached(_model->continuePick(_services.navigationFor(this)));
}

int OnboardingPersonaPickPage::gridColumns() const
{
    return persona_pick::gridColumns(_columnWidth, int(_model->visibleRoles().size()));
}

void OnboardingPersonaPickPage::placeColumn()
{
    // Never wider than the window less the scroll bar's side margins.
    _columnWidth = qMin(persona_pick::columnWidth(width()), qMax(width() - 32, 0));
    _column->setFixedWidth(_columnWidth);
    // Continue spans the column on narrow windows and sits at the right
    // otherwise.
    const bool narrow = width() < 620;
    _footer->setAlignment(_continue, narrow ? Qt::Alignment() : Qt::AlignRight);
    _continue->setSizePolicy(narrow ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OnboardingPersonaPickPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumn();
    renderGate();
    if (_model->state().accountType && gridColumns() != _columns) {
        _gridKey.clear();
        renderGrid();
    }
}

void OnboardingPersonaPickPage::render()
{
    renderGate();
    renderSection();
    renderGrid();
    renderPreview();
    renderFooter();
}

void OnboardingPersonaPickPage::renderGate()
{
    // The tiles stay while only the choice changes, so that it animates.
    const QString key = _columnWidth >= 620 ? QStringLiteral("|") : QStringLiteral("-");
    if (key == _gateKey) {
        for (auto it = _accountTiles.cbegin(); it != _accountTiles.cend(); ++it) {
            if (auto* tile = static_cast<PickTile*>(it.value().data()))
                tile->setState(it.key() == accountKey(_model->state().accountType), false);
        }
        return;
    }
    _gateKey = key;
    _accountTiles.clear();
    discovery_parts::clear(_gate);
    // Side by side (16 apart) from 620 pixels of column, else stacked 12 apart.
    const bool sideBySide = _columnWidth >= 620;
    auto* row = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(ZoomScope::px(this, sideBySide ? 16 : 12));
    QPointer<PersonaPickViewModel> model(_model);
    const auto tile = [&](AccountType type, KitIcon glyph, const QString& title, const QString& text) {
        auto* t = new PickTile(
            PickTileKind::account, glyph, title, text, _model->state().accountType == type, false,
            [model, type] {
                if (model)
                    model->tapAccountType(type);
            },
            nullptr);
        row->addWidget(t, 1);
        _accountTiles.insert(accountKey(type), t);
    };
    tile(AccountType::self, KitIcon::user, QStringLiteral("For myself"),
        QStringLiteral(
            "Personal brand, my own audience, my own automations. Founder, leader, creator, public figure."));
    tile(AccountType::business, KitIcon::users, QStringLiteral("For a business or group"),
        QStringLiteral(
            "A company, shop, restaurant or farm. Also a non-profit, a party, a publication, or a page I "
            "run for a community."));
    _gate->addLayout(row);
}

void OnboardingPersonaPickPage::renderSection()
{
    const QString key = accountKey(_model->state().accountType);
    if (key == _sectionKey)
        return;
    const bool swapped = !_sectionKey.isEmpty();
    _sectionKey = key;
    discovery_parts::clear(_section);
    if (!_model->state().accountType)
        return;
    auto* search = new ElegantTextField;
    search->setObjectName(QStringLiteral("persona-search"));
    search->setHint(QStringLiteral("Search, or pick one below"));
    search->setPrefixIcon(KitIcon::search);
    search->setText(_model->state().query);
    connect(search, &ElegantTextField::textChanged, _model, &PersonaPickViewModel::setQuery);
    _section->addWidget(search);
    if (swapped)
        fadeRiseIn(search, sectionSwapMs, 0.04);
}

void OnboardingPersonaPickPage::renderGrid()
{
    const PersonaPickState& s = _model->state();
    const QList<PersonaRole> roles = _model->visibleRoles();
    // The tiles stay while only the pick changes, so that it animates.
    QString key = accountKey(s.accountType) + QLatin1Char('|');
    for (const PersonaRole& role : roles)
        key += QLatin1Char(',') + role.id;
    const QString picked = s.selectedRole ? s.selectedRole->id : QString();
    if (key == _gridKey) {
        for (auto it = _roleTiles.cbegin(); it != _roleTiles.cend(); ++it) {
            if (auto* tile = static_cast<PickTile*>(it.value().data()))
                tile->setState(it.key() == picked, !picked.isEmpty() && it.key() != picked);
        }
        return;
    }
    // A new account type brings a fresh section, faded in as it rises.
    const bool swapped
        = !_gridKey.isEmpty() && _gridKey.section(QLatin1Char('|'), 0, 0) != accountKey(s.accountType);
    _gridKey = key;
    _roleTiles.clear();
    discovery_parts::clear(_grid);
    if (!s.accountType)
        return;
    if (roles.isEmpty()) {
        _grid->addWidget(
            new KitLabel(QStringLiteral("Nothing matches that. Clear the search, or use the option below "
                                        "to describe your work in your own words."),
                KitText::small, ink(&AppTheme::txtSecondary)));
    }
    QPointer<PersonaPickViewModel> model(_model);
    const int columns = gridColumns();
    _columns = columns;
    auto* grid = new QGridLayout;
    grid->setSpacing(ZoomScope::px(this, 20) - 2 * ZoomScope::px(this, 6)); // the tiles keep 6 for shadow
    for (int i = 0; i < roles.size(); ++i) {
        const PersonaRole role = roles.at(i);
        const bool selected = s.selectedRole && s.selectedRole->id == role.id;
        auto* tile = new PickTile(
            PickTileKind::role, KitIcon(role.icon), role.label, QString(), selected,
            s.selectedRole && !selected,
            [model, role] {
                if (model)
                    model->tapRole(role);
            },
            nullptr);
        tile->setFixedHeight(ZoomScope::px(tile, 112 + 12)); // with the shadow's room
        grid->addWidget(tile, i / columns, i % columns);
        _roleTiles.insert(role.id, tile);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    _grid->addLayout(grid);
    const PersonaRole& freestyle = persona_catalog::freestyle();
    const bool freeSelected = s.selectedRole && s.selectedRole->id == freestyle.id;
    auto* freeTile = new PickTile(
        PickTileKind::freestyle, KitIcon(char32_t(0xE09B)), QStringLiteral("Something else"),
        QStringLiteral(
            "None of these quite fit? Tell me what you do and I'll research your world, then shape your "
            "workspace around it."),
        freeSelected, s.selectedRole && !freeSelected,
        [model] {
            if (model)
                model->tapRole(persona_catalog::freestyle());
        },
        nullptr);
    _grid->addWidget(freeTile);
    _roleTiles.insert(freestyle.id, freeTile);
    if (swapped) {
        for (const QPointer<QWidget>& tile : std::as_const(_roleTiles))
            fadeRiseIn(tile, sectionSwapMs, 0.04);
    }
}

void OnboardingPersonaPickPage::renderPreview()
{
    const PersonaPickState& s = _model->state();
    const QString key = (s.selectedRole ? s.selectedRole->id : QString()) + QLatin1Char('|')
        + accountKey(s.accountType) + QLatin1Char('|') + QString::number(s.multiPlace) + QLatin1Char('|')
        + QString::number(s.branches.size());
    if (key == _previewKey)
        return;
    // A new role brings a fresh preview, faded in as it rises.
    const QString roleId = s.selectedRole ? s.selectedRole->id : QString();
    const bool swapped = !roleId.isEmpty() && roleId != _previewKey.section(QLatin1Char('|'), 0, 0);
    _previewKey = key;
    discovery_parts::clear(_preview);
    if (!s.selectedRole)
        return;
    const PersonaRole& role = *s.selectedRole;
    auto* bullets = new QWidget;
    auto* bulletColumn = new QVBoxLayout(bullets);
    Zoom::setSpacing(bullets, bulletColumn, 8);
    for (const QString& promise : role.promises)
        bulletColumn->addWidget(new ElegantBulletRow(promise));
    auto* heading = new KitLabel(
        persona_pick::previewHeading(role.label), KitText::subtitle, ink(&AppTheme::txtPrimary));
    _preview->addWidget(new ElegantAccordion(heading, bullets, std::nullopt));

    const auto field = [this](const QString& hint, const QString& text, auto setter, const char* name) {
        auto* f = new ElegantTextField;
        f->setObjectName(QString::fromLatin1(name));
        f->setHint(hint);
        f->setText(text);
        connect(f, &ElegantTextField::textChanged, _model, setter);
        return f;
    };
    QWidget* about = selfDescriptionSection();

    auto* card = new ElegantCard;
    auto* cardColumn = new QVBoxLayout;
    Zoom::setSpacing(card, cardColumn, 12);
    if (_model->businessDetailsApply()) {
        cardColumn->addWidget(new KitLabel(
            role.contextPrompt.value_or(QStringLiteral("Tell us a bit about the business (optional)")),
            KitText::subtitle, ink(&AppTheme::txtPrimary)));
        cardColumn->addWidget(field(role.nameHint.value_or(QStringLiteral("Business name")), s.businessName,
            &PersonaPickViewModel::setBusinessName, "persona-business-name"));
        auto* site = field(QStringLiteral("Website (optional), e.g. acme.com"), s.website,
            &PersonaPickViewModel::setWebsite, "persona-website");
        site->setKeyboard(ElegantTextField::Keyboard::url);
        cardColumn->addWidget(site);
        cardColumn->addWidget(about);
        card->setChild(wrap(cardColumn));
        _preview->addWidget(card);

        auto* branches = new ElegantCard;
        auto* branchColumn = new QVBoxLayout;
        Zoom::setSpacing(branches, branchColumn, 8);
        branchColumn->addWidget(new KitLabel(QStringLiteral("Branches or verticals (optional)"),
            KitText::subtitle, ink(&AppTheme::txtPrimary)));
        auto* toggle = new ElegantSwitch(
            s.multiPlace, QStringLiteral("Do you run more than one branch, outlet, or vertical?"));
        toggle->setObjectName(QStringLiteral("persona-branches-switch"));
        connect(toggle, &ElegantSwitch::toggled, _model, &PersonaPickViewModel::setMultiPlace);
        branchColumn->addWidget(toggle);
        if (s.multiPlace) {
            for (int i = 0; i < s.branches.size(); ++i) {
                auto* b = new ElegantTextField;
                b->setHint(i == 0 ? QStringLiteral("Name one (e.g. Banjara Hills store, or Events)")
                                  : QStringLiteral("Another branch or vertical"));
                b->setText(s.branches.at(i));
                connect(b, &ElegantTextField::textChanged, _model,
                    [model = QPointer<PersonaPickViewModel>(_model), i](const QString& text) {
                        if (model)
                            model->setBranch(i, text);
                    });
                branchColumn->addWidget(b);
            }
            auto* more = new TextActionButton(QStringLiteral("Add another"));
            connect(more, &TextActionButton::activated, _model, &PersonaPickViewModel::addBranch);
            branchColumn->addWidget(more, 0, Qt::AlignLeft);
        }
        branches->setChild(wrap(branchColumn));
        _preview->addWidget(branches);
    } else {
        cardColumn->addWidget(new KitLabel(QStringLiteral("Have a website or a page about you? (optional)"),
            KitText::subtitle, ink(&AppTheme::txtPrimary)));
        cardColumn->addWidget(new KitLabel(QStringLiteral("I will read it to get to know you faster."),
            KitText::small, ink(&AppTheme::txtSecondary)));
        auto* site = field(QStringLiteral("Your website or social page (optional)"), s.website,
            &PersonaPickViewModel::setWebsite, "persona-website");
        site->setKeyboard(ElegantTextField::Keyboard::url);
        cardColumn->addWidget(site);
        card->setChild(wrap(cardColumn));
        _preview->addWidget(card);
        auto* introCard = new ElegantCard;
        auto* introColumn = new QVBoxLayout;
        introColumn->addWidget(about);
        introCard->setChild(wrap(introColumn));
        _preview->addWidget(introCard);
    }
    if (swapped) {
        for (int i = 0; i < _preview->count(); ++i)
            fadeRiseIn(_preview->itemAt(i)->widget(), sectionSwapMs, 0.08);
    }
}

void OnboardingPersonaPickPage::renderFooter()
{
    const PersonaPickState& s = _model->state();
    _error->setText(s.error.value_or(QString()));
    _error->setVisible(s.error.has_value() && s.selectedRole);
    _continue->setVisible(s.selectedRole.has_value());
    _continue->setText(s.saving() ? QStringLiteral("Saving…") : QStringLiteral("Continue"));
    _continue->setEnabled(!s.saving());
}

QWidget* OnboardingPersonaPickPage::selfDescriptionSection()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 8);
    auto* head = new QHBoxLayout;
    head->addWidget(new ElegantSectionLabel(QStringLiteral("Tell me about yourself")), 1, Qt::AlignVCenter);
    _micButton = new ElegantIconButton(KitIcon::mic, QStringLiteral("Say it instead of typing"));
    _micButton->setObjectName(QStringLiteral("persona-dictation"));
    connect(_micButton, &ElegantIconButton::activated, this,
        [this] { runDetached(_dictation->toggleDictation()); });
    head->addWidget(_micButton);
    column->addLayout(head);
    _introField = new ElegantTextField;
    _introField->setObjectName(QStringLiteral("persona-intro"));
    _introField->setHint(
        QStringLiteral("What you do, who you do it for, and what you want to stay on top of."));
    _introField->setLines(3, 6);
    _introField->setText(_model->state().introduction);
    connect(_introField, &ElegantTextField::textChanged, _model, &PersonaPickViewModel::setIntroduction);
    column->addWidget(_introField);
    _listeningLine = new KitLabel(QStringLiteral("I'm listening. Tap the mic again when you're done."),
        KitText::small, fixedInk(AppTheme::accent));
    column->addWidget(_listeningLine);
    _dictationLine = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary));
    column->addWidget(_dictationLine);
    renderDictation();
    return box;
}

void OnboardingPersonaPickPage::renderDictation()
{
    const SelfDescriptionState& d = _dictation->state();
    if (_micButton) {
        _micButton->setIcon(d.listening ? KitIcon::circleDot : KitIcon::mic);
        _micButton->setToolTip(d.listening ? QStringLiteral("Stop and add what you said")
                                           : QStringLiteral("Say it instead of typing"));
        _micButton->setActive(d.listening);
        _micButton->setEnabled(!d.busy);
    }
    if (_listeningLine)
        _listeningLine->setVisible(d.listening);
    if (_dictationLine) {
        _dictationLine->setText(d.message.value_or(QString()));
        _dictationLine->setVisible(d.message.has_value());
    }
}
