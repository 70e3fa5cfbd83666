#include "shell/user_avatar_slot.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/router.h"
#include "shell/right_tooltip.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QRegularExpression>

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
    if (Router* router = Router::of(slot) ? Router::of(slot) : appRouter())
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
    setFixedSize(44, 44);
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

void UserAvatarSlot::openMenu()
{
    ElegantPopupItem<int> header { 0, _displayName };
    header.enabled = false;
    header.trailingHint = _email;
    ElegantPopupItem<int> signOut { 1, QStringLiteral("Sign out") };
    signOut.destructive = true;
    signOut.dividerBefore = true;
    ElegantPopupOptions options;
    options.menuWidth = 280;
    options.align = PopupAlign::start;
    QPointer<UserAvatarSlot> self(this);
    showElegantPopup<int>(
        this, { header, signOut },
        [self](const int& value) {
            if (value == 1 && self)
                runDetached(signOutThenLogin(self));
        },
        options);
}
