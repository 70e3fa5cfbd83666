#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/brand_kit.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_goals/goals_beat_services.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

struct BrandKitBeatState {
    // The default kit's read; it never fails (a failed read leaves the form
    // empty, and a save creates a new kit).
    LoadOnly load;
    // The save (or skip) on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool done = false;
    bool skipped = false;
    std::optional<QString> error; // the save's or the upload's
    std::optional<QString> kitId;
    std::optional<QString> logoFileId;
    bool uploadingLogo = false;
    QString name;
    QString tone;
    QString primary;
    QString secondary;
    QString accent;
};

namespace brand_kit_beat {
// The MIME type of a file extension (the text after the last "." of the
// name, or the whole name without one), compared in lower case.
QString guessImageMime(const QString& extension);
// The extension of a file name as guessImageMime takes it.
QString extensionOf(const QString& fileName);
// The file dialog's filter: every allowed extension in both letter cases.
QString fileFilter();
inline const QString nameMissing = QStringLiteral("Give it a name first.");
inline const QString somethingWrong = QStringLiteral("Something went wrong. Please try again.");
inline const QString uploadFailed = QStringLiteral("Upload failed. Please try again.");
} // namespace brand_kit_beat

// The brand kit beat: the default kit prefilled, a logo upload, a save that
// creates or updates the kit and acknowledges the beat, or a skip; then the
// done card and, under "/onboarding/", the walker 600 ms later.
class BrandKitBeatViewModel : public StateViewModel<BrandKitBeatState> {
    Q_OBJECT
public:
    BrandKitBeatViewModel(GoalsBeatServices services, NavigationContext navigation,
        std::function<QString()> currentPath, QObject* parent = nullptr);
    ~BrandKitBeatViewModel() override;

    void setHandBackDelay(std::chrono::milliseconds delay) { _handBack = delay; }
    // The back control is offered only under "/onboarding/".
    bool underOnboarding() const;

    void start();
    void setName(const QString& text) { update(&BrandKitBeatState::name, text); }
    void setTone(const QString& text) { update(&BrandKitBeatState::tone, text); }
    void setPrimary(const QString& text) { update(&BrandKitBeatState::primary, text); }
    void setSecondary(const QString& text) { update(&BrandKitBeatState::secondary, text); }
    void setAccent(const QString& text) { update(&BrandKitBeatState::accent, text); }
    // Uploads the chosen file (nothing while an upload runs).
    void uploadLogo(const QString& filePath);
    void save();
    void skip();
    // The colour map: the non-empty trimmed fields, in the order primary,
    // secondary, accent.
    Json colors() const;

private:
    QCoro::Task<> doBootstrap();
    QCoro::Task<> doUpload(QString filePath);
    QCoro::Task<> doSave(QString name, BrandKitFields fields);
    QCoro::Task<> doSkip();
    // Acknowledges the beat (a skip, or the saved kit); once the server has
    // it, the beat is done and hands back to the walker. Throws what the
    // acknowledgement throws.
    QCoro::Task<> acknowledge(std::optional<bool> skipped, std::optional<QString> kitId);
    void maybeNavigateToWalker();
    void failWith(const QString& error);

    GoalsBeatServices _services;
    NavigationContext _navigation;
    std::function<QString()> _currentPath;
    OnboardingBrandKitAckApi _ackApi;
    std::chrono::milliseconds _handBack { 600 };
    int _handBackTimer = 0;
};
