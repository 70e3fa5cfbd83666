#pragma once

#include "platform/box.h"

#include <QHash>

// A box held in process memory; it never fails.
class MemoryBox : public Box {
public:
    explicit MemoryBox(QString name)
        : Box(std::move(name))
    { }

    bool isPersistent() const override { return false; }
    std::optional<Json> get(const QString& key) const override;
    bool contains(const QString& key) const override { return _values.contains(key); }
    void put(const QString& key, const Json& value) override;
    qint64 add(const Json& value) override;
    void remove(const QString& key) override { _values.remove(key); }
    void clear() override { _values.clear(); }
    QStringList keys() const override;
    int count() const override { return int(_values.size()); }
    void batch(const std::function<void()>& writes) override;

private:
    QHash<QString, Json> _values;
    qint64 _nextIntegerKey = 0;
    int _batchDepth = 0;
};
