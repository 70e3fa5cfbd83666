#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/measured_heights.h"
#include "ui/style/app_theme.h"

// Plain text painted in a kit text face and ink: word-wrapped, at most
// maxLines lines (0 = unlimited) with an ellipsis on the last, never
// interpreted as markup. Its height follows its width.
class KitLabel : public KitWidget {
    Q_OBJECT
public:
    explicit KitLabel(const QString& text = {}, const TextSpec& spec = KitText::body,
        const KitInk& colour = ink(&AppTheme::txtPrimary), QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    void setTextSpec(const TextSpec& spec);
    const TextSpec& textSpec() const { return _spec; }
    void setInk(const KitInk& colour);
    QColor colour() const { return _ink.resolve(this); }
    void setMaxLines(int lines);
    int maxLines() const { return _maxLines; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return _alignment; }
    // Upper-cases the text when drawn.
    void setUpperCase(bool upper);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void zoomChanged() override;

private:
    QString shownText() const;

    // Kept until the face or the zoom changes.
    mutable MeasuredHeights _measured;

    QString _text;
    TextSpec _spec;
    KitInk _ink;
    int _maxLines = 0;
    bool _upper = false;
    Qt::Alignment _alignment = Qt::AlignLeft;
};
