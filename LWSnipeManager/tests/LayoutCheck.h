#pragma once

// What a user sees of a window as it opens: whether it fits the screen, whether two of its
// controls lie over each other, and whether every caption shows whole. Header-only, for the
// tests that open the program's windows offscreen and on a virtual X server.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <functional>

namespace LWSnipeManager::test {

inline QString describe(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    return QStringLiteral("%1 %2 [%3,%4 %5x%6]")
        .arg(QLatin1String(w->metaObject()->className()), name)
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// Qt's own parts of a control (scroll bars and their corners, size grips) lie where their
// control puts them; only the program's controls are compared.
inline bool isQtPart(const QWidget* w) {
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QSizeGrip*>(w) ||
           (w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) &&
            w == static_cast<const QAbstractScrollArea*>(w->parentWidget())->viewport());
}

inline QString plainCaption(QString text) {
    // A mnemonic's "&" is not drawn; "&&" draws one.
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// The caption of a visible label, button or check box that its widget cannot show whole.
inline QString clippedText(const QWidget* w) {
    const QFontMetrics metrics(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull() || Qt::mightBeRichText(label->text()))
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("wrapped text needs %1 px height, has %2")
                    .arg(label->heightForWidth(label->width()))
                    .arg(label->height());
            return {};
        }
        const QSize text = metrics.size(Qt::TextShowMnemonic, label->text());
        if (text.width() > room.width() || text.height() > room.height())
            return QStringLiteral("text needs %1x%2 px, has %3x%4")
                .arg(text.width())
                .arg(text.height())
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button || button->text().isEmpty())
        return {};
    if (const auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    QSize needed;
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QToolButton*>(w)) {
        needed = button->sizeHint(); // the indicator or arrow, the spacing and the text
    } else {
        // The caption is drawn inside the style's contents area of the button.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect contents = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w);
        const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        needed = QSize(metrics.horizontalAdvance(plainCaption(button->text())) + iconRoom, metrics.height());
        if (const auto* push = qobject_cast<const QPushButton*>(w); push && push->menu())
            needed.rwidth() += w->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, w);
        needed += w->size() - contents.size();
    }
    if (needed.width() > w->width() || needed.height() > w->height())
        return QStringLiteral("caption \"%1\" needs %2x%3 px, has %4x%5")
            .arg(button->text())
            .arg(needed.width())
            .arg(needed.height())
            .arg(w->width())
            .arg(w->height());
    return {};
}

// A plain tree (no column headers) whose entries are cut at its right edge.
inline QString clippedEntries(const QWidget* w) {
    const auto* tree = qobject_cast<const QTreeView*>(w);
    if (!tree || !tree->isHeaderHidden() || !tree->model() || tree->horizontalScrollBar()->isVisible())
        return {};
    const int needed = static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0);
    if (needed > tree->viewport()->width())
        return QStringLiteral("entries need %1 px, the tree shows %2").arg(needed).arg(tree->viewport()->width());
    return {};
}

// Every fault a user would see in `window` as it is now: the window (with its frame) not
// within the screen's available area, two visible sibling controls overlapping, and a
// visible caption cut. Empty when the window reads whole.
inline QStringList LayoutFaults(QWidget* window) {
    QStringList faults;
    if (!window || !window->isVisible())
        return {QStringLiteral("the window is not shown")};
    if (const QScreen* screen = window->screen(); screen && !screen->availableGeometry().contains(window->frameGeometry()))
        faults << QStringLiteral("the window %1x%2 at %3,%4 does not fit the screen's %5x%6")
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height())
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(screen->availableGeometry().width())
                      .arg(screen->availableGeometry().height());
    const std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        QList<QWidget*> shown;
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            shown << w;
            if (const QString cut = clippedText(w); !cut.isEmpty())
                faults << describe(w) + QStringLiteral(": ") + cut;
            if (const QString cut = clippedEntries(w); !cut.isEmpty())
                faults << describe(w) + QStringLiteral(": ") + cut;
            walk(w);
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                if (isQtPart(shown[i]) || isQtPart(shown[j]))
                    continue;
                // Texts laid over one another of which only the one in front shows: the
                // front one covers the others whole with its own background.
                if (shown[i]->geometry() == shown[j]->geometry() && shown[j]->autoFillBackground())
                    continue;
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(describe(shown[i]), describe(shown[j]));
            }
    };
    walk(window);
    return faults;
}

} // namespace LWSnipeManager::test
