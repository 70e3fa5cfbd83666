#pragma once

#include "ui/kit/kit_widget.h"

class KitAnimation;

// The tick box of a plan row: filled with the picked orange and a check mark
// while ticked; drawn faded and inert while locked.
class PlanCheckBox : public KitWidget {
    Q_OBJECT
public:
    explicit PlanCheckBox(QWidget* parent = nullptr);

    void setState(bool ticked, bool locked);
    bool isTicked() const { return _ticked; }
    bool isLocked() const { return _locked; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A click while not locked; the owner flips the row and sets the state.
    void toggled();

protected:
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _ticked = false;
    bool _locked = false;
    KitAnimation* _fill;
};
