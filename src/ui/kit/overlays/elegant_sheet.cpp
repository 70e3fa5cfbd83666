#include "ui/kit/overlays/elegant_sheet.h"

#include "ui/kit/overlays/blur_backdrop.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/fixed_colours.h"

namespace overlay_detail {

SheetEntry* createSheet(OverlayHost* host, const SheetSpec& spec)
{
    const SheetStyle& style = OverlayStyles::sheet;
    QImage backdrop;
    if (spec.form != SheetForm::raw)
        backdrop = blur_backdrop::capture(host->hostedWindow(), style.blurSigma,
            host->hasToastStack() ? static_cast<QWidget*>(host->toastStack()) : nullptr);
    auto entry = new SheetEntry(host, spec);
    if (spec.form == SheetForm::raw) {
        entry->setBarrierColor(
            spec.rawBarrier.value_or(AppTheme::shadeF(OverlayStyles::dialog.barrierAlpha)));
    } else {
        entry->setBackdrop(backdrop);
        entry->setBarrierColor(AppTheme::shadeF(style.backdropTint));
    }
    return entry;
}

} // namespace overlay_detail
