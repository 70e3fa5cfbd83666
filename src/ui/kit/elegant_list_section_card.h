#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QList>

class ElegantCard;
class QVBoxLayout;

// One row of a list section card.
struct ElegantListRow {
    QString iconAsset; // SVG asset path
    QString title;
    std::optional<int> count; // trailing count chip
    bool showDot = false; // "new" dot
    std::optional<QColor> dotColour; // accent when none
    KitIcon fallbackIcon = KitIcon::fileText; // drawn when the SVG cannot be read
};

// A titled group of tappable rows: the header (12-pixel medium title with
// letter spacing 1.0 and an optional trailing component; tappable when
// setHeaderTappable) 12 pixels above a standard card holding the rows,
// with inset hairlines between them. Emits rowActivated(index).
class ElegantListSectionCard : public QWidget {
    Q_OBJECT
public:
    ElegantListSectionCard(
        const QString& title, const QList<ElegantListRow>& rows = {}, QWidget* parent = nullptr);

    void setRows(const QList<ElegantListRow>& rows);
    int rowCount() const { return _rows.size(); }
    const QList<ElegantListRow>& rows() const { return _rows; }
    QWidget* rowWidget(int index) const;
    void setTrailing(QWidget* trailing);
    void setHeaderTappable(bool tappable);
    ElegantCard* card() const { return _card; }

Q_SIGNALS:
    void rowActivated(int index);
    void headerActivated();

private:
    QList<ElegantListRow> _rows;
    QList<QWidget*> _rowWidgets;
    class SectionHeader* _header;
    ElegantCard* _card;
    QVBoxLayout* _rowsLayout;
};
