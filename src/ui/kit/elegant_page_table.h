#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

class QVBoxLayout;

// A rounded (corners of 12) bordered list of tappable rows: each row gets 16
// pixels of padding, every second row a faint shade, and a 0.5-pixel rule
// between rows. With no rows it takes no space. Emits rowActivated(index).
class ElegantPageTable : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantPageTable(QWidget* parent = nullptr);

    // Adds a row holding `content` (ownership passes to the table).
    void addRow(QWidget* content, bool tappable = true);
    void clear();
    int rowCount() const { return _rows.size(); }
    QWidget* row(int index) const { return _rows.value(index); }
    void setMargin(const KitInsets& margin);
    // Whether a row is shaded.
    bool isShaded(int index) const { return index % 2 == 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rowActivated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void zoomChanged() override;

private:
    void applyMargins();
    QRectF frameRect() const;

    QVBoxLayout* _layout;
    QList<QWidget*> _rows;
    KitInsets _margin;
};
