#include "data/account/team_member_permissions.h"

const std::array<TeamMemberPermissions::FlagInfo, TeamMemberPermissions::flagCount>&
TeamMemberPermissions::flags()
{
    static const std::array<FlagInfo, flagCount> table = { {
#define VESK_PERMISSION_INFO(member, key, counted, display) { #member, key, counted, display },
        VESK_TEAM_PERMISSION_FLAGS(VESK_PERMISSION_INFO)
#undef VESK_PERMISSION_INFO
    } };
    return table;
}

std::optional<TeamMemberPermissions::Flag> TeamMemberPermissions::flagForKey(const QString& key)
{
    const auto& table = flags();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (key == QLatin1String(table[i].key))
            return static_cast<Flag>(i);
    }
    return std::nullopt;
}

QStringList TeamMemberPermissions::allKeys()
{
    QStringList keys;
    keys.reserve(int(flagCount));
    for (const FlagInfo& f : flags())
        keys << QString::fromLatin1(f.key);
    return keys;
}

TeamMemberPermissions TeamMemberPermissions::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "permissions"));
    TeamMemberPermissions out;
    const auto& table = flags();
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::optional<bool> flag = r.optBoolean(table[i].key);
        if (!flag)
            flag = r.optBoolean(table[i].member);
        out._values[i] = flag;
    }
    return out;
}

Json TeamMemberPermissions::toJson() const
{
    Json out = Json::object();
    const auto& table = flags();
    for (std::size_t i = 0; i < table.size(); ++i)
        out[table[i].key] = _values[i] ? Json(*_values[i]) : Json();
    return out;
}

TeamMemberPermissions& TeamMemberPermissions::set(Flag flag, std::optional<bool> value)
{
    _values[static_cast<std::size_t>(flag)] = value;
    return *this;
}

TeamMemberPermissions TeamMemberPermissions::with(Flag flag, std::optional<bool> value) const
{
    TeamMemberPermissions copy = *this;
    copy.set(flag, value);
    return copy;
}

TeamMemberPermissions TeamMemberPermissions::all(bool value)
{
    TeamMemberPermissions out;
    out._values.fill(value);
    return out;
}

bool TeamMemberPermissions::hasPermission(const QString& key) const
{
    const std::optional<Flag> flag = flagForKey(key);
    return flag && isGranted(*flag);
}
