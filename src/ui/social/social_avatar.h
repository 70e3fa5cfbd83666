#pragma once

#include "ui/kit/kit_widget.h"

#include <QImage>

// A round avatar: the picture at an address when one is given and loads,
// otherwise a letter on a fill (the tertiary surface, or a tint of the accent).
class SocialAvatar : public KitWidget {
    Q_OBJECT
public:
    enum class Fill { tertiary, accentTint };
    SocialAvatar(qreal logicalDiameter, QString letter, Fill fill, QWidget* parent = nullptr);

    void setPictureUrl(const QString& url);
    QString letter() const { return _letter; }
    bool hasPicture() const { return !_picture.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void zoomChanged() override;

private:
    qreal _diameter;
    QString _letter;
    Fill _fill;
    QImage _picture;
};
