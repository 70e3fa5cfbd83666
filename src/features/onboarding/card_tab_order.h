#pragma once

class QWidget;

namespace card_tab_order {

// Puts the main button of every card frame under `root` (a question's
// "Continue", an onboarding card's primary button) after the frame's own
// choices and fields in Tab order, as the card reads. The frames make their
// button before the content put into them, which would otherwise put the
// button first. Frames made since the last call are ordered too; frames
// already in order are left as they are.
void placeMainButtonsLast(QWidget* root);

} // namespace card_tab_order
