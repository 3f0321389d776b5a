#pragma once

#include <QLabel>

namespace LWTypeLibrary {

// A one-line label that never claims more width than its place in a row: a text longer than
// that place is cut at its end with "…" (the whole text in its tooltip), so that it never
// runs under the row's next section.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The text as drawn: whole where it fits, otherwise cut and ending in "…".
    QString ShownText() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
};

} // namespace LWTypeLibrary
