/*
 * Builds a fixed-size, modeless notice window with a framed label and an "OK" button. Its layout
 * is given in twips and converted to pixels. Clicking the button closes the window, and the window
 * then deletes itself.
 */
#include "LWTypeLibrary/ui/frmMessageBox.h"

#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowKeys.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace LWTypeLibrary {

namespace {

QRect twips(int left, int top, int width, int height) {
    // Each value is divided on its own with integer division, so every edge is truncated toward
    // zero separately.
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

} // namespace

frmMessageBox::frmMessageBox()
    : QWidget(nullptr, Qt::Dialog), Frame1(new QFrame(this)), lblMessage(new QLabel(Frame1)),
      cmdSubmit(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("frmMessageBox"));
    // With this attribute, close() frees the object. That is what lets LWMessageBox create the
    // window with new and never keep a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(0, 0, 5910, 2280).size());

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setGeometry(twips(120, 0, 5655, 1695));

    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(twips(120, 240, 5415, 1335));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdSubmit->setObjectName(QStringLiteral("cmdSubmit"));
    cmdSubmit->setGeometry(twips(2400, 1800, 1215, 375));
    cmdSubmit->setDefault(true);
    cmdSubmit->setFocus();
    connect(cmdSubmit, &QPushButton::clicked, this, &QWidget::close);
    LWTypeLibrary::UseDialogKeys(this, cmdSubmit);

    MakeTopMost(this);
}

void frmMessageBox::ShowMessage(const QString& Prompt, int /*Buttons*/, const QString& Title) {
    lblMessage->setText(Prompt);
    setWindowTitle(Title);
    show();
}

} // namespace LWTypeLibrary
