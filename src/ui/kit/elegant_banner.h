#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

enum class ElegantBannerTone { info };
QString toString(ElegantBannerTone tone); // "ElegantBannerTone.info"

// An inline notice: info blue at 10 % with a 0.6-pixel border of the same
// blue at 28 %, corners of 8, the info icon and the message (body style,
// secondary colour).
class ElegantBanner : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantBanner(
        const QString& message, ElegantBannerTone tone = ElegantBannerTone::info, QWidget* parent = nullptr);

    QString message() const { return _message; }
    void setMessage(const QString& message);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _message;
    ElegantBannerTone _tone;
};
