#include "workspace/floating_composer_policy.h"

namespace {

using P = FloatingComposerPolicy;

FloatingComposerPolicyRow row(const char* prefix, P policy, const char* reason)
{
    return { QString::fromLatin1(prefix), policy, QString::fromUtf8(reason) };
}

} // namespace

const QList<FloatingComposerPolicyRow>& floatingComposerPolicyTable()
{
    static const QList<FloatingComposerPolicyRow> table = {
        row("/dashboard", P::always, "home surface; the shell composer is the main input"),
        row("/scope", P::always, "scope-narrowed dashboard"),
        row("/unified-home", P::always, "unified home; the shell composer is the main input"),
        row("/approvals", P::always,
            "editing an approval seeds the composer in place; the leader also talks about items while "
            "reviewing"),
        row("/goals", P::always, "goals are authored in chat"),
        row("/decisions", P::always, "rules are authored in chat"),
        row("/tasks", P::always, "tasks are authored in chat"),
        row("/calendar", P::always, "assistant-driven curation"),
        row("/notes", P::always, "assistant-driven curation"),
        row("/subjects", P::always, "subjects are authored in chat, reached by deep link"),
        row("/input-streams", P::always,
            "input streams are authored in chat; set-up deep-links here with a provider query"),
        row("/office", P::always, "collaborative authoring (broadcasts, supporters)"),
        row("/conversation", P::always, "the composer adopts the active conversation"),
        row("/chat", P::always, "a new conversation: the composer is how it starts"),
        row("/messaging", P::always, "outbound replies; the composer sends through the literal-send binding"),
        row("/insight", P::always, "drill-down detail; the page publishes its numbers as screen context"),
        row("/pipeline", P::always, "leads being worked"),
        row("/invoices", P::always, "overdue and coming-due invoices"),
        row("/customers", P::always, "lifecycle, renewals and churn risk"),
        row("/cash-position", P::always, "balances and their movement"),
        row("/bookings", P::always, "the day book"),
        row("/emails", P::always, "drafting a reply from what is on screen"),
        row("/reviews", P::always, "reviews carry drafted replies"),
        row("/contacts", P::always, "the people directory"),
        row("/updates", P::always, "important developments"),
        row("/mentions", P::always, "what the world said"),
        row("/analytics", P::always, "social performance"),
        row("/ads", P::always, "campaign spend and performance"),
        row("/system-alerts", P::never, "every row carries its own fix"),
        row("/settings", P::never, "explicit configuration"),
        row("/profile/playbooks/library", P::never,
            "a catalogue to browse and import, not an authoring surface"),
        row("/profile/playbooks", P::always, "playbook set-up: \"I have a rule: …\""),
        row("/login", P::never, "no composer during sign-in"),
        row("/reset-password", P::never, "as /login"),
        row("/collect-email", P::never, "next to sign-in"),
        row("/post-auth-choice", P::never, "next to sign-in"),
        row("/dev", P::never, "developer pages"),
        row("/compact", P::never,
            "the compact assistant is its own route outside the shell and has its own composer"),
        row("/profile", P::inheritFromArea, "off until decided"),
    };
    return table;
}

FloatingComposerPolicy policyForRoute(const QString& path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return P::always;
    const FloatingComposerPolicyRow* best = nullptr;
    for (const FloatingComposerPolicyRow& r : floatingComposerPolicyTable()) {
        const bool matches = path == r.prefix
            || (path.startsWith(r.prefix) && path.size() > r.prefix.size()
                && path.at(r.prefix.size()) == QLatin1Char('/'));
        if (matches && (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    }
    if (!best || best->policy == P::inheritFromArea)
        return P::never;
    return best->policy;
}
