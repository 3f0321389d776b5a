/*
 * This control shows a download core's waiting and running queues as two lists, changed only by
 * the core's signals. A row is created on an added signal, deleted on a removed signal, and its
 * progress text replaced on progressChanged. Rows are found again through the key stored in hidden
 * column 0. Nothing is read from the core at construction, so requests queued earlier never
 * appear.
 */
#include "LWProcessManager/ui/DownloadManager.h"

#include "LWProcessManager/ui/Pictures.h"

#include <QFrame>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace LWProcessManager {

namespace {

// Column 0 holds the row's key and is never seen; 1 the icon; 2 the description; 3 progress.
QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& captions) {
    // Column 1 is fixed at 17 px for the icon. Turning off last-section stretch lets column 2 take
    // the spare width, even in the four-column list.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setFont(QFont(QStringLiteral("Arial")));
    list->setHeaderLabels(captions);
    list->setColumnHidden(0, true);
    list->header()->resizeSection(1, 17);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Only a list given four captions has a progress column to size; the waiting list has three.
    if (captions.size() > 3)
        list->header()->resizeSection(3, 50);
    return list;
}

QTreeWidgetItem* addRow(QTreeWidget* list, const QString& key, const QString& picture, const QString& description) {
    // Column 1 gets empty text, so the icon set next is all it shows.
    auto* row = new QTreeWidgetItem(list, QStringList{key, QString(), description});
    row->setIcon(1, Picture(picture));
    return row;
}

QTreeWidgetItem* findRow(QTreeWidget* list, const QString& key) {
    // Qt::MatchFixedString compares without case unless Qt::MatchCaseSensitive is added, so keys
    // differing only in case find the same row. The first match wins, and a missing key gives
    // null.
    const QList<QTreeWidgetItem*> rows = list->findItems(key, Qt::MatchFixedString, 0);
    return rows.isEmpty() ? nullptr : rows.first();
}

} // namespace

// Every connection uses this widget as its context. They end when the widget is destroyed, while
// the core, held by reference, lives on.
DownloadManager::DownloadManager(DownloadManagerCore& core, QWidget* parent) : QWidget(parent), m_core(core) {
    setObjectName(QStringLiteral("DownloadManager"));
    Frame = new QFrame(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame);
    auto* layout = new QVBoxLayout(Frame);
    layout->setContentsMargins(7, 15, 7, 7);
    layout->setSpacing(0);
    lvwWaiting = makeList(Frame, "lvwWaiting", {QString(), QString(), QStringLiteral("Download Waiting Queue")});
    lvwDownloading =
        makeList(Frame, "lvwDownloading", {QString(), QString(), QStringLiteral("Download Running Queue"), QString()});
    layout->addWidget(lvwWaiting, 1);
    layout->addWidget(lvwDownloading, 1);

    connect(&m_core, &DownloadManagerCore::waitingAdded, this, [this](const QString& key, const QString& description) {
        addRow(lvwWaiting, key, QStringLiteral("downloadwaiting"), description);
    });
    connect(&m_core, &DownloadManagerCore::waitingRemoved, this,
            [this](const QString& key) { removeRow(lvwWaiting, key); });
    connect(&m_core, &DownloadManagerCore::runningAdded, this, [this](const QString& key, const QString& description) {
        // A new running row starts at "0%" until the first progress signal.
        addRow(lvwDownloading, key, QStringLiteral("downloading"), description)->setText(3, QStringLiteral("0%"));
    });
    connect(&m_core, &DownloadManagerCore::runningRemoved, this,
            [this](const QString& key) { removeRow(lvwDownloading, key); });
    connect(&m_core, &DownloadManagerCore::progressChanged, this, [this](const QString& key, const QString& text) {
        // Progress for a key with no running row is dropped.
        if (QTreeWidgetItem* row = findRow(lvwDownloading, key))
            row->setText(3, text);
    });
}

// deleting a QTreeWidgetItem also removes it from its list. A missing key gives null, which is
// deleted as a no-op.
void DownloadManager::removeRow(QTreeWidget* list, const QString& key) { delete findRow(list, key); }

} // namespace LWProcessManager
