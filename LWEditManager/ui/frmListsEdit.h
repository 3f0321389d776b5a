#pragma once

#include "LWEditManager/ui/EditorForm.h"

namespace LWEditManager {

// The message editor "eMail Messages".
class frmMailMessages : public EditorForm {
    Q_OBJECT
public:
    explicit frmMailMessages(QWidget* parent = nullptr);

protected:
    void OnFormLoad() override;
};

// The tax rate editor "States and Sales Tax": the states the account and member editors
// offer. A state an account uses stays.
class frmTaxEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmTaxEdit(QWidget* parent = nullptr);

protected:
    QString DeleteRefusal() const override;
};

// The inventory editor "Inventory Editor". The item "DEFAULT" (number 0) stays: new auctions
// for sale point at it.
class frmInventoryEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmInventoryEdit(QWidget* parent = nullptr);

protected:
    QString DeleteRefusal() const override;
    QStringList ExtraValidation() const override;
};

} // namespace LWEditManager
