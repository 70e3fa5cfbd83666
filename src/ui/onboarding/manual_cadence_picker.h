#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantTextField;
class KitFlowLayout;
class QVBoxLayout;

// One preset interval of the cadence picker.
struct CadencePresetOption {
    QString label;
    int minutes = 0;
};

namespace cadence_picker {
// "Every 15 min" 15, "Every hour" 60, "Every 4 hours" 240, "Every 6 hours"
// 360, "Every day" 1440.
const QList<CadencePresetOption>& standardPresets();
} // namespace cadence_picker

// The choices of the cadence picker without widgets: the selected preset,
// or "Custom" with a whole number in minutes, hours or days. Each operation
// answers the minutes to report, or none when nothing is to be reported (a
// repeated choice, a value that does not parse, a total outside the bounds).
class CadencePickerModel {
public:
    enum class Unit { minutes, hours, days };

    CadencePickerModel(int minutes, int minMinutes, int maxMinutes, QList<CadencePresetOption> presets);

    // The owner's value changed: the preset of it, else the largest whole
    // unit (0 reads as 0 days).
    void restore(int minutes);
    std::optional<int> selectPreset(int minutes);
    std::optional<int> selectCustom();
    // Every edit of the custom field: ignored unless a whole number above 0.
    std::optional<int> customTextChanged(const QString& text);
    std::optional<int> selectUnit(Unit unit);
    // The custom total when it lies in the bounds.
    std::optional<int> resolveCustom() const;

    std::optional<int> selectedPreset() const { return _selectedPreset; }
    bool customSelected() const { return !_selectedPreset.has_value(); }
    int customValue() const { return _customValue; }
    Unit customUnit() const { return _customUnit; }
    const QList<CadencePresetOption>& presets() const { return _presets; }

    static int factor(Unit unit);
    // "Minutes", "Hours", "Days".
    static QString unitName(Unit unit);
    // "_CadenceUnit.minutes" ...
    static QString toString(Unit unit);

private:
    int _minMinutes;
    int _maxMinutes;
    QList<CadencePresetOption> _presets;
    std::optional<int> _selectedPreset;
    int _customValue = 0;
    Unit _customUnit = Unit::minutes;
};

class CadenceChip;
class CadenceUnitAnchor;

// How often a watched source is looked at: the preset chips and "Custom",
// which opens a digits-only number field and a unit menu. Reports every valid
// choice through onChanged, synchronously, after its own state changed; the
// owner passes the value back through setMinutes. A rebuild with the same
// minutes keeps what was typed.
class ManualCadencePicker : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Options() { }
        int minutes = 60;
        std::function<void(int minutes)> onChanged;
        // Called after a unit is chosen, valid or not, so an owner that marks
        // an out-of-range custom entry can look at it again.
        std::function<void()> onUnitChosen;
        int minMinutes = 15;
        int maxMinutes = 1440;
        QList<CadencePresetOption> presets = cadence_picker::standardPresets();
    };

    explicit ManualCadencePicker(Options options, QWidget* parent = nullptr);

    // The owner's current value; restores the picker only when it differs
    // from the last one given.
    void setMinutes(int minutes);

    const CadencePickerModel& model() const { return _model; }
    // The chips by key: "cadence-preset-<minutes>", "cadence-preset-custom".
    QWidget* chip(const QString& key) const;
    ElegantTextField* customField() const { return _field; }
    QWidget* customRow() const { return _customRow; }
    QWidget* unitAnchor() const;

    // What the unit menu's choice does (also the menu's own callback).
    void chooseUnit(CadencePickerModel::Unit unit);

private:
    void report(std::optional<int> minutes);
    void openUnitMenu();
    // Brings the chips, the row and the unit in line; the field's text only
    // when restoring, so that what is being typed stays.
    void render(bool syncField = false);

    Options _options;
    CadencePickerModel _model;
    int _given;
    QList<CadenceChip*> _chips;
    QWidget* _customRow = nullptr;
    ElegantTextField* _field = nullptr;
    CadenceUnitAnchor* _unit = nullptr;
    bool _rendering = false;
};
