#pragma once

#include "ui/kit/measured_heights.h"

#include <QLabel>

// A word-wrapped rich-text label that lays its text out once per width:
// QLabel lays its whole document out again on every height-for-width
// question, and a layout pass asks several widths several times. The
// heights are kept for the text, font, style and margins they were measured
// with.
class RichTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit RichTextLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable MeasuredHeights _heights { 32 };
};
