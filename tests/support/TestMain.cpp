// Entry point of the non-GUI test programs: a QCoreApplication for event loops and sockets.
#include "tests/support/TestLocale.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!lw::test::SeesTheLocaleItRunsUnder())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
