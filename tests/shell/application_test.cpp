// The application's set-up: Qt's own texts in Japanese whatever the locale
// says, and the names the desktop knows the program's windows by.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTranslator>

#include "shell_test.h"

using namespace fuwa;

namespace {

// Qt's Japanese texts, read from the file itself rather than written here.
class Japanese {
public:
    Japanese() {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        loaded = qm_.load(folder + QStringLiteral("/qtbase_ja.qm"));
    }
    QString operator()(const char* context, const char* english) const {
        return qm_.translate(context, english);
    }
    bool loaded = false;

private:
    QTranslator qm_;
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(Japanese().loaded, "no qtbase_ja.qm: scripts/setup installs qt6-translations-l10n");
    }

    // The locale the test runs in is the test's ENVIRONMENT: C, English or none.
    void messageBoxButtons_data() {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<QString>("english");
        QTest::newRow("yes") << QMessageBox::Yes << "&Yes";
        QTest::newRow("no") << QMessageBox::No << "&No";
        QTest::newRow("ok") << QMessageBox::Ok << "OK";
        QTest::newRow("cancel") << QMessageBox::Cancel << "Cancel";
        QTest::newRow("save") << QMessageBox::Save << "Save";
    }
    void messageBoxButtons() {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(QString, english);
        const QString japanese = Japanese()("QPlatformTheme", english.toUtf8().constData());
        QMessageBox box(
            QMessageBox::Question, QStringLiteral("ふわりん先生"), QStringLiteral("よろしいですか？"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
        QAbstractButton* shown = box.button(button);
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->text(), japanese);
        if (english != QLatin1String("OK")) QVERIFY2(shown->text() != english, qPrintable(shown->text()));
    }

    // Qt's own file dialog (the one offscreen, and wherever the desktop has
    // none of its own) labels its fields and buttons in Japanese too.
    void fileDialog() {
        const Japanese ja;
        QFileDialog dialog(nullptr, QStringLiteral("記録を CSV に書き出す"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto label = [&](const char* name) {
            const auto* l = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            return l ? l->text() : QStringLiteral("(none)");
        };
        QCOMPARE(label("lookInLabel"), ja("QFileDialog", "Look in:"));
        QCOMPARE(label("fileTypeLabel"), ja("QFileDialog", "Files of type:"));
        QVERIFY(label("lookInLabel") != QStringLiteral("Look in:"));
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), ja("QPlatformTheme", "Cancel"));
        QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), ja("QFileDialog", "&Save"));
    }

    // A system without Qt's translations: nothing is installed and the
    // caller is told, which says so on one line; Qt's texts stay English.
    void withoutTranslations() {
        const QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QVERIFY(!InstallQtTranslations(*qApp, empty.path()));
        QVERIFY(!InstallQtTranslations(*qApp, empty.path() + QStringLiteral("/not-there")));
        QVERIFY(InstallQtTranslations(*qApp, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        const QString line = QString::fromUtf8(kNoQtTranslationsText.data(), kNoQtTranslationsText.size());
        QVERIFY(!line.contains(u'\n'));
        for (const char* part : {"qt6-translations-l10n", "日本語", "English"})
            QVERIFY2(line.contains(QString::fromUtf8(part)), part);
    }

    // X11 takes the windows' class from the application's name, which the
    // menu entry's StartupWMClass names; Wayland's app_id is the menu entry's
    // file name. The titles keep the program's Japanese name.
    void desktopNames() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("fuwarin"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(FUWA_DESKTOP_ID));
        QFile entry(QStringLiteral(FUWA_DESKTOP_FILE));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QFileInfo(entry).completeBaseName(), QGuiApplication::desktopFileName());
        QStringList classes;
        QTextStream in(&entry);
        while (!in.atEnd())
            if (const QString line = in.readLine(); line.startsWith(QLatin1String("StartupWMClass=")))
                classes << line.section(u'=', 1);
        QCOMPARE(classes, QStringList{QCoreApplication::applicationName()});
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(FUWA_VERSION));

        test::Harness h;
        QCOMPARE(h.form->windowTitle(), QStringLiteral("ふわりん先生"));
    }
};

FUWA_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
