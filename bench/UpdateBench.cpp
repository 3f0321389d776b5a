// The component update's heavy step: a 20 MB package checked (size, Ed25519 signature) and
// unpacked. It runs on a worker thread; the second benchmark shows the user-interface
// thread's event loop meanwhile, as its longest gap between two turns.
#include "LWSnipeManager/PackagePreparer.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/tests/UpdateFixture.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

using namespace LWSnipeManager;

// Builds one signed 20-file zip under a temporary home and hands out jobs pointing at it, so every
// benchmark checks the same package.
struct Package {
    QTemporaryDir home;
    QString zip;
    QByteArray signature;
    QByteArray publicKey;
    qint64 size = 0;

    Package() {
        // LOTWISE_HOME points at the temporary folder, so the package and the unpack folder under
        // TEMP/Updates both live there.
        qputenv("LOTWISE_HOME", home.path().toUtf8());
        lw::setProgramFolderForTesting(QStringLiteral(LW_BIN_DIR));
        // Twenty files of 1 MB, half of each random (as compiled code compresses poorly).
        std::vector<test::ZipEntry> entries;
        // The fixed seed makes the bytes, and so the size and signature, the same on every run.
        QRandomGenerator random(7);
        for (int i = 0; i < 20; ++i) {
            QByteArray data(1024 * 1024, '\0');
            // j steps by 4 over the first half: 524288 bytes of a 1 MB file take 131072 random
            // words, and the rest stays zero.
            for (int j = 0; j < data.size() / 2; j += 4) {
                const quint32 r = random.generate();
                memcpy(data.data() + j, &r, 4);
            }
            entries.emplace_back(QStringLiteral("bin/part%1.so").arg(i), data);
        }
        zip = home.filePath(QStringLiteral("package.zip"));
        test::writeZip(zip, entries);
        // Size and signature come from the file as written, so they match the exact bytes the
        // check will read.
        const QByteArray bytes = test::readAll(zip);
        size = bytes.size();
        const test::MakerKeys keys;
        signature = keys.sign(bytes);
        publicKey = keys.publicKey;
    }

    PackageJob job() const {
        PackageJob j;
        j.name = QStringLiteral("Bench");
        j.package = zip;
        j.expectedSize = size;
        j.signature = signature;
        j.publicKey = publicKey;
        j.unpackParent = home.filePath(QStringLiteral("TEMP/Updates"));
        j.wantedFile = QStringLiteral("part0.so");
        return j;
    }
};

Package& package() {
    // Built on the first call, before a timed loop starts, so making the 20 MB package is never
    // timed.
    static Package p;
    return p;
}

void BM_VerifyAndUnpack20MB(benchmark::State& state) {
    const PackageJob job = package().job();
    for (auto _ : state) {
        const PackageResult r = PreparePackage(job);
        if (!r.ok)
            state.SkipWithError(r.description.toUtf8().constData());
        // Each round unpacks into an empty folder, as the first one did.
        QDir(job.unpackParent).removeRecursively();
    }
    state.SetBytesProcessed(state.iterations() * package().size);
}
BENCHMARK(BM_VerifyAndUnpack20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UiThreadWhilePreparing(benchmark::State& state) {
    const PackageJob job = package().job();
    qint64 worstGapMs = 0;
    for (auto _ : state) {
        std::atomic<bool> done = false;
        // The lambda takes job and done by reference; this stays valid because the loop below
        // waits for done.
        QThreadPool::globalInstance()->start([&] {
            PreparePackage(job);
            done = true;
        });
        QElapsedTimer sinceLastTurn;
        sinceLastTurn.start();
        QTimer turn;
        // Each 1 ms timeout restarts the clock, so the largest restart is the longest gap:
        // timeouts at 1, 2 and 10 ms give 8.
        turn.start(1);
        QObject::connect(&turn, &QTimer::timeout, [&] { worstGapMs = std::max(worstGapMs, sinceLastTurn.restart()); });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QDir(job.unpackParent).removeRecursively();
    }
    // worstGapMs is never reset, so the counter is the worst over all five iterations.
    state.counters["worst_ui_gap_ms"] = static_cast<double>(worstGapMs);
}
BENCHMARK(BM_UiThreadWhilePreparing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
