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

// Whether a command whose Interfaces() is `interfaces` is offered in a view of `kind`.
inline bool ViewMenuAppliesTo(const QString& interfaces, const QString& kind) {
    return interfaces == QLatin1String("*") || interfaces.contains(kind, Qt::CaseInsensitive);
}

} // namespace LWTypeLibrary
