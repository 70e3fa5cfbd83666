#include "features/onboarding/card_tab_order.h"

#include "ui/content/question_card.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_card_frame.h"

#include <QList>
#include <QWidget>

#include <algorithm>

namespace {

QWidget* mainButtonOf(QWidget* frame)
{
    if (const auto* question = qobject_cast<QuestionCardShell*>(frame))
        return question->continueButton();
    if (const auto* card = qobject_cast<OnboardingCardFrame*>(frame))
        return card->primaryButton();
    return nullptr;
}

void placeLast(QWidget* frame, QWidget* button)
{
    // The frame's last Tab stop after the button, in the window's chain from
    // the frame on; hidden and disabled stops count, as they may come back.
    QWidget* last = nullptr;
    bool buttonSeen = false;
    for (QWidget* widget = frame->nextInFocusChain(); widget && widget != frame;
         widget = widget->nextInFocusChain()) {
        if (!frame->isAncestorOf(widget))
            continue;
        if (widget == button || button->isAncestorOf(widget)) {
            buttonSeen = true;
        } else if (buttonSeen && widget->focusPolicy() != Qt::NoFocus) {
            last = widget;
        }
    }
    if (last)
        QWidget::setTabOrder(last, button);
}

} // namespace

namespace card_tab_order {

void placeMainButtonsLast(QWidget* root)
{
    if (!root)
        return;
    // Inner frames first, so that an outer frame's button ends up after them.
    QList<QWidget*> frames = root->findChildren<QWidget*>();
    frames.prepend(root);
    std::reverse(frames.begin(), frames.end());
    for (QWidget* frame : std::as_const(frames)) {
        if (QWidget* button = mainButtonOf(frame); button && frame->isAncestorOf(button))
            placeLast(frame, button);
    }
}

} // namespace card_tab_order
