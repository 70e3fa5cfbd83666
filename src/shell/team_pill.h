#pragma once

#include "data/account/session_team_membership.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class KitAnimation;
class TeamContextViewModel;

struct TeamPillStyle {
    KitInsets padding = KitInsets::symmetric(12, 6);
    qreal avatar = 24;
    TextSpec avatarText { 11, 600, 0, 1.0 };
    qreal personIcon = 16;
    qreal iconGap = 6;
    qreal chevronGap = 4;
    qreal chevron = 16;
    TextSpec label = KitText::small;
    TextSpec name = KitText::small.withWeight(600);
    qreal borderWidth = 0.5;
    qreal borderAlpha = 0.15;
    qreal hoverBorderAlpha = 0.20;
    InteractionOverlay overlay = KitOverlay::standard; // pressed only, on narrow windows
    int hoverMs = 150;
    qreal shadowMargin = 3; // room around the pill for its soft shadow
};

// The acting-team pill: "Working for: " (unless compact) and the acting
// leader's name, or "yourself" when the user acts for no team, after the
// leader's initial on the brand gradient (or a person icon), with a chevron
// when there are two or more memberships to switch between. With no
// memberships and no acting team it takes no room. A tap runs the host's
// action; on the desktop the pill reacts to hover, elsewhere it shows an
// ink press.
class TeamPill : public KitWidget {
    Q_OBJECT
public:
    static const QString workingForLabel; // "Working for: "
    static const QString yourselfLabel; // "yourself"

    struct Options {
        Options() { }
        bool compact = false; // hides "Working for: "
        bool desktop = true; // hover feedback and a click cursor
    };

    // Where the pill reads its memberships: the loaded session's, else the
    // acting-team notifier's available teams. Empty `sessionMemberships`: the
    // authentication service's session.
    struct Sources {
        Sources() { }
        TeamContextViewModel* team = nullptr; // null: the application's
        std::function<std::optional<QList<SessionTeamMembership>>()> sessionMemberships;
    };

    explicit TeamPill(std::function<void()> onTap, Options options = Options(), Sources sources = Sources(),
        QWidget* parent = nullptr);

    // The memberships shown (and handed to the switchers).
    QList<SessionTeamMembership> memberships() const;
    bool isCollapsed() const; // no memberships and no acting team
    bool hasActiveTeam() const;
    bool showsChevron() const;
    // "Working for: " (or nothing when compact) and the name as drawn.
    QString labelText() const;
    QString nameText() const;
    // The initial in the avatar, empty when the person icon is shown.
    QString avatarInitial() const;
    qreal hoverValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The memberships rule itself: the session's list when a session is
    // loaded, else the notifier's available teams.
    static QList<SessionTeamMembership> membershipsFrom(
        const std::optional<QList<SessionTeamMembership>>& session, const TeamContextViewModel* team);

protected:
    void paintEvent(QPaintEvent* event) override;
    void interactionChanged() override;
    void clicked() override;

private:
    void refresh();

    std::function<void()> _onTap;
    Options _options;
    Sources _sources;
    QPointer<TeamContextViewModel> _team;
    TeamPillStyle _style;
    KitAnimation* _hover;
};
