#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>

class ScopeContextViewModel;

// The focus chip above the dashboard's view: "Everything you run" or
// "Focused on <name>" with a small chevron, hidden while the leader runs no
// subject. A tap opens the switcher menu anchored at it: everything, the
// subjects by name, and the add-another entry (which asks for the
// operated-subjects page through routeRequested()).
class DashboardScopeChip : public KitWidget {
    Q_OBJECT
public:
    static constexpr TextSpec labelSpec { 12, 600, 0.2, 1.3 };
    static constexpr KitInsets padding = KitInsets::symmetric(10, 5);
    static constexpr qreal iconSize = 12;
    static constexpr qreal iconGap = 6;
    static constexpr int menuWidth = 280;

    explicit DashboardScopeChip(ScopeContextViewModel& scope, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void openSwitcher();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void routeRequested(const QString& route);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { openSwitcher(); }

private:
    // A row of the switcher: every subject, one of them, or adding another.
    struct ScopePick {
        enum class Kind { everything, subject, addAnother };
        Kind kind = Kind::everything;
        QString subjectId; // for `subject`
        bool operator==(const ScopePick&) const = default;
    };

    void sync();

    QPointer<ScopeContextViewModel> _scope;
    QString _text;
};

// The round green-tinted badge of the dashboard's empty view.
class DashboardQuietBadge : public KitWidget {
    Q_OBJECT
public:
    static constexpr qreal diameter = 48;
    static constexpr qreal glyph = 22;
    explicit DashboardQuietBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { px(diameter), px(diameter) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
