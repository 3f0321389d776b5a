#pragma once

#include "platform/FolderUse.h"

#include <QSet>
#include <QString>
#include <vector>

namespace LWSnipeManager::test {

// Answers every folder it is asked about as the test says (by default, or for a folder of the
// name given), and keeps what it was asked.
struct FakeFolderUse final : lw::FolderUseProbe {
    FakeFolderUse() { lw::FolderUseProbe::setInstance(this); }
    ~FakeFolderUse() override { lw::FolderUseProbe::setInstance(nullptr); }
    std::vector<lw::FolderUse> use(const std::vector<lw::WatchedFolder>& folders) override {
        asked.insert(asked.end(), folders.begin(), folders.end());
        std::vector<lw::FolderUse> answers;
        for (const lw::WatchedFolder& w : folders)
            answers.push_back(used.contains(w.folder.section(QLatin1Char('/'), -1)) ? lw::FolderUse::Used : answer);
        return answers;
    }
    lw::FolderUse answer = lw::FolderUse::Unused;
    QSet<QString> used; // names of folders in use, whatever `answer` says
    std::vector<lw::WatchedFolder> asked;
};

} // namespace LWSnipeManager::test
