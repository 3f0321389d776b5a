/*
 * Builds the start-up splash: a frameless window with the program title in large bold type above
 * one status label, which SetStatus rewrites.
 */
#include "LWSnipeManager/ui/frmSplash.h"

#include "LWSnipeManager/mMain.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace LWSnipeManager {

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(ProgramTitle);
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(ProgramTitle, this);
    picture->setObjectName(QStringLiteral("imgSplash"));
    QFont big = picture->font();
    big.setPointSize(24);
    big.setBold(true);
    picture->setFont(big);
    picture->setAlignment(Qt::AlignCenter);
    // Keeps the title area at least 420 by 160 pixels, however short the title is.
    picture->setMinimumSize(420, 160);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(picture);
    layout->addWidget(m_status);
    // Fills the window's background from its palette.
    setAutoFillBackground(true);
}

void frmSplash::SetStatus(const QString& text) {
    m_status->setText(QStringLiteral(" ") + text);
    QCoreApplication::processEvents();
}

} // namespace LWSnipeManager
