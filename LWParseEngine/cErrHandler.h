#pragma once

#include "LWTypeLibrary/IDownloadable.h"

#include <QString>

namespace LWParseEngine {

// The error report of a page getter: shows the failure in the status line, keeps its
// details in error.htm in the data folder when the setting ProcessManager/ErrReporting is
// on, and prepares a report request to the product's support site (sent only by a caller
// that hands the handler to the downloader). No password reaches any of them.
class cErrHandler : public LWTypeLibrary::IDownloadable {
public:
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
    QString m_reportUrl;
};

} // namespace LWParseEngine
