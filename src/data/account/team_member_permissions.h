#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>

// The permission flags of a team membership, in declaration order:
// X(member name, wire key, counted by countEnabledPermissions, display name or nullptr).
#define VESK_TEAM_PERMISSION_FLAGS(X)                                                                        \
    X(aiChat, "ai_chat", false, nullptr)                                                                     \
    X(contentManagement, "content_management", true, "Content Management")                                   \
    X(contentApproval, "content_approval", true, "Content Approval")                                         \
    X(teamManagement, "team_management", true, "Team Management")                                            \
    X(teamView, "team_view", true, "View Team")                                                              \
    X(taskManagement, "task_management", true, "Task Management")                                            \
    X(taskView, "task_view", true, "View Tasks")                                                             \
    X(calendarManagement, "calendar_management", true, "Calendar Management")                                \
    X(calendarView, "calendar_view", true, "View Calendar")                                                  \
    X(analyticsAccess, "analytics_access", false, "View Analytics")                                          \
    X(analyticsExport, "analytics_export", true, "Export Analytics")                                         \
    X(analyticsView, "analytics_view", true, "View Analytics")                                               \
    X(socialMediaManagement, "social_media_management", true, "Social Media Management")                     \
    X(socialMediaView, "social_media_view", true, "View Social Media")                                       \
    X(socialMediaAccountsManagement, "social_media_accounts_management", false, nullptr)                     \
    X(notesManagement, "notes_management", true, "Manage Notes")                                             \
    X(notesView, "notes_view", false, nullptr)                                                               \
    X(filesManagement, "files_management", true, "Manage Files")                                             \
    X(filesView, "files_view", false, nullptr)                                                               \
    X(supportersManagement, "supporters_management", false, nullptr)                                         \
    X(supportersView, "supporters_view", false, nullptr)                                                     \
    X(contactsManagement, "contacts_management", false, nullptr)                                             \
    X(contactsView, "contacts_view", false, nullptr)                                                         \
    X(contactListsManagement, "contact_lists_management", false, nullptr)                                    \
    X(contactListsView, "contact_lists_view", false, nullptr)                                                \
    X(mandatesManagement, "mandates_management", false, nullptr)                                             \
    X(mandatesView, "mandates_view", false, nullptr)                                                         \
    X(goalsManagement, "goals_management", true, "Manage Goals")                                             \
    X(goalsView, "goals_view", true, "View Goals")                                                           \
    X(competitorsManagement, "competitors_management", false, nullptr)                                       \
    X(competitorsView, "competitors_view", false, nullptr)                                                   \
    X(profileView, "profile_view", false, nullptr)                                                           \
    X(profileManage, "profile_manage", false, nullptr)                                                       \
    X(researchManagement, "research_management", false, nullptr)                                             \
    X(researchView, "research_view", false, nullptr)                                                         \
    X(promptsManagement, "prompts_management", false, nullptr)                                               \
    X(promptsView, "prompts_view", false, nullptr)                                                           \
    X(digestView, "digest_view", false, nullptr)                                                             \
    X(messagingView, "messaging_view", false, nullptr)                                                       \
    X(messagingManagement, "messaging_management", false, nullptr)                                           \
    X(reviewsView, "reviews_view", false, nullptr)                                                           \
    X(reviewsManage, "reviews_manage", false, nullptr)                                                       \
    X(strategiesView, "strategies_view", false, nullptr)                                                     \
    X(strategiesManagement, "strategies_management", false, nullptr)                                         \
    X(subjectsView, "subjects_view", false, nullptr)                                                         \
    X(subjectsManagement, "subjects_management", false, nullptr)                                             \
    X(adsView, "ads_view", false, nullptr)                                                                   \
    X(adsManagement, "ads_management", false, nullptr)                                                       \
    X(engagementView, "engagement_view", false, nullptr)                                                     \
    X(engagementManagement, "engagement_management", false, nullptr)                                         \
    X(playbookView, "playbook_view", false, nullptr)                                                         \
    X(playbookManagement, "playbook_management", false, nullptr)                                             \
    X(memoryView, "memory_view", false, nullptr)                                                             \
    X(memoryManagement, "memory_management", false, nullptr)                                                 \
    X(leadersView, "leaders_view", false, nullptr)                                                           \
    X(leaderSupportView, "leader_support_view", false, "View Leaders")                                       \
    X(leaderSupportManage, "leader_support_manage", false, "Manage Leader Support")                          \
    X(brandKitView, "brand_kit_view", false, nullptr)                                                        \
    X(brandKitManagement, "brand_kit_management", false, nullptr)                                            \
    X(skillUsage, "skill_usage", false, nullptr)                                                             \
    X(skillManagement, "skill_management", false, nullptr)

// What a team member may do in a leader's workspace. Each flag may be unset;
// only a flag set to true grants. A default-constructed value has every flag
// unset and so refuses everything.
class TeamMemberPermissions {
public:
    enum class Flag {
#define VESK_PERMISSION_ENUM(member, key, counted, display) member,
        VESK_TEAM_PERMISSION_FLAGS(VESK_PERMISSION_ENUM)
#undef VESK_PERMISSION_ENUM
    };
    static constexpr std::size_t flagCount = 0
#define VESK_PERMISSION_COUNT(member, key, counted, display) +1
        VESK_TEAM_PERMISSION_FLAGS(VESK_PERMISSION_COUNT)
#undef VESK_PERMISSION_COUNT
        ;

    struct FlagInfo {
        const char* member; // also the key fromJson falls back on
        const char* key; // the wire key
        bool counted; // counted by countEnabledPermissions
        const char* displayName; // nullptr: shown as the key
    };
    static const std::array<FlagInfo, flagCount>& flags();
    static const FlagInfo& info(Flag flag)
    {
        return flags()[static_cast<std::size_t>(flag)];
    }
    // The flag with this wire key (snake case); nothing for any other text.
    static std::optional<Flag> flagForKey(const QString& key);
    // The 61 wire keys in declaration order.
    static QStringList allKeys();

    // For each flag the wire key's value, or the member name's when the wire
    // key is missing or null. A value other than a boolean or null throws
    // json::TypeError.
    static TeamMemberPermissions fromJson(const Json& value);
    // All wire keys in declaration order; an unset flag as null.
    Json toJson() const;

    std::optional<bool> value(Flag flag) const
    {
        return _values[static_cast<std::size_t>(flag)];
    }
    bool isGranted(Flag flag) const
    {
        return value(flag).value_or(false);
    }
    TeamMemberPermissions& set(Flag flag, std::optional<bool> value);
    TeamMemberPermissions with(Flag flag, std::optional<bool> value) const;
    // Every flag set to `value`.
    static TeamMemberPermissions all(bool value);

    // True only for a wire key whose flag is set to true; false for any
    // other text, camel-case member names included.
    bool hasPermission(const QString& key) const;

#define VESK_PERMISSION_ACCESSOR(member, key, counted, display)                                              \
    std::optional<bool> member() const                                                                       \
    {                                                                                                        \
        return value(Flag::member);                                                                          \
    }
    VESK_TEAM_PERMISSION_FLAGS(VESK_PERMISSION_ACCESSOR)
#undef VESK_PERMISSION_ACCESSOR

    friend bool operator==(const TeamMemberPermissions&, const TeamMemberPermissions&) = default;

private:
    std::array<std::optional<bool>, flagCount> _values {};
};
