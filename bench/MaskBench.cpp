// The secret mask on an 8 MiB page (the most of a bid's answer kept in memory) of each kind a
// site may send or a fault may make: one run of random Base64 letters, one letter repeated,
// random bytes, and HTML full of escapes and layers (entities, percent-encoded return
// addresses, script escapes, Base64 queries). Each with the password nowhere ("absent") and
// echoed in the page's middle ("echoed": typed, percent-encoded once and three times,
// HTML-escaped, Base64 at an offset no group of four begins at, Base64 of the percent-encoded
// password). Target: a few hundred milliseconds each, memory kept modest.
//
// peak_MiB is what the process's resident memory grew to while the page was masked, above
// what it held before (the page itself included in neither): memory freed before is given
// back to the system and the kernel's high-water mark is reset before each run.
#include "LWParseEngine/PageText.h"
#include "LWParseEngine/SecretMask.h"

#include <QFile>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <random>

namespace {

constexpr qsizetype kPageUnits = qsizetype(8) << 20;
const QString kPassword = QStringLiteral("Pw! x&<'Z>+%9q");

QString percent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
QString base64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QString randomBase64() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 random(42);
    QString page(kPageUnits, Qt::Uninitialized);
    for (QChar& c : page)
        c = QLatin1Char(letters[random() % 64]);
    return page;
}

QString oneLetter() { return QString(kPageUnits, u'a'); }

// As the engine reads them: not UTF-8, so each byte a Latin-1 character.
QString randomBytes() {
    std::mt19937 random(7);
    QByteArray bytes(kPageUnits, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random());
    return LWParseEngine::mMain::PageTextFromBytes(bytes);
}

QString htmlWithEscapes() {
    QString page;
    page.reserve(kPageUnits + 1024);
    for (int i = 0; page.size() < kPageUnits; ++i) {
        const QString query = QStringLiteral("item=%1&key=k3yAbC9&maxbid=12.50&quant=1&userid=bob&pass=x%21y").arg(i);
        page +=
            QStringLiteral("<tr><td><a href=\"/ws?item=%1&amp;ret=%2&amp;t=%3\" onclick=\"go('a\\&#39;%1\\&#39;')\">"
                           "Link &#8211; %1</a>&nbsp;</td><td><script>var s%1 = \"\\u003cb\\u003e%1\\x26 \\'q\\'\";"
                           "</script>&lt;b&gt;&copy;&#x2014;%4</td></tr>\r\n")
                .arg(QString::number(i), percent(percent(QStringLiteral("/bid?x=%1&y=2").arg(i))), base64(query),
                     QStringLiteral("%E2%82%AC%20%2B"));
    }
    page.truncate(kPageUnits);
    return page;
}

// The page with the password echoed in its middle, in the forms named above.
QString echoed(const QString& page) {
    const qsizetype middle = page.size() / 2 + 1; // one letter past a group of four's start
    const QString echo = kPassword + percent(kPassword) + percent(percent(percent(kPassword))) +
                         kPassword.toHtmlEscaped() + base64(kPassword) + base64(percent(kPassword));
    return page.left(middle) + echo + page.mid(middle + echo.size());
}

qint64 procStatusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void mask(benchmark::State& state, QString (*make)(), bool withEcho) {
    QString page = make();
    if (withEcho)
        page = echoed(page);
    malloc_trim(0);
    const qint64 before = procStatusKiB("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        const QString masked = LWParseEngine::MaskSecret(page, kPassword);
        if (withEcho && (masked.contains(kPassword) || masked.contains(base64(kPassword)) ||
                         !masked.contains(QLatin1String("********"))))
            state.SkipWithError("the password was left");
        benchmark::DoNotOptimize(masked);
    }
    state.counters["peak_MiB"] = double(procStatusKiB("VmHWM:") - before) / 1024;
    state.counters["page_units"] = double(page.size());
}

#define LW_MASK_BENCH(kind, make)                                                                                      \
    void Mask##kind##Absent(benchmark::State& state) { mask(state, make, false); }                                     \
    void Mask##kind##Echoed(benchmark::State& state) { mask(state, make, true); }                                      \
    BENCHMARK(Mask##kind##Absent)->Unit(benchmark::kMillisecond)->Iterations(3);                                       \
    BENCHMARK(Mask##kind##Echoed)->Unit(benchmark::kMillisecond)->Iterations(3)

LW_MASK_BENCH(RandomBase64, randomBase64);
LW_MASK_BENCH(OneLetter, oneLetter);
LW_MASK_BENCH(RandomBytes, randomBytes);
LW_MASK_BENCH(HtmlEscapes, htmlWithEscapes);

} // namespace

BENCHMARK_MAIN();
