#pragma once

#include "LWViewManager/CategoryBasket.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace LWViewManager {

// "Add / Edit Category": one window, reused while open, modeless and without an owner.
class frmCategoryEdit : public QDialog {
    Q_OBJECT
public:
    static frmCategoryEdit* Existing();
    // Opens the dialog on a new category.
    static frmCategoryEdit* AddCategory();
    // Opens the dialog on the category `index`; a category that has gone fails to the caller.
    static frmCategoryEdit* EditCategory(qint16 index);

    // Stores what the dialog shows and closes it; a failure is shown as "Category Error" and
    // the dialog stays open with what the user typed. True when stored.
    bool Submit();

private:
    frmCategoryEdit();
    void show(const cCategory& record);

    cCategory m_record;
    QLineEdit* m_txtName = nullptr;
    QCheckBox *m_chkSeller = nullptr, *m_chkBidder = nullptr, *m_chkWatch = nullptr;
};

} // namespace LWViewManager
