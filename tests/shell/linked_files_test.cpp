#include <QTest>

#include "platform/screen_seam.h"
#include "shell/linked_files.h"

using namespace remnexa;
using namespace remnexa::shell;

namespace {

std::vector<ViewerCommand> Started;
void RecordStart(const ViewerCommand& command) { Started.push_back(command); }

std::vector<std::string> Messages;
void RecordMessage(MessageOwner, const std::string& text, MessageIcon icon) {
    QCOMPARE(int(icon), int(MessageIcon::Information));
    Messages.push_back(text);
}

}  // namespace

class LinkedFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Started.clear();
        Messages.clear();
        SetViewerLauncher(RecordStart);
        ScreenSeam seam;
        seam.ShowMessage = RecordMessage;
        InstallScreen(seam);
    }

    void linksThatOpenAFile_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QTest::newRow("picture, extension in capitals") << "file:///My Documents/pic.JPG" << "/My Documents/pic.JPG";
        QTest::newRow("backslashes kept") << "file://\\My Documents\\song.mp3" << "./\\My Documents\\song.mp3";
        QTest::newRow("percent escape stays") << "file:///home/u/a%20b.gif" << "/home/u/a%20b.gif";
        QTest::newRow("spaces in one argument") << "file:///tmp/my notes.doc" << "/tmp/my notes.doc";
        QTest::newRow("prefix inside the target") << "see file:///x/sheet.xls" << "/x/sheet.xls";
        QTest::newRow("last dot counts") << "file:///a.txt/b.rtf" << "/a.txt/b.rtf";
        QTest::newRow("relative stays a file") << "file://http://example.org/x.jpg" << "./http://example.org/x.jpg";
        QTest::newRow("not an option") << "file://--help.wav" << "./--help.wav";
        for (const char* extension : {".pps", ".wma", ".wmv", ".bmp"}) {
            const QString target = QStringLiteral("file:///f") + QLatin1String(extension);
            QTest::newRow(extension) << target << target.mid(7);
        }
    }

    void linksThatOpenAFile() {
        QFETCH(QString, target);
        QFETCH(QString, path);
        OpenLinkedFile(target);
        QCOMPARE(Started.size(), size_t(1));
        QCOMPARE(Started[0].program, QStringLiteral("xdg-open"));
        QCOMPARE(Started[0].arguments, QStringList{path});
        QVERIFY(Messages.empty());
    }

    // A link that opens nothing says so, with the link as the item has it.
    void linksThatDoNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        const QString web = QStringLiteral("Only links to files are opened:\r\n");
        const QString kind = QStringLiteral("Files of this kind are not opened:\r\n");
        QTest::newRow("prefix in capitals") << "FILE:///My Documents/pic.jpg" << web;
        QTest::newRow("web link") << "http://example.org/pic.jpg" << web;
        QTest::newRow("relative link") << "pics/pic.jpg" << web;
        QTest::newRow("no dot after the prefix") << "file:///My Documents/readme" << kind;
        QTest::newRow("dot only before the prefix") << "a.jpg file:///readme" << kind;
        QTest::newRow("extension not in the table") << "file:///notes.txt" << kind;
        QTest::newRow("extension with more after it") << "file:///pic.jpgx" << kind;
        QTest::newRow("empty") << "" << web;
    }

    void linksThatDoNothing() {
        QFETCH(QString, target);
        QFETCH(QString, message);
        OpenLinkedFile(target);
        QVERIFY(Started.empty());
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(Messages[0]), message + target);
    }
};

QTEST_MAIN(LinkedFilesTest)
#include "linked_files_test.moc"
