#pragma once

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

struct ReportHighlight;
class LoadFaces;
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
// A report's highlights as soft chips ("Label: value") in a flowing row.
QWidget* highlightChips(const QList<ReportHighlight>& highlights);
// `count` shimmering cards of `lines` bars.
QWidget* skeletonCards(int count, int lines = 3);
// The faces of a report page over `content`, with `loading` (when given)
// in place of the spinner. A failure's "Try again" is the quiet text
// button: the report's own actions are the primary ones.
LoadFaces* reportFaces(QWidget* content, QWidget* loading = nullptr);

// A spinner 48 px from the top with a heading and a line under it, each
// hidden while empty: what a page shows while a report is being produced.
class WaitingFace : public QWidget {
public:
    WaitingFace();
    void setLines(const QString& heading, const QString& text);

private:
    KitLabel* _heading;
    KitLabel* _text;
};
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

// The rows of a list column, kept by key: sync() reuses the row it holds
// for a key, builds the rows of new keys, drops those of keys gone and lays
// them out in the order given, so a refresh keeps the rows' focus and the
// scroll position. A key names what its row shows: a row that shows
// something else takes another key.
class KeyedRows {
public:
    struct Row {
        QString key;
        std::function<QWidget*()> build;
        Qt::Alignment alignment = {};
    };

    explicit KeyedRows(QVBoxLayout* column)
        : _column(column)
    { }
    // Ends with a stretch, so extra height stays below the rows.
    void sync(const QList<Row>& rows);

private:
    QVBoxLayout* _column;
    QHash<QString, QPointer<QWidget>> _rows;
};

// The body column of a page: 16 px at the sides (the narrow frame has
// none of its own), 12 above and 24 below.
QWidget* pageBody(QVBoxLayout** column);
// A column host with no margins.
QWidget* columnHost(QVBoxLayout** column, int spacing);

} // namespace report_parts
