#pragma once

#include <QObject>

// The floating composer's measured height, published so that pages keep
// their content clear of it. One instance for the application.
class FloatingComposerMetrics : public QObject {
    Q_OBJECT
public:
    // Changes smaller than this are not announced.
    static constexpr double threshold = 0.5;

    explicit FloatingComposerMetrics(QObject* parent = nullptr);

    // Made on first use.
    static FloatingComposerMetrics& instance();

    // Logical pixels; 0 until first measured.
    double height() const { return _height; }
    // Stores the height and announces it when it moved by `threshold` or
    // more from the stored one (a value that cannot be compared, such as
    // not-a-number, counts as moved). Called after each layout of the
    // composer.
    void setHeight(double height);

Q_SIGNALS:
    void heightChanged(double height);

private:
    double _height = 0.0;
};
