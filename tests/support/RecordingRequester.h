#pragma once

// A download requester for tests of code that hands requests to the download manager.
#include "LWTypeLibrary/IDownloadable.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace lw::test {

// Records every answer it gets, and what the file held at that moment ("memory:<content>" for
// an answer kept in memory).
struct RecordingRequester : LWTypeLibrary::IDownloadable {
    LWTypeLibrary::DownloadItemType item;
    // "complete:<content>", "memory:<content>", "cut:<description>" or "error:<text>"
    QStringList answers;
    QByteArray cutStart; // the start of an answer cut at its bound
    QString fileName;
    QString finalAddress;           // where the last answer came from
    std::function<void()> onAnswer; // after each answer is recorded

    LWTypeLibrary::DownloadItemType ItemData() const override { return item; }
    void Error(const QString& description) override {
        answers << QStringLiteral("error:") + description;
        if (onAnswer)
            onAnswer();
    }
    void Complete(const QString& file) override {
        fileName = file;
        QFile f(file);
        answers << QStringLiteral("complete:") + (file.isEmpty()
                                                      ? QString()
                                                      : (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                                                     : QStringLiteral("<unreadable>")));
        if (onAnswer)
            onAnswer();
    }
    void CompleteFrom(const QString& file, const QString& address) override {
        finalAddress = address;
        Complete(file);
    }
    void CompleteInMemory(const QByteArray& body) override {
        answers << QStringLiteral("memory:") + QString::fromUtf8(body);
        if (onAnswer)
            onAnswer();
    }
    void CompleteInMemoryFrom(const QByteArray& body, const QString& address) override {
        finalAddress = address;
        CompleteInMemory(body);
    }
    void CompleteInMemoryCutFrom(const QByteArray& firstBytes, const QString& description,
                                 const QString& address) override {
        finalAddress = address;
        CompleteInMemoryCut(firstBytes, description);
    }
    void CompleteInMemoryCut(const QByteArray& firstBytes, const QString& description) override {
        cutStart = firstBytes;
        answers << QStringLiteral("cut:") + description;
        if (onAnswer)
            onAnswer();
    }
};

// A request for `url` under `key`, described as "Get <key>".
inline std::shared_ptr<RecordingRequester>
recordingRequest(const QString& key, const QString& url,
                 LWTypeLibrary::DownloadPriority priority = LWTypeLibrary::eDownloadPriorityNormal) {
    auto r = std::make_shared<RecordingRequester>();
    r->item.Key = key;
    r->item.Description = QStringLiteral("Get ") + key;
    r->item.Url = url;
    r->item.Priority = priority;
    return r;
}

} // namespace lw::test
