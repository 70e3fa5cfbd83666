#include "features/connections/accounts_connections_page.h"

#include "base/async.h"
#include "data/connections/connection_health_copy.h"
#include "features/connections/accounts_action_icons.h"
#include "features/connections/manage_accounts_sheet.h"
#include "shell/app_scaffold.h"
#include "ui/connections/connector_glyph.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/connection_action_inks.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// How long the pointer rests on a card's one-line text before its tooltip
// shows it whole.
constexpr int accountsTipDelayMs = 500;

// The link to a card's accounts: accent text with its glyph, padded as the
// action glyphs under it are, so the two glyph columns line up.
constexpr TextActionButtonStyle manageLinkStyle = [] {
    TextActionButtonStyle style = TextActionButtonStyles::accent;
    style.padding = KitInsets::symmetric(6, 6);
    style.radius = 8;
    style.iconSize = 18;
    return style;
}();

void drawAccountsFace(
    QPainter& painter, const QRectF& rect, qreal radius, const QColor& border, const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The face of a card: the card background in a faint 12 px rounded border.
// Drawn as nine pieces of one small face kept per look: the corners as they
// are, the edges stretched from its middle line, the inside filled (a whole
// rounded outline is costly to draw, and a panel of rows is tall).
void paintAccountsCardFace(QWidget* card)
{
    QPainter painter(card);
    const qreal radius = ZoomScope::px(card, 12);
    const QColor border = AppTheme::bdrLight(card);
    const QColor fill = AppTheme::bgCard(card);
    const qreal dpr = card->devicePixelRatioF();
    const int corner = int(std::ceil(radius)) + 1;
    const int side = 2 * corner + 1;
    const int w = card->width();
    const int h = card->height();
    // The pieces meet on whole device pixels only at a whole ratio.
    if (dpr != std::floor(dpr) || w < side || h < side) {
        drawAccountsFace(painter, QRectF(card->rect()), radius, border, fill);
        return;
    }
    const QString key
        = QStringLiteral("accountsFace|%1|%2|%3@%4").arg(radius).arg(border.rgba()).arg(fill.rgba()).arg(dpr);
    QPixmap piece;
    if (!QPixmapCache::find(key, &piece)) {
        piece = QPixmap(QSize(side, side) * int(dpr));
        piece.setDevicePixelRatio(dpr);
        piece.fill(Qt::transparent);
        QPainter p(&piece);
        drawAccountsFace(p, QRectF(0, 0, side, side), radius, border, fill);
        p.end();
        QPixmapCache::insert(key, piece);
    }
    const int c = corner;
    const auto from = [dpr](int x, int y, int width, int height) {
        return QRectF(x * dpr, y * dpr, width * dpr, height * dpr);
    };
    painter.drawPixmap(QRectF(0, 0, c, c), piece, from(0, 0, c, c));
    painter.drawPixmap(QRectF(w - c, 0, c, c), piece, from(c + 1, 0, c, c));
    painter.drawPixmap(QRectF(0, h - c, c, c), piece, from(0, c + 1, c, c));
    painter.drawPixmap(QRectF(w - c, h - c, c, c), piece, from(c + 1, c + 1, c, c));
    painter.drawPixmap(QRectF(c, 0, w - 2 * c, c), piece, from(c, 0, 1, c));
    painter.drawPixmap(QRectF(c, h - c, w - 2 * c, c), piece, from(c, c + 1, 1, c));
    painter.drawPixmap(QRectF(0, c, c, h - 2 * c), piece, from(0, c, c, 1));
    painter.drawPixmap(QRectF(w - c, c, c, h - 2 * c), piece, from(c + 1, c, c, 1));
    painter.fillRect(QRect(c, c, w - 2 * c, h - 2 * c), fill);
}

// A crossing of the breakpoint lays the page out in one pass. While it
// runs, laying an entry out asks its section's layout again (a layout that
// activates tells its widget's parent that its sizes changed), and that
// section the catalogue's, and so on up: each would be laid out once more
// when the turn ends. The layouts of the page drop the invalidations raised
// during the pass; their cached sizes are cleared before it instead.
int onePassHolds = 0;

class OnePassMark {
public:
    virtual ~OnePassMark() = default;
    virtual void clearCachedSizes() = 0;
};

template<typename Base> class OnePassLayout : public Base, public OnePassMark {
public:
    using Base::Base;
    void invalidate() override
    {
        if (onePassHolds == 0)
            Base::invalidate();
    }
    void clearCachedSizes() override { Base::invalidate(); }
};

// Holds the page's layouts through one pass: clears their cached sizes,
// drops what the pass invalidates and, when it ends, lays out what the pass
// did not reach (a part whose size stayed) at the size it has.
class OnePassScope {
public:
    explicit OnePassScope(QWidget* root)
    {
        for (QLayout* layout : root->findChildren<QLayout*>())
            _layouts.append(layout);
        // The sizes the page's layouts keep, of their nested layouts (an
        // entry's lines of text) and of their widgets (told again by the
        // widgets themselves): the pass asks them before it lays them out.
        const std::function<void(QLayout*)> clearNested = [&](QLayout* layout) {
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                if (QWidget* widget = item->widget())
                    widget->updateGeometry();
                else if (QLayout* nested = item->layout()) {
                    nested->invalidate();
                    clearNested(nested);
                }
            }
        };
        for (QLayout* layout : std::as_const(_layouts)) {
            if (auto* mark = dynamic_cast<OnePassMark*>(layout)) {
                mark->clearCachedSizes();
                clearNested(layout);
            }
        }
        ++onePassHolds;
    }
    ~OnePassScope()
    {
        for (QLayout* layout : std::as_const(_layouts)) {
            // A part the pass made again (the list bar's) went with its layout.
            if (!layout)
                continue;
            QWidget* owner = layout->parentWidget();
            if (owner && owner->layout() == layout && owner->isVisible())
                layout->activate();
        }
        --onePassHolds;
    }
    OnePassScope(const OnePassScope&) = delete;
    OnePassScope& operator=(const OnePassScope&) = delete;

private:
    // Parents before their children: what the pass did not reach is laid
    // out from the top down.
    QList<QPointer<QLayout>> _layouts;
};

ElegantIconButton* accountsSettingsIcon(QWidget* parent, bool card = false)
{
    auto* button = accountsActionIcon(
        KitIcon::settings, QStringLiteral("How I keep an eye on this"), std::nullopt, parent, card);
    button->setObjectName(QStringLiteral("accounts-action-settings"));
    return button;
}

// A section's entries under its caption: the two-column grid of cards, or
// one panel of rows that this widget paints. The entries stay its children
// in both forms, so switching moves no widget to another parent.
class AccountsSectionBody : public QWidget {
public:
    explicit AccountsSectionBody(QWidget* parent)
        : QWidget(parent)
        , _grid(new OnePassLayout<QGridLayout>(this))
    {
        setObjectName(QStringLiteral("accounts-section-body"));
        _grid->setContentsMargins(0, 0, 0, 0);
        QSizePolicy policy = _filler->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        _filler->setSizePolicy(policy);
        _filler->hide();
    }
    QGridLayout* grid() const { return _grid; }
    // Holds the cell beside an odd last card: with its column empty, the
    // grid would give that column's spacing to the card, which would stand
    // out wider than the others. Never shown, it keeps its (empty) room.
    QWidget* filler() const { return _filler; }
    void setCardForm(bool cards)
    {
        _cards = cards;
        Zoom::setSpacing(this, _grid, cards ? 20 : 0);
        _grid->setColumnStretch(1, cards ? 1 : 0);
        _grid->setColumnStretch(0, 1);
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (_cards)
            return;
        paintAccountsCardFace(this);
        QPainter painter(this);
        // A 1 px divider above every row but the first, indented past the
        // icon tiles.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bdrLight(this));
        const int indent = ZoomScope::px(this, 72);
        for (int i = 0; i < _grid->count(); ++i) {
            const QWidget* item = _grid->itemAt(i)->widget();
            if (item && !item->isHidden() && item->geometry().top() > 0)
                painter.drawRect(QRect(indent, item->geometry().top(), width() - indent - 1, 1));
        }
    }

private:
    QGridLayout* _grid;
    QWidget* _filler = new QWidget(this);
    bool _cards = false;
};

} // namespace

AccountsEntryRow::AccountsEntryRow(
    ConnectorCatalogEntry entry, AccountsConnectionsViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , _entry(std::move(entry))
    , _vm(vm)
{
    setObjectName(QStringLiteral("accounts-entry-") + AccountsConnectionsViewModel::connectKeyOf(_entry));
    _layout = new OnePassLayout<QGridLayout>(this);
    Zoom::setMargins(this, _layout, 16, 12, 16, 12);
    Zoom::setSpacing(this, _layout, 12);
    _layout->setVerticalSpacing(ZoomScope::px(this, 8));
    _icon = new ConnectorIconTile(_entry.icon, this, _entry.title);
    _layout->addWidget(_icon, 0, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(this, texts, 2);
    auto* titleLine = new QHBoxLayout;
    Zoom::setSpacing(this, titleLine, 4);
    _title = new KitLabel(_entry.title, KitText::subtitle, ink(&AppTheme::txtPrimary), this);
    _title->setMaxLines(1);
    _count = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
    titleLine->addWidget(_title);
    titleLine->addWidget(_count, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);
    _subtitle = new KitLabel(_entry.subtitle, KitText::small, ink(&AppTheme::txtSecondary), this);
    _attention = new KitLabel(QStringLiteral("One step left to finish connecting."),
        KitText::small.withWeight(600), fixedInk(AppTheme::accent), this);
    _review = accountsWarningChip(QStringLiteral("Review setup"), this);
    _manage = new TextActionButton(QStringLiteral("Manage account"), this, manageLinkStyle);
    _manage->setObjectName(accountsActionName(_manage->text()));
    _manage->setIcon(KitIcon::users);
    // The card's one-line subtitle shows whole in its tooltip.
    KitTooltip::setDelay(_subtitle, accountsTipDelayMs);
    texts->addLayout(titleLine);
    texts->addWidget(_subtitle);
    texts->addWidget(_attention);
    texts->addWidget(_review, 0, Qt::AlignLeft);
    texts->addWidget(_manage, 0, Qt::AlignLeft);
    _layout->addLayout(texts, 0, 1);
    _layout->setColumnStretch(1, 1);
    // A card made taller by its neighbour in the grid keeps its lines
    // together at the top: the extra height goes below them.
    _layout->setRowStretch(2, 1);
    // The actions: beside the texts on a row, under them on a card.
    _actions = new QWidget(this);
    auto* line = new OnePassLayout<QHBoxLayout>(_actions);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_actions, line, 8);
    _busy = new CircularLoader(_actions);
    _check = new KitLabel(
        QStringLiteral("✓"), KitText::subtitle, fixedInk(AppTheme::successGreen, 0.7), _actions);
    _settings = accountsSettingsIcon(_actions);
    _finish = accountsWarningChip(QStringLiteral("Finish setup"), _actions);
    _connect = accountsActionIcon(
        KitIcon::plus, QStringLiteral("Connect"), ConnectionActionInks::connect, _actions);
    _reconnect = accountsActionIcon(
        KitIcon::refresh, QStringLiteral("Reconnect"), ConnectionActionInks::reconnect, _actions);
    _disconnect = accountsActionIcon(
        KitIcon::logOut, QStringLiteral("Disconnect"), ConnectionActionInks::disconnect, _actions);
    for (QWidget* w :
        { static_cast<QWidget*>(_busy), static_cast<QWidget*>(_check), static_cast<QWidget*>(_settings),
            static_cast<QWidget*>(_finish), static_cast<QWidget*>(_connect),
            static_cast<QWidget*>(_reconnect), static_cast<QWidget*>(_disconnect) })
        line->addWidget(w, 0, Qt::AlignVCenter);
    _layout->addWidget(_actions, 0, 2, Qt::AlignVCenter);
    keepActionsHeight();

    QPointer<AccountsConnectionsViewModel> model(vm);
    const ConnectorCatalogEntry e = _entry;
    const auto runConnect = [model, e] {
        if (!model)
            return;
        if (e.platform)
            model->connectPlatform(*e.platform);
        else
            model->connectProduct(e.provider.value_or(QString()), e.product);
    };
    connect(_connect, &ElegantIconButton::activated, this, runConnect);
    connect(_reconnect, &ElegantIconButton::activated, this, runConnect);
    connect(_finish, &ElegantToneChip::activated, this, [model, e, runConnect] {
        if (!model)
            return;
        if (model->actionFor(e) == AccountsConnectionsViewModel::CardAction::finishSetupPicker)
            model->finishSetup(e.provider.value_or(QString()), e.product.value_or(QString()));
        else
            runConnect();
    });
    connect(_disconnect, &ElegantIconButton::activated, this, [model, e] {
        if (!model)
            return;
        if (e.product)
            model->confirmDisconnectProduct(*e.product);
        else if (e.platform)
            model->confirmDisconnect(*e.platform);
    });
    connect(_review, &ElegantToneChip::activated, this, [model, e] {
        if (!model)
            return;
        if (const std::optional<QString> id = model->reviewConnectionIdFor(e))
            model->openProposalReview(*id);
    });
    connect(_manage, &TextActionButton::activated, this, [model, e] {
        if (model && e.product)
            model->manageAccounts(e.provider.value_or(QString()), *e.product, e.title);
    });
    connect(_settings, &ElegantIconButton::activated, this, [model, e] {
        if (!model)
            return;
        const std::optional<QString> title = AccountsConnectionsViewModel::settingsTitleFor(e);
        const QString provider = e.product ? e.provider.value_or(QString())
                                           : AccountsConnectionsViewModel::providerOfPlatform(*e.platform);
        model->openConnectionSettings(
            model->cardConnected(e), title.value_or(e.title), provider, e.product, std::nullopt);
    });
    render();
}

bool AccountsEntryRow::opensSheetOnTap() const
{
    if (_card || !_entry.product || _entry.readOnly)
        return false;
    if (_vm->state().connectingKey == AccountsConnectionsViewModel::connectKeyOf(_entry))
        return false;
    const std::optional<ProductConnection> status = _vm->productStatus(*_entry.product);
    return status && status->connected && !status->connections.isEmpty();
}

void AccountsEntryRow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (opensSheetOnTap())
        _vm->manageAccounts(_entry.provider.value_or(QString()), *_entry.product, _entry.title);
}

void AccountsEntryRow::setCardForm(bool card)
{
    if (_card == card)
        return;
    _card = card;
    // The tile is smaller on an expanded window: its size hint changed.
    _icon->updateGeometry();
    setActionIconForm({ _settings, _connect, _reconnect, _disconnect }, card);
    keepActionsHeight();
    _layout->removeWidget(_actions);
    if (card)
        _layout->addWidget(_actions, 1, 1, Qt::AlignLeft);
    else
        _layout->addWidget(_actions, 0, 2, Qt::AlignVCenter);
    render();
    // Its layout item keeps the sizes of the old form until told.
    updateGeometry();
    update();
}

void AccountsEntryRow::keepActionsHeight()
{
    // The spinner is smaller than the action glyphs it stands in for: it
    // takes their height (drawn in its middle), so the entry does not
    // shrink while it shows.
    _busy->setMinimumHeight(_connect->sizeHint().height());
}

void AccountsEntryRow::paintEvent(QPaintEvent*)
{
    if (_card)
        paintAccountsCardFace(this);
}

void AccountsEntryRow::render()
{
    using Action = AccountsConnectionsViewModel::CardAction;
    const Action action = _vm->actionFor(_entry);
    const bool busy = _vm->state().connectingKey == AccountsConnectionsViewModel::connectKeyOf(_entry);
    const std::optional<ProductConnection> status
        = _entry.product ? _vm->productStatus(*_entry.product) : std::nullopt;
    const bool connected = _vm->cardConnected(_entry);
    const int count = status && status->connected ? int(status->accountCount) : 0;
    QString subtitle = _entry.subtitle;
    if (!_card && count > 0)
        subtitle += QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    // Only what changed is set again: every geometry change of a row posts
    // a relayout, and a page of cards renders them all at once.
    _subtitle->setText(subtitle);
    if (_subtitle->maxLines() != (_card ? 1 : 0))
        _subtitle->setMaxLines(_card ? 1 : 0);
    _subtitle->setToolTip(_card ? _entry.subtitle : QString());
    _count->setText(QStringLiteral("(") + QString::number(count) + QLatin1Char(')'));
    _count->setVisible(_card && count > 0);
    _attention->setVisible(status && status->status == QLatin1String("needs_attention"));
    _review->setVisible(_vm->reviewConnectionIdFor(_entry).has_value());
    const int accounts = status && status->connected ? int(status->connections.size()) : 0;
    const QString manage = AccountsConnectionsViewModel::manageAccountsLabel(accounts);
    if (_manage->text() != manage)
        _manage->setText(manage);
    _manage->setVisible(_card && connected && accounts > 0);
    _check->setVisible(!_card && _entry.readOnly && connected);
    const bool actions = !busy && action != Action::none;
    // The pressed action may be about to give way (to the spinner, or to the
    // other actions of the new state): the focus waits on the row, or Qt
    // would pass it on along the focus chain and the page would scroll to
    // wherever that leads.
    QWidget* focused = QApplication::focusWidget();
    QPointer<QWidget> focusedAction = focused && _actions->isAncestorOf(focused) ? focused : nullptr;
    if (focusedAction)
        setFocus(Qt::OtherFocusReason);
    _busy->setVisible(busy && action != Action::none);
    _settings->setVisible(actions && AccountsConnectionsViewModel::settingsTitleFor(_entry).has_value());
    _connect->setVisible(actions && action == Action::connect);
    _reconnect->setVisible(actions && action == Action::reconnectOrDisconnect);
    _disconnect->setVisible(actions && action == Action::reconnectOrDisconnect);
    _finish->setVisible(
        actions && (action == Action::finishSetupPicker || action == Action::finishSetupConnect));
    // With actions shown, the focus goes back to the one it was on, else to
    // the one that took its place: the nearest shown after it, else before
    // it (a Tab goes on from there).
    if (focusedAction && actions) {
        const QList<QWidget*> order { _settings, _finish, _connect, _reconnect, _disconnect };
        const qsizetype at = order.indexOf(focusedAction.data());
        QWidget* next = focusedAction->isHidden() ? nullptr : focusedAction.data();
        for (qsizetype i = at + 1; !next && at >= 0 && i < order.size(); ++i)
            if (!order.at(i)->isHidden())
                next = order.at(i);
        for (qsizetype i = at - 1; !next && i >= 0; --i)
            if (!order.at(i)->isHidden())
                next = order.at(i);
        if (next)
            next->setFocus(Qt::TabFocusReason);
    }
    const Qt::CursorShape cursorShape = opensSheetOnTap() ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (cursor().shape() != cursorShape)
        setCursor(cursorShape);
}

namespace {

// A saved in-house or custom system: its icon, label, subtitle and its
// streams, reconnect and remove actions, laid out as the entries are (the
// actions under the texts on a card, beside them on a row).
class AccountsSystemRow : public QWidget {
public:
    AccountsSystemRow(
        const OAuthConnection& system, AccountsConnectionsViewModel* vm, bool card, QWidget* parent)
        : QWidget(parent)
        , _card(card)
    {
        setObjectName(QStringLiteral("accounts-system-") + system.id.value_or(QString()));
        auto* layout = new OnePassLayout<QGridLayout>(this);
        Zoom::setMargins(this, layout, 16, 12, 16, 12);
        Zoom::setSpacing(this, layout, 12);
        layout->setVerticalSpacing(ZoomScope::px(this, 8));
        const QString label = AccountsConnectionsViewModel::systemLabel(system);
        layout->addWidget(new ConnectorIconTile(QStringLiteral("plug"), this, label), 0, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        Zoom::setSpacing(this, texts, 2);
        auto* title = new KitLabel(label, KitText::subtitle, ink(&AppTheme::txtPrimary), this);
        title->setMaxLines(1);
        const QString subtitleText = AccountsConnectionsViewModel::systemSubtitle(system);
        auto* subtitle = new KitLabel(subtitleText, KitText::small, ink(&AppTheme::txtSecondary), this);
        if (card) {
            title->setToolTip(label);
            KitTooltip::setDelay(title, accountsTipDelayMs);
            subtitle->setMaxLines(1);
            subtitle->setToolTip(subtitleText);
            KitTooltip::setDelay(subtitle, accountsTipDelayMs);
        }
        texts->addWidget(title);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 0, 1);
        layout->setColumnStretch(1, 1);
        layout->setRowStretch(2, 1);
        auto* actions = new QWidget(this);
        auto* line = new OnePassLayout<QHBoxLayout>(actions);
        line->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(actions, line, 8);
        auto* streams = accountsSettingsIcon(actions, card);
        auto* reconnect = accountsActionIcon(
            KitIcon::refresh, QStringLiteral("Reconnect"), ConnectionActionInks::reconnect, actions, card);
        auto* remove = accountsActionIcon(
            KitIcon::trash2, QStringLiteral("Remove"), ConnectionActionInks::disconnect, actions, card);
        for (QWidget* w : { static_cast<QWidget*>(streams), static_cast<QWidget*>(reconnect),
                 static_cast<QWidget*>(remove) })
            line->addWidget(w, 0, Qt::AlignVCenter);
        if (card)
            layout->addWidget(actions, 1, 1, Qt::AlignLeft);
        else
            layout->addWidget(actions, 0, 2, Qt::AlignVCenter);
        QPointer<AccountsConnectionsViewModel> model(vm);
        QObject::connect(streams, &ElegantIconButton::activated, this, [model, system] {
            if (model)
                model->openSystemStreams(system);
        });
        QObject::connect(reconnect, &ElegantIconButton::activated, this, [model, system] {
            if (model)
                model->reconnectSystem(system);
        });
        QObject::connect(remove, &ElegantIconButton::activated, this, [model, system] {
            if (model)
                model->confirmRemoveSystem(system);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (_card)
            paintAccountsCardFace(this);
    }

private:
    bool _card;
};

// The own environment's panel: drawn as the sections' panels of rows are,
// and tappable as a whole (activated() on a click, Enter or Space).
class AccountsTappablePanel : public KitWidget {
    Q_OBJECT
public:
    explicit AccountsTappablePanel(QWidget* parent)
        : KitWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        setClickable(true);
    }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent*) override
    {
        paintAccountsCardFace(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = ZoomScope::px(this, 12);
        const QRectF face(rect());
        KitPaint::stateOverlay(painter, this, KitPaint::roundedRect(face, radius));
        if (showsFocusRing())
            KitPaint::focusRing(painter, this, face, radius);
    }
    void clicked() override { Q_EMIT activated(); }
};

} // namespace

AccountsConnectionsPage::AccountsConnectionsPage(ConnectionsServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new AccountsConnectionsViewModel(services.orDefaultsFor(this), this))
    , _search(new KitTextController(this))
{
    setObjectName(QStringLiteral("accounts-connections-page"));
    auto* body = new QWidget;
    _body = body;
    auto* column = new OnePassLayout<QVBoxLayout>(body);
    Zoom::setMargins(body, column, 16, 8, 16, 32);
    Zoom::setSpacing(body, column, 16);
    _header = new KitLabel(QStringLiteral("Connected Accounts"),
        ManageAccountsSheetBody::sectionTitleSpec(_grid), ink(&AppTheme::txtPrimary), body);
    column->addWidget(_header);
    _intro = new KitLabel(introText(_grid), KitText::small, ink(&AppTheme::txtSecondary), body);
    column->addWidget(_intro);
    _issues = new QWidget(body);
    _issuesLayout = new QVBoxLayout(_issues);
    _issuesLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_issues, _issuesLayout, 8);
    column->addWidget(_issues);
    ElegantListControls::Settings settings;
    settings.embedded = true;
    // One row holds the search field (never narrower than its hint) and the
    // five dropdowns only from about 960 px: narrower, that row would push
    // the last dropdown (the sort) out of sight, so the bar stacks instead.
    settings.wideBreakpoint = 960;
    settings.searchController = _search;
    settings.searchHint = QStringLiteral("Search connectors");
    _controls = new ElegantListControls(settings, body);
    column->addWidget(_controls);

    _catalogue = new QWidget(body);
    _catalogueLayout = new OnePassLayout<QVBoxLayout>(_catalogue);
    _catalogueLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_catalogue, _catalogueLayout, 20);
    // The catalogue's faces: the spinner while the page loads, and the
    // empty state when the search or filters leave nothing.
    _faces = new LoadFaces(_catalogue, body);
    auto* clear = new CleanButton(QStringLiteral("Clear filters"), CleanButtonVariant::outline);
    _faces->setEmptyContent(ElegantEmptyState::Content {
        QStringLiteral("Nothing matches"), QStringLiteral("Clear the search or filters.") });
    _faces->setEmptyAction(clear);
    column->addWidget(_faces);

    // The own environment: the cameras row, when there are feeds.
    _cameras = new QWidget(body);
    _cameras->setObjectName(QStringLiteral("accounts-own-environment"));
    auto* camerasColumn = new QVBoxLayout(_cameras);
    camerasColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_cameras, camerasColumn, 4);
    camerasColumn->addWidget(new ElegantSectionLabel(
        QStringLiteral("YOUR OWN ENVIRONMENT"), ink(&AppTheme::txtSecondary), _cameras));
    auto* camerasPanel = new AccountsTappablePanel(_cameras);
    camerasPanel->setObjectName(QStringLiteral("accounts-cameras-row"));
    auto* camerasRow = new QWidget(camerasPanel);
    auto* camerasLine = new QHBoxLayout(camerasRow);
    Zoom::setMargins(camerasRow, camerasLine, 16, 12, 16, 12);
    Zoom::setSpacing(camerasRow, camerasLine, 12);
    camerasLine->addWidget(
        new ConnectorIconTile(QStringLiteral("target"), camerasRow, QStringLiteral("Cameras")), 0,
        Qt::AlignTop);
    auto* camerasTexts = new QVBoxLayout;
    Zoom::setSpacing(camerasRow, camerasTexts, 2);
    camerasTexts->addWidget(
        new KitLabel(QStringLiteral("Cameras"), KitText::subtitle, ink(&AppTheme::txtPrimary), camerasRow));
    camerasTexts->addWidget(new KitLabel(QStringLiteral("Live feeds from the spaces you watch"),
        KitText::small, ink(&AppTheme::txtSecondary), camerasRow));
    camerasLine->addLayout(camerasTexts, 1);
    camerasLine->addWidget(
        new KitLabel(QStringLiteral("›"), KitText::subtitle, ink(&AppTheme::txtSecondary), camerasRow));
    camerasPanel->layout()->addWidget(camerasRow);
    camerasColumn->addWidget(camerasPanel);
    column->addWidget(_cameras);
    column->addStretch(1);

    for (const ConnectorCatalogEntry& entry : connector_catalog::entries())
        if (entry.enabled)
            _rows.append(new AccountsEntryRow(entry, _vm, _catalogue));

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    // No layout of its own: resizeEvent sizes the scaffold once the entries
    // have taken the form of the new width (see there).
    _scaffold = new AppScaffold(QStringLiteral("Accounts & Connections"), body, options, this);

    QPointer<AccountsConnectionsViewModel> model(_vm);
    connect(clear, &CleanButton::activated, this, [this] {
        _vm->clearListControls();
        _search->clear();
    });
    connect(_search, &KitTextController::textChanged, this, [model](const QString& text) {
        if (model)
            model->setSearch(text);
    });
    connect(camerasPanel, &AccountsTappablePanel::activated, this, [model] {
        if (model)
            model->openCameras();
    });
    connect(_vm, &AccountsConnectionsViewModel::manageAccountsRequested, this,
        [this](
            const ManageAccountsRequest& request) { runDetached(showManageAccountsSheet(this, request)); });
    connect(_vm, &AccountsConnectionsViewModel::systemChoiceRequested, this,
        [this, model](const QList<OAuthConnection>& systems, const QString& title) {
            QList<ElegantPopupItem<int>> items;
            for (int i = 0; i < systems.size(); ++i)
                items.append({ i, systems[i].providerAccountId.value_or(QStringLiteral("Saved system")) });
            QWidget* anchor = _issues->isVisible() ? _issues : this;
            showElegantPopup<int>(anchor, items, [model, systems, title](const int& index) {
                if (model)
                    model->openInHouseSystemStreams(systems.at(index), title);
            });
        });
    connect(_vm, &AccountsConnectionsViewModel::changed, this, &AccountsConnectionsPage::render);
    layout_breakpoint::followWidthClass(this, [this] { followForm(); });
    _vm->open();
    render();
}

QString AccountsConnectionsPage::introText(bool expanded)
{
    return expanded
        ? QStringLiteral("Link your social media and external accounts to enhance your experience")
        : QStringLiteral("Link your social media and external accounts");
}

QList<AccountsEntryRow*> AccountsConnectionsPage::visibleRows() const
{
    QList<AccountsEntryRow*> out;
    for (AccountsEntryRow* row : _shownRows)
        if (!row->isHidden())
            out.append(row);
    return out;
}

QSize AccountsConnectionsPage::sizeHint() const
{
    return _scaffold ? _scaffold->sizeHint() : QWidget::sizeHint();
}

QSize AccountsConnectionsPage::minimumSizeHint() const
{
    return _scaffold ? _scaffold->minimumSizeHint() : QWidget::minimumSizeHint();
}

void AccountsConnectionsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_scaffold)
        _scaffold->setGeometry(rect());
}

void AccountsConnectionsPage::followForm()
{
    // Crossing the breakpoint (by a resize or a change of zoom) only moves
    // what is shown into the other form, before the scaffold takes the new
    // size: the catalogue is laid out once, in its new form, not first in the
    // old form at the new width. The follower sees a resize before
    // resizeEvent does.
    const bool grid = layout_breakpoint::isExpanded(this);
    if (grid == _grid)
        return;
    _grid = grid;
    _header->setTextSpec(ManageAccountsSheetBody::sectionTitleSpec(_grid));
    _intro->setText(introText(_grid));
    setActionIconForm(_issueIcons, _grid);
    placeCatalogue(false);
    if (_scaffold) {
        const OnePassScope pass(_body);
        _scaffold->setGeometry(rect());
    }
}

AccountsEntryRow* AccountsConnectionsPage::rowFor(const QString& title) const
{
    for (AccountsEntryRow* row : _rows)
        if (row->entry().title == title)
            return row;
    return nullptr;
}

void AccountsConnectionsPage::render()
{
    const AccountsConnectionsState& s = _vm->state();
    if (_search->text() != s.search)
        _search->setText(s.search);
    _controls->setVisible(s.accounts.isSettled());
    _cameras->setVisible(s.accounts.isSettled() && _vm->showCamerasRow());
    renderIssues();
    renderControls();
    renderCatalogue();
}

void AccountsConnectionsPage::renderControls()
{
    const AccountsConnectionsState& s = _vm->state();
    QPointer<AccountsConnectionsViewModel> model(_vm);
    const auto optionalText = [](const QVariant& value) {
        return value.isValid() && !value.toString().isEmpty() ? std::optional<QString>(value.toString())
                                                              : std::nullopt;
    };
    ListControlsDropdown status;
    status.label = s.statusFilter == QLatin1String("connected") ? QStringLiteral("Connected only")
                                                                : QStringLiteral("Any status");
    status.options = { { QStringLiteral("all"), QStringLiteral("Any status"), KitIcon::none,
                           s.statusFilter == QLatin1String("all") },
        { QStringLiteral("connected"), QStringLiteral("Connected only"), KitIcon::none,
            s.statusFilter == QLatin1String("connected") } };
    status.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setStatusFilter(optionalText(v));
    };
    ListControlsDropdown area;
    area.label = s.areaFilter ? connector_catalog::areaLabel(*s.areaFilter) : QStringLiteral("All areas");
    area.options.append({ QVariant(), QStringLiteral("All areas"), KitIcon::none, !s.areaFilter });
    for (const QString& key : connector_catalog::areaOrder()) {
        const QString label = connector_catalog::areaLabel(key);
        area.options.append({ key, label.isEmpty() ? key : label, KitIcon::none, s.areaFilter == key });
    }
    area.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setAreaFilter(optionalText(v));
    };
    ListControlsDropdown vendor;
    vendor.label
        = s.vendorFilter ? connector_catalog::vendorLabel(*s.vendorFilter) : QStringLiteral("All vendors");
    vendor.options.append({ QVariant(), QStringLiteral("All vendors"), KitIcon::none, !s.vendorFilter });
    for (const QString& key : connector_catalog::vendorOrder()) {
        const QString label = connector_catalog::vendorLabel(key);
        vendor.options.append({ key, label.isEmpty() ? key : label, KitIcon::none, s.vendorFilter == key });
    }
    vendor.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setVendorFilter(optionalText(v));
    };
    ListControlsDropdown grouping;
    const bool byVendor = s.viewMode == QLatin1String("provider");
    grouping.label = byVendor ? QStringLiteral("Group by: Vendors") : QStringLiteral("Group by: Areas");
    grouping.options = { { QStringLiteral("function"), QStringLiteral("Areas"), KitIcon::none, !byVendor },
        { QStringLiteral("provider"), QStringLiteral("Vendors"), KitIcon::none, byVendor } };
    grouping.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setViewMode(optionalText(v));
    };
    ListControlsDropdown sort;
    sort.label = s.sortMode == QLatin1String("az")       ? QStringLiteral("A to Z")
        : s.sortMode == QLatin1String("connected_first") ? QStringLiteral("Connected first")
                                                         : QStringLiteral("Curated");
    sort.options = { { QStringLiteral("curated"), QStringLiteral("Curated"), KitIcon::none,
                         s.sortMode == QLatin1String("curated") },
        { QStringLiteral("az"), QStringLiteral("A to Z"), KitIcon::none, s.sortMode == QLatin1String("az") },
        { QStringLiteral("connected_first"), QStringLiteral("Connected first"), KitIcon::none,
            s.sortMode == QLatin1String("connected_first") } };
    sort.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setSortMode(optionalText(v));
    };
    _controls->setFilters({ status, area, vendor, grouping });
    _controls->setSort(sort);
}

void AccountsConnectionsPage::renderIssues()
{
    const QList<ConnectionHealthIssue>& issues = _vm->accounts().healthIssues;
    // Built again only when an issue changed in any of what its card shows
    // (its tone, action, sentence, title or account), not at every render.
    if (issues == _issuesShown)
        return;
    _issuesShown = issues;
    _issueIcons.clear();
    while (QLayoutItem* item = _issuesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _issues->setVisible(!issues.isEmpty());
    if (issues.isEmpty())
        return;
    _issuesLayout->addWidget(
        new ElegantSectionLabel(QStringLiteral("NEEDS A LOOK"), ink(&AppTheme::txtSecondary), _issues));
    QPointer<AccountsConnectionsViewModel> model(_vm);
    QStringList titles;
    for (const ConnectionHealthIssue& issue : issues)
        titles << connectionIssueTitle(issue);
    const QSet<QString> ambiguous = ambiguousConnectionTitles(titles);
    for (const ConnectionHealthIssue& issue : issues) {
        const QColor tone
            = ElegantSurface::toneColour(issue.isBroken ? ElegantTone::critical : ElegantTone::warning);
        auto* card = new ElegantCard(CardStyles::flat, _issues);
        card->setObjectName(QStringLiteral("health-issue-") + issue.connectionId);
        card->setAccentColour(tone);
        auto* inner = new QWidget(card);
        auto* line = new QHBoxLayout(inner);
        Zoom::setMargins(inner, line, 0, 0, 0, 0);
        Zoom::setSpacing(inner, line, 12);
        const QString key
            = issue.productKey && !issue.productKey->isEmpty() ? *issue.productKey : issue.provider;
        const QString title = connectionIssueTitle(issue);
        line->addWidget(new ConnectorIconTile(connectorIconNameOrOwn(key), inner, title), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary), inner));
        const QString accountId = issue.providerAccountId.value_or(QString());
        if (ambiguous.contains(title) && !accountId.isEmpty())
            texts->addWidget(new KitLabel(accountId, KitText::small, ink(&AppTheme::txtTertiary), inner));
        texts->addWidget(new KitLabel(
            connectionProblemSentence(issue, title), KitText::small, ink(&AppTheme::txtSecondary), inner));
        line->addLayout(texts, 1);
        const QString provider = issue.provider;
        const std::optional<QString> product = issue.productKey;
        if (issue.needsReconnect) {
            auto* reconnect = accountsActionChip(QStringLiteral("Reconnect"),
                issue.isBroken ? ElegantTone::critical : ElegantTone::warning, inner);
            connect(reconnect, &ElegantToneChip::activated, card, [model, provider, product] {
                if (model)
                    model->connectProduct(provider, product);
            });
            line->addWidget(reconnect, 0, Qt::AlignVCenter);
        } else {
            auto* settings = accountsSettingsIcon(inner, layout_breakpoint::isExpanded(this));
            _issueIcons.append(settings);
            const QString connectionId = issue.connectionId;
            connect(settings, &ElegantIconButton::activated, card,
                [model, title, provider, product, connectionId] {
                    if (model)
                        model->openConnectionSettings(true, title, provider, product, connectionId);
                });
            line->addWidget(settings, 0, Qt::AlignVCenter);
        }
        card->setChild(inner);
        _issuesLayout->addWidget(card);
    }
}

void AccountsConnectionsPage::renderCatalogue()
{
    const AccountsConnectionsState& s = _vm->state();
    if (const bool expanded = layout_breakpoint::isExpanded(this); expanded != _grid)
        _header->setTextSpec(ManageAccountsSheetBody::sectionTitleSpec(expanded));
    _grid = layout_breakpoint::isExpanded(this);
    _intro->setText(introText(_grid));
    const QList<AccountsSection> sections
        = !s.accounts.isSettled() ? QList<AccountsSection> {} : _vm->sections();
    // Rows and sections that stay shown are not hidden first: only what
    // leaves is hidden afterwards, so nothing is laid out twice.
    QSet<QWidget*> keep;
    _shownRows.clear();
    _shownSections.clear();
    QHash<QString, AccountsEntryRow*> byTitle;
    for (AccountsEntryRow* row : _rows)
        byTitle.insert(row->entry().title, row);
    int position = 0;
    for (const AccountsSection& section : sections) {
        const QString frameKey = s.viewMode + QLatin1Char(':') + section.key;
        QWidget* frame = _sectionFrames.value(frameKey);
        if (!frame) {
            frame = new QWidget(_catalogue);
            frame->setObjectName(QStringLiteral("accounts-section-") + section.key);
            auto* layout = new OnePassLayout<QVBoxLayout>(frame);
            layout->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(frame, layout, 4);
            layout->addWidget(new ElegantSectionLabel(section.label, ink(&AppTheme::txtSecondary), frame));
            layout->addWidget(new AccountsSectionBody(frame));
            _sectionFrames.insert(frameKey, frame);
        }
        ShownSection shown;
        shown.body
            = frame->findChild<QWidget*>(QStringLiteral("accounts-section-body"), Qt::FindDirectChildrenOnly);
        shown.systems = section.systems;
        for (const ConnectorCatalogEntry& entry : section.entries) {
            AccountsEntryRow* row = byTitle.value(entry.title);
            if (!row)
                continue;
            if (row->parentWidget() != shown.body)
                row->setParent(shown.body);
            // A row whose form changes renders itself.
            if (row->isCardForm() == _grid)
                row->render();
            shown.rows.append(row);
            keep.insert(row);
            _shownRows.append(row);
        }
        _shownSections.append(shown);
        if (_catalogueLayout->indexOf(frame) != position) {
            _catalogueLayout->removeWidget(frame);
            _catalogueLayout->insertWidget(position, frame);
        }
        ++position;
        keep.insert(frame);
    }
    placeCatalogue(true);
    for (QWidget* frame : _sectionFrames)
        if (keep.contains(frame))
            frame->show();
    for (AccountsEntryRow* row : _rows)
        if (!keep.contains(row))
            row->hide();
    for (QWidget* frame : _sectionFrames)
        if (!keep.contains(frame))
            frame->hide();
    if (!s.accounts.isSettled())
        _faces->setLoading();
    else if (sections.isEmpty() && _vm->hasActiveListControls())
        _faces->setPhase(LoadFaces::Phase::empty);
    else
        _faces->showContent();
}

void AccountsConnectionsPage::placeCatalogue(bool orderAllTabs)
{
    // Off while the entries change form: every entry shown, and every part
    // of an entry that one form shows and the other hides, would lay its
    // section and everything above it out again at once (a widget that is
    // shown activates the layouts of all its shown ancestors), one pass per
    // change. Each is laid out once when the turn ends.
    QList<QLayout*> held;
    const auto hold = [&held](QLayout* layout) {
        if (layout && layout->isEnabled()) {
            layout->setEnabled(false);
            held.append(layout);
        }
    };
    hold(_catalogueLayout);
    hold(_faces->layout());
    hold(_body->layout());
    qDeleteAll(_systemRows);
    _systemRows.clear();
    QList<QWidget*> placed; // in the order shown
    for (const ShownSection& section : std::as_const(_shownSections)) {
        auto* holder = static_cast<AccountsSectionBody*>(section.body.data());
        if (!holder)
            continue;
        hold(holder->parentWidget()->layout());
        QGridLayout* gridLayout = holder->grid();
        hold(gridLayout);
        // The entries' layout items move to their new cells: an item made
        // again would know none of its widget's sizes.
        QHash<QWidget*, QLayoutItem*> items;
        while (QLayoutItem* item = gridLayout->takeAt(0)) {
            if (item->widget())
                items.insert(item->widget(), item);
            else
                delete item;
        }
        holder->setCardForm(_grid);
        int cell = 0;
        const auto put = [&](QWidget* widget, int row, int column) {
            if (QLayoutItem* item = items.take(widget))
                gridLayout->addItem(item, row, column);
            else
                gridLayout->addWidget(widget, row, column);
        };
        const auto place = [&](QWidget* item) {
            if (_grid)
                put(item, cell / 2, cell % 2);
            else
                put(item, cell, 0);
            ++cell;
            placed.append(item);
        };
        for (AccountsEntryRow* row : section.rows) {
            if (row->isCardForm() != _grid)
                hold(row->layout());
            row->setCardForm(_grid);
            place(row);
            row->show();
        }
        QList<QWidget*> systemBlocks;
        if (!section.rows.isEmpty())
            systemBlocks << section.rows.last();
        for (const OAuthConnection& system : section.systems) {
            auto* systemRow = new AccountsSystemRow(system, _vm, _grid, holder);
            place(systemRow);
            _systemRows.append(systemRow);
            _systemRows.last()->show();
            systemBlocks << systemRow;
        }
        // The saved systems' rows are made again in every placing: they take
        // their place after the section's last entry.
        if (!orderAllTabs && systemBlocks.size() > 1)
            KitLayouts::orderTabsByBlock(systemBlocks);
        if (_grid && cell % 2 == 1)
            put(holder->filler(), cell / 2, 1);
        qDeleteAll(items);
    }
    // Tab goes through the entries as they are shown, section after section:
    // their widgets were made in catalogue order (and the saved systems'
    // rows last), which is neither the sections' order nor a sort's. A
    // change of form keeps the order of the entries.
    if (orderAllTabs)
        KitLayouts::orderTabsByBlock(placed);
    for (QLayout* layout : std::as_const(held)) {
        layout->setEnabled(true);
        layout->invalidate();
        // Already invalid, the layout would ask for no pass of its own.
        if (QWidget* owner = layout->parentWidget())
            QCoreApplication::postEvent(owner, new QEvent(QEvent::LayoutRequest));
    }
}

#include "accounts_connections_page.moc"
