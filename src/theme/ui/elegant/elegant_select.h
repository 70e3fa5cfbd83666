#pragma once

#include "theme/ui/elegant/kit_icons.h"

#include <QVariant>
#include <QWidget>

class ElegantDropdownButton;

// One choice of a select.
struct ElegantSelectOption {
    QVariant value;
    QString label;
    KitIcon icon = KitIcon::none;
};

// A select: a 40-pixel dropdown field on the secondary surface showing the
// label of the option whose value equals the current one (the placeholder
// when none does). A tap opens the kit popup against the field listing every
// option with the current one marked, at the menu width; a choice emits
// valueChosen(value). Disabled: drawn at 50 % and inert.
class ElegantSelect : public QWidget {
    Q_OBJECT
public:
    explicit ElegantSelect(const QList<ElegantSelectOption>& options = {}, QWidget* parent = nullptr);

    void setOptions(const QList<ElegantSelectOption>& options);
    const QList<ElegantSelectOption>& options() const { return _options; }
    void setCurrentValue(const QVariant& value);
    QVariant currentValue() const { return _value; }
    void setPlaceholder(const QString& placeholder);
    void setMenuWidth(qreal logicalWidth) { _menuWidth = logicalWidth; }
    qreal menuWidth() const { return _menuWidth; }
    QString shownLabel() const;
    ElegantDropdownButton* field() const { return _field; }

    // Opens the popup against the field (what a tap does); emits
    // menuRequested() first.
    void openMenu();
    // Applies a choice made in the popup.
    void choose(const QVariant& value);

Q_SIGNALS:
    void valueChosen(const QVariant& value);
    // The field was tapped (the popup opens against field()).
    void menuRequested();

private:
    void refreshLabel();

    QList<ElegantSelectOption> _options;
    QVariant _value;
    QString _placeholder;
    qreal _menuWidth = 240;
    ElegantDropdownButton* _field;
};
