#include "platform/crash_writer.h"

#include "platform/platform_folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
constexpr size_t kAltStackSize = 64 * 1024;

// Prepared by install(); read-only inside the handler.
char g_folder[4096];
size_t g_folderLength = 0;
char g_metadata[2048]; // "\"appVersion\":\"...\",\"buildNumber\":\"...\""
size_t g_metadataLength = 0;
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed { false };
std::atomic<bool> g_handling { false };
char* g_altStack = nullptr;

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    }
    return "UNKNOWN";
}

// --- Async-signal-safe text building into a fixed buffer.
struct Buffer {
    char data[8192];
    size_t length = 0;

    // Copies as much of `text` as fits; the rest is cut off.
    void append(const char* text, size_t n)
    {
        const size_t room = length < sizeof(data) ? sizeof(data) - length : 0;
        if (n > room)
            n = room;
        if (n == 0)
            return;
        std::memcpy(data + length, text, n);
        length += n;
    }
    void append(const char* text) { append(text, std::strlen(text)); }
    void appendUnsigned(std::uint64_t value, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && n < 24);
        while (n < minDigits && n < 24)
            digits[n++] = '0';
        while (n > 0)
            append(&digits[--n], 1);
    }
    void appendHex(std::uintptr_t value)
    {
        static const char hex[] = "0123456789abcdef";
        char digits[2 * sizeof(value)];
        int n = 0;
        do {
            digits[n++] = hex[value & 0xf];
            value >>= 4;
        } while (value != 0);
        append("0x");
        while (n > 0)
            append(&digits[--n], 1);
    }
};

void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0)
            return;
        data += n;
        length -= size_t(n);
    }
}

// Makes the crash folder when it is missing: its missing parents with the
// usual mode, the folder itself for the owner alone. Nothing is made before
// there is a crash to write.
void makeCrashFolder()
{
    // Off the handler's stack; only the one handling thread gets here.
    static char path[sizeof(g_folder) + 1];
    std::memcpy(path, g_folder, g_folderLength);
    path[g_folderLength] = '\0';
    for (size_t i = 1; i < g_folderLength; ++i) {
        if (path[i] != '/')
            continue;
        path[i] = '\0';
        ::mkdir(path, 0777);
        path[i] = '/';
    }
    ::mkdir(path, 0700);
}

int openNew(const char* stemPath, const char* extension)
{
    Buffer path;
    path.append(stemPath);
    path.append(extension);
    path.append("", 1); // terminating NUL
    return ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void handleFatalSignal(int sig, siginfo_t* info, void*)
{
    if (!g_handling.exchange(true)) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const std::uint64_t ms = std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec / 1000000);
        const std::uint64_t pid = std::uint64_t(getpid());

        Buffer stem;
        stem.append(g_folder, g_folderLength);
        stem.append("/crash-");
        stem.appendUnsigned(ms, 16);
        stem.append("-");
        stem.appendUnsigned(pid);
        stem.append("", 1);

        const std::uintptr_t fault = info ? std::uintptr_t(info->si_addr) : 0;

        makeCrashFolder();
        const int sidecar = openNew(stem.data, ".json");
        if (sidecar >= 0) {
            Buffer text;
            text.append("{\"schemaVersion\":1,\"type\":\"native\",");
            text.append(g_metadata, g_metadataLength);
            text.append(",\"signal\":");
            text.appendUnsigned(std::uint64_t(sig));
            text.append(",\"signalName\":\"");
            text.append(signalName(sig));
            text.append("\",\"faultAddress\":\"");
            text.appendHex(fault);
            text.append("\",\"pid\":");
            text.appendUnsigned(pid);
            text.append(",\"crashedAtMs\":");
            text.appendUnsigned(ms);
            text.append("}\n");
            writeAll(sidecar, text.data, text.length);
            ::close(sidecar);
        }

        const int dump = openNew(stem.data, ".dmp");
        if (dump >= 0) {
            Buffer head;
            head.append("signal ");
            head.appendUnsigned(std::uint64_t(sig));
            head.append(" (");
            head.append(signalName(sig));
            head.append(") at ");
            head.appendHex(fault);
            head.append("\n");
            writeAll(dump, head.data, head.length);
            // backtrace() was called once by install(), so it does not load
            // its unwinder (which would allocate) here.
            void* frames[64];
            const int count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, dump);
            ::close(dump);
        }
    }

    // Let the signal do what it would have done without this handler.
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
}

QByteArray jsonText(const QString& value)
{
    QByteArray out;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 0xf];
        } else {
            out += QString(c).toUtf8();
        }
    }
    return out;
}

} // namespace

QString CrashWriter::crashFolder()
{
    const QString base = PlatformFolders::localAppData();
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Nuvoro/crashes"));
}

bool CrashWriter::install(const Info& info)
{
    const QString folder = crashFolder();
    if (folder.isEmpty())
        return false;
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray metadata = "\"appVersion\":\"" + jsonText(info.appVersion) + "\",\"buildNumber\":\""
        + jsonText(info.buildNumber) + "\"";
    // Leave room for the stem and extension after the folder.
    if (size_t(folderBytes.size()) + 64 > sizeof(g_folder) || size_t(metadata.size()) > sizeof(g_metadata))
        return false;

    std::memcpy(g_folder, folderBytes.constData(), size_t(folderBytes.size()));
    g_folderLength = size_t(folderBytes.size());
    std::memcpy(g_metadata, metadata.constData(), size_t(metadata.size()));
    g_metadataLength = size_t(metadata.size());

    if (g_installed)
        return true;

    void* warmUp[1];
    backtrace(warmUp, 1);

    if (!g_altStack) {
        g_altStack = new char[kAltStackSize];
        stack_t stack {};
        stack.ss_sp = g_altStack;
        stack.ss_size = kAltStackSize;
        sigaltstack(&stack, nullptr);
    }

    struct sigaction action { };
    action.sa_sigaction = handleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_handling = false;
    g_installed = true;
    return true;
}

void CrashWriter::uninstall()
{
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

bool CrashWriter::isInstalled()
{
    return g_installed;
}
