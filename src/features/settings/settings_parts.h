#pragma once

#include "ui/kit/kit_icons.h"

#include <QString>
#include <QWidget>

#include <functional>

class ElegantCard;
class KitLabel;

namespace settings_parts {

// A settings row: a card with an icon tile, the title over the subtitle and,
// at the end, `trailing` (a chevron when null). Tapping it runs `onTap`.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(KitIcon icon, const QString& title, const QString& subtitle, std::function<void()> onTap,
        QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    void setTrailing(QWidget* trailing);
    QString title() const;
    QString subtitle() const;
    ElegantCard* card() const { return _card; }
    // Acts as a tap.
    void tap();

private:
    ElegantCard* _card;
    KitLabel* _title;
    KitLabel* _subtitle;
    QWidget* _trailingSlot;
    std::function<void()> _onTap;
};

// A column of `rows` at most 600 logical pixels wide, centred at the top.
QWidget* narrowColumn(const QList<QWidget*>& rows);

} // namespace settings_parts
