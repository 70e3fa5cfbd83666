#pragma once

#include <QObject>

// The process-wide count of open modal layers (sheets, dialogs, pickers, the
// loading and progress dialogs, the narrow-screen drawer). The shell hides
// its floating composer while the count is above 0.
//
// Whoever shows a modal layer calls enter() just before showing it and exit()
// exactly once when the layer is gone, also when showing it failed. exit()
// never takes the count below 0.
class ModalPresence : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    static ModalPresence& instance();

    int count() const { return _count; }
    bool isAnyShown() const { return _count > 0; }

    void enter();
    void exit();

    // Ties one enter() to the lifetime of an object: exit() runs once when the
    // token is released or destroyed. Move-only.
    class Token {
    public:
        Token() = default;
        static Token acquire();
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { release(); }

        void release();
        bool isHeld() const { return _held; }

    private:
        bool _held = false;
    };

Q_SIGNALS:
    // Emitted on every enter() and exit(), also when exit() left the count at 0.
    void changed(int count);

private:
    ModalPresence() = default;
    int _count = 0;
};
