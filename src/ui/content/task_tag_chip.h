#pragma once

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QList>
#include <QStringList>

class KitFlowLayout;

struct TaskTagChipStyle {
    TextSpec label { 12, 500, 0.2, 1.3 };
    KitInsets padding = KitInsets::symmetric(8, 3);
    qreal radius = 6;
    qreal fillAlpha = 0.16;
    qreal borderAlpha = 0.32;
    qreal borderWidth = 1;
    qreal dot = 6;
    qreal dotGap = 8;
};

namespace TaskTagChipStyles {
inline constexpr TaskTagChipStyle standard {};
} // namespace TaskTagChipStyles

// One task tag: a pill in the tag's colour (fill 16 %, border 32 %) holding a
// dot in the full colour and the tag text in the primary text colour. The
// colour depends on the text alone, so a tag looks the same everywhere.
class TaskTagChip : public KitWidget {
    Q_OBJECT
public:
    // `compact` is accepted for the callers that pass it; it changes nothing.
    explicit TaskTagChip(const QString& tag, bool compact = false, QWidget* parent = nullptr,
        const TaskTagChipStyle& style = TaskTagChipStyles::standard);

    QString tag() const { return _tag; }
    QColor colour() const { return tagColour(_tag); }

    // The twelve colours of the tag palette, in order.
    static const QList<QRgb>& palette();
    // The palette index of `tag`: 0 for the empty tag, else the 32-bit
    // FNV-1a hash of its UTF-16 code units modulo 12.
    static int paletteIndex(const QString& tag);
    static quint32 fnv1a(const QString& text);
    static QColor tagColour(const QString& tag);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskTagChipStyle _style;
    QString _tag;
};

struct TaskTagChipRowStyle {
    qreal spacing = 4; // between items and between lines
    TextSpec counter { 12, 500, 0.2, 1.3 };
};

namespace TaskTagChipRowStyles {
inline constexpr TaskTagChipRowStyle standard {};
} // namespace TaskTagChipRowStyles

// The tags of a task: a chip for each of the first `maxVisible` tags, then
// "+N" for the N tags left out (tertiary text colour), wrapping onto further
// lines. Without tags it shows nothing and takes no room.
class TaskTagChipRow : public KitWidget {
    Q_OBJECT
public:
    explicit TaskTagChipRow(const QStringList& tags, int maxVisible, QWidget* parent = nullptr,
        const TaskTagChipRowStyle& style = TaskTagChipRowStyles::standard);

    void setTags(const QStringList& tags);
    QStringList tags() const { return _tags; }
    int maxVisible() const { return _maxVisible; }

    QList<TaskTagChip*> chips() const { return _chips; }
    // The "+N" label; null when every tag has a chip.
    KitLabel* counter() const { return _counter; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void zoomChanged() override;

private:
    void rebuild();

    TaskTagChipRowStyle _style;
    QStringList _tags;
    int _maxVisible;
    KitFlowLayout* _flow;
    QList<TaskTagChip*> _chips;
    KitLabel* _counter = nullptr;
    bool _hiddenWhileEmpty = false;
};
