#pragma once

// A tray on the test's X server (trayer, one icon wide, at the screen's top left) for as long
// as it lives, and the program's own icon in it as the X server shows it. Header-only.
#include "tests/support/DesktopFocus.h"

#include <QApplication>
#include <QHash>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace LWSnipeManager::test {

class DesktopTray {
public:
    DesktopTray() {
        m_tray.setProgram(QStandardPaths::findExecutable(QStringLiteral("trayer")));
        m_tray.setArguments(QStringLiteral("--edge top --align left --widthtype pixel --width 32 --heighttype pixel "
                                           "--height 32 --SetDockType false --transparent false")
                                .split(QLatin1Char(' ')));
        if (!m_tray.program().isEmpty())
            m_tray.start();
    }
    ~DesktopTray() {
        m_tray.terminate();
        if (!m_tray.waitForFinished(5000))
            m_tray.kill();
    }
    DesktopTray(const DesktopTray&) = delete;
    DesktopTray& operator=(const DesktopTray&) = delete;

    bool started() { return m_tray.waitForStarted(5000); }

    // Whether the program's tray icon is on the screen inside the tray (embedded there, not a
    // window of its own on the desktop).
    static bool ProgramIconInTheTray() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") != 0 || !widget->internalWinId())
                continue;
            const WId window = widget->internalWinId();
            if (lw::test::viewable(window) && !lw::test::isRoot(lw::test::parentOf(window)))
                return true;
        }
        return false;
    }

    // The tray's window on the screen; empty when not found.
    static QRect Geometry() {
        QProcess find;
        find.start(
            QStringLiteral("xdotool"),
            QStringLiteral("search --onlyvisible --class trayer getwindowgeometry --shell").split(QLatin1Char(' ')));
        find.waitForFinished(10000);
        QHash<QString, int> values;
        for (const QByteArray& line : find.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() == 2)
                values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
        }
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }
    // The pointer moved there and clicked with `button` as a user does (xdotool).
    static bool Click(const QPoint& at, int button) {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                  QString::number(at.y()), QStringLiteral("click"), QString::number(button)}) == 0;
    }

private:
    QProcess m_tray;
};

} // namespace LWSnipeManager::test
