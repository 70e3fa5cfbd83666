#include "features/planning/keyed_column.h"

#include <QHash>
#include <QVBoxLayout>

KeyedColumn::KeyedColumn(int spacing, QWidget* parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(spacing);
    _column->addStretch();
}

void KeyedColumn::setSections(const QList<Section>& sections)
{
    QHash<QString, QList<QWidget*>> previous;
    for (const auto& [key, widget] : _shown)
        previous[key].append(widget);
    QList<std::pair<QString, QWidget*>> next;
    next.reserve(sections.size());
    for (const Section& section : sections) {
        QWidget* widget = nullptr;
        auto kept = previous.find(section.key);
        if (kept != previous.end() && !kept->isEmpty())
            widget = kept->takeFirst();
        else if (section.build)
            widget = section.build();
        if (widget)
            next.append({ section.key, widget });
    }
    // What is no longer shown goes now, so that nothing finds it meanwhile.
    for (const QList<QWidget*>& gone : std::as_const(previous))
        qDeleteAll(gone);
    for (int i = 0; i < next.size(); ++i) {
        QWidget* widget = next.at(i).second;
        if (_column->indexOf(widget) != i) {
            _column->removeWidget(widget);
            _column->insertWidget(i, widget);
        }
        widget->show();
    }
    _shown = std::move(next);
}

QWidget* KeyedColumn::section(const QString& key) const
{
    for (const auto& [k, widget] : _shown) {
        if (k == key)
            return widget;
    }
    return nullptr;
}

QStringList KeyedColumn::keys() const
{
    QStringList out;
    for (const auto& entry : _shown)
        out << entry.first;
    return out;
}
