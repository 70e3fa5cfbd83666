#pragma once

#include <QList>
#include <QString>

class QEvent;

// The heights a wrapping text answered per width, kept for the shown text
// and line limit they were measured with: a layout pass asks several widths
// several times, and a label switching between two texts keeps both. The
// owner drops them when what the text is measured in changes (its face, its
// margins, the zoom). The oldest height goes first once `capacity` are kept.
class MeasuredHeights {
public:
    explicit MeasuredHeights(qsizetype capacity = 8);

    // The height kept for `text`, `lines` and `width`, or `measure()`'s
    // answer, kept for the next question.
    template<typename Measure> int height(const QString& text, int lines, int width, Measure&& measure)
    {
        if (const int* kept = find(text, lines, width))
            return *kept;
        const int measured = measure();
        keep(text, lines, width, measured);
        return measured;
    }

    void clear() { _kept.clear(); }
    // Drops the heights on a change of font, style, margins or direction.
    void clearOn(const QEvent* event);

private:
    struct Kept {
        QString text;
        int lines;
        int width;
        int height;
    };

    const int* find(const QString& text, int lines, int width) const;
    void keep(const QString& text, int lines, int width, int height);

    QList<Kept> _kept;
    qsizetype _capacity;
};
