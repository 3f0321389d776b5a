#pragma once

#include "LWViewManager/CategoryBasket.h"

#include <QDialog>

class QLineEdit;

namespace LWViewManager {

// "Add / Edit Snipe Basket": one window, reused while open, modeless and without an owner.
// Both limits must be numbers: a blank or mistyped limit is refused rather than stored as 0.
class frmBasketEdit : public QDialog {
    Q_OBJECT
public:
    static frmBasketEdit* Existing();
    static frmBasketEdit* AddBasket();
    // Opens the dialog on the basket `index`; a basket that has gone fails to the caller.
    static frmBasketEdit* EditBasket(long index);

    // Stores what the dialog shows and closes it; a failure is shown as "Basket Error" and the
    // dialog stays open with what the user typed. True when stored.
    bool Submit();

private:
    frmBasketEdit();
    void show(const cBasket& record);

    cBasket m_record;
    QLineEdit *m_txtName = nullptr, *m_txtMaxItems = nullptr, *m_txtMaxExpense = nullptr;
};

} // namespace LWViewManager
