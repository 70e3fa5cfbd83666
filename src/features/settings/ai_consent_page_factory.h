#pragma once

#include <functional>

class QWidget;

// The read-only explanation of what the assistant shares and with whom
// (the onboarding walker's AI consent page, with no consent actions and no
// onboarding frame). The application installs its builder (the page lives
// in another feature); null until then, and the caller then shows the
// not-found page.
QWidget* makeReadOnlyAiConsentPage();
void setReadOnlyAiConsentPageBuilder(std::function<QWidget*()> builder);
