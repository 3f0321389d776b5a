#pragma once

#include <QColor>
#include <QPalette>

namespace LWSnipeManager {

// A colour as the settings and the controls' properties hold it: 0x00BBGGRR, or a system
// colour (0x800000nn, the nn-th system colour) taken from `palette`.
QColor VbColor(quint32 value, const QPalette& palette);

} // namespace LWSnipeManager
