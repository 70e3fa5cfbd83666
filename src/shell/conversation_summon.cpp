#include "shell/conversation_summon.h"

#include "base/async.h"
#include "navigation/router.h"

ConversationHandoff summonHandoff(const QString& prompt, const SnapshotBuilder& snapshot)
{
    ConversationHandoff handoff;
    if (snapshot)
        handoff.screenSnapshot = snapshot(ScreenIntent::addGoal, std::nullopt);
    handoff.draftText = prompt;
    return handoff;
}

bool summonConversation(const QString& prompt, const SnapshotBuilder& snapshot)
{
    Router* router = appRouter();
    if (!router)
        return false;
    const ConversationHandoff handoff = summonHandoff(prompt, snapshot);
    runDetached(router->push(QStringLiteral("/conversation/new"), RouteExtra::of(handoff)));
    return true;
}
