#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

// The typed object a navigation hands to the page it opens ("extra").
// Immutable and cheap to copy (copies share the object). A page asks for the
// exact class it expects; an extra of any other class, or no extra at all,
// reads as none:
//
//     router.go(QStringLiteral("/switching?target=x"), RouteExtra::of(membership));
//     ...
//     if (const auto* membership = state.extra.get<SessionTeamMembership>()) ...
class RouteExtra {
public:
    RouteExtra() = default;

    template<typename T> static RouteExtra of(T value)
    {
        using Value = std::decay_t<T>;
        RouteExtra extra;
        extra._value = std::make_shared<const Value>(std::move(value));
        extra._type = &typeid(Value);
        return extra;
    }

    bool hasValue() const { return _value != nullptr; }

    // The object when it is exactly of class T (no conversions, no base
    // classes), else nullptr.
    template<typename T> const T* get() const
    {
        if (!_value || *_type != typeid(T))
            return nullptr;
        return static_cast<const T*>(_value.get());
    }

    template<typename T> bool is() const { return get<T>() != nullptr; }

    // A copy of the object when it is exactly of class T, else `fallback`.
    template<typename T> T valueOr(T fallback) const
    {
        const T* value = get<T>();
        return value ? *value : std::move(fallback);
    }

    // True when both hold the very same object (or both hold none).
    bool sameObject(const RouteExtra& other) const { return _value == other._value; }

private:
    std::shared_ptr<const void> _value;
    const std::type_info* _type = nullptr;
};
