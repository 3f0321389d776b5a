/*
 * Builds the Error Alert dialog shown after the main program failed to start, and runs its one
 * action. The constructor makes the labels, a framed rollback offer and an OK button, stacks them
 * vertically, and asks the launcher both for the product site named in the text and for whether
 * backups exist to restore. OK simply accepts; Rollback asks the launcher to restore everything
 * and then accepts as well.
 */
#include "launcher/ui/frmError.h"

#include "launcher/mMain.h"
#include "platform/Error.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lwlaunch {

// m_launcher is kept as a reference, so the launcher must outlive the dialog.
frmError::frmError(mMain& launcher, QWidget* parent) : QDialog(parent), m_launcher(launcher) {
    setWindowTitle(QStringLiteral("Error Alert"));
    setObjectName(QStringLiteral("frmError"));

    Label1 = new QLabel(QStringLiteral("There was an error loading Lotwise Summit last time."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont big = Label1->font();
    big.setBold(true);
    // Scales the inherited size: a 10-point font becomes 15 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    Label1->setFont(big);
    Label1->setStyleSheet(QStringLiteral("color: #800000;"));

    Label3 = new QLabel(QStringLiteral("If you continue to have problems running this program, please uninstall the "
                                       "program and visit %1 to download the latest version.  Your current database "
                                       "and settings will *NOT* be removed or changed by reinstalling Lotwise Summit.")
                            .arg(launcher.productSite()),
                        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);

    FraRollBack = new QFrame(this);
    FraRollBack->setObjectName(QStringLiteral("FraRollBack"));
    FraRollBack->setFrameShape(QFrame::StyledPanel);
    Label2 = new QLabel(QStringLiteral("There are components in the backup directory from the last update that can be "
                                       "restored.  If you'd like to rollback to the version prior to your last update, "
                                       "press the Rollback button."),
                        FraRollBack);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    cmdRollBack = new QPushButton(QStringLiteral("Rollback"), FraRollBack);
    cmdRollBack->setObjectName(QStringLiteral("cmdRollBack"));
    auto* frameLayout = new QHBoxLayout(FraRollBack);
    frameLayout->addWidget(Label2, 1);
    frameLayout->addWidget(cmdRollBack, 0, Qt::AlignVCenter);
    // The frame, and with it the Rollback button inside it, shows only when the launcher reports
    // backup records.
    FraRollBack->setVisible(launcher.backupHasRecords());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(FraRollBack);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    setMinimumWidth(480);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdRollBack, &QPushButton::clicked, this, &frmError::cmdRollBack_Click);
}

void frmError::cmdRollBack_Click() {
    // A rollback that throws lw::Error is reported by its description, yet the dialog still closes
    // as accepted, so the result code does not tell success from failure.
    try {
        m_launcher.RollBackAll();
    } catch (const lw::Error& e) {
        mMain::showLauncherError(e.description());
    }
    accept();
}

} // namespace lwlaunch
