// The HTML view. Qt's rich-text engine renders the item; the view refuses
// every resource that is not a local file so that an item cannot make the
// program reach the network.
#include "shell/html_view.h"

#include <QMouseEvent>
#include <QRegularExpression>

namespace remnexa::shell {

void (*HtmlView::LinkHandler)(const QString& target) = nullptr;

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // The href text itself: a QUrl round trip would change escapes.
        const QString target = pressedAnchor_.isEmpty() ? link.toString(QUrl::None) : pressedAnchor_;
        pressedAnchor_.clear();
        if (LinkHandler) LinkHandler(target);
    });
}

void HtmlView::Clear() {
    clear();
    document()->setDefaultStyleSheet(QString());
}

void HtmlView::ShowHtml(const QString& styleSheet, const QString& html) {
    clear();
    document()->setDefaultStyleSheet(PixelFontSizes(styleSheet));
    setHtml(html);
}

QVariant HtmlView::loadResource(int type, const QUrl& name) {
    // Only files on this machine: no scheme other than file, no host.
    if (!name.host().isEmpty() || (!name.isLocalFile() && !name.scheme().isEmpty())) return QVariant();
    return QTextBrowser::loadResource(type, name);
}

void HtmlView::mousePressEvent(QMouseEvent* event) {
    pressedAnchor_ = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

QString PixelFontSizes(const QString& styleSheet) {
    static const QRegularExpression bareSize(QStringLiteral("(font-size\\s*:\\s*)(\\d+)(\\s*(;|\\}|$))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString result = styleSheet;
    result.replace(bareSize, QStringLiteral("\\1\\2px\\3"));
    return result;
}

}  // namespace remnexa::shell
