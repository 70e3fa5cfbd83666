#pragma once

#include "ui/kit/kit_icons.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantDropdownButton;

// One choice of a select.
struct ElegantSelectOption {
    QVariant value;
    QString label;
    KitIcon icon = KitIcon::none;
};

// A select: a 40-pixel dropdown field on the secondary surface showing the
// label of the option whose value equals the current one (the placeholder
// when none does). A tap opens the kit popup against the field listing every
// option with the current one marked, at the menu width; a choice emits
// valueChosen(value). Disabled: drawn at 50 % and inert.
class ElegantSelect : public QWidget {
    Q_OBJECT
public:
    explicit ElegantSelect(const QList<ElegantSelectOption>& options = {}, QWidget* parent = nullptr);

    void setOptions(const QList<ElegantSelectOption>& options);
    const QList<ElegantSelectOption>& options() const { return _options; }
    void setCurrentValue(const QVariant& value);
    QVariant currentValue() const { return _value; }
    void setPlaceholder(const QString& placeholder);
    void setMenuWidth(qreal logicalWidth) { _menuWidth = logicalWidth; }
    qreal menuWidth() const { return _menuWidth; }
    QString shownLabel() const;
    ElegantDropdownButton* field() const { return _field; }

    // Opens the popup against the field (what a tap does); emits
    // menuRequested() first.
    void openMenu();
    // Applies a choice made in the popup.
    void choose(const QVariant& value);

Q_SIGNALS:
    void valueChosen(const QVariant& value);
    // The field was tapped (the popup opens against field()).
    void menuRequested();

private:
    void refreshLabel();

    QList<ElegantSelectOption> _options;
    QVariant _value;
    QString _placeholder;
    qreal _menuWidth = 240;
    ElegantDropdownButton* _field;
};

// The typed form of the select: options carry values of T and a choice comes
// back as a T through the on-changed callback. T needs operator== and copies;
// the untyped core underneath only ever sees option positions, so nothing of
// T goes through QVariant. The select keeps the value it was given; its owner
// sets the chosen value back (or rebuilds it) as with the untyped select.
template<typename T> class TypedElegantSelect : public ElegantSelect {
public:
    struct Option {
        T value;
        QString label;
        KitIcon icon = KitIcon::none;
    };
    using Callback = std::function<void(const T&)>;

    explicit TypedElegantSelect(QList<Option> options = {}, std::optional<T> value = std::nullopt,
        Callback onChanged = {}, QWidget* parent = nullptr)
        : ElegantSelect({}, parent)
        , _onChanged(std::move(onChanged))
    {
        setPlaceholder(QStringLiteral("Select"));
        setTypedOptions(std::move(options));
        setValue(std::move(value));
        QObject::connect(this, &ElegantSelect::valueChosen, this, [this](const QVariant& index) {
            const qsizetype i = index.toLongLong();
            if (_onChanged && i >= 0 && i < _typed.size())
                _onChanged(_typed.at(i).value);
        });
    }

    void setTypedOptions(QList<Option> options)
    {
        _typed = std::move(options);
        QList<ElegantSelectOption> untyped;
        for (qsizetype i = 0; i < _typed.size(); ++i)
            untyped.append({ QVariant::fromValue(qlonglong(i)), _typed.at(i).label, _typed.at(i).icon });
        setOptions(untyped);
        showValue();
    }
    const QList<Option>& typedOptions() const { return _typed; }

    // The current value; the field shows the first option equal to it (the
    // placeholder when none is, or without a value).
    void setValue(std::optional<T> value)
    {
        _value = std::move(value);
        showValue();
    }
    const std::optional<T>& value() const { return _value; }
    void setOnChanged(Callback onChanged) { _onChanged = std::move(onChanged); }

private:
    void showValue()
    {
        for (qsizetype i = 0; _value && i < _typed.size(); ++i)
            if (_typed.at(i).value == *_value) {
                setCurrentValue(QVariant::fromValue(qlonglong(i)));
                return;
            }
        setCurrentValue(QVariant());
    }

    QList<Option> _typed;
    std::optional<T> _value;
    Callback _onChanged;
};
