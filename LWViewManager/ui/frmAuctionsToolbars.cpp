// The three toolbars of the auctions window, one per pane; only the focused pane's shows.
#include "LWViewManager/ui/AuctionImages.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QToolBar>

namespace LWViewManager {

void frmAuctions::buildToolbars() {
    const auto bar = [this](const char* name) {
        auto* toolbar = new QToolBar;
        toolbar->setObjectName(QString::fromLatin1(name));
        toolbar->setIconSize(QSize(16, 16));
        toolbar->setMovable(false);
        addToolBar(Qt::TopToolBarArea, toolbar);
        return toolbar;
    };
    m_tbBaskets = bar("tbBaskets");
    m_tbAuctions = bar("tbAuctions");
    m_tbSnipes = bar("tbSnipes");
    // The pane buttons of each toolbar go in front of these; the view buttons end every toolbar.
    for (QToolBar* toolbar : {m_tbBaskets, m_tbAuctions, m_tbSnipes}) {
        QAction* refresh = toolbar->addAction(AuctionImage(QStringLiteral("refresh")), QString());
        refresh->setObjectName(QStringLiteral("refresh"));
        refresh->setToolTip(QStringLiteral("Refresh View from Database Data"));
        connect(refresh, &QAction::triggered, this, [this] { RefreshRecords(); });
        toolbar->addSeparator();
        const struct {
            const char* key;
            const char* tip;
            const char* image;
            layout::ViewMode mode;
        } views[] = {{"viewauctions", "View Auctions Only", "full1", layout::ViewMode::Auctions},
                     {"viewsnipes", "View Snipes Only", "full2", layout::ViewMode::Snipes},
                     {"viewsplit", "Split View (Auctions and Snipes)", "split", layout::ViewMode::Split}};
        for (const auto& v : views) {
            QAction* action = toolbar->addAction(AuctionImage(QString::fromLatin1(v.image)), QString());
            action->setObjectName(QString::fromLatin1(v.key));
            action->setToolTip(QString::fromLatin1(v.tip));
            action->setCheckable(true);
            const layout::ViewMode mode = v.mode;
            connect(action, &QAction::triggered, this, [this, mode] {
                try {
                    SetViewMode(mode);
                } catch (...) {
                }
            });
        }
    }
    m_tbAuctions->setVisible(false);
    m_tbSnipes->setVisible(false);
}

} // namespace LWViewManager
