#pragma once

#include "data/core/subject.h"
#include "ui/kit/elegant_card.h"

#include <QList>
#include <QString>

class KitIconView;
class KitLabel;

// The rules shared by the scope column and the scope switcher rows.
namespace scope_switcher {

// A copy sorted by the lower-cased names (stable); the input is unchanged.
QList<Subject> alphabetical(const QList<Subject>& subjects);
// The singular noun of a category (compared upper-cased): "constituency",
// "branch", "site", "farm", else "place".
QString categorySingular(const QString& category);
// The caption of a category's group: "Constituencies", "Branches", "Sites",
// "Farms", else "Places".
QString categorySectionLabel(const QString& category);

struct SubjectGroup {
    QString category; // as the subjects carry it, not case-folded
    QList<Subject> subjects;
};
// Groups sorted subjects by their category value unchanged, in the order of
// each group's first subject.
QList<SubjectGroup> groupByCategory(const QList<Subject>& sortedSubjects);
// "What you run" with no group, "Pick a <noun>" with one, else
// "Pick a place you run".
QString headerLabel(const QList<SubjectGroup>& groups);
// The add row's label (shown after "+ "): "Add another place you run" when
// the subjects span more than one category (upper-cased), else
// "Add another <noun>" ("place" with no subjects).
QString addAnotherLabel(const QList<Subject>& subjects);

inline const QString targetIcon = QStringLiteral("assets/icons/target.svg");
inline const QString everythingLabel = QStringLiteral("Everything you run");
inline const QString manageRoute = QStringLiteral("/profile/operates-subjects");

} // namespace scope_switcher

// One choice of the scope switchers: a card holding a 16-pixel glyph (the
// target icon when given, else a check mark) and a one-line label. Selected,
// the card has the accent border, the glyph is accent and the label
// semi-bold; otherwise the target icon is secondary, the check mark
// transparent (it keeps its room) and the label at its resting weight.
class ScopeChoiceRow : public ElegantCard {
    Q_OBJECT
public:
    static constexpr CardStyle cardStyle { KitInsets::all(12), 6, ElegantElevation::standard };
    static constexpr qreal glyphSize = 16;
    static constexpr qreal glyphGap = 10;

    ScopeChoiceRow(const QString& label, bool withTargetIcon, bool selected, int restingWeight,
        QWidget* parent = nullptr);

    QString label() const;
    bool isSelected() const { return _selected; }
    bool showsTargetIcon() const { return _target; }
    QColor glyphColour() const;
    int labelWeight() const;

private:
    KitIconView* _glyph;
    KitLabel* _label;
    bool _selected;
    bool _target;
};

// The "+ Add another ..." line of the scope switchers: accent text with a
// click cursor; activated() on a click.
class ScopeAddRow : public KitWidget {
    Q_OBJECT
public:
    static constexpr TextSpec textSpec = KitText::small.withWeight(500);
    static constexpr KitInsets padding { 4, 6, 4, 6 };

    explicit ScopeAddRow(const QString& text, QWidget* parent = nullptr);
    QString text() const { return _text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    QString _text;
};
