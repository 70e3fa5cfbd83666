#pragma once

#include "data/core/support_relation.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/fixed_colours.h"

#include <QDateTime>
#include <QImage>

#include <functional>
#include <optional>

struct LeaderCardStyle {
    qreal radius = 16;
    qreal borderWidth = 1;
    qreal strip = 3;
    QRgb stripStart = AppTheme::accent;
    QRgb stripEnd = AppTheme::accentSoft;
    KitInsets padding = KitInsets::all(16);
    qreal avatarRadius = 28;
    QRgb avatarFill = AppTheme::accentWash;
    QRgb initialColour = AppTheme::accent;
    TextSpec initial { 22, 700, 0.0, 1.2 };
    qreal avatarGap = 12;
    TextSpec name { 17, 600, 0.2, 1.35 };
    TextSpec email = KitText::small;
    qreal sectionGap = 12;
    TextSpec introduction = KitText::small.withItalic();
    int introductionLines = 2;
    TextSpec supporting { 13, 400, 0.2, 1.4 };
    qreal supportingIcon = 14;
    qreal supportingIconGap = 6;
    qreal actionBarGap = 16;
    qreal actionBarHeight = 48;
    qreal hairline = 0.5;
    qreal actionDivider = 40;
    TextSpec action { 14, 500, 0.2, 1.4 };
    qreal actionIcon = 16;
    qreal actionIconGap = 6;
    InteractionOverlay overlay = KitOverlay::standard;
};

namespace LeaderCardStyles {
inline constexpr LeaderCardStyle standard {};
} // namespace LeaderCardStyles

// One leader a supporter supports: an accent strip, the avatar (the image
// when the relation has an avatar URL, else the name's initial), name and
// e-mail, the introduction (two lines at most), "Supporting …" with the
// support's duration, and an action bar with "Alerts" (asks for
// "/notifications" through navigationRequested) and "Edit" (calls onEdit).
class LeaderCard : public KitWidget {
    Q_OBJECT
public:
    enum class Action { alerts, edit };

    LeaderCard(SupportRelation relation, std::function<void()> onEdit, QWidget* parent = nullptr,
        const LeaderCardStyle& style = LeaderCardStyles::standard);

    const SupportRelation& relation() const { return _relation; }

    // The duration after "Supporting ": "recently" without a start, "since
    // today" for none or a negative number of whole days, then "for N
    // day(s)" up to 30 days, "for N month(s)" (days / 30) up to 365 days and
    // "for N year(s)" (days / 365) beyond.
    static QString formatSupportDuration(const std::optional<QDateTime>& createdAt, const QDateTime& now);
    QString supportingText() const;
    // The letter drawn when there is no avatar image: the name's first
    // character in upper case ("?" for an empty name).
    QString initial() const;
    bool showsAvatarImage() const { return !_avatar.isNull(); }
    bool showsIntroduction() const;

    QRectF actionRect(Action action) const;
    QRectF avatarRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void navigationRequested(const QString& location);
    void avatarSettled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Layout {
        QRectF avatar, name, email, introduction, supporting, actionBar;
        qreal height = 0;
    };
    Layout layoutFor(qreal width) const;
    std::optional<Action> actionAt(const QPointF& pos) const;
    void activate(Action action);

    LeaderCardStyle _style;
    SupportRelation _relation;
    std::function<void()> _onEdit;
    QImage _avatar;
    QPointF _pointer { -1, -1 };
    std::optional<Action> _pressed;
};
