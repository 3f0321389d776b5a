// Entry point of the non-GUI test programs that make small disks of their own (SmallDisk):
// the process takes mount points of its own before any thread starts.
#include "tests/support/SmallDisk.h"
#include "tests/support/TestLocale.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const QString privateMounts = lw::test::EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    if (!lw::test::SeesTheLocaleItRunsUnder())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    if (!privateMounts.isEmpty())
        fprintf(stderr, "No mount points of this program's own, so its small disks are skipped: %s\n",
                qPrintable(privateMounts));
    return RUN_ALL_TESTS();
}
