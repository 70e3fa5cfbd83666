#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

class KitAnimation;

// A line of text with a sheen that travels across it while the assistant is
// working. The colour is the given one, or the theme's warm muted text
// colour when none is given; the sheen is that colour at 40 % alpha.
class ShimmerText : public KitWidget {
    Q_OBJECT
public:
    explicit ShimmerText(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return _text; }
    void setTextSpec(const TextSpec& spec);
    void setColour(std::optional<KitInk> colour);
    void setMaxLines(int lines);
    QColor baseColour() const;
    // Sheen centre in text alignments (-0.5 .. 1.5 over one cycle).
    qreal sheenPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString _text;
    TextSpec _spec = KitText::small;
    std::optional<KitInk> _colour;
    int _maxLines = 1;
    KitAnimation* _sheen;
};
