/*
 * Helpers for the General Settings page: an account count taken from the Users table, the update
 * option to select from the stored flags, and a font size turned into text.
 */
#include "LWSnipeManager/GeneralSettings.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWSnipeManager {

int CountAccounts(lw::ado::Connection& connection) {
    const auto rows = connection.Execute(QStringLiteral("SELECT COUNT(*) FROM Users"));
    // The query yields one row with one column, the count.
    return rows->Fields()[0].Value().toInt();
}

// A later flag overrides an earlier one, so {true, false, true, false} gives 2.
int SelectedUpdateOption(const std::array<bool, 4>& stored) {
    int selected = -1;
    for (int i = 0; i < 4; ++i)
        if (stored[static_cast<size_t>(i)])
            selected = i;
    return selected;
}

QString FontSizeText(double size) {
    // The 'f' format writes a point in any locale. Size 10.5 gives "10.5000" and then "10.5"; size
    // 8 gives "8.0000", then "8.", then "8".
    QString text = QString::number(size, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace LWSnipeManager
