#include "ui/approvals/payload_kind_registry.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"

bool PayloadKindEntry::offersRefine(const Message& message) const
{
    return refineEvent && (!refineAvailable || refineAvailable(message));
}

ApprovalActionRow PayloadKindEntry::actionRowFor(const Message& message) const
{
    return actionRow ? actionRow(message) : ApprovalActionRow::standard;
}

PayloadKindRegistry& PayloadKindRegistry::instance()
{
    static PayloadKindRegistry registry;
    return registry;
}

void PayloadKindRegistry::registerKind(ChatPayloadKind kind, PayloadKindEntry entry)
{
    if (!entry.cancelEvent) {
        entry.cancelEvent = [](const Message& message, HitlPayloadController&) -> ResumeEventPtr {
            return std::make_shared<CancelProposalEventV1>(resume_events::cancelProposal(message));
        };
    }
    _entries.insert_or_assign(kind, std::move(entry));
}

const PayloadKindEntry* PayloadKindRegistry::lookup(ChatPayloadKind kind) const
{
    auto it = _entries.find(kind);
    return it == _entries.end() ? nullptr : &it->second;
}

void registerDefaultPayloadKinds()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    PayloadKindRegistry& registry = PayloadKindRegistry::instance();
    approval_kinds::registerGoalProposal(registry);
    approval_kinds::registerMandateProposal(registry);
    approval_kinds::registerInputStreamProposal(registry);
    approval_kinds::registerSubjectProposal(registry);
    approval_kinds::registerWidgetProposal(registry);
    approval_kinds::registerPlaybookProposal(registry);
    approval_kinds::registerRoutineProposal(registry);
    approval_kinds::registerSequenceProposal(registry);
}
