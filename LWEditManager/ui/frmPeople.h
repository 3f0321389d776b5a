#pragma once

#include "LWEditManager/ui/EditorForm.h"

namespace LWEditManager {

// The account editor "Lotwise Users": the user's own site accounts, which the snipe engine
// bids with. The password is typed into a masked box and stored protected; a stored password
// is never put into the box.
class frmUsersEdit : public EditorForm {
    Q_OBJECT
public:
    explicit frmUsersEdit(QWidget* parent = nullptr);

protected:
    bool ShowAddMessage(const RecordSelection& selection) const override;
    void OnFormLoad() override;
    void OnDisplayed() override;
    void OnNavigated(int index) override;
    QStringList ExtraValidation() const override;
    QString DeleteRefusal() const override;
};

// The member editor "Bidders, Sellers, Other eBay Users", with the member's paid, debt and
// feedback figures.
class frmeBayUsers : public EditorForm {
    Q_OBJECT
public:
    explicit frmeBayUsers(QWidget* parent = nullptr);

protected:
    void OnFormLoad() override;
};

// The black-list editor "Blacklisted Bidders".
class frmBlackList : public EditorForm {
    Q_OBJECT
public:
    explicit frmBlackList(QWidget* parent = nullptr);

protected:
    // Only a member can be black-listed: the list refers to the member's record.
    QStringList ExtraValidation() const override;
};

} // namespace LWEditManager
