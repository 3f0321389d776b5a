/*
 * Runs the open, save, colour and font choosers for the by-reference methods of cCommonDialog.
 * Each method resets the result codes and builds a flag value from its arguments. It then asks
 * lw::Prompter and maps the answer back into the caller's arguments. Filter texts are split into
 * description and pattern pairs by one helper, so the Qt filter list and the pair handed back
 * after a choice share the same indexes.
 */
#include "LWTypeLibrary/ui/cCommonDialog.h"

#include "platform/Error.h"
#include "platform/Prompter.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <cmath>

namespace LWTypeLibrary {

namespace {

// Flags of the file choosers.
constexpr long OfnReadOnly = 0x1;
constexpr long OfnOverwritePrompt = 0x2;
constexpr long OfnHideReadOnly = 0x4;
constexpr long OfnHookAndTemplate = 0x60;
constexpr long OfnAllowMultiSelect = 0x200;
constexpr long OfnFileMustExist = 0x1000;
// Flags of the colour chooser.
constexpr long CcRgbInit = 0x1;
constexpr long CcFullOpen = 0x2;
constexpr long CcPreventFullOpen = 0x4;
constexpr long CcSolidColor = 0x80;
constexpr long CcAnyColor = 0x100;
// Flags of the font chooser.
constexpr long CfScreenFonts = 0x1;
constexpr long CfPrinterFonts = 0x2;
constexpr long CfHookTemplateApply = 0x8 | 0x10 | 0x200;
constexpr long CfInitToLogFontStruct = 0x40;
constexpr long CfEffects = 0x100;
constexpr long CfLimitSize = 0x2000;

const QString Source = QStringLiteral("cCommonDialog");

struct Pair {
    QString description;
    QString pattern;
};

// Splits on "|" and ":" and reads the parts two at a time, so "Text|*.txt|All|*.*" gives two
// pairs, and a trailing unpaired part is dropped because `i + 1` must stay below the size.
std::vector<Pair> pairsOf(const QString& filter) {
    static const QRegularExpression separators(QStringLiteral("[|:]"));
    const QStringList parts = filter.split(separators);
    std::vector<Pair> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break; // the double separator that ends the list
        pairs.push_back({parts[i], parts[i + 1]});
    }
    return pairs;
}

void refuseLongName(const QString& name) {
    if (name.size() > cCommonDialog::MaxPath)
        throw lw::Error(5, QStringLiteral("Invalid procedure call or argument"), Source);
}

// 0x00BBGGRR and 0xRRGGBB into each other.
quint32 swapRedBlue(quint32 c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

} // namespace

// Each pair becomes "description (patterns)" with ";" turned into spaces, e.g. "Text|*.txt;*.log"
// gives "Text (*.txt *.log)"; a description already ending in that exact tail is kept, only
// trimmed.
QStringList QtFilters(const QString& filter) {
    QStringList filters;
    for (const Pair& p : pairsOf(filter)) {
        QString patterns = p.pattern.trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the parentheses at the end of the entry.
        const QString tail = QStringLiteral("(%1)").arg(patterns);
        filters << (p.description.trimmed().endsWith(tail) ? p.description.trimmed()
                                                           : QStringLiteral("%1 %2").arg(p.description, tail));
    }
    return filters;
}

QString FilterPair(const QString& filter, int index) {
    const std::vector<Pair> pairs = pairsOf(filter);
    if (index < 0 || index >= static_cast<int>(pairs.size()))
        return QString();
    // The NUL between the two parts is the separator callers read; the index counts from 0, the
    // same order QtFilters produced.
    return pairs[index].description + QChar(0) + pairs[index].pattern;
}

bool cCommonDialog::VBGetOpenFileName(QString& Filename, QString& FileTitle, bool FileMustExist, bool MultiSelect,
                                      bool& ReadOnly, bool HideReadOnly, QString& Filter, long& FilterIndex,
                                      const QString& InitDir, const QString& DlgTitle, const QString& DefaultExt,
                                      long& flags) {
    m_apiReturn = m_extendedError = 0;
    // Hook and template bits are always cleared from the caller's flags, so they are never sent on
    // or handed back, whatever the caller passed.
    long sent = flags & ~OfnHookAndTemplate;
    if (FileMustExist)
        sent |= OfnFileMustExist;
    if (MultiSelect)
        sent |= OfnAllowMultiSelect;
    if (ReadOnly)
        sent |= OfnReadOnly;
    if (HideReadOnly)
        sent |= OfnHideReadOnly;
    const bool ok =
        fileDialog(false, Filename, FileTitle, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt, flags, sent, false);
    // `flags` now holds the sent flags, so ReadOnly also turns true when the caller's own flags
    // carried the read-only bit. On a cancel, fileDialog has zeroed `flags` and ReadOnly is left
    // as it was.
    if (!ok)
        FilterIndex = -1;
    else if (flags & OfnReadOnly)
        ReadOnly = true;
    return ok;
}

bool cCommonDialog::VBGetSaveFileName(QString& Filename, QString& FileTitle, bool OverWritePrompt, QString& Filter,
                                      long& FilterIndex, const QString& InitDir, const QString& DlgTitle,
                                      const QString& DefaultExt, long& flags) {
    m_apiReturn = m_extendedError = 0;
    long sent = (flags & ~OfnHookAndTemplate) | OfnHideReadOnly;
    if (OverWritePrompt)
        sent |= OfnOverwritePrompt;
    const bool ok = fileDialog(true, Filename, FileTitle, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt, flags,
                               sent, (sent & OfnOverwritePrompt) != 0);
    if (!ok)
        FilterIndex = 0;
    return ok;
}

bool cCommonDialog::fileDialog(bool save, QString& Filename, QString& FileTitle, QString& Filter, long& FilterIndex,
                               const QString& InitDir, const QString& DlgTitle, const QString& DefaultExt, long& flags,
                               long flagsSent, bool overwritePrompt) {
    // Both names are checked before anything is shown, so an over-long name throws without a
    // dialog appearing.
    refuseLongName(Filename);
    refuseLongName(FileTitle);
    lw::FileDialogRequest request;
    request.mode = save ? lw::FileDialogRequest::Save : lw::FileDialogRequest::Open;
    // The callers hand their caption in the title's place and leave the dialog title empty.
    request.title = DlgTitle.isEmpty() ? FileTitle : DlgTitle;
    request.dir = InitDir;
    if (!Filename.isEmpty())
        request.dir = InitDir.isEmpty() ? Filename : QStringLiteral("%1/%2").arg(InitDir, Filename);
    request.filters = QtFilters(Filter);
    // FilterIndex counts from 1 while Qt counts from 0; with three filters, 2 selects entry 1, and
    // 0 or 4 fall back to the first.
    request.selectedFilter = FilterIndex >= 1 && FilterIndex <= request.filters.size() ? FilterIndex - 1 : 0;
    request.overwritePrompt = overwritePrompt;
    // The chooser adds the extension itself, so that its replace question is about the name
    // the file gets.
    request.defaultSuffix = DefaultExt;

    const std::optional<lw::FileDialogAnswer> answer = lw::Prompter::instance().fileDialog(request);
    // An empty path counts as a cancel, so callers never receive a confirmed but empty name.
    if (!answer || answer->path.isEmpty()) {
        m_apiReturn = 0;
        Filename.clear();
        FileTitle.clear();
        Filter.clear();
        flags = 0;
        return false;
    }
    m_apiReturn = 1;
    Filename = answer->path;
    // This adds the extension when the answer lacks one: "report" with "txt" becomes "report.txt",
    // while "report." and "a.doc" stay as they are.
    if (!DefaultExt.isEmpty() && QFileInfo(Filename).suffix().isEmpty() && !Filename.endsWith(QLatin1Char('.')))
        Filename += QLatin1Char('.') + DefaultExt;
    FileTitle = VBGetFileTitle(Filename);
    flags = flagsSent;
    FilterIndex = answer->selectedFilter + 1;
    // This reads the caller's original Filter text before replacing it with the chosen pair.
    Filter = FilterPair(Filter, answer->selectedFilter);
    return true;
}

QString cCommonDialog::VBGetFileTitle(const QString& sFile) const {
    if (sFile.endsWith(QLatin1Char('/')))
        return QString();
    return QFileInfo(sFile).fileName();
}

void cCommonDialog::fillCustomColors() {
    // The colours are filled only once, on first use, so values set through SetCustomColor are not
    // overwritten by later reads or by VBChooseColor.
    if (m_customColors)
        return;
    // The first sixteen system colours, in the order the system numbers them.
    const QPalette palette = QGuiApplication::palette();
    const QPalette::ColorRole roles[16] = {
        QPalette::Mid,    QPalette::Window, QPalette::Highlight,  QPalette::Mid,       QPalette::Window,
        QPalette::Base,   QPalette::Shadow, QPalette::WindowText, QPalette::Text,      QPalette::HighlightedText,
        QPalette::Button, QPalette::Button, QPalette::Dark,       QPalette::Highlight, QPalette::HighlightedText,
        QPalette::Button};
    std::array<long, 16> colours{};
    for (int i = 0; i < 16; ++i)
        colours[i] = static_cast<long>(swapRedBlue(palette.color(roles[i]).rgb() & 0xFFFFFF));
    m_customColors = colours;
}

long cCommonDialog::CustomColor(int i) {
    fillCustomColors();
    return i >= 0 && i < 16 ? (*m_customColors)[i] : -1;
}

void cCommonDialog::SetCustomColor(int i, long iValue) {
    fillCustomColors();
    if (i >= 0 && i < 16)
        (*m_customColors)[i] = iValue;
}

bool cCommonDialog::VBChooseColor(long& Color, bool AnyColor, bool FullOpen, bool DisableFullOpen, long) {
    fillCustomColors();
    long sent = (AnyColor ? CcAnyColor : CcSolidColor) | CcRgbInit;
    if (FullOpen)
        sent |= CcFullOpen;
    if (DisableFullOpen)
        sent |= CcPreventFullOpen;
    Q_UNUSED(sent); // Qt's chooser always offers any colour and its custom part

    // Qt's chooser keeps one set of custom colours for the program: it gets this object's
    // for the time of the call, and what the user changed comes back into the object.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(swapRedBlue(static_cast<quint32>((*m_customColors)[i]))));
    const std::optional<quint32> chosen =
        lw::Prompter::instance().chooseColor(swapRedBlue(static_cast<quint32>(Color) & 0xFFFFFF));
    // The colours are read back even when the user cancels, so edits made in the chooser's custom
    // part are kept either way.
    for (int i = 0; i < 16; ++i)
        (*m_customColors)[i] = static_cast<long>(swapRedBlue(QColorDialog::customColor(i).rgb() & 0xFFFFFF));

    if (!chosen) {
        m_apiReturn = 0;
        Color = -1;
        return false;
    }
    m_apiReturn = 1;
    Color = static_cast<long>(swapRedBlue(*chosen & 0xFFFFFF));
    return true;
}

bool cCommonDialog::VBChooseFont(QFont& CurFont, long& PrinterDC, long& Color, int MinSize, int MaxSize, long& flags) {
    m_apiReturn = m_extendedError = 0;
    // There are no printer device contexts here: the printer-font flag is kept as asked,
    // and the chooser lists the screen fonts either way.
    if (PrinterDC == -1)
        PrinterDC = 0;
    else
        flags |= CfPrinterFonts;
    // Any PrinterDC other than -1, 0 included, sets the printer bit; the screen bit is added only
    // when that bit is absent.
    if (!(flags & CfPrinterFonts))
        flags |= CfScreenFonts;
    if (Color != 0)
        flags |= CfEffects;
    if (MinSize != 0 || MaxSize != 0)
        flags |= CfLimitSize;
    flags = (flags & ~CfHookTemplateApply) | CfInitToLogFontStruct;

    const std::optional<QString> chosen = lw::Prompter::instance().chooseFont(CurFont.toString());
    if (!chosen) {
        m_apiReturn = 0;
        return false;
    }
    QFont font;
    // Text the font parser rejects is treated like a cancel.
    if (!font.fromString(*chosen)) {
        m_apiReturn = 0;
        return false;
    }
    m_apiReturn = 1;
    // The size is rounded to tenths, for example 10.26 becomes 10.3. A font without a point size
    // (pointSizeF of 0 or less) keeps the current size.
    double size = font.pointSizeF() > 0 ? std::round(font.pointSizeF() * 10.0) / 10.0 : CurFont.pointSizeF();
    // The clamps apply only when a limit was given, and each bound is ignored when it is not
    // positive; MinSize 8 raises 6.5 to 8.
    if (flags & CfLimitSize) {
        if (MinSize > 0 && size < MinSize)
            size = MinSize;
        if (MaxSize > 0 && size > MaxSize)
            size = MaxSize;
    }
    CurFont.setBold(font.bold());
    CurFont.setItalic(font.italic());
    if (flags & CfEffects) {
        CurFont.setStrikeOut(font.strikeOut());
        CurFont.setUnderline(font.underline());
    }
    // setWeight comes after setBold and overrides it, so the chosen weight is what remains.
    CurFont.setWeight(font.weight());
    CurFont.setPointSizeF(size);
    CurFont.setFamily(font.family());
    return true;
}

} // namespace LWTypeLibrary
