#pragma once

#include "features/onboarding/substep_registry.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantIconButton;
class ElegantTextField;
class KitIconView;
class KitLabel;
class OnboardingCardFrame;

// "api-key-paste": the leader pastes or types a key an outside service gave
// them. The field is masked (a password field without suggestions) until
// revealed; the key lives only in the field and is wiped when the card goes.
// Commits {"apiKey": "<trimmed>"}.
class ApiKeyPasteCard : public QWidget {
    Q_OBJECT
public:
    ApiKeyPasteCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent = nullptr);
    ~ApiKeyPasteCard() override;

    // The heading: the question, else "Connect <provider label>", else none.
    static QString headingFor(const Json& config);

    ElegantTextField* field() const { return _field; }
    OnboardingCardFrame* frame() const { return _frame; }
    bool revealed() const { return _revealed; }
    void toggleReveal();
    // The clipboard's text, trimmed, replaces the field's (a blank clipboard
    // changes nothing).
    void pasteText(const QString& clipboard);
    void save();

private:
    void applyMask();
    void refresh();

    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    OnboardingCardFrame* _frame;
    ElegantTextField* _field;
    ElegantIconButton* _reveal;
    bool _revealed = false;
};

// The file a leader chose: its name and size (the card reads nothing else).
struct PickedFileHandle {
    QString fileName;
    qint64 size = 0;
};

// "file-upload": the leader chooses one local file. No content reaches the
// server: the commit holds only {"fileName", "size"} (no local path).
class FileUploadCard : public QWidget {
    Q_OBJECT
public:
    // Opens the platform's dialog for one file; none when cancelled; throws
    // when the dialog cannot be opened.
    using Picker = std::function<QCoro::Task<std::optional<PickedFileHandle>>(QStringList formats)>;

    FileUploadCard(
        SubstepDescriptor descriptor, SubstepCommit onCommit, Picker picker = {}, QWidget* parent = nullptr);

    // 1023 B, 1.5 KB, 1.0 MB.
    static QString humanSize(qint64 bytes);
    // Where the system file dialog opens: the user's documents folder.
    static QString startFolder();

    const std::optional<PickedFileHandle>& chosen() const { return _chosen; }
    bool picking() const { return _picking; }
    OnboardingCardFrame* frame() const { return _frame; }
    void pick();
    void clearChoice();
    void proceed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> doPick();
    void refresh();

    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    Picker _picker;
    QStringList _formats;
    std::optional<PickedFileHandle> _chosen;
    bool _picking = false;
    OnboardingCardFrame* _frame;
    QWidget* _area;
    KitIconView* _icon;
    bool _areaKeyboardFocus = false; // the area's focus came from the keyboard: it shows the ring
    KitLabel* _line1;
    KitLabel* _line2;
    QWidget* _change;
};

// Adds the key and file cards to the registry.
void registerKeyAndFileCards(SubstepRendererRegistry& registry);
