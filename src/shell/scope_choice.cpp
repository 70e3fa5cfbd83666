#include "shell/scope_choice.h"

#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace scope_switcher {

namespace {
struct CategoryNouns {
    const char* singular;
    const char* section;
};

CategoryNouns nounsFor(const QString& category)
{
    const QString upper = category.toUpper();
    if (upper == QLatin1String("REGION"))
        return { "constituency", "Constituencies" };
    if (upper == QLatin1String("ORGANIZATION"))
        return { "branch", "Branches" };
    if (upper == QLatin1String("PLACE"))
        return { "site", "Sites" };
    if (upper == QLatin1String("FARM"))
        return { "farm", "Farms" };
    return { "place", "Places" };
}
} // namespace

QList<Subject> alphabetical(const QList<Subject>& subjects)
{
    QList<Subject> sorted = subjects;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Subject& a, const Subject& b) { return a.name.toLower() < b.name.toLower(); });
    return sorted;
}

QString categorySingular(const QString& category)
{
    return QString::fromLatin1(nounsFor(category).singular);
}

QString categorySectionLabel(const QString& category)
{
    return QString::fromLatin1(nounsFor(category).section);
}

QList<SubjectGroup> groupByCategory(const QList<Subject>& sortedSubjects)
{
    QList<SubjectGroup> groups;
    for (const Subject& subject : sortedSubjects) {
        auto it = std::find_if(groups.begin(), groups.end(),
            [&](const SubjectGroup& g) { return g.category == subject.category; });
        if (it == groups.end())
            groups.append(SubjectGroup { subject.category, { subject } });
        else
            it->subjects.append(subject);
    }
    return groups;
}

QString headerLabel(const QList<SubjectGroup>& groups)
{
    if (groups.isEmpty())
        return QStringLiteral("What you run");
    if (groups.size() == 1)
        return QStringLiteral("Pick a ") + categorySingular(groups.first().category);
    return QStringLiteral("Pick a place you run");
}

QString addAnotherLabel(const QList<Subject>& subjects)
{
    QSet<QString> categories;
    for (const Subject& subject : subjects)
        categories.insert(subject.category.toUpper());
    if (categories.size() > 1)
        return QStringLiteral("Add another place you run");
    return QStringLiteral("Add another ")
        + categorySingular(categories.isEmpty() ? QString() : *categories.cbegin());
}

} // namespace scope_switcher

ScopeChoiceRow::ScopeChoiceRow(
    const QString& label, bool withTargetIcon, bool selected, int restingWeight, QWidget* parent)
    : ElegantCard(cardStyle, parent)
    , _selected(selected)
    , _target(withTargetIcon)
{
    setTappable(true);
    setAccentColour(selected ? std::optional<QColor>(QColor::fromRgba(AppTheme::accent)) : std::nullopt);
    KitInk glyphInk = fixedInk(AppTheme::accent);
    if (!selected)
        glyphInk = withTargetIcon ? ink(&AppTheme::txtSecondary) : fixedInk(AppTheme::accent, 0.0);
    _glyph = new KitIconView(withTargetIcon ? KitIcon::circleDot : KitIcon::check, glyphSize, glyphInk);
    if (withTargetIcon)
        _glyph->setSvg(scope_switcher::targetIcon);
    _label = new KitLabel(label, KitText::small.withWeight(selected ? 600 : restingWeight));
    _label->setMaxLines(1);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, int(glyphGap));
    row->addWidget(_glyph, 0, Qt::AlignVCenter);
    row->addWidget(_label, 1);
    setChild(body);
}

QString ScopeChoiceRow::label() const
{
    return _label->text();
}

QColor ScopeChoiceRow::glyphColour() const
{
    return _glyph->colour();
}

int ScopeChoiceRow::labelWeight() const
{
    return _label->textSpec().weight;
}

ScopeAddRow::ScopeAddRow(const QString& text, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ScopeAddRow::sizeHint() const
{
    const qreal w = KitPaint::textWidth(this, textSpec, _text) + pxf(padding.horizontal());
    const qreal h = KitPaint::lineHeight(this, textSpec) + pxf(padding.vertical());
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize ScopeAddRow::minimumSizeHint() const
{
    return QSize(px(padding.horizontal()), sizeHint().height());
}

void ScopeAddRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour = QColor::fromRgba(AppTheme::accent);
    if (isHovered())
        colour = colour.darker(110);
    KitPaint::drawText(p, this, textSpec, _text, QPointF(pxf(padding.left), pxf(padding.top)),
        width() - pxf(padding.horizontal()), colour, 1);
}
