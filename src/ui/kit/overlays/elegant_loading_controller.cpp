#include "ui/kit/overlays/elegant_loading_controller.h"

#include "base/debug_print.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"

#include <QHBoxLayout>

namespace {
using OverlayStyles::dialogStyle;
} // namespace

ElegantLoadingController::ElegantLoadingController(
    const QWidget* context, const QString& message, QObject* parent)
    : QObject(parent)
    , _context(const_cast<QWidget*>(context))
    , _hadContext(context != nullptr)
    , _message(message)
{ }

ElegantLoadingController::~ElegantLoadingController()
{
    // A controller that goes away takes its dialog with it.
    if (_dialog)
        _dialog->finish();
}

void ElegantLoadingController::setMessage(const QString& message)
{
    if (_disposed || message == _message)
        return;
    _message = message;
    if (_label)
        _label->setText(message);
    Q_EMIT messageChanged(message);
}

void ElegantLoadingController::show()
{
    if (_showing || _disposed)
        return;
    OverlayHost* host
        = _hadContext ? (_context ? OverlayHost::of(_context) : nullptr) : OverlayHost::application();
    if (!host) {
        debugPrint(QStringLiteral("[ElegantLoading] no window to show the loading dialog in"));
        return;
    }
    const DialogStyle& style = dialogStyle();
    DialogFrame frame;
    frame.maxWidth = style.loadingMaxWidth;
    frame.inset = style.windowInset;
    frame.shrinkWrap = true;
    // Not dismissible, an open modal. The controller follows the dialog's
    // finish itself (below), at once rather than through an awaited result.
    const ElegantCardDialog<bool> dialog = createElegantCardDialog<bool>(host, frame, false, true);
    ElegantCard* card = dialog.card;
    _dialog = dialog.entry;

    auto row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    CircularLoaderStyle loaderStyle = CircularLoaderStyles::standard;
    loaderStyle.size = style.loaderSize;
    loaderStyle.stroke = style.loaderStroke;
    loaderStyle.periodMs = style.loaderCycleMs;
    row->addWidget(new CircularLoader(card, loaderStyle), 0, Qt::AlignVCenter);
    row->addSpacing(style.loaderGap);
    _label = new KitLabel(_message, KitText::body, ink(&AppTheme::txtPrimary), card);
    _label->setObjectName(QStringLiteral("loadingMessage"));
    row->addWidget(_label, 1, Qt::AlignVCenter);
    card->bodyLayout()->addLayout(row);

    _showing = true;
    QPointer<ElegantLoadingController> self(this);
    _dialog->setFinishedHandler([self] {
        if (!self)
            return;
        self->_showing = false;
        self->_dialog = nullptr;
        self->_label = nullptr;
    });
    _dialog->open();
}

void ElegantLoadingController::dismiss()
{
    if (!_showing)
        return;
    if (_dialog)
        _dialog->finish();
}

void ElegantLoadingController::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // An open dialog keeps showing the last message.
    _label = nullptr;
}
