#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace LWTypeLibrary {

// The open-file, save-file, colour and font choosers with arguments passed by reference:
// each method reads its in/out arguments, asks through the prompt seam (lw::Prompter, so
// tests answer it), writes the results back and returns true when the user confirmed.
// A caller makes an object, calls one method and drops it.
//
// Colours are 0x00BBGGRR values as the settings hold them. Printing and page setup are not
// here: they use Qt's own print and page-setup dialogs. The dialogs centre on the active
// window, so no owner is passed.
class cCommonDialog {
public:
    // Longest file name or title a caller may hand in.
    static constexpr int MaxPath = 260;

    // Result codes of the last chooser: 1 confirmed, 0 cancelled.
    long APIReturn() const { return m_apiReturn; }
    long ExtendedError() const { return m_extendedError; }

    // `Filter`: "description|pattern|description|pattern..."; "|" and ":" both separate, so
    // neither can be part of a description or pattern. `FilterIndex` counts pairs from 1.
    // Confirmed: `Filename` the chosen path (with `DefaultExt` added to a name typed
    // without an extension), `FileTitle` its name, `Filter` the chosen pair as description,
    // NUL, pattern, `FilterIndex` its number, `flags` the flags sent. Cancelled: both names
    // and `Filter` empty, `flags` 0, `FilterIndex` -1. A name or title over MaxPath raises
    // lw::Error before anything is asked. One file is chosen even with `MultiSelect`.
    bool VBGetOpenFileName(QString& Filename, QString& FileTitle, bool FileMustExist, bool MultiSelect, bool& ReadOnly,
                           bool HideReadOnly, QString& Filter, long& FilterIndex, const QString& InitDir,
                           const QString& DlgTitle, const QString& DefaultExt, long& flags);
    // As VBGetOpenFileName; a cancelled chooser gives `FilterIndex` 0.
    bool VBGetSaveFileName(QString& Filename, QString& FileTitle, bool OverWritePrompt, QString& Filter,
                           long& FilterIndex, const QString& InitDir, const QString& DlgTitle,
                           const QString& DefaultExt, long& flags);
    // The file's name without its folder; empty for a name that has none.
    QString VBGetFileTitle(const QString& sFile) const;

    // Confirmed: `Color` the chosen colour; cancelled: -1. `flags` is not applied. The
    // chooser shows and updates this object's 16 custom colours.
    bool VBChooseColor(long& Color, bool AnyColor, bool FullOpen, bool DisableFullOpen, long flags = 0);
    // The custom colour `i` (0 to 15), -1 for any other index; writing another index is ignored.
    long CustomColor(int i);
    void SetCustomColor(int i, long iValue);

    // Starts from `CurFont` and writes the chosen face, size (to a tenth of a point) and
    // styles back into it; underline and strike-through change only when effects are
    // offered (a `Color` other than 0). `PrinterDC` -1 becomes 0; `flags` holds the flags
    // sent from the start of the call, also when the user cancels.
    bool VBChooseFont(QFont& CurFont, long& PrinterDC, long& Color, int MinSize, int MaxSize, long& flags);

private:
    bool fileDialog(bool save, QString& Filename, QString& FileTitle, QString& Filter, long& FilterIndex,
                    const QString& InitDir, const QString& DlgTitle, const QString& DefaultExt, long& flags,
                    long flagsSent, bool overwritePrompt);
    void fillCustomColors();

    long m_apiReturn = 0;
    long m_extendedError = 0;
    std::optional<std::array<long, 16>> m_customColors;
};

// The pairs of a design filter text ("desc|pattern|desc|pattern", ":" also separating),
// each in Qt's form "desc (patterns)"; an unpaired last entry is dropped.
QStringList QtFilters(const QString& filter);
// The pair `index` (from 0) of a design filter text as description, NUL, pattern; empty
// when there is no such pair.
QString FilterPair(const QString& filter, int index);

} // namespace LWTypeLibrary
