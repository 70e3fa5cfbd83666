#pragma once

#include <optional>
#include <utility>

// What a copy-with does to one optional field: keep the current value, clear
// it, or set a new one. std::optional<T> cannot say "clear" (an empty
// optional reads as "keep"), so a leader who empties a field would otherwise
// send the old value again.
struct KeepField { };
struct ClearField { };
inline constexpr KeepField keepField {};
inline constexpr ClearField clearField {};

template<typename T> class FieldEdit {
public:
    FieldEdit() = default; // keep
    FieldEdit(KeepField) { } // NOLINT: implicit, so that `.unit = keepField` reads naturally
    FieldEdit(ClearField) // NOLINT
        : _kind(Kind::clear)
    { }
    FieldEdit(T value) // NOLINT
        : _kind(Kind::set)
        , _value(std::move(value))
    { }

    bool keeps() const { return _kind == Kind::keep; }
    bool clears() const { return _kind == Kind::clear; }
    bool sets() const { return _kind == Kind::set; }

    // The field's value after the edit.
    std::optional<T> applyTo(const std::optional<T>& current) const
    {
        switch (_kind) {
        case Kind::keep:
            return current;
        case Kind::clear:
            return std::nullopt;
        case Kind::set:
            return _value;
        }
        return current;
    }

private:
    enum class Kind { keep, clear, set };
    Kind _kind = Kind::keep;
    std::optional<T> _value;
};
