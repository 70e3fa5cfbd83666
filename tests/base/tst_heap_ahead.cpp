#include "base/heap_ahead.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Whether `address` lies in the block `ahead` made ready (its whole pages:
// an allocation may begin in the page before).
bool inBlock(const HeapAhead& ahead, const void* address)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(ahead.begin());
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return at >= begin && at < begin + ahead.size();
}

#if defined(__linux__)
// How many pages of [begin, begin + size) are in memory.
std::size_t residentPages(const void* begin, std::size_t size)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((size + page - 1) / page);
    if (mincore(const_cast<void*>(begin), size, pages.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (unsigned char state : pages)
        resident += state & 1;
    return resident;
}
#endif

bool readiesMemory()
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(__SANITIZE_ADDRESS__)                     \
    && !defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

} // namespace

class TstHeapAhead : public QObject {
    Q_OBJECT

private slots:
    // The block is as large as asked (less the pages at its ends), the next
    // allocations come out of it, and once the faulting is done every page
    // of it is in memory, those the allocations took as well as the rest.
    void theNextAllocationsComeFromABlockThatIsInMemory()
    {
        if (!readiesMemory()) {
            const HeapAhead ahead(2 * kMiB);
            QCOMPARE(ahead.size(), std::size_t(0));
            QSKIP("nothing is made ready with this allocator or system");
        }
        HeapAhead ahead(2 * kMiB);
        QVERIFY2(ahead.size() >= 2 * kMiB - 2 * 4096, qPrintable(QString::number(ahead.size())));
        void* const piece = std::malloc(kMiB);
        QVERIFY(inBlock(ahead, static_cast<char*>(piece) + kMiB / 2));
        ahead.wait();
#if defined(__linux__)
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        QCOMPARE(residentPages(ahead.begin(), ahead.size()), ahead.size() / page);
#endif
        std::free(piece);
    }

    // What is carved out of the block and written while its pages are
    // faulted in keeps what was written: the faulting never writes.
    void whatIsWrittenMeanwhileStays()
    {
        if (!readiesMemory())
            QSKIP("nothing is made ready with this allocator or system");
        HeapAhead ahead(4 * kMiB);
        QVERIFY(ahead.size() > 0);
        constexpr std::size_t pieceSize = 16 * 1024;
        std::vector<unsigned char*> pieces;
        for (std::size_t i = 0; i < 200; ++i) {
            auto* piece = static_cast<unsigned char*>(std::malloc(pieceSize));
            std::memset(piece, int(i % 251) + 1, pieceSize);
            pieces.push_back(piece);
        }
        ahead.wait();
        std::size_t fromBlock = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            fromBlock += inBlock(ahead, pieces[i] + pieceSize / 2) ? 1 : 0;
            const unsigned char expected = static_cast<unsigned char>(i % 251 + 1);
            for (std::size_t at = 0; at < pieceSize; at += 512)
                QCOMPARE(pieces[i][at], expected);
        }
        QVERIFY2(fromBlock > 150, qPrintable(QString::number(fromBlock)));
        for (unsigned char* piece : pieces)
            std::free(piece);
    }
};

VESK_TEST_MAIN(TstHeapAhead)
#include "tst_heap_ahead.moc"
