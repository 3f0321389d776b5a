#pragma once

#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWTypeLibrary {
class cComponentContext;
}

namespace LWParseEngine {

// The error report of a page getter: shows the failure in the status line, keeps its
// details in error.htm in the data folder when the setting ProcessManager/ErrReporting is
// on, and prepares a report request to the product's support site (sent only by a caller
// that hands the handler to the downloader). No password reaches any of them. Details that
// cannot be written are said in the status line, and the earlier error.htm stays whole.
class cErrHandler : public LWTypeLibrary::IDownloadable {
public:
    cErrHandler();                                                         // the parse engine's status line
    explicit cErrHandler(const LWTypeLibrary::cComponentContext& context); // that component's

    void ReportError(long Number, const QString& Description, const QString& Source, const QString& Response,
                     const QString& URL);

    // The report request address built by the last ReportError.
    const QString& ReportUrl() const { return m_reportUrl; }
    // Where the details are written: error.htm in the data folder.
    static QString ErrorFile();

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    const LWTypeLibrary::cComponentContext* m_context;
    QString m_reportUrl;
};

} // namespace LWParseEngine
