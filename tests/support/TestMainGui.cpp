// Entry point of the widget test programs; they run offscreen (QT_QPA_PLATFORM).
#include "tests/support/SmallDisk.h"
#include "tests/support/TestLocale.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A program whose tests make small disks of their own (its test sets LW_PRIVATE_MOUNTS)
    // takes mount points of its own first, while it has one thread.
    const QString privateMounts =
        qEnvironmentVariableIsSet("LW_PRIVATE_MOUNTS") ? lw::test::EnterPrivateMounts() : QString();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine, where a test uses it, shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!lw::test::SeesTheLocaleItRunsUnder())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    if (!privateMounts.isEmpty())
        fprintf(stderr, "No mount points of this program's own, so its small disks are skipped: %s\n",
                qPrintable(privateMounts));
    return RUN_ALL_TESTS();
}
