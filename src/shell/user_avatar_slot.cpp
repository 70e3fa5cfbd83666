#include "shell/user_avatar_slot.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/router.h"
#include "shell/right_tooltip.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

#include <exception>

namespace {

QCoro::Task<> signOutThenLogin(QPointer<UserAvatarSlot> slot)
{
    try {
        co_await AuthService::instance().signOut(QStringLiteral("user_initiated_rail_menu"));
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[UserAvatarSlot] signOut failed: ") + QString::fromUtf8(error.what()));
    }
    if (!slot)
        co_return;
    if (Router* router = routerFor(slot))
        router->go(QStringLiteral("/login"));
}

} // namespace

QString UserAvatarSlot::resolveDisplayName(
    const std::optional<QString>& name, const std::optional<QString>& email)
{
    if (name && !name->trimmed().isEmpty())
        return name->trimmed();
    if (email)
        return *email;
    return QStringLiteral("Account");
}

QString UserAvatarSlot::resolveInitials(
    const std::optional<QString>& name, const std::optional<QString>& email)
{
    if (name && !name->trimmed().isEmpty()) {
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        const QStringList parts = name->trimmed().split(spaces, Qt::SkipEmptyParts);
        QString initials = parts.first().left(1);
        if (parts.size() >= 2)
            initials += parts.last().left(1);
        return initials.toUpper();
    }
    if (email && !email->isEmpty())
        return email->left(1).toUpper();
    return QStringLiteral("?");
}

UserAvatarSlot::UserAvatarSlot(QWidget* parent)
    : KitWidget(parent)
{
    Zoom::setFixedSize(this, 44, 44);
    setClickable(true);
    const auto& user = AuthService::instance().currentUser();
    const std::optional<QString> name = user ? user->name : std::nullopt;
    const std::optional<QString> email = user ? std::optional<QString>(user->email) : std::nullopt;
    _displayName = resolveDisplayName(name, email);
    _initials = resolveInitials(name, email);
    _email = email.value_or(QString());
    setAccessibleName(_displayName);
    new RightTooltip(this, _displayName);
}

void UserAvatarSlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(rect(), 6, 6);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::avatarBg(this));
    const QRectF circle(6, 6, 32, 32);
    p.drawEllipse(circle);
    QFont font = AppTheme::text(this, TextRole::bodyMedium).font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(AppTheme::avatarFg(this));
    p.drawText(circle, Qt::AlignCenter, _initials);
}

namespace {

constexpr TextSpec avatarNameSpec { 16, 700, 0.2, 1.3 };
constexpr TextSpec avatarEmailSpec { 14, 400, 0.2, 1.4 };
constexpr TextSpec signOutSpec { 14, 500, 0.2, 1.4 };

// The menu's "Sign out" row: an 18-pixel icon and the words in the error
// red, padded 20 by 12, across the card.
class SignOutRow : public KitTapWidget {
public:
    explicit SignOutRow(std::function<void()> onTap, QWidget* parent = nullptr)
        : KitTapWidget(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("account-menu-sign-out"));
        setAccessibleName(QStringLiteral("Sign out"));
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QColor colour() const { return QColor::fromRgba(AppTheme::errorRed); }
    QSize sizeHint() const override
    {
        return { px(20 + 18 + 12 + 20) + int(std::ceil(KitPaint::textWidth(this, signOutSpec, label()))),
            int(std::ceil(std::max<qreal>(KitPaint::lineHeight(this, signOutSpec), pxf(18)) + pxf(24))) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(r, 0));
        const qreal icon = pxf(18);
        qreal x = pxf(20);
        KitIcons::paint(p, QRectF(x, r.center().y() - icon / 2, icon, icon), KitIcon::logOut, colour());
        x += icon + pxf(12);
        const qreal line = KitPaint::lineHeight(this, signOutSpec);
        KitPaint::drawText(p, this, signOutSpec, label(), QPointF(x, r.center().y() - line / 2),
            r.right() - x - pxf(20) + 1, colour(), 1);
        if (showsFocusRing())
            KitPaint::focusRing(p, this, r.adjusted(pxf(2), pxf(2), -pxf(2), -pxf(2)), pxf(6));
    }

private:
    static QString label() { return QStringLiteral("Sign out"); }
};

// The account menu's card: the name, the e-mail under it, a line, "Sign out".
class AccountMenuCard : public OverlaySurface {
public:
    AccountMenuCard(const QString& name, const QString& email, std::function<void()> onSignOut)
    {
        setObjectName(QStringLiteral("account-menu"));
        setDecoration([](const QWidget* context) {
            BoxDecoration box;
            box.fill = AppTheme::bgCard(context);
            box.border = AppTheme::bdrLight(context);
            box.borderWidth = ZoomScope::factorAt(context) * 1;
            box.setRadius(ZoomScope::factorAt(context) * 8);
            box.shadows = AppTheme::shadowThemedMd(context);
            return box;
        });
        setPadding(QMargins(0, 0, 0, 0));
        QVBoxLayout* column = contentLayout();
        column->setSpacing(0);
        auto* head = new QWidget(this);
        auto* headColumn = new QVBoxLayout(head);
        Zoom::setMargins(head, headColumn, 20, 16, 20, 12);
        Zoom::setSpacing(head, headColumn, 4);
        auto* nameLabel = new KitLabel(name, avatarNameSpec, ink(&AppTheme::txtPrimary), head);
        nameLabel->setObjectName(QStringLiteral("account-menu-name"));
        headColumn->addWidget(nameLabel);
        if (!email.isEmpty()) {
            auto* emailLabel = new KitLabel(email, avatarEmailSpec, ink(&AppTheme::txtSecondary), head);
            emailLabel->setObjectName(QStringLiteral("account-menu-email"));
            headColumn->addWidget(emailLabel);
        }
        column->addWidget(head);
        auto* divider = new ElegantDivider(0.04, this);
        divider->setInk(ink(&AppTheme::dividerClr));
        column->addWidget(divider);
        column->addWidget(new SignOutRow(std::move(onSignOut), this));
    }
};

} // namespace

void UserAvatarSlot::openMenu()
{
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        return;
    QPointer<UserAvatarSlot> self(this);
    auto shared = std::make_shared<QPointer<PopupEntry>>();
    auto* card = new AccountMenuCard(_displayName, _email, [self, shared] {
        if (*shared)
            (*shared)->dismiss();
        if (self)
            runDetached(signOutThenLogin(self));
    });
    QPointer<AccountMenuCard> cardRef(card);
    // Beside the rail's foot: 80 pixels from the window's left edge and 24
    // from its bottom, at most 280 wide.
    auto placement = [cardRef](const QSize& area) {
        if (!cardRef)
            return QRect();
        const int left = ZoomScope::px(cardRef, 80);
        const int width = std::max(0, std::min(ZoomScope::px(cardRef, 280), area.width() - left));
        const int height = cardRef->cardHeightForWidth(width);
        return QRect(left, std::max(0, area.height() - ZoomScope::px(cardRef, 24) - height), width, height);
    };
    auto* entry = new PopupEntry(host, card, placement, QPointF(0, 1));
    *shared = entry;
    entry->setBarrierColor(AppTheme::shade(13));
    entry->open();
}
