/*
 * Builds the Component Checking dialog that lists missing prerequisites and lets the user look
 * each one up or continue anyway. AddComponent fills both the tree and a key-indexed map.
 * Selecting a row looks its key up to fill the description and install site. Showing the window
 * writes the row count to the status bar, so components must be added before show. Ignore Warnings
 * defers to the launcher and closes only when it agrees; because of WA_DeleteOnClose, closing also
 * deletes the dialog.
 */
#include "launcher/ui/frmDL.h"

#include "launcher/mMain.h"
#include "platform/ProgramStarter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lwlaunch {
namespace {

// Column widths are given in twips and divided by this, so 4500 twips gives 300 pixels and 1750
// gives 116 after integer division.
constexpr int kTwipsPerPixel = 15;

} // namespace

frmDL::frmDL(mMain& launcher, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_launcher(launcher) {
    setObjectName(QStringLiteral("frmDL"));
    setWindowTitle(QStringLiteral("Component Checking"));
    // The dialog is created with new and shown modeless, so deleting itself on close is what frees
    // it.
    setAttribute(Qt::WA_DeleteOnClose);

    Label3 = new QLabel(QStringLiteral("At least one required component was not detected.  Install the Debian packages "
                                       "named for them and start Lotwise again.  Click each component for more "
                                       "information."),
                        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);

    cmdRunWithout = new QPushButton(QStringLiteral("Ignore Warnings"), this);
    cmdRunWithout->setObjectName(QStringLiteral("cmdRunWithout"));
    cmdRunWithout->setToolTip(QStringLiteral("Press this to launch Lotwise without the required components.  If you "
                                             "believe you do have these items, go ahead and use this."));

    lvwList = new QTreeWidget(this);
    lvwList->setObjectName(QStringLiteral("lvwList"));
    lvwList->setRootIsDecorated(false);
    lvwList->setHeaderLabels({QStringLiteral("Component"), QStringLiteral("Status")});
    lvwList->setColumnWidth(0, 4500 / kTwipsPerPixel);
    lvwList->setColumnWidth(1, 1750 / kTwipsPerPixel);

    Frame4 = new QGroupBox(QStringLiteral("Component Description"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    lblDescription = new QLabel(Frame4);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setMinimumHeight(60);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(Frame4))->addWidget(lblDescription);

    Frame5 = new QGroupBox(QStringLiteral("Information on Manually Installing Component"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    txtLocation = new QLineEdit(Frame5);
    txtLocation->setObjectName(QStringLiteral("txtLocation"));
    txtLocation->setReadOnly(true);
    cmdVisit = new QPushButton(QStringLiteral("..."), Frame5);
    cmdVisit->setObjectName(QStringLiteral("cmdVisit"));
    cmdVisit->setToolTip(QStringLiteral("Open Webbrowser to Webpage"));
    // The width fits the ellipsis text plus 24 pixels of padding.
    cmdVisit->setFixedWidth(cmdVisit->fontMetrics().horizontalAdvance(cmdVisit->text()) + 24);
    auto* visitRow = new QHBoxLayout(Frame5);
    visitRow->addWidget(txtLocation, 1);
    visitRow->addWidget(cmdVisit);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label3, 1);
    top->addWidget(cmdRunWithout, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvwList, 1);
    layout->addWidget(Frame4);
    layout->addWidget(Frame5);
    layout->addWidget(StatusBar);
    resize(480, 420);
    // The size is fixed at no less than 480 by 420, larger if the layout's size hint needs it.
    setFixedSize(sizeHint().expandedTo(QSize(480, 420)));

    connect(lvwList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { lvwList_ItemClick(item); });
    connect(cmdVisit, &QPushButton::clicked, this, &frmDL::cmdVisit_Click);
    connect(cmdRunWithout, &QPushButton::clicked, this, &frmDL::cmdRunWithout_Click);
}

void frmDL::AddComponent(const cReqComponent& Req) {
    auto* item = new QTreeWidgetItem(lvwList, {Req.Name, Req.Status});
    // The row keeps the component key so that selection can find the full record. A repeated key
    // replaces the earlier map entry but still adds another row.
    item->setData(0, Qt::UserRole, Req.Key);
    m_components.insert(Req.Key, Req);
}

void frmDL::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The count is taken at show time, so rows added after show are not reflected.
    StatusBar->showMessage(QStringLiteral("%1 Components not detected.").arg(lvwList->topLevelItemCount()));
}

void frmDL::lvwList_ItemClick(QTreeWidgetItem* item) {
    // currentItemChanged passes null when the selection is cleared.
    if (!item)
        return;
    // The key stored in the row's user data selects the record.
    const cReqComponent& c = m_components[item->data(0, Qt::UserRole).toString()];
    lblDescription->setText(c.Description);
    txtLocation->setText(c.ManualInstallSite);
}

void frmDL::cmdVisit_Click() {
    // Nothing opens while no component has been selected.
    if (!txtLocation->text().isEmpty())
        lw::ProgramStarter::instance().openUrl(txtLocation->text());
}

void frmDL::cmdRunWithout_Click() {
    // IgnoreWarnings asks its questions and returns false when the user declines, which keeps the
    // dialog open.
    if (m_launcher.IgnoreWarnings())
        close();
}

} // namespace lwlaunch
