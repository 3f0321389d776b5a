/*
 * Stores and restores window placements as DWORD values under one registry key per window. Each
 * call builds a fresh cRegistry through windowRegistry, which fixes the root, the key, the DWORD
 * type and a default of 0, then selects each value by name before reading or writing it.
 * GetPosition replaces an unusable stored rectangle with the defaults, and SetPosition writes its
 * five values as one batch.
 */
#include "LWTypeLibrary/cForm.h"

#include "LWTypeLibrary/cRegistry.h"
#include "platform/Error.h"
#include "platform/Registry.h"

namespace LWTypeLibrary {

namespace {

cRegistry windowRegistry(const QString& Key) {
    cRegistry reg;
    reg.SetClassKey(HKEY_CURRENT_USER);
    reg.SetSectionKey(cForm::WindowKey(Key));
    reg.SetValueType(REG_DWORD);
    // This 0 default is why a missing value counts as zero in GetPosition and why a visibility
    // flag that was never stored reads as false.
    reg.SetDefault(0);
    return reg;
}

int readNumber(cRegistry& reg, const char* name) {
    reg.SetValueKey(QString::fromLatin1(name));
    return reg.Value().toInt();
}

void writeNumber(cRegistry& reg, const char* name, int value) {
    reg.SetValueKey(QString::fromLatin1(name));
    reg.SetValue(value);
}

} // namespace

QString cForm::WindowKey(const QString& Key) { return QStringLiteral("Software\\Lotwise\\Windows\\") + Key + u'\\'; }

void cForm::GetPosition(const QString& Key) {
    cRegistry reg = windowRegistry(Key);
    Left = readNumber(reg, "Left");
    Top = readNumber(reg, "Top");
    Width = readNumber(reg, "Width");
    Height = readNumber(reg, "Height");
    Maximized = readNumber(reg, "WindowState") == 2;
    Minimized = readNumber(reg, "Minimized") == 1;
    // A window without a width or height could not be seen or grabbed again.
    const bool allZero = Left == 0 && Top == 0 && Width == 0 && Height == 0;
    // For example, a stored rectangle of 100, 100, 0, 600 has no width, so the defaults 3000,
    // 2500, 8000, 5000 replace it and Stored is false.
    Stored = !(allZero || Width <= 0 || Height <= 0);
    if (!Stored) {
        Left = DefaultLeft;
        Top = DefaultTop;
        Width = DefaultWidth;
        Height = DefaultHeight;
    }
}

void cForm::SetPosition(int Left_, int Top_, int Width_, int Height_, short WindowState, const QString& Key) {
    // A minimized window's rectangle is not stored, so the last normal or maximized placement
    // stays.
    if (WindowState == 1)
        return;
    // The five values reach the file in one write: each write reads the settings file whole
    // again first, which a large one makes take a while.
    lw::RegistryBatch batch;
    cRegistry reg = windowRegistry(Key);
    writeNumber(reg, "Left", Left_);
    writeNumber(reg, "Top", Top_);
    writeNumber(reg, "Width", Width_);
    writeNumber(reg, "Height", Height_);
    writeNumber(reg, "WindowState", WindowState);
    // Any value the batch could not write raises an error built from the first entry the commit
    // reports.
    if (const QStringList unwritten = batch.commit(); !unwritten.isEmpty())
        throw lw::Error(cRegistry::ErrSetValue, lw::settingsWriteFailure(unwritten.first()),
                        QStringLiteral("LWTypeLibrary.cRegistry"));
}

bool cForm::Visible(const QString& Key) const {
    cRegistry reg = windowRegistry(Key);
    return readNumber(reg, "Visible") != 0;
}

void cForm::SetVisible(const QString& Key, bool visible) {
    cRegistry reg = windowRegistry(Key);
    writeNumber(reg, "Visible", visible ? 1 : 0);
}

} // namespace LWTypeLibrary
