#pragma once

class QWidget;

// The read-only explanation of what the assistant shares and with whom
// (the onboarding walker's AI consent page, with no consent actions and no
// onboarding frame). Null while that page is not available; the caller then
// shows the not-found page.
QWidget* makeReadOnlyAiConsentPage();
