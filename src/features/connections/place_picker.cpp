#include "features/connections/place_picker.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QRgb placePickerAccent = AppTheme::primary;
constexpr QRgb placePickerWarning = AppTheme::accent;

// A small mark and a line of small text.
QWidget* placePickerFootnote(const QString& text, std::optional<QRgb> colour, QWidget* parent)
{
    auto* note = new QWidget(parent);
    auto* line = new QHBoxLayout(note);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(note, line, 6);
    const KitInk tone = colour ? fixedInk(*colour) : ink(&AppTheme::txtTertiary);
    line->addWidget(new KitLabel(QStringLiteral("ⓘ"), KitText::small, tone, note), 0, Qt::AlignTop);
    line->addWidget(new KitLabel(text, KitText::small, tone, note), 1);
    return note;
}

} // namespace

PlaceChoiceTile::PlaceChoiceTile(const QString& title, const QString& detail, bool wide, QWidget* parent)
    : KitWidget(parent)
    , _wide(wide)
    , _change(new KitAnimation(this))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    Zoom::setMargins(this, line, 12, 8, 12, 8);
    Zoom::setSpacing(this, line, 8);
    _mark = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtTertiary), this);
    line->addWidget(_mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* first = new QHBoxLayout;
    Zoom::setSpacing(this, first, 6);
    _title = new KitLabel(title, KitText::body, ink(&AppTheme::txtPrimary), this);
    first->addWidget(_title);
    _detail = new KitLabel(detail, KitText::small, ink(&AppTheme::txtTertiary), this);
    _detail->setVisible(!detail.isEmpty());
    if (wide) {
        texts->addLayout(first);
        texts->addWidget(_detail);
    } else {
        first->addWidget(_detail);
        texts->addLayout(first);
    }
    line->addLayout(texts, wide ? 1 : 0);
    connect(_change, &KitAnimation::valueChanged, this, [this] { update(); });
    restyle();
}

QString PlaceChoiceTile::title() const
{
    return _title->text();
}

void PlaceChoiceTile::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    _change->animateTo(selected ? 1.0 : 0.0, 140, QEasingCurve::InOutCubic);
    restyle();
}

void PlaceChoiceTile::restyle()
{
    TextSpec spec = KitText::body;
    spec.weight = _selected ? 600 : 500;
    _title->setTextSpec(spec);
    _title->setInk(_selected ? fixedInk(placePickerAccent) : ink(&AppTheme::txtPrimary));
    _mark->setInk(_selected ? fixedInk(placePickerAccent) : ink(&AppTheme::txtTertiary));
    _mark->setText(_selected ? QStringLiteral("✓") : (_wide ? QStringLiteral("◇") : QStringLiteral("○")));
}

void PlaceChoiceTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = _change->value();
    const QColor accent = QColor::fromRgba(placePickerAccent);
    QColor fillOn = accent;
    fillOn.setAlphaF(0.08);
    QColor borderOn = accent;
    borderOn.setAlphaF(0.32);
    const QColor fill = AppTheme::mix(AppTheme::bgSecondary(this), fillOn, t);
    const QColor border = AppTheme::mix(AppTheme::bdrLight(this), borderOn, t);
    const qreal radius = ZoomScope::px(this, 10);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

PlacePicker::PlacePicker(const QList<OperatorPlace>& places,
    const std::optional<QStringList>& selectedPlaceIds, std::function<void(const QStringList&)> onChanged,
    bool showPlaceMissing, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("place-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 10);
    TextSpec strong = KitText::body;
    strong.weight = 600;
    column->addWidget(new KitLabel(
        QStringLiteral("Which of your places is this for?"), strong, ink(&AppTheme::txtPrimary), this));
    _subtitle = new KitLabel(places.size() < 2
            ? QStringLiteral("Pick the place this account covers.")
            : QStringLiteral("Pick every place this account covers. If it covers "
                             "everything, choose the whole business."),
        KitText::small, ink(&AppTheme::txtSecondary), this);
    column->addWidget(_subtitle);

    const QStringList chosen = selectedPlaceIds.value_or(QStringList());
    auto* chips = new QWidget(this);
    auto* flow = new KitFlowLayout(chips, ZoomScope::px(this, 8), ZoomScope::px(this, 8));
    flow->setContentsMargins(0, 0, 0, 0);
    for (const OperatorPlace& place : places) {
        auto* chip = new PlaceChoiceTile(place.name, place.hint.value_or(QString()), false, chips);
        chip->setObjectName(QStringLiteral("place-") + place.subjectId);
        chip->setSelected(chosen.contains(place.subjectId));
        const QString id = place.subjectId;
        connect(chip, &PlaceChoiceTile::activated, this, [onChanged, selectedPlaceIds, id] {
            if (onChanged)
                onChanged(toggled(selectedPlaceIds, id));
        });
        flow->addWidget(chip);
        _chips.append(chip);
    }
    column->addWidget(chips);

    _whole = new PlaceChoiceTile(QStringLiteral("The whole business"),
        QStringLiteral("One account covering everything, like a single bank account"), true, this);
    _whole->setObjectName(QStringLiteral("place-whole-business"));
    _whole->setSelected(selectedPlaceIds && selectedPlaceIds->isEmpty());
    connect(_whole, &PlaceChoiceTile::activated, this, [onChanged] {
        if (onChanged)
            onChanged(QStringList {});
    });
    column->addWidget(_whole);

    if (chosen.size() > 1) {
        _several = placePickerFootnote(
            QStringLiteral(
                "Covering several places lets us check a payment belongs to one of them. It cannot tell us "
                "which one — for that, the payment itself has to say. Anything that does not say is "
                "reported separately, never split between them."),
            std::nullopt, this);
        column->addWidget(_several);
    }
    if (showPlaceMissing && !selectedPlaceIds) {
        _missing
            = placePickerFootnote(QStringLiteral("Choose a place, or the whole business, before you finish."),
                placePickerWarning, this);
        column->addWidget(_missing);
    }
}

bool PlacePicker::shouldAsk(const QList<OperatorPlace>& places)
{
    return places.size() >= 2;
}

QStringList PlacePicker::toggled(const std::optional<QStringList>& selection, const QString& subjectId)
{
    QStringList next = selection.value_or(QStringList());
    if (next.contains(subjectId))
        next.removeAll(subjectId);
    else
        next.append(subjectId);
    return next;
}

PlaceChoiceTile* PlacePicker::chipFor(const QString& subjectId) const
{
    for (PlaceChoiceTile* chip : _chips)
        if (chip->objectName() == QStringLiteral("place-") + subjectId)
            return chip;
    return nullptr;
}

QString PlacePicker::subtitle() const
{
    return _subtitle->text();
}
