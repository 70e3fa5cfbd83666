#include "features/connections/manage_accounts_sheet.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "features/connections/account_sync_actions.h"
#include "features/connections/accounts_action_icons.h"
#include "features/connections/accounts_connections_page.h"
#include "features/connections/connection_settings_services.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

ManageAccountRowViewModel::ManageAccountRowViewModel(ProductConnectionAccount account, QString title,
    bool hasPendingReview, ManageAccountRowServices services, QObject* parent)
    : StateViewModel(parent)
    , _account(std::move(account))
    , _title(std::move(title))
    , _hasPendingReview(hasPendingReview)
    , _services(std::move(services))
{ }

QCoro::Task<> ManageAccountRowViewModel::loadStreamStatus()
{
    using Settings = std::optional<ConnectionStreamSettings>;
    // The copy keeps the fetch's captures alive for as long as it runs.
    const auto fetch = _services.fetchSettings;
    QCoro::Task<Settings> task = fetch(_account.id);
    const Loadable<Settings>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _state.streamSettings.run(this, std::move(task), noDescription, changed, LoadRun::quiet);
}

const std::optional<ConnectionStreamSettings>& ManageAccountRowViewModel::streamSettings() const
{
    return _state.streamSettings.valueOrEmpty();
}

bool ManageAccountRowViewModel::isFailed() const
{
    return streamSettings() && streamSettings()->status == QLatin1String("FAILED");
}

QString ManageAccountRowViewModel::nameLine() const
{
    return _account.accountLabel.value_or(_account.providerAccountId);
}

std::optional<QString> ManageAccountRowViewModel::secondLine() const
{
    if (_account.accountLabel && *_account.accountLabel != _account.providerAccountId)
        return _account.providerAccountId;
    return std::nullopt;
}

std::optional<QString> ManageAccountRowViewModel::statusSentence() const
{
    if (isFailed())
        return QStringLiteral(
            "Re-grant access so I can keep watching for you. I'll pick up where I left off.");
    if (_state.lastSyncedAt)
        return QStringLiteral("Pulled fresh just now");
    return std::nullopt;
}

QString ManageAccountRowViewModel::syncLabel() const
{
    return _state.syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync now");
}

QString ManageAccountRowViewModel::reconnectLabel() const
{
    return _state.reconnecting ? QStringLiteral("Opening…") : QStringLiteral("Reconnect");
}

bool ManageAccountRowViewModel::canSync() const
{
    return !_state.syncing && !_state.reconnecting;
}

bool ManageAccountRowViewModel::canReconnect() const
{
    return !_state.syncing && !_state.reconnecting && streamSettings().has_value();
}

void ManageAccountRowViewModel::syncNow()
{
    runDetached(doSyncNow());
}

QCoro::Task<> ManageAccountRowViewModel::doSyncNow()
{
    if (!canSync())
        co_return;
    QPointer<ManageAccountRowViewModel> self(this);
    update(&ManageAccountRowState::syncing, true);
    QPointer<QObject> owner(this);
    QString id = _account.id;
    const AccountActionEnd end
        = co_await account_actions::syncNow(owner, _services.syncNow, _services.presenter, id);
    if (end == AccountActionEnd::gone)
        co_return;
    _state.syncing = false;
    if (end == AccountActionEnd::succeeded)
        _state.lastSyncedAt = QDateTime::currentDateTime();
    Q_EMIT changed();
}

void ManageAccountRowViewModel::reconnect()
{
    runDetached(doReconnect());
}

QCoro::Task<> ManageAccountRowViewModel::doReconnect()
{
    if (!canReconnect())
        co_return;
    QPointer<ManageAccountRowViewModel> self(this);
    update(&ManageAccountRowState::reconnecting, true);
    QPointer<QObject> owner(this);
    account_actions::ReconnectCalls calls;
    calls.connect = _services.connect;
    calls.followUp = _services.pickerFollowUp;
    calls.connectEnded = [self] {
        if (self)
            self->update(&ManageAccountRowState::reconnecting, false);
    };
    calls.presenter = _services.presenter;
    QString provider = streamSettings()->provider;
    const std::optional<QString> noProduct;
    const AccountActionEnd end = co_await account_actions::reconnect(owner, calls, provider, noProduct);
    if (end != AccountActionEnd::succeeded || !self)
        co_return;
    co_await loadStreamStatus();
    if (!self)
        co_return;
    const auto changed = _services.onChanged;
    if (changed)
        co_await changed();
}

void ManageAccountRowViewModel::openSettings()
{
    // Both are taken before the sheet (and this row with it) goes.
    const auto open = _services.openSettings;
    ConnectionSettingsPageArgs args;
    args.title = _title;
    args.connectionId = _account.id;
    args.isConnected = true;
    args.firstTime = false;
    const auto close = _services.closeSheet;
    if (close)
        close();
    if (open)
        open(args);
}

void ManageAccountRowViewModel::openProposalReview()
{
    const auto push = _services.push;
    const QString location
        = QStringLiteral("/connections/") + url_utils::pathSegment(_account.id) + QStringLiteral("/review");
    const auto close = _services.closeSheet;
    if (close)
        close();
    if (push)
        push(location);
}

ManageAccountRow::ManageAccountRow(
    ManageAccountRowViewModel* vm, std::function<void()> onDisconnect, bool expanded, QWidget* parent)
    : QWidget(parent)
    , _vm(vm)
{
    vm->setParent(this);
    setObjectName(QStringLiteral("manage-account-") + vm->account().id);
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 10, 0, 10);
    Zoom::setSpacing(this, column, 8);
    auto* top = new QHBoxLayout;
    Zoom::setSpacing(this, top, 8);
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(this, texts, 2);
    auto* first = new QHBoxLayout;
    Zoom::setSpacing(this, first, 8);
    _name = new KitLabel(vm->nameLine(), KitText::subtitle, ink(&AppTheme::txtPrimary), this);
    _name->setMaxLines(1);
    _paused = new ElegantToneChip(QStringLiteral("Sync paused"), ElegantTone::warning, false, this);
    _review = accountsWarningChip(QStringLiteral("Review setup"), this);
    _review->setObjectName(QStringLiteral("manage-account-review"));
    // The chips follow the name; the line's free room is after them.
    first->addWidget(_name);
    first->addWidget(_paused, 0, Qt::AlignVCenter);
    first->addWidget(_review, 0, Qt::AlignVCenter);
    first->addStretch(1);
    texts->addLayout(first);
    _second = new KitLabel(
        vm->secondLine().value_or(QString()), KitText::small, ink(&AppTheme::txtSecondary), this);
    _second->setMaxLines(1);
    texts->addWidget(_second);
    _status = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
    texts->addWidget(_status);
    top->addLayout(texts, 1);
    // The page's action glyphs, in the form of the window the sheet opens over.
    _settings = accountsActionIcon(
        KitIcon::settings, QStringLiteral("How I watch this account"), std::nullopt, this, expanded);
    _disconnect = accountsActionIcon(
        KitIcon::logOut, QStringLiteral("Disconnect this account"), AppTheme::criticalRed, this, expanded);
    top->addWidget(_settings, 0, Qt::AlignTop);
    top->addWidget(_disconnect, 0, Qt::AlignTop);
    column->addLayout(top);

    _buttons = new QWidget(this);
    auto* buttons = new QHBoxLayout(_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_buttons, buttons, 8);
    _reconnect = new CleanButton(QStringLiteral("Reconnect"), CleanButtonVariant::primary, _buttons);
    _reconnect->setObjectName(QStringLiteral("manage-account-reconnect"));
    _sync = new CleanButton(QStringLiteral("Sync now"), CleanButtonVariant::primary, _buttons);
    _sync->setObjectName(QStringLiteral("manage-account-sync"));
    for (CleanButton* button : { _reconnect, _sync }) {
        button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
        buttons->addWidget(button, 1);
    }
    column->addWidget(_buttons);

    QPointer<ManageAccountRowViewModel> model(vm);
    connect(_review, &ElegantToneChip::activated, this, [model] {
        if (model)
            model->openProposalReview();
    });
    connect(_settings, &ElegantIconButton::activated, this, [model] {
        if (model)
            model->openSettings();
    });
    connect(_disconnect, &ElegantIconButton::activated, this, [onDisconnect] {
        if (onDisconnect)
            onDisconnect();
    });
    connect(_reconnect, &CleanButton::activated, this, [model] {
        if (model)
            model->reconnect();
    });
    connect(_sync, &CleanButton::activated, this, [model] {
        if (model)
            model->syncNow();
    });
    connect(vm, &ManageAccountRowViewModel::changed, this, &ManageAccountRow::render);
    render();
    runDetached(vm->loadStreamStatus());
}

void ManageAccountRow::render()
{
    const ManageAccountRowState& s = _vm->state();
    const bool failed = _vm->isFailed();
    _paused->setVisible(failed);
    _review->setVisible(_vm->hasPendingReview());
    _second->setVisible(_vm->secondLine().has_value());
    const std::optional<QString> sentence = _vm->statusSentence();
    _status->setText(sentence.value_or(QString()));
    _status->setVisible(sentence.has_value());
    _buttons->setVisible(_vm->streamSettings().has_value());
    _reconnect->setVisible(failed);
    _reconnect->setText(_vm->reconnectLabel());
    _reconnect->setEnabled(!s.reconnecting && !s.syncing);
    _sync->setText(_vm->syncLabel());
    _sync->setVariant(failed ? CleanButtonVariant::outline : CleanButtonVariant::primary);
    _sync->setEnabled(failed ? !s.syncing && !s.reconnecting : !s.syncing);
}

namespace {

// The sheet's list of rows: as tall as its rows at its width, scrolling
// when the sheet has less room than that.
class AccountsListScroll : public QScrollArea {
public:
    explicit AccountsListScroll(QWidget* parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("manage-accounts-list"));
        KitLayouts::plainScrollArea(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QWidget* content = widget();
        if (!content)
            return 0;
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        const int w = content ? content->sizeHint().width() : 0;
        return { w, heightForWidth(width() > 0 ? width() : w) };
    }
    // It may shrink to nothing: the title above it and the link under it
    // keep their room.
    QSize minimumSizeHint() const override { return { 0, 0 }; }
};

} // namespace

ManageAccountsSheetBody::ManageAccountsSheetBody(const ManageAccountsRequest& request,
    const QSet<QString>& pendingReviewIds, const std::function<ManageAccountRowServices()>& makeRowServices,
    const std::function<void(const ProductConnectionAccount&)>& onDisconnect, bool expanded, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("manage-accounts-sheet"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 20, 8, 20, 20);
    Zoom::setSpacing(this, column, 8);
    auto* handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("manage-accounts-handle"));
    handle->setFixedSize(ZoomScope::px(this, 36), ZoomScope::px(this, 4));
    handle->setAutoFillBackground(true);
    QPalette palette = handle->palette();
    // Black at 12.5 % in both themes.
    palette.setColor(QPalette::Window, AppTheme::shadeF(0.125));
    handle->setPalette(palette);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    _title = new KitLabel(request.title, sectionTitleSpec(expanded), ink(&AppTheme::txtPrimary), this);
    column->addWidget(_title);
    column->addWidget(new KitLabel(
        countLine(int(request.accounts.size())), KitText::small, ink(&AppTheme::txtSecondary), this));
    // The rows scroll between the count and "Connect another account" once
    // the sheet is as tall as the window lets it be.
    _list = new AccountsListScroll(this);
    auto* rows = new QWidget;
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(rows, rowsColumn, 8);
    for (const ProductConnectionAccount& account : request.accounts) {
        auto* vm = new ManageAccountRowViewModel(
            account, request.title, pendingReviewIds.contains(account.id), makeRowServices());
        const ProductConnectionAccount shown = account;
        auto* row = new ManageAccountRow(
            vm,
            [onDisconnect, shown] {
                if (onDisconnect)
                    onDisconnect(shown);
            },
            expanded, rows);
        rowsColumn->addWidget(row);
        _rows.append(row);
    }
    _list->setWidget(rows);
    rows->setAutoFillBackground(false); // setWidget() turned it on; the sheet shows through
    column->addWidget(_list, 1);
    // The link's text starts on the title's edge: no padding before it.
    TextActionButtonStyle linkStyle = TextActionButtonStyles::accent;
    linkStyle.padding.left = 0;
    _connectAnother = new TextActionButton(QStringLiteral("Connect another account"), this, linkStyle);
    _connectAnother->setObjectName(QStringLiteral("manage-accounts-connect-another"));
    column->addWidget(_connectAnother, 0, Qt::AlignLeft);
    connect(_connectAnother, &TextActionButton::activated, this,
        &ManageAccountsSheetBody::connectAnotherRequested);
}

TextSpec ManageAccountsSheetBody::sectionTitleSpec(bool expanded)
{
    return KitText::subtitle.withSize(expanded ? 16 : 18).withWeight(600);
}

QString ManageAccountsSheetBody::countLine(int accounts)
{
    return accounts == 1 ? QStringLiteral("1 connected account")
                         : QString::number(accounts) + QStringLiteral(" connected accounts");
}

QCoro::Task<> showManageAccountsSheet(AccountsConnectionsPage* page, ManageAccountsRequest request)
{
    QPointer<AccountsConnectionsPage> where(page);
    QPointer<AccountsConnectionsViewModel> model(page->viewModel());
    const QSet<QString> pending = model->state().pendingReviewConnectionIds;
    const ConnectionsServices pageServices = model->services();
    const ConnectionSettingsServices streams = ConnectionSettingsServices {}.orDefaultsFor(page);
    const QString provider = request.provider;
    const QString product = request.product;
    auto closerHolder = std::make_shared<OverlayCloser<bool>>();
    const auto closeSheet = [closerHolder] { closerHolder->dismiss(); };
    const auto makeRowServices = [=]() {
        ManageAccountRowServices services;
        services.fetchSettings
            = [fetch = streams.fetchByConnectionId](QString id) { return fetch(id, std::nullopt); };
        services.syncNow = streams.syncNow;
        services.connect = streams.connect;
        services.pickerFollowUp = [where](OAuthConnectResult callback) -> QCoro::Task<> {
            co_await maybePresentOAuthAssetPickerForResult(where.data(), callback);
        };
        services.onChanged = [model]() -> QCoro::Task<> {
            if (model)
                co_await model->fetchConnections();
        };
        services.closeSheet = closeSheet;
        services.openSettings = pageServices.openSettings;
        services.push = pageServices.push;
        services.presenter = pageServices.presenter;
        return services;
    };
    const auto onDisconnect = [model, closeSheet](const ProductConnectionAccount& account) {
        if (model)
            runDetached(model->confirmDisconnectConnection(account, closeSheet));
    };
    // The body is made without a parent: the window it opens over decides its form.
    const bool expanded = layout_breakpoint::isExpanded(page);
    OverlayContent<bool> content = [=](const OverlayCloser<bool>& closer) -> QWidget* {
        *closerHolder = closer;
        auto* body = new ManageAccountsSheetBody(request, pending, makeRowServices, onDisconnect, expanded);
        QObject::connect(
            body, &ManageAccountsSheetBody::connectAnotherRequested, body, [closer] { closer.close(true); });
        return body;
    };
    ElegantRawSheetOptions options;
    options.backgroundColor = AppTheme::bg(page);
    options.topCornerRadius = 20;
    const std::optional<bool> connectAnother = co_await showElegantRawSheet<bool>(page, content, options);
    if (connectAnother == true && model)
        model->connectProduct(provider, product);
}
