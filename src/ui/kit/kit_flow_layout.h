#pragma once

#include <QLayout>

// Items left to right, wrapping onto new lines; each line's items are
// vertically centred (or bottom-aligned). Spacing in device pixels. The
// lines start at the left edge, or, with the block centred, at the left of
// the widest line centred in the width (a shorter last line stays flush
// left under the others).
class KitFlowLayout : public QLayout {
public:
    explicit KitFlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~KitFlowLayout() override;

    void setSpacings(int h, int v);
    void setBottomAligned(bool bottom) { _bottom = bottom; }
    void setBlockCentred(bool centred)
    {
        _centred = centred;
        invalidate();
    }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The height of items of `sizes` laid out in `width` as this layout
    // lays them out (a size wider than the width takes the width).
    static int heightOf(const QList<QSize>& sizes, int width, int hSpacing, int vSpacing);

private:
    QList<QLayoutItem*> _items;
    int _h, _v;
    bool _bottom = false;
    bool _centred = false;
};
