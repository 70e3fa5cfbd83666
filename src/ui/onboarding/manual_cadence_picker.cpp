#include "ui/onboarding/manual_cadence_picker.h"

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace cadence_picker {
const QList<CadencePresetOption>& standardPresets()
{
    static const QList<CadencePresetOption> presets {
        { QStringLiteral("Every 15 min"), 15 },
        { QStringLiteral("Every hour"), 60 },
        { QStringLiteral("Every 4 hours"), 240 },
        { QStringLiteral("Every 6 hours"), 360 },
        { QStringLiteral("Every day"), 1440 },
    };
    return presets;
}
} // namespace cadence_picker

CadencePickerModel::CadencePickerModel(
    int minutes, int minMinutes, int maxMinutes, QList<CadencePresetOption> presets)
    : _minMinutes(minMinutes)
    , _maxMinutes(maxMinutes)
    , _presets(std::move(presets))
{
    restore(minutes);
}

void CadencePickerModel::restore(int minutes)
{
    for (const CadencePresetOption& preset : std::as_const(_presets)) {
        if (preset.minutes == minutes) {
            _selectedPreset = minutes;
            _customValue = minutes;
            _customUnit = Unit::minutes;
            return;
        }
    }
    _selectedPreset.reset();
    if (minutes % 1440 == 0) {
        _customUnit = Unit::days;
        _customValue = minutes / 1440;
    } else if (minutes % 60 == 0) {
        _customUnit = Unit::hours;
        _customValue = minutes / 60;
    } else {
        _customUnit = Unit::minutes;
        _customValue = minutes;
    }
}

std::optional<int> CadencePickerModel::selectPreset(int minutes)
{
    if (_selectedPreset == minutes)
        return std::nullopt;
    _selectedPreset = minutes;
    return minutes;
}

std::optional<int> CadencePickerModel::selectCustom()
{
    if (customSelected())
        return std::nullopt;
    _selectedPreset.reset();
    return resolveCustom();
}

std::optional<int> CadencePickerModel::customTextChanged(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    _customValue = value;
    return resolveCustom();
}

std::optional<int> CadencePickerModel::selectUnit(Unit unit)
{
    if (unit == _customUnit)
        return std::nullopt;
    _customUnit = unit;
    return resolveCustom();
}

std::optional<int> CadencePickerModel::resolveCustom() const
{
    const qint64 total = qint64(_customValue) * factor(_customUnit);
    if (total < _minMinutes || total > _maxMinutes)
        return std::nullopt;
    return int(total);
}

int CadencePickerModel::factor(Unit unit)
{
    switch (unit) {
    case Unit::minutes:
        return 1;
    case Unit::hours:
        return 60;
    case Unit::days:
        return 1440;
    }
    return 1;
}

QString CadencePickerModel::unitName(Unit unit)
{
    switch (unit) {
    case Unit::minutes:
        return QStringLiteral("Minutes");
    case Unit::hours:
        return QStringLiteral("Hours");
    case Unit::days:
        return QStringLiteral("Days");
    }
    return {};
}

QString CadencePickerModel::toString(Unit unit)
{
    switch (unit) {
    case Unit::minutes:
        return QStringLiteral("_CadenceUnit.minutes");
    case Unit::hours:
        return QStringLiteral("_CadenceUnit.hours");
    case Unit::days:
        return QStringLiteral("_CadenceUnit.days");
    }
    return {};
}

// ---- widgets ----

namespace {
constexpr TextSpec chipText { 13, 500, 0.2, 1.3 };
constexpr TextSpec chipTextSelected { 13, 600, 0.2, 1.3 };
} // namespace

// A preset or "Custom": the caption in a rounded, bordered box whose look
// follows the selection over 140 ms.
class CadenceChip : public KitTapWidget {
public:
    CadenceChip(QString caption, std::function<void()> onTap, QWidget* parent = nullptr)
        : KitTapWidget(std::move(onTap), parent)
        , _caption(std::move(caption))
        , _look(new KitAnimation(this))
    {
        connect(_look, &KitAnimation::valueChanged, this, [this] { update(); });
    }

    void setSelected(bool selected)
    {
        if (selected == _selected)
            return;
        _selected = selected;
        _look->animateTo(selected ? 1 : 0, isVisible() ? 140 : 0);
        updateGeometry();
    }
    bool isSelected() const { return _selected; }
    QString caption() const { return _caption; }

    QSize sizeHint() const override
    {
        const qreal width = KitPaint::textWidth(this, chipTextSelected, _caption);
        return { int(width) + px(24) + 2, int(KitPaint::lineHeight(this, chipText)) + px(14) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal t = _look->value();
        // The selection indigo, lifted in dark so the chosen caption reads.
        const QColor indigo = AppTheme::reviewIndigo(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPaint::roundedRect(box, pxf(16));
        painter.fillPath(
            shape, AppTheme::mix(AppTheme::bgSecondary(this), AppTheme::withAlpha(indigo, 0.08), t));
        painter.setPen(
            QPen(AppTheme::mix(AppTheme::bdrLight(this), AppTheme::withAlpha(indigo, 0.32), t), 1));
        painter.drawPath(shape);
        const QColor ink = AppTheme::mix(AppTheme::txtPrimary(this), indigo, t);
        const TextSpec& spec = _selected ? chipTextSelected : chipText;
        const qreal top = (height() - KitPaint::lineHeight(this, spec)) / 2;
        KitPaint::drawText(painter, this, spec, _caption, { 0, top }, width(), ink, 1, Qt::AlignHCenter);
    }

private:
    QString _caption;
    KitAnimation* _look;
    bool _selected = false;
};

// The unit control: its caption and a chevron in a bordered box.
class CadenceUnitAnchor : public KitTapWidget {
public:
    CadenceUnitAnchor(std::function<void()> onTap, QWidget* parent = nullptr)
        : KitTapWidget(std::move(onTap), parent)
    { }
    void setCaption(const QString& caption)
    {
        _caption = caption;
        updateGeometry();
        update();
    }
    QString caption() const { return _caption; }
    QSize sizeHint() const override
    {
        const qreal width = KitPaint::textWidth(this, chipText, QStringLiteral("Minutes"));
        return { int(width) + px(40), px(38) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPaint::roundedRect(box, pxf(8));
        painter.fillPath(shape, AppTheme::bgCard(this));
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.drawPath(shape);
        const qreal top = (height() - KitPaint::lineHeight(this, chipText)) / 2;
        KitPaint::drawText(painter, this, chipText, _caption, { pxf(10), top }, width() - pxf(30),
            AppTheme::txtPrimary(this), 1);
        const qreal glyph = pxf(14);
        KitIcons::paint(painter, QRectF(width() - pxf(10) - glyph, (height() - glyph) / 2, glyph, glyph),
            KitIcon::chevronDown, AppTheme::txtSecondary(this));
    }

private:
    QString _caption;
};

ManualCadencePicker::ManualCadencePicker(Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _model(_options.minutes, _options.minMinutes, _options.maxMinutes, _options.presets)
    , _given(_options.minutes)
{
    setObjectName(QStringLiteral("ManualCadencePicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chips = new QWidget;
    auto* flow = new KitFlowLayout(chips, ZoomScope::px(chips, 8), ZoomScope::px(chips, 8));
    for (const CadencePresetOption& preset : _model.presets()) {
        const int minutes = preset.minutes;
        auto* chip = new CadenceChip(preset.label, [this, minutes] { report(_model.selectPreset(minutes)); });
        chip->setObjectName(QStringLiteral("cadence-preset-") + QString::number(minutes));
        flow->addWidget(chip);
        _chips << chip;
    }
    auto* custom = new CadenceChip(QStringLiteral("Custom"), [this] { report(_model.selectCustom()); });
    custom->setObjectName(QStringLiteral("cadence-preset-custom"));
    flow->addWidget(custom);
    _chips << custom;
    column->addWidget(chips);

    _customRow = new QWidget;
    auto* row = new QHBoxLayout(_customRow);
    row->setContentsMargins(0, ZoomScope::px(this, 12), 0, 0);
    row->setSpacing(ZoomScope::px(this, 8));
    TextFieldStyle fieldStyle = TextFieldStyles::standard;
    fieldStyle.contentPadding = KitInsets::symmetric(10, 8);
    fieldStyle.text = KitText::small;
    fieldStyle.activeBorder = 1.3; // the accent orange while focused
    _field = new ElegantTextField(nullptr, fieldStyle);
    _field->setKeyboard(ElegantTextField::Keyboard::number);
    _field->setFormatter(&ElegantTextField::digitsOnly);
    _field->setFixedWidth(ZoomScope::px(this, 96));
    connect(_field, &ElegantTextField::textChanged, this, [this](const QString& text) {
        if (!_rendering)
            report(_model.customTextChanged(text));
    });
    row->addWidget(_field);
    _unit = new CadenceUnitAnchor([this] { openUnitMenu(); });
    _unit->setObjectName(QStringLiteral("cadence-unit"));
    row->addWidget(_unit);
    row->addStretch(1);
    column->addWidget(_customRow);
    render(true);
}

void ManualCadencePicker::setMinutes(int minutes)
{
    if (minutes == _given)
        return;
    _given = minutes;
    _model.restore(minutes);
    render(true);
}

QWidget* ManualCadencePicker::chip(const QString& key) const
{
    for (CadenceChip* chip : _chips) {
        if (chip->objectName() == key)
            return chip;
    }
    return nullptr;
}

QWidget* ManualCadencePicker::unitAnchor() const
{
    return _unit;
}

void ManualCadencePicker::chooseUnit(CadencePickerModel::Unit unit)
{
    QPointer<ManualCadencePicker> self(this);
    report(_model.selectUnit(unit));
    if (self && _options.onUnitChosen)
        _options.onUnitChosen();
}

void ManualCadencePicker::report(std::optional<int> minutes)
{
    render();
    if (minutes && _options.onChanged)
        _options.onChanged(*minutes);
}

void ManualCadencePicker::openUnitMenu()
{
    using Unit = CadencePickerModel::Unit;
    QList<ElegantPopupItem<Unit>> items;
    for (const Unit unit : { Unit::minutes, Unit::hours, Unit::days }) {
        ElegantPopupItem<Unit> item { unit, CadencePickerModel::unitName(unit), KitIcon::calendar };
        item.selected = unit == _model.customUnit();
        items << item;
    }
    ElegantPopupOptions options;
    options.menuWidth = 180;
    options.align = PopupAlign::start;
    QPointer<ManualCadencePicker> self(this);
    showElegantPopup<Unit>(
        _unit, items,
        [self](const Unit& unit) {
            if (self)
                self->chooseUnit(unit);
        },
        options);
}

void ManualCadencePicker::render(bool syncField)
{
    _rendering = true;
    const int presets = int(_model.presets().size());
    for (int i = 0; i < _chips.size(); ++i) {
        const bool selected = i < presets ? _model.selectedPreset() == _model.presets().at(i).minutes
                                          : _model.customSelected();
        _chips.at(i)->setSelected(selected);
    }
    _customRow->setVisible(_model.customSelected());
    if (syncField)
        _field->setText(QString::number(_model.customValue()));
    _unit->setCaption(CadencePickerModel::unitName(_model.customUnit()));
    _rendering = false;
}
