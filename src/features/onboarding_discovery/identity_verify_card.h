#pragma once

#include "features/onboarding_discovery/identity_verify.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

// The identity check before research over IdentityVerifyModel: the hint's
// rows, "Yes, that's me" and "Add more context" with its field, Cancel and
// "Look me up". Shows nothing while the model is not visible.
class IdentityVerifyCard : public QWidget {
    Q_OBJECT
public:
    IdentityVerifyCard(OnboardingWalkerApi api, std::optional<IdentityHint> initialHint, QString title,
        QString subtitle, std::function<void()> onConfirmed, QWidget* parent = nullptr);

    IdentityVerifyModel* model() const { return _model; }

private:
    void render();

    IdentityVerifyModel* _model = nullptr;
    QString _title;
    QString _subtitle;
    QVBoxLayout* _column = nullptr;
    bool _fieldOpen = false;
};
