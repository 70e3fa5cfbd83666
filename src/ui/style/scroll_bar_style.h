#pragma once

#include <QProxyStyle>
#include <QScrollBar>

// Thin scroll bars in the theme's colours for every scroll area of the app:
// no arrow buttons, a transparent track and a rounded thumb that darkens
// while hovered or dragged. A scroll area that holds widgets is no Tab stop
// of its own (a stop there shows nothing; its controls are the stops) but
// still takes a click's focus, unless it chose a focus policy other than
// Qt's default. Everything else is the base style's.
class ScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int extent = 10; // the bar's thickness
    static constexpr int thumbInset = 2; // room between the thumb and the bar's edges
    static constexpr int minimumThumb = 32;

    explicit ScrollBarStyle(QStyle* base = nullptr);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
};

// A scroll bar whose range, value or page change repaints only the places its
// thumb left and reached, with the thumb's round ends, instead of its whole
// track: a view that grows by a line at a time (a streamed reply) moves the
// thumb by a pixel or two, and the thumb is the only thing the bar draws.
class ThumbScrollBar : public QScrollBar {
    Q_OBJECT
public:
    using QScrollBar::QScrollBar;

    // Where the thumb is now; empty when there is nothing to scroll.
    QRect thumbRect() const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect _painted; // the thumb as last painted (empty: none)
    bool _paintedOnce = false;
};
