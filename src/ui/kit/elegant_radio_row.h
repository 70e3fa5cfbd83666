#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

// A choosable row: an 18-pixel mark (a filled circle in the info blue when
// selected, an empty circle in the tertiary colour otherwise), 8 pixels and
// the label (semi-bold when selected). Emits activated().
class ElegantRadioRow : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantRadioRow(const QString& label, bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QString label() const { return _label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    QString _label;
    bool _selected;
};
