#pragma once

#include <QObject>
#include <QString>

// A text value shared by a page and the kit fields bound to it (the search
// field of a list page and the deck that follows its text). The page owns it.
class KitTextController : public QObject {
    Q_OBJECT
public:
    explicit KitTextController(QObject* parent = nullptr)
        : QObject(parent)
    { }

    QString text() const { return _text; }
    void setText(const QString& text)
    {
        if (_text == text)
            return;
        _text = text;
        Q_EMIT textChanged(_text);
    }
    void clear() { setText({}); }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString _text;
};
