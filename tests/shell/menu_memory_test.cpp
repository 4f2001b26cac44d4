// The menu's choices and the learner's spellings kept in the user's
// configuration folder: written when OK starts something and when a drill
// taught other spellings, read at the next start; a damaged or unwritable
// file costs one line on standard error and nothing else, a damaged value
// of spellings not even that. Every case runs in a configuration folder of
// its own.
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "folders.h"
#include "menu_memory.h"
#include "path_rows.h"
#include "shell_test.h"
#include "stderr_capture.h"

using namespace fuwa;
using fuwa::test::Harness;
using fuwa::test::StderrCapture;

namespace {

std::filesystem::path Path(const QString& s) { return std::filesystem::path(s.toStdString()); }

// What the three groups show.
MenuChoice Shown(const Harness& h) {
    return {h.as<FuwaRadioGroup>(el::ModeSelect)->itemIndex(),
            h.as<FuwaRadioGroup>(el::KeySelect)->itemIndex(),
            h.as<FuwaRadioGroup>(el::SoundSelect)->itemIndex()};
}

// A start as the program makes it: the menu opens on what the memory read,
// and the memory hears of each OK and each drill.
bool StartWith(Harness& h, MenuMemory& memory) {
    StartupOptions options;
    options.menu = memory.read();
    memory.listenTo(h.engine(), nullptr);
    return h.start(options);
}

// A drill of words typed in the guide's spellings, but for し, typed "si"
// where the guide says "shi" when `teach` is set; ended by space once a
// spelling is learned (or after a few words). Gives the engine's spellings.
std::string TypeWords(Harness& h, bool teach) {
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Words);
    h.key(Qt::Key_F1);
    h.key(' ');
    PracticeEngine& e = h.engine();
    for (int prompt = 0; prompt < 200 && (teach ? e.prompts().choices().empty() : prompt < 5); ++prompt) {
        const int asked = e.QuestionCount;
        for (int k = 0; k < 1000 && e.QuestionCount == asked; ++k) {
            const std::string rest(e.prompts().guide().rest);
            if (teach && rest.starts_with("shi")) {
                e.FormKeyPress(U's');
                e.FormKeyPress(U'i');
            } else {
                e.FormKeyPress(static_cast<unsigned char>(rest.at(0)));
            }
        }
    }
    h.key(' ');
    return e.prompts().choices().text();
}

// Spellings of し and ち other than the usual ones.
std::string SiTi() {
    reading::Choices c;
    c.set("し", "si");
    c.set("ち", "ti");
    return c.text();
}

}  // namespace

Q_DECLARE_METATYPE(MenuChoice)

class MenuMemoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString config_;  // this case's XDG_CONFIG_HOME

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        config_ = dir_.path() + u'/' + QString::fromLatin1(QTest::currentTestFunction());
        if (const char* tag = QTest::currentDataTag())
            config_ += u'-' + QString::number(qHash(QByteArray(tag)));
        QVERIFY(QDir().mkpath(config_));
        qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    }

    // The file is where the folders say (folders_test); an empty path, for
    // a user without a home, keeps nothing.
    void file() {
        QCOMPARE(MenuMemoryFile(), Path(config_ + QStringLiteral("/fuwarin/fuwarin.conf")));
        MenuMemory none({});
        QVERIFY(none.read() == MenuChoice{});
        none.choiceMade({mode::UpperRow, 1, kSoundNone});
        QVERIFY(none.read() == MenuChoice{});
    }

    // A first start opens on the design's choices; OK by click or F1 writes
    // what was chosen, and the next start opens on it.
    void writtenAndReadBack_data() {
        QTest::addColumn<bool>("byF1");
        QTest::addColumn<MenuChoice>("chosen");
        QTest::newRow("英語 KEY 上段, F1") << true << MenuChoice{mode::UpperRow, 1, kSoundKeys};
        QTest::newRow("基礎練習 英語 なし, OK") << false << MenuChoice{mode::Guide, 1, kSoundNone};
        QTest::newRow("苦手キー 日本語 KEY+BGM, F1") << true << MenuChoice{mode::WeakKeys, 0, kSoundAll};
    }
    void writtenAndReadBack() {
        QFETCH(bool, byF1);
        QFETCH(MenuChoice, chosen);
        StderrCapture err;
        {
            MenuMemory memory(MenuMemoryFile());
            Harness h;
            QVERIFY(StartWith(h, memory));
            QVERIFY(Shown(h) == MenuChoice{});
            QVERIFY(!std::filesystem::exists(memory.file()));  // nothing written by a start alone
            h.as<FuwaRadioGroup>(el::ModeSelect)->button(chosen.mode)->click();
            h.as<FuwaRadioGroup>(el::KeySelect)->button(chosen.layout)->click();
            h.as<FuwaRadioGroup>(el::SoundSelect)->button(chosen.sound)->click();
            if (byF1)
                h.key(Qt::Key_F1);
            else
                QTest::mouseClick(h.w(el::OKButton1), Qt::LeftButton);
            QVERIFY(!h.shown(el::ModeSelect));
            QVERIFY(std::filesystem::exists(memory.file()));
        }
        {
            MenuMemory memory(MenuMemoryFile());
            Harness h;
            QVERIFY(StartWith(h, memory));
            QVERIFY(Shown(h) == chosen);
            QVERIFY(h.engine().choice() == chosen);
        }
        QCOMPARE(err.lines(), QStringList());
    }

    // A file that cannot be read, or that holds anything but three whole
    // numbers in range, is ignored with one line; the menu opens as at a
    // first start, and the next OK puts a good file in its place.
    void damagedFileIgnored_data() {
        QTest::addColumn<QByteArray>("contents");  // empty: a folder where the file belongs
        QTest::addColumn<int>("lines");
        // The file keeps the mode by its index in the table.
        const QByteArray upper = QByteArray::number(mode::UpperRow);
        const QByteArray good = "[menu]\nmode=" + upper + "\nkeyboard=1\nsound=2\n";
        QTest::newRow("good") << good << 0;
        QTest::newRow("a folder in its place") << QByteArray() << 1;
        QTest::newRow("a mode beyond the last")
            << "[menu]\nmode=" + QByteArray::number(kModeCount) + "\nkeyboard=1\nsound=2\n"
            << 1;
        QTest::newRow("mode -1") << QByteArray("[menu]\nmode=-1\nkeyboard=1\nsound=2\n") << 1;
        QTest::newRow("keyboard 2") << "[menu]\nmode=" + upper + "\nkeyboard=2\nsound=2\n" << 1;
        QTest::newRow("sound 3") << "[menu]\nmode=" + upper + "\nkeyboard=1\nsound=3\n" << 1;
        QTest::newRow("huge") << QByteArray("[menu]\nmode=99999999999\nkeyboard=1\nsound=2\n") << 1;
        QTest::newRow("not a number") << QByteArray("[menu]\nmode=英語\nkeyboard=1\nsound=2\n") << 1;
        QTest::newRow("a list") << "[menu]\nmode=" + upper + ", " + QByteArray::number(mode::HomeRow) +
                                       "\nkeyboard=1\nsound=2\n"
                                << 1;
        QTest::newRow("one missing") << "[menu]\nmode=" + upper + "\nkeyboard=1\n" << 1;
        QTest::newRow("another section") << "[other]\nmode=" + upper + "\nkeyboard=1\nsound=2\n" << 1;
        QTest::newRow("blank") << QByteArray("\n") << 1;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01=\x02\n\x80\x81", 10) << 1;
    }
    void damagedFileIgnored() {
        QFETCH(QByteArray, contents);
        QFETCH(int, lines);
        const std::filesystem::path file = MenuMemoryFile();
        std::filesystem::create_directories(file.parent_path());
        if (contents.isEmpty()) {
            std::filesystem::create_directory(file);
        } else {
            QFile f(QString::fromStdString(file.string()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        const MenuChoice want = lines == 0 ? MenuChoice{mode::UpperRow, 1, kSoundNone} : MenuChoice{};
        StderrCapture err;
        MenuMemory memory(file);
        Harness h;
        QVERIFY(StartWith(h, memory));
        QVERIFY(Shown(h) == want);
        const QStringList said = err.lines();
        QCOMPARE(said.size(), lines);
        for (const QString& line : said)
            QVERIFY2(line.contains(QString::fromStdString(file.string())), qPrintable(line));
        if (contents.isEmpty()) return;  // nothing writes over a folder

        // The next OK writes a good file over the bad one.
        StderrCapture again;
        h.as<FuwaRadioGroup>(el::KeySelect)->button(1)->click();
        h.key(Qt::Key_F1);
        QVERIFY(MenuMemory(file).read() == (MenuChoice{want.mode, 1, want.sound}));
        QCOMPARE(again.lines(), QStringList());
    }

    // The spellings a drill of words taught are there at the next start,
    // for the engine's first drill, beside the menu's choices, which an OK
    // after them writes without losing them. A drill that teaches nothing
    // new writes nothing.
    void spellingsWrittenAndReadBack() {
        StderrCapture err;
        const std::filesystem::path file = MenuMemoryFile();
        const std::string taught = reading::Choices::Parse("し=si").text();
        {
            MenuMemory memory(file);
            Harness h;
            QVERIFY(StartWith(h, memory));
            QVERIFY(h.engine().prompts().choices().empty());
            QCOMPARE(TypeWords(h, true), taught);
            QVERIFY(h.shown(el::ModeSelect));
            memory.waitForWrites();
            MenuMemory written(file);
            QVERIFY(written.read() == (MenuChoice{mode::Words, 0, kSoundAll}));
            QCOMPARE(written.spellings().text(), taught);
            h.as<FuwaRadioGroup>(el::KeySelect)->button(1)->click();
            h.key(Qt::Key_F1);
        }
        {
            MenuMemory memory(file);
            Harness h;
            QVERIFY(StartWith(h, memory));
            QVERIFY(Shown(h) == (MenuChoice{mode::Words, 1, kSoundAll}));
            QCOMPARE(memory.spellings().text(), taught);
            QCOMPARE(h.engine().prompts().choices().text(), taught);
            std::filesystem::remove(file);
            QCOMPARE(TypeWords(h, false), taught);
            memory.waitForWrites();
            QVERIFY(!std::filesystem::exists(file));
        }
        QCOMPARE(err.lines(), QStringList());
    }

    // A value that is no spellings, or holds some that are not, costs
    // nothing: what is a sound with one of its spellings is taken, the rest
    // left out, and the menu's choices beside it are read all the same.
    void damagedSpellingsIgnored_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("kept");  // as Choices::text() gives them
        const QString siTi = QString::fromStdString(SiTi());
        QTest::newRow("good") << QByteArray("し=si ち=ti") << siTi;
        QTest::newRow("katakana") << QByteArray("シ=si チ=ti") << siTi;
        QTest::newRow("among others") << QByteArray("ぬ=si し=si x=y =ti ち= ち=ti し=zz") << siTi;
        QTest::newRow("tabs and ends") << QByteArray("  し=si\tち=ti  ") << siTi;
        QTest::newRow("usual spellings") << QByteArray("し=shi ち=chi") << QString();
        QTest::newRow("no sound") << QByteArray("hello world") << QString();
        QTest::newRow("a list") << QByteArray("し=si, ち=ti") << QString();
        QTest::newRow("a byte array") << QByteArray("@ByteArray(し=si)") << QString();
        QTest::newRow("a number") << QByteArrayLiteral("@Variant(\0\0\0\x2\0\0\0\x5)") << QString();
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe=\x80 し=si\x81") << QString();
        QTest::newRow("binary") << QByteArrayLiteral("\x00\xff\xfe[\x01=\x02\x80\x81") << QString();
        QTest::newRow("huge") << QByteArray("し=si ").repeated(100000) + "ち=ti" << siTi;
    }
    void damagedSpellingsIgnored() {
        QFETCH(QByteArray, value);
        QFETCH(QString, kept);
        const std::filesystem::path file = MenuMemoryFile();
        std::filesystem::create_directories(file.parent_path());
        {
            QFile f(QString::fromStdString(file.string()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[menu]\nmode=" + QByteArray::number(mode::Sentences) + "\nkeyboard=1\nsound=2\n");
            f.write("[romaji]\nspellings=" + value + "\n");
        }
        StderrCapture err;
        MenuMemory memory(file);
        Harness h;
        QVERIFY(StartWith(h, memory));
        QVERIFY(Shown(h) == (MenuChoice{mode::Sentences, 1, kSoundNone}));
        QCOMPARE(QString::fromStdString(h.engine().prompts().choices().text()), kept);
        QCOMPARE(err.lines(), QStringList());
    }

    // The path's target from the file's [path] group, each value on its own:
    // one in range is taken, any other costs one line and leaves that part
    // of the default. Either way the lines stay in the file as they were
    // when the program writes it, and read the same at the next start.
    void pathTargetReadAndKept_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("meanMs");
        QTest::addColumn<int>("accuracy");
        QTest::addColumn<int>("complaints");
        QTest::newRow("none") << QByteArray() << 500 << 95 << 0;
        QTest::newRow("both") << QByteArray("targetMs=800\naccuracy=90\n") << 800 << 90 << 0;
        QTest::newRow("the ends of the ranges")
            << QByteArray("targetMs=100\naccuracy=100\n") << 100 << 100 << 0;
        QTest::newRow("too quick") << QByteArray("targetMs=99\naccuracy=50\n") << 500 << 50 << 1;
        QTest::newRow("beyond all") << QByteArray("targetMs=5001\naccuracy=101\n") << 500 << 95 << 2;
        QTest::newRow("not numbers") << QByteArray("targetMs=fast\naccuracy=-5\n") << 500 << 95 << 2;
        QTest::newRow("a list") << QByteArray("targetMs=800, 900\n") << 500 << 95 << 1;
    }
    void pathTargetReadAndKept() {
        QFETCH(QByteArray, lines);
        QFETCH(int, meanMs);
        QFETCH(int, accuracy);
        QFETCH(int, complaints);
        const std::filesystem::path file = MenuMemoryFile();
        std::filesystem::create_directories(file.parent_path());
        const QByteArray group = lines.isEmpty() ? QByteArray() : "[path]\n" + lines;
        {
            QFile f(QString::fromStdString(file.string()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A file of the target alone, as a learner may begin one.
            if (!lines.startsWith("targetMs=8"))
                f.write("[menu]\nmode=" + QByteArray::number(mode::Path) + "\nkeyboard=0\nsound=2\n");
            f.write(group);
        }
        for (int start = 0; start < 2; ++start) {
            StderrCapture err;
            MenuMemory memory(file);
            Harness h;
            QVERIFY(StartWith(h, memory));
            const path::Target& target = h.engine().path().walk().target();
            QCOMPARE(int(target.meanMs), meanMs);
            QCOMPARE(int(target.accuracyPercent), accuracy);
            const QStringList said = err.lines();
            QCOMPARE(said.size(), complaints);
            for (const QString& line : said) QVERIFY2(line.contains(u"path/"), qPrintable(line));
            // Another choice rewrites the file.
            memory.choiceMade({start == 0 ? mode::HomeRow : mode::Path, 0, kSoundNone});
            memory.waitForWrites();
        }
        QFile f(QString::fromStdString(file.string()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        if (lines.isEmpty()) QVERIFY(!written.contains("[path]"));
        for (const QByteArray& line : lines.split('\n'))
            if (!line.isEmpty() && !line.contains(',')) QVERIFY2(written.contains(line), written.constData());
    }

    // How far the path came from a history is kept for the next start, where
    // a stricter target set since locks none of those keys again; a path
    // walked without a history keeps nothing.
    void pathProgressKept() {
        const std::filesystem::path file = MenuMemoryFile();
        {
            MenuMemory memory(file);
            Harness h;
            QVERIFY(StartWith(h, memory));
            memory.drillEnded({});  // no history yet: nothing to keep
            memory.waitForWrites();
            QVERIFY(!QFile::exists(QString::fromStdString(file.string())));
            h.engine().setPathProgress(test::Climb(10));
            memory.drillEnded({});
            memory.waitForWrites();
        }
        QSettings written(QString::fromStdString(file.string()), QSettings::IniFormat);
        QCOMPARE(written.value("path/unlocked").toString(), QStringLiteral("10"));
        written.setValue("path/targetMs", "250");
        written.sync();
        MenuMemory memory(file);
        Harness h;
        QVERIFY(StartWith(h, memory));
        QCOMPARE(h.engine().path().walk().target().meanMs, 250u);
        h.engine().setPathProgress(test::Climb(10));
        QCOMPARE(h.engine().path().walk().unlocked(), std::size_t{10});
    }

    // A link that leads to no file, or round in a loop, is a file that cannot
    // be read: one line, and the menu as at a first start. The link stays as
    // it is: the next OK makes the file a link names, and a loop costs the one
    // line of a file that cannot be written, the drill starting all the same.
    void linkToNoFile_data() {
        QTest::addColumn<QStringList>("links");  // "name>target", in the settings folder
        QTest::addColumn<bool>("writable");
        QTest::newRow("to a file not there") << QStringList{QStringLiteral("fuwarin.conf>kept.conf")} << true;
        QTest::newRow("to itself") << QStringList{QStringLiteral("fuwarin.conf>fuwarin.conf")} << false;
        QTest::newRow("round two") << QStringList{QStringLiteral("fuwarin.conf>other.conf"),
                                                  QStringLiteral("other.conf>fuwarin.conf")}
                                   << false;
    }
    void linkToNoFile() {
        QFETCH(QStringList, links);
        QFETCH(bool, writable);
        const std::filesystem::path file = MenuMemoryFile();
        std::filesystem::create_directories(file.parent_path());
        for (const QString& link : links) {
            const QStringList nameTarget = link.split(u'>');
            std::filesystem::create_symlink(Path(nameTarget[1]), file.parent_path() / Path(nameTarget[0]));
        }
        const auto linksStay = [&] {
            for (const QString& link : links) {
                const QStringList nameTarget = link.split(u'>');
                const std::filesystem::path at = file.parent_path() / Path(nameTarget[0]);
                if (!std::filesystem::is_symlink(at) ||
                    std::filesystem::read_symlink(at) != Path(nameTarget[1]))
                    return false;
            }
            return true;
        };
        StderrCapture err;
        MenuMemory memory(file);
        Harness h;
        QVERIFY(StartWith(h, memory));
        QVERIFY(Shown(h) == MenuChoice{});
        const QStringList said = err.lines();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("cannot read")), qPrintable(said[0]));
        QVERIFY2(said[0].contains(QString::fromStdString(file.string())), qPrintable(said[0]));

        StderrCapture again;
        h.as<FuwaRadioGroup>(el::KeySelect)->button(1)->click();
        h.key(Qt::Key_F1);
        QVERIFY(h.shown(el::Panel6));
        const QStringList later = again.lines();
        QVERIFY(linksStay());
        if (writable) {
            QCOMPARE(later, QStringList());
            QVERIFY(MenuMemory(file).read() == (MenuChoice{MenuChoice{}.mode, 1, MenuChoice{}.sound}));
        } else {
            QCOMPARE(later.size(), 1);
            QVERIFY2(later[0].contains(QStringLiteral("cannot save")), qPrintable(later[0]));
        }
    }

    // A folder that cannot be made costs one line, once; the drill starts
    // all the same.
    void unwritableCostsOneLine() {
        // a file where the program's folder belongs
        QFile blocker(config_ + QStringLiteral("/fuwarin"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StderrCapture err;
        MenuMemory memory(MenuMemoryFile());
        Harness h;
        QVERIFY(StartWith(h, memory));
        QVERIFY(Shown(h) == MenuChoice{});
        h.as<FuwaRadioGroup>(el::KeySelect)->button(1)->click();
        h.key(Qt::Key_F1);
        QVERIFY(h.shown(el::Panel6));
        QVERIFY(!h.w(el::OKButton1)->isEnabled());
        h.key(' ');
        QVERIFY(h.engine().Running);
        h.key(' ');  // back to the menu, then another choice and OK
        QVERIFY(h.shown(el::ModeSelect));
        h.as<FuwaRadioGroup>(el::SoundSelect)->button(kSoundNone)->click();
        h.key(Qt::Key_F1);
        QVERIFY(h.shown(el::Panel6));
        const QStringList said = err.lines();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("cannot save")), qPrintable(said[0]));
    }

    // Spellings that cannot be written once the folder is gone cost one
    // line, and no more for the writes after; the drills go on.
    void spellingsUnwritable() {
        MenuMemory memory(MenuMemoryFile());
        Harness h;
        QVERIFY(StartWith(h, memory));
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Words);
        h.key(Qt::Key_F1);  // the menu written, as the drill below leaves it
        h.key(' ');
        h.key(' ');
        QVERIFY(std::filesystem::exists(memory.file()));
        const std::filesystem::path folder = memory.file().parent_path();
        std::filesystem::remove_all(folder);
        QFile blocker(QString::fromStdString(folder.string()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            StderrCapture err;
            QVERIFY(!TypeWords(h, true).empty());
            memory.waitForWrites();
            const QStringList said = err.lines();
            QCOMPARE(said.size(), 1);
            QVERIFY2(said[0].contains(QStringLiteral("cannot save")), qPrintable(said[0]));
        }
        QVERIFY(h.shown(el::ModeSelect));
        StderrCapture err;
        h.as<FuwaRadioGroup>(el::KeySelect)->button(1)->click();
        h.key(Qt::Key_F1);
        QVERIFY(h.shown(el::Panel6));
        QCOMPARE(err.lines(), QStringList());
    }
};

FUWA_TEST_MAIN(MenuMemoryTest)
#include "menu_memory_test.moc"
