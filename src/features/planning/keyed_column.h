#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// A column of sections, each under a key naming what it shows: setSections()
// keeps the widget of every key it is given again (moved to its new place),
// builds the sections it has not seen and deletes the others at once. A page
// that renders on every change so keeps the widgets that did not change, and
// with them the focus and the scroll position.
class KeyedColumn : public QWidget {
    Q_OBJECT
public:
    struct Section {
        QString key; // what the section shows: equal keys, equal look
        std::function<QWidget*()> build;
    };

    explicit KeyedColumn(int spacing, QWidget* parent = nullptr);

    void setSections(const QList<Section>& sections);
    // The widget shown under `key`, or nullptr.
    QWidget* section(const QString& key) const;
    QStringList keys() const;

private:
    QVBoxLayout* _column;
    QList<std::pair<QString, QWidget*>> _shown;
};
