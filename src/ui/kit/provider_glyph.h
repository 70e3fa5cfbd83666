#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QString>

// A provider's or platform's logo in one colour, or its monogram ("in",
// "I", "Y" ...) where the application ships no picture; a globe only for a
// key without an entry. Square, `size` logical pixels; mouse events pass
// through. Its "providerKey" property names the key.
class ProviderGlyph : public KitWidget {
    Q_OBJECT
public:
    ProviderGlyph(QString key, KitInk colour, qreal size, QWidget* parent = nullptr);

    QString key() const { return _key; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _key;
    KitInk _colour;
    qreal _size;
};
