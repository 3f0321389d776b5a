#pragma once

#include "LWTypeLibrary/IDownloadable.h"
#include "LWTypeLibrary/ISharer.h"

#include <QByteArray>
#include <memory>

namespace LWSnipeManager {

// One component list of the update cycle: fetches the list at its update source and its
// signature, checks the signature, and files every component the list offers newer than
// the installed one in gNewComponents. When the last list of the cycle is through, the
// newer components are handed to the download manager.
class cComponentGetter : public LWTypeLibrary::IDownloadable, public std::enable_shared_from_this<cComponentGetter> {
public:
    // A list larger than this is not a component list.
    static constexpr qint64 MaxListBytes = 4 * 1024 * 1024;

    explicit cComponentGetter(int cycle) : m_cycle(cycle) {}

    std::shared_ptr<LWTypeLibrary::IUpdateable> Updater;

    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

private:
    QString source() const;
    bool current() const;
    void onSignature(bool ok, const QByteArray& signature, const QString& error);
    void readList();
    // A list that cannot be used is reported and finished: the other lists go on.
    void refuse(const QString& text);
    void finish();

    int m_cycle;
    QByteArray m_list;
};

} // namespace LWSnipeManager
