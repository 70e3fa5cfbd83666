#pragma once

#include "features/onboarding_discovery/qa_interview.h"

#include <QWidget>

class QVBoxLayout;

// The interview in a card over QaInterviewModel: the question with its
// answer area (chips, the text answer or the connect card), "tell me more",
// Continue, the error view with Retry, and the done view with what was
// learnt. Each state of the model redraws the card; the typed "tell me
// more" text is kept by the model.
class OnboardingQACard : public QWidget {
    Q_OBJECT
public:
    OnboardingQACard(QaInterviewCalls calls, QString stepId, QString substepId,
        std::function<void(const step_onboarding::QANextResponse&)> onDone = {}, QWidget* parent = nullptr);

    QaInterviewModel* model() const { return _model; }

private:
    void render();
    QWidget* question(QWidget* parent);
    QWidget* connectCard(const QString& word, QWidget* parent);

    QaInterviewModel* _model = nullptr;
    QVBoxLayout* _column = nullptr;
    QString _shape;
};
