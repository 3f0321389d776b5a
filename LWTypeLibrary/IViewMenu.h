#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>
#include <memory>

namespace LWTypeLibrary {

// A command a component adds to the record menu of the data views.
class IViewMenu {
public:
    virtual ~IViewMenu() = default;
    // Record kinds it applies to: "*" for all, else case-blind containment of the kind's name.
    virtual QString Interfaces() const = 0;
    virtual QString Caption() const = 0;
    virtual QString Key() const = 0;
    // `row` and `rowSel` are 0-based positions among the view's records.
    virtual void Execute(const QString& commandText, const QString& interfaceName, ConnectionPtr connection, int row,
                         int rowSel) = 0;
};
using IViewMenuPtr = std::shared_ptr<IViewMenu>;

// Whether a command whose Interfaces() is `interfaces` is offered in a view of `kind`: "*"
// offers it everywhere; otherwise one of the kinds the text lists (names separated by
// anything but letters, digits and "_") must equal `kind` without regard to case, so that
// "eBayUser" is not offered in a view of "User".
inline bool ViewMenuAppliesTo(const QString& interfaces, const QString& kind) {
    if (interfaces == QLatin1String("*"))
        return true;
    if (kind.isEmpty())
        return false;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= interfaces.size(); ++i) {
        const bool nameChar = i < interfaces.size() && (interfaces[i].isLetterOrNumber() || interfaces[i] == u'_');
        if (nameChar && start < 0)
            start = i;
        else if (!nameChar && start >= 0) {
            if (QStringView(interfaces).mid(start, i - start).compare(kind, Qt::CaseInsensitive) == 0)
                return true;
            start = -1;
        }
    }
    return false;
}

} // namespace LWTypeLibrary
