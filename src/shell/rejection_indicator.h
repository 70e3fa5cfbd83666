#pragma once

#include "data/insights/ad_rejection.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/fixed_colours.h"

#include <QCoro/QCoroTask>

class RightTooltip;

struct RejectionIndicatorStyle {
    qreal icon = 14; // the mark
    qreal titleIcon = 18; // the mark in the dialog's title
    qreal titleGap = 8;
    qreal sectionGap = 16; // before the advice and before the platform code
    qreal captionGap = 6; // between "What I would try" and the advice
    QRgb codeColour = AppTheme::neutralInk; // "Platform code: ..."
};

namespace RejectionIndicatorStyles {
inline constexpr RejectionIndicatorStyle standard {};
} // namespace RejectionIndicatorStyles

// The warning mark beside an ad, ad set or campaign that the ad platform
// rejected. Resting the pointer on it for 400 ms shows the reason (and the
// advice) above it; a click opens a short dialog with the reason, the advice
// and the platform's own code. It keeps no state of its own.
class RejectionIndicator : public KitWidget {
    Q_OBJECT
public:
    explicit RejectionIndicator(AdRejection rejection, QWidget* parent = nullptr,
        const RejectionIndicatorStyle& style = RejectionIndicatorStyles::standard);

    const AdRejection& rejection() const { return _rejection; }
    // The reason, followed by "\n\nTry: " and the advice when there is advice.
    static QString tooltipText(const AdRejection& rejection);
    // Opens the details dialog in `context`'s window; completes when it closes.
    static QCoro::Task<> showDetails(const QWidget* context, AdRejection rejection,
        RejectionIndicatorStyle style = RejectionIndicatorStyles::standard);
    RightTooltip* tooltip() const { return _tooltip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void detailsClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    QCoro::Task<> _showDetails();

    AdRejection _rejection;
    RejectionIndicatorStyle _style;
    RightTooltip* _tooltip;
};
