// The HTML view of a pane: takes a style sheet and a text, can be cleared,
// and reports a clicked link's target. It never loads anything from the
// network and follows no link itself.
#pragma once

#include <QTextBrowser>

namespace remnexa::shell {

class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent);

    // The view becomes empty.
    void Clear();
    // Shows `html` rendered with `styleSheet` (a BODY rule; a bare font-size
    // number counts as pixels).
    void ShowHtml(const QString& styleSheet, const QString& html);

    // Called with a clicked link's target (the text of its href).
    static void (*LinkHandler)(const QString& target);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString pressedAnchor_;  // the href under the last press, as the item writes it
};

// "font-size: 13" becomes "font-size: 13px" (a bare number means pixels).
QString PixelFontSizes(const QString& styleSheet);

}  // namespace remnexa::shell
