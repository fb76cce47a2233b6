// The HTML view of a pane: takes a style sheet and a text, can be cleared,
// and reports a clicked link's target. It never loads anything from the
// network and follows no link itself.
#pragma once

#include <QFont>
#include <QTextBrowser>

namespace remnexa::shell {

class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent);

    // The view becomes empty.
    void Clear();
    // Shows `html` rendered with `styleSheet` (a BODY rule; a bare font-size
    // number counts as pixels). The rule's font is the whole item's font,
    // whether or not the item has a body. Pictures and style sheets come only
    // from regular local files; an item beyond the limits of html_limits.h
    // shows a short message instead.
    void ShowHtml(const QString& styleSheet, const QString& html);

    // Called with a clicked link's target (the text of its href). A link to
    // "#name" scrolls to that anchor instead.
    static void (*LinkHandler)(const QString& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowDocument(QTextDocument* document);

    QString pressedAnchor_;  // the href under the last press, as the item writes it
};

// "font-size: 13" becomes "font-size: 13px" (a bare number means pixels),
// and the selectors are written in lower case, as the rich-text engine
// matches them.
QString PixelFontSizes(const QString& styleSheet);

// The font that a BODY rule names (family, size in pixels, weight) over
// `base`.
QFont StyleFont(const QString& styleSheet, const QFont& base);

}  // namespace remnexa::shell
