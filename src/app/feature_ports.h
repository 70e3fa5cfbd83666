#pragma once

// What one feature's pages take from another's. Features never link one
// another: the application, which links them all, hands each the other's
// surfaces here, once its routes are registered and before the router is
// built. A second call installs the same again.
//
// - the unified home ("/unified-home", home): the conversation page on a
//   wide window (chat) and the narrow home page (dashboard);
// - the narrow home's conversation mode and add-widget modal (dashboard):
//   the chat view and the first message of a conversation (chat);
// - "/settings/ai-and-your-data" (settings): the read-only AI consent page
//   (onboarding); the updates feed (updates): the page of an update in hand
//   (briefings);
// - the Personalize hub ("/profile", profile): the competitors section
//   (competitors).
void installFeaturePorts();
