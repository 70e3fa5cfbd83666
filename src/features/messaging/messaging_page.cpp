#include "features/messaging/messaging_page.h"

#include "features/messaging/messaging_inbox_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/lazy_row_column.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr qreal rowHeight = 76;
constexpr qreal avatarRadius = 22;

KitIcon platformIcon(const QString& upperPlatform)
{
    if (upperPlatform == QLatin1String("FACEBOOK"))
        return KitIcon::thumbsUp;
    if (upperPlatform == QLatin1String("INSTAGRAM"))
        return KitIcon::camera;
    if (upperPlatform == QLatin1String("TWITTER"))
        return KitIcon::atSign;
    if (upperPlatform == QLatin1String("WHATSAPP"))
        return KitIcon::messageCircle;
    if (upperPlatform == QLatin1String("TELEGRAM"))
        return KitIcon::send;
    return KitIcon::messagesSquare;
}

} // namespace

MessagingConversationRow::MessagingConversationRow(const Content& content, QWidget* parent)
    : KitWidget(parent)
    , _content(content)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(px(rowHeight));
    setAccessibleName(content.name);
    setAccessibleDescription(content.snippet);
}

QSize MessagingConversationRow::sizeHint() const
{
    return QSize(px(480), px(rowHeight));
}

void MessagingConversationRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    KitPaint::stateOverlay(
        p, this, KitPaint::roundedRect(r.adjusted(pxf(4), pxf(2), -pxf(4), -pxf(2)), pxf(10)));

    const bool unread = _content.unread > 0;
    const QColor accent(AppTheme::accent);
    const qreal pad = pxf(16);
    const QRectF avatar(
        pad, (r.height() - pxf(avatarRadius * 2)) / 2, pxf(avatarRadius * 2), pxf(avatarRadius * 2));
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(accent, 0.1));
    p.drawEllipse(avatar);
    const QString initial = _content.name.isEmpty() ? QStringLiteral("?") : _content.name.left(1).toUpper();
    p.setPen(accent);
    p.setFont(KitPaint::font(this, KitText::title));
    p.drawText(avatar, Qt::AlignCenter, initial);

    const qreal left = avatar.right() + pxf(12);
    qreal right = r.width() - pad;
    const TextSpec small = KitText::small;
    const QColor secondary = AppTheme::txtSecondary(this);
    const QColor primary = AppTheme::txtPrimary(this);

    // Unread pill at the right of the snippet line, the age above it.
    const qreal ageWidth
        = _content.age.isEmpty() ? 0 : KitPaint::textWidth(this, KitText::captionLight, _content.age);
    qreal y = pxf(12);
    if (ageWidth > 0)
        KitPaint::drawText(p, this, KitText::captionLight, _content.age,
            QPointF(right - ageWidth, y + pxf(2)), ageWidth, secondary, 1);
    const TextSpec nameSpec = KitText::subtitle.withWeight(unread ? 700 : 500);
    qreal nameRight = right - ageWidth - pxf(8);
    if (!_content.platformLabel.isEmpty()) {
        const qreal mark = pxf(13);
        nameRight -= mark + pxf(6);
        const qreal nameWidth
            = std::min(KitPaint::textWidth(this, nameSpec, _content.name), nameRight - left);
        KitIcons::paint(p, QRectF(left + nameWidth + pxf(6), y + pxf(4), mark, mark),
            platformIcon(_content.platformLabel), secondary);
    }
    y += KitPaint::drawText(p, this, nameSpec, _content.name, QPointF(left, y), nameRight - left, primary, 1);
    if (!_content.account.isEmpty())
        y += KitPaint::drawText(p, this, KitText::captionLight, QStringLiteral("on ") + _content.account,
            QPointF(left, y), right - left, secondary, 1);
    if (unread) {
        const QString count = QString::number(_content.unread);
        const qreal w
            = std::max(pxf(20), KitPaint::textWidth(this, KitText::captionSemiBold, count) + pxf(12));
        const QRectF pill(right - w, y, w, pxf(20));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(QColor(AppTheme::inkOnFill));
        p.setFont(KitPaint::font(this, KitText::captionSemiBold));
        p.drawText(pill, Qt::AlignCenter, count);
        right = pill.left() - pxf(8);
    }
    KitPaint::drawText(p, this, unread ? small.withWeight(600) : small, _content.snippet, QPointF(left, y),
        right - left, unread ? primary : secondary, 1);
}

MessagingPage::MessagingPage(MessagingServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new MessagingInboxViewModel(std::move(services), this))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Room at the sides and under the last row, which the floating composer covers.
    Zoom::setMargins(content, column, 24, 8, 24, 96);
    Zoom::setSpacing(content, column, 12);
    auto* intro = new KitLabel(QStringLiteral("Direct messages across your connected accounts"),
        KitText::small, ink(&AppTheme::txtSecondary));
    column->addWidget(intro);
    ElegantListControls::Settings bar;
    bar.wideBreakpoint = 640;
    _controls = new ElegantListControls(bar);
    column->addWidget(_controls);
    _list = new LazyRowColumn;
    _faces = new LoadFaces(_list);
    auto* placeholder = new QWidget;
    auto* placeholderRows = new QVBoxLayout(placeholder);
    placeholderRows->setContentsMargins(0, 0, 0, 0);
    placeholderRows->setSpacing(0);
    for (int i = 0; i < 6; ++i)
        placeholderRows->addWidget(
            new ElegantRowSkeleton(2, i % 2 ? QList<qreal> { 0.25, 0.45 } : QList<qreal> { 0.3, 1.0 }));
    placeholderRows->addStretch(1);
    _faces->setLoadingFace(placeholder);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    const QPointer<MessagingPage> self(this);
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            self->_vm->loadAccounts(true);
    });
    column->addWidget(_faces);
    column->addStretch(1);

    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);

    ContextualListContent snapshot;
    snapshot.source = QStringLiteral("messaging.list");
    snapshot.moduleId = QStringLiteral("messaging.list");
    snapshot.title = QStringLiteral("Messages");
    snapshot.envelopeKey = QStringLiteral("conversations");
    snapshot.emptySummary = QStringLiteral("No conversations to show.");
    _snapshot = new ContextualListView(scroll, snapshot);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("messaging"), QStringLiteral("Messages"),
            QStringLiteral("DMs, WhatsApp, email \u2014 everything one-to-one in one place."),
            QStringLiteral("Where are your"),
            QStringLiteral("the 14 messages waiting for a reply from your supporter base.") } };
    options.showBack = true;
    options.fullBleed = true;
    AppScaffold::fill(this, QStringLiteral("Messaging"), _snapshot, options);

    connect(_vm, &ViewModel::changed, this, &MessagingPage::render);
    render();
    _vm->loadAccounts();
}

QString MessagingPage::shownMessage() const
{
    return _message;
}

void MessagingPage::renderControls()
{
    QPointer<MessagingPage> self(this);
    ListControlsDropdown platforms;
    platforms.label = _vm->platformFilterLabel();
    platforms.multiSelect = true;
    platforms.icon = KitIcon::filter;
    for (const MessagingPlatform& p : MessagingInboxViewModel::platforms())
        platforms.options << ListControlsOption { p.key, p.label, platformIcon(p.key),
            _vm->state().selectedPlatforms.contains(p.key), true };
    platforms.onSelected = [self](const QVariant& value) {
        if (self)
            self->_vm->togglePlatform(value.toString());
    };
    ListControlsDropdown accounts;
    accounts.label = _vm->accountFilterLabel();
    accounts.multiSelect = true;
    accounts.icon = KitIcon::users;
    for (const MessagingAccountOption& o : _vm->accountOptions())
        accounts.options << ListControlsOption { o.key, o.label, platformIcon(o.platform),
            _vm->state().selectedAccountKeys.contains(o.key), true };
    accounts.onSelected = [self](const QVariant& value) {
        if (self)
            self->_vm->toggleAccount(value.toString());
    };
    _controls->setFilters({ platforms, accounts });
}

void MessagingPage::render()
{
    const MessagingInboxState& s = _vm->state();
    _message.clear();
    const QList<SocialConversation> visible = _vm->visibleConversations();
    ContextualListContent snapshot = _snapshot->content();
    snapshot.setItems<SocialConversation>(visible, &MessagingInboxViewModel::snapshotItem,
        [](const QList<SocialConversation>& list) -> std::optional<QString> {
            return MessagingInboxViewModel::snapshotSummary(list);
        });
    _snapshot->setContent(snapshot);

    const auto noRows = [this] { _list->setRows(0, {}, {}); };
    if (s.loadingAccounts()) {
        _controls->hide();
        noRows();
        _faces->setLoading();
        return;
    }
    if (s.accountsLoad.hasFailed()) {
        _controls->hide();
        noRows();
        _message = s.accountsLoad.error().isEmpty() ? QStringLiteral("Something went wrong")
                                                    : s.accountsLoad.error();
        _faces->setFailed(_message);
        return;
    }
    _controls->show();
    renderControls();
    if (s.loadingConversations() && s.conversations().isEmpty()) {
        noRows();
        _faces->setLoading();
        return;
    }
    if (_vm->isUnsupportedSelected()) {
        noRows();
        _message = _vm->comingSoonText();
        _faces->setEmpty(ElegantEmptyState::Content { _message, {}, KitIcon::messagesSquare, {} });
        return;
    }
    if (visible.isEmpty() && !s.loadingConversations()) {
        noRows();
        _message = QStringLiteral("No conversations yet");
        _faces->setEmpty(ElegantEmptyState::Content { _message, {}, KitIcon::messagesSquare, {} });
        return;
    }
    _faces->showContent();
    const bool mark = _vm->showsPlatformIcon();
    // Only the rows in view are built; the others are only their height.
    auto shown = std::make_shared<const QList<SocialConversation>>(visible);
    QPointer<MessagingPage> self(this);
    _list->setRows(
        int(shown->size()),
        [self, shown, mark](int index) -> QWidget* {
            if (!self)
                return nullptr;
            const SocialConversation& c = shown->at(index);
            MessagingConversationRow::Content content;
            content.name = c.displayName();
            content.platformLabel = mark ? c.platform.toUpper() : QString();
            content.age = self->_vm->ageOf(c);
            content.account = self->_vm->accountLabelFor(c).value_or(QString());
            content.snippet = c.snippet.value_or(QStringLiteral("No messages yet"));
            content.unread = c.unreadCount;
            auto* row = new MessagingConversationRow(content);
            const SocialConversation conversation = c;
            connect(row, &MessagingConversationRow::activated, self, [self, conversation] {
                if (self)
                    self->_vm->open(conversation);
            });
            return row;
        },
        [this](int, int) { return ZoomScope::px(this, rowHeight); },
        [self, shown, mark](int index) {
            const SocialConversation& c = shown->at(index);
            return QStringList { c.platform, c.pageId, c.id, c.displayName(), c.snippet.value_or(QString()),
                QString::number(c.unreadCount), c.updatedTime.value_or(QString()),
                self ? self->_vm->ageOf(c) : QString(),
                self ? self->_vm->accountLabelFor(c).value_or(QString()) : QString(),
                mark ? QStringLiteral("1") : QStringLiteral("0") }
                .join(QChar(0x1F));
        });
}

QList<MessagingConversationRow*> MessagingPage::rows() const
{
    QList<MessagingConversationRow*> out;
    for (QWidget* w : _list->builtRows()) {
        if (auto* row = qobject_cast<MessagingConversationRow*>(w))
            out << row;
    }
    return out;
}
