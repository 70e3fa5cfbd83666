#pragma once

#include "ui/kit/page_intro_card.h"

#include <QCoro/QCoroTask>

class QWidget;

// Shows `card` in a bottom sheet: the card as a sheet shows it (always, in
// its compact layout, without a close control, whatever the stored
// dismissal), then a full-width "Need more help" button that closes the sheet
// and then pushes "/help". Completes when the sheet closes.
QCoro::Task<> showPageIntroSheet(const QWidget* context, PageIntroContent card);
