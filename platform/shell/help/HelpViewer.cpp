/*
 * Shows a local help page in its own window and lets a later start reuse that window.
 * ForwardToRunningViewer resolves the argument in the new process and sends it as a message; in
 * the running viewer OnMessage resolves it again, which keeps an absolute path, and OpenTarget
 * loads it. Open does the same within one process. ResolveTarget does not report a missing file;
 * that shows in OpenTarget, as a page with the error.
 */
#include "HelpViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "DeviceRoot.h"
#include "WindowMessages.h"
#include "WindowRegistry.h"

namespace help {

namespace {

QString InFolder(const QString& folder, const QString& file) {
    return QDir(folder).absoluteFilePath(file);
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

}  // namespace

HelpTarget ResolveTarget(const QString& argument) {
    // Searching after the last slash keeps a "#" in a folder name out of the anchor:
    // "a#b/c.htm#top" gives the file "a#b/c.htm" and the anchor "top". Without a slash the search
    // starts at 0.
    const qsizetype slash = argument.lastIndexOf(u'/');
    const qsizetype hash = argument.indexOf(u'#', slash + 1);
    HelpTarget target;
    QString file = hash < 0 ? argument : argument.left(hash);
    if (hash >= 0) target.anchor = argument.mid(hash + 1);
    // So "#topic" alone opens that topic in the main help file.
    if (file.isEmpty()) file = QStringLiteral("Termwise.htm");

    if (QFileInfo(file).isAbsolute()) {
        target.file = QDir::cleanPath(file);
        return target;
    }
    const QString installed = InFolder(QString::fromStdString(device::InstallFolder().string()), file);
    const QString beside = InFolder(QCoreApplication::applicationDirPath(), file);
    // When the file is in neither folder the installed path is kept, so the error page names that
    // place.
    target.file =
        QDir::cleanPath(QFileInfo::exists(installed) || !QFileInfo::exists(beside) ? installed : beside);
    return target;
}

bool ForwardToRunningViewer(const QString& argument, int timeoutMs) {
    // The timeout is given in full to the search and again to the send, not shared between them.
    std::optional<winmsg::Window> viewer = winmsg::FindWindowByTitle(CString(kTitle), timeoutMs);
    if (!viewer) return false;
    const HelpTarget target = ResolveTarget(argument);
    // Sent as an absolute path because the other process may run from a different program folder.
    // The "#" is there even when the anchor is empty; ResolveTarget splits it off again.
    const QString topic = target.file + u'#' + target.anchor;
    std::int64_t result = 0;
    // The answer tells a viewer from some other window that happens to be titled "Help".
    return winmsg::SendMessage(*viewer, winmsg::kWmCopyData, kOpenTopicData, 0, timeoutMs, &result,
                               topic.toStdString()) &&
           result == kTopicTaken;
}

HelpViewer::HelpViewer(ui::WindowRegistry* registry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QString::fromUtf8(kTitle));
    // The program's own icon, built into the viewer: the help belongs to the program.
    setWindowIcon(QIcon(QStringLiteral(":/help/Termwise.png")));
    // Must come before Register: a forwarded topic ends in OpenTarget, which needs m_browser.
    CreateControls();
    const QScreen* screen = this->screen();
    resize(screen ? FittingSize(screen->availableGeometry().size()) : QSize(480, 640));
    if (registry) {
        registry->Register(this, [this](std::uint32_t message, std::uint64_t wParam, std::int64_t,
                                        const QByteArray& data) { return OnMessage(message, wParam, data); });
    }
}

void HelpViewer::CreateControls() {
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Web links go to the desktop's browser; this viewer shows local help pages only.
    m_browser->setOpenExternalLinks(true);
    m_back = new QPushButton(tr("&Back"), this);
    m_back->setObjectName(QStringLiteral("helpBack"));
    // There is no history yet; from here on backwardAvailable switches the button.
    m_back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    m_close = new QPushButton(tr("&Close"), this);
    m_close->setObjectName(QStringLiteral("helpClose"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // Alt+Left goes back, as in a web browser.
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, m_browser,
            &QTextBrowser::backward);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
}

QSize HelpViewer::FittingSize(const QSize& available) {
    // The program's window is 240 wide; with a margin on each side the rest is the viewer's.
    constexpr int kBeside = 240 + 3 * 16;
    constexpr int kSmallest = 200;
    // An area of 640 x 480 gives 640 - 288 = 352 by 480 - 16 = 464. An area narrower than 488 gets
    // the lower bound of 200.
    const int width = std::clamp(available.width() - kBeside, kSmallest, 480);
    const int height = std::clamp(available.height() - 16, kSmallest, 640);
    return {width, height};
}

bool HelpViewer::Open(const QString& argument) {
    return OpenTarget(ResolveTarget(argument));
}

bool HelpViewer::OpenTarget(const HelpTarget& target) {
    const QFileInfo info(target.file);
    if (!info.isFile() || !info.isReadable()) {
        // The path goes into HTML, so it is escaped; otherwise a "<" or "&" in a folder name would
        // be read as markup.
        m_browser->setHtml(tr("<p>The help file <b>%1</b> cannot be opened.</p>").arg(Escaped(target.file)));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // Set as the fragment and not appended to the path, so a "#" in the file name stays part of
    // the name.
    if (!target.anchor.isEmpty()) url.setFragment(target.anchor);
    m_browser->setSource(url);
    // setSource only scrolls when the document is already laid out; a viewer not yet shown scrolls on show.
    if (!target.anchor.isEmpty()) m_browser->scrollToAnchor(target.anchor);
    return true;
}

std::int64_t HelpViewer::OnMessage(std::uint32_t message, std::uint64_t wParam, const QByteArray& data) {
    // 0 differs from kTopicTaken, which tells a sender that its message was not a topic.
    if (message != winmsg::kWmCopyData || wParam != kOpenTopicData) return 0;
    // The result is not passed on: a page saying that the file cannot be opened also counts as
    // taken, and ForwardToRunningViewer then returns true.
    OpenTarget(ResolveTarget(QString::fromUtf8(data)));
    show();
    raise();
    activateWindow();
    return kTopicTaken;
}

}  // namespace help
