#pragma once

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class PrimaryButton;
class QVBoxLayout;
class QWidget;

// The widgets several report pages share.
namespace report_parts {

// A small box on the theme's secondary background: highlight and platform
// chips, counter pills, the goals callout.
inline constexpr CardStyle softBox { KitInsets::symmetric(8, 4), 4, ElegantElevation::flat,
    ink(&AppTheme::bgSecondary) };

KitLabel* label(
    const QString& text, const TextSpec& spec, ThemeColor role = &AppTheme::txtPrimary, int maxLines = 0);
// `count` shimmering cards of `lines` bars.
QWidget* skeletonCards(int count, int lines = 3);
// A centred card at most 480 px wide: a title, a text and, when `action`
// is set, a text button running it.
QWidget* messageCard(const QString& title, const QString& text, const QString& actionLabel = {},
    std::function<void()> action = {});
// Replaces what `layout` holds with `widget`, kept at the top unless it is
// to fill the height (`topAligned` false).
void setContent(QVBoxLayout* layout, QWidget* widget, bool topAligned = true);
// A primary button that, while `busy`, shows a small white spinner in
// place of its label and ignores presses.
PrimaryButton* busyButton(const QString& label, bool busy);

// The app-bar actions of a report that may offer its PDF: "Download PDF"
// (drawn with `downloadIcon`) when `pdf`, then "Refresh". Each press runs
// its call while the page is there (`alive`).
QList<QPointer<QWidget>> pdfAndRefreshActions(bool pdf, KitIcon downloadIcon, const QObject* alive,
    std::function<void()> download, std::function<void()> refresh);

// The body column of a page: 16 px at the sides (the narrow frame has
// none of its own), 12 above and 24 below.
QWidget* pageBody(QVBoxLayout** column);
// A column host with no margins.
QWidget* columnHost(QVBoxLayout** column, int spacing);

} // namespace report_parts
