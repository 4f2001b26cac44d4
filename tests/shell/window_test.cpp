// The main window as start-up leaves it, and the screen operations the engine
// relies on, on a 1024 x 768 screen.
#include <QFontInfo>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "folders.h"
#include "fonts.h"
#include "guide_elements.h"
#include "shell_test.h"
#include "splash.h"

using namespace fuwa;
using fuwa::test::ErrorCatcher;
using fuwa::test::Harness;

Q_DECLARE_METATYPE(fuwa::Element)

namespace {

const char* ClassFor(Kind kind) {
    switch (kind) {
        case Kind::Window: return "fuwa::TFuwaForm1";
        case Kind::Panel: return "fuwa::FuwaPanel";
        case Kind::Label: return "fuwa::FuwaLabel";
        case Kind::Image: return "fuwa::FuwaImage";
        case Kind::RadioGroup: return "fuwa::FuwaRadioGroup";
        case Kind::ProgressBar: return "fuwa::FuwaProgressBar";
        case Kind::Timer: return "fuwa::FuwaTimer";
    }
    return "";
}

// Whether some logical pixel of the area shows more than one colour among its
// dpr x dpr physical ones, which a picture enlarged from the logical size never does.
bool FinerThanLogicalPixels(const QImage& img, QRect logical, int dpr) {
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x)
            for (int i = 1; i < dpr * dpr; ++i)
                if (img.pixel(x * dpr + i % dpr, y * dpr + i / dpr) != img.pixel(x * dpr, y * dpr))
                    return true;
    return false;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // On a high-DPI screen (the hidpi run: 2048 x 1536 pixels at twice the
    // usual DPI) the window covers every pixel of the screen, and the prompt's
    // text is drawn at their density, not enlarged from a 1024 x 768 picture.
    void screenIs1024x768() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(1024, 768));
        Harness h;
        QVERIFY(h.start());
        const qreal dpr = screen->devicePixelRatio();
        const QImage shown = screen->grabWindow(0).toImage();
        QCOMPARE(shown.size(), QSize(1024, 768) * dpr);
        if (dpr > 1) {
            const QWidget* prompt = h.w(el::Label3);
            const QRect logical(prompt->mapTo(h.form.get(), QPoint(0, 0)), prompt->size());
            QVERIFY(FinerThanLogicalPixels(shown, logical, qRound(dpr)));
        }
    }

    // Each element the engine names is a widget (or timer) of its kind,
    // found by its name, inside the parent the table gives.
    void everyElementExists() {
        Harness h;
        for (const ElementInfo& info : kMainElements) {
            const QString name = ToQString(info.name.name);
            QObject* o = h.form->screen().entry(info.name.name).object;
            QVERIFY2(o, qPrintable(name));
            QCOMPARE(QString::fromLatin1(o->metaObject()->className()),
                     QString::fromLatin1(ClassFor(info.kind)));
            QCOMPARE(o->objectName(), name);
            if (info.kind == Kind::Window || info.kind == Kind::Timer) continue;
            QCOMPARE(h.form->findChild<QWidget*>(name), static_cast<QWidget*>(o));
            QCOMPARE(static_cast<QWidget*>(o)->parentWidget(), h.w(info.parent));
        }
        // The main screen and both guides, each element once, parents first.
        std::vector<std::string> described;
        for (const ElementInfo& e : DescribeWindow()) described.emplace_back(e.name.name);
        QVERIFY(h.form->screen().names() == described);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, h.form->screen().entry("NoSuchPanel"));
        QVERIFY(h.form->actOK());
        QCOMPARE(h.form->actOK()->objectName(), QStringLiteral("ActOK"));
        QCOMPARE(h.form->actOK()->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(h.form->actOK()->shortcutContext(), Qt::ApplicationShortcut);
    }

    void startUpPlaces_data() {
        QTest::addColumn<Element>("element");
        QTest::addColumn<QRect>("place");  // width/height -1: not checked
        QTest::addColumn<bool>("visible");
        // Its height: modeGroupGrowsByOneItem.
        QTest::newRow("ModeSelect") << el::ModeSelect << QRect(50, 110, -1, -1) << true;
        QTest::newRow("KeySelect") << el::KeySelect << QRect(220, 110, 120, 60) << true;
        QTest::newRow("SoundSelect") << el::SoundSelect << QRect(220, 200, 120, 80) << true;
        QTest::newRow("Panel1") << el::Panel1 << QRect(50, 30, 102, 36) << true;
        QTest::newRow("Panel2") << el::Panel2 << QRect(200, 30, 102, 36) << true;
        QTest::newRow("Panel3") << el::Panel3 << QRect(370, 30, 350, 36) << true;
        QTest::newRow("KP") << el::KP << QRect(412, 309, 200, 150) << false;
        QTest::newRow("KeyPanel") << el::KeyPanel << QRect(112, 219, 800, 330) << false;
        QTest::newRow("EKeyPanel") << el::EKeyPanel << QRect(87, 219, 850, 330) << false;
        QTest::newRow("PanelNigate") << el::PanelNigate << QRect(337, 350, 150, 125) << false;
        QTest::newRow("PanelTokui") << el::PanelTokui << QRect(537, 350, 150, 125) << false;
        QTest::newRow("Panel6") << el::Panel6 << QRect(328, 88, 140, 140) << false;
        QTest::newRow("ProgressBar1") << el::ProgressBar1 << QRect(0, 751, 1024, 17) << true;
        QTest::newRow("ProgressBar2") << el::ProgressBar2 << QRect(0, 734, 1024, 17) << true;
        QTest::newRow("fuwa") << el::fuwa << QRect(400, 296, 33, 41) << false;
        QTest::newRow("Label6") << el::Label6 << QRect(270, 120, -1, -1) << false;
    }
    void startUpPlaces() {
        QFETCH(Element, element);
        QFETCH(QRect, place);
        QFETCH(bool, visible);
        Harness h;
        QVERIFY(h.start());
        QCOMPARE(h.form->geometry(), QRect(0, 0, 1024, 768));
        const QWidget* w = h.w(element);
        QCOMPARE(w->pos(), place.topLeft());
        if (place.width() >= 0) QCOMPARE(w->size(), place.size());
        QCOMPARE(!w->isHidden(), visible);
    }

    // The results' box at its design place, or just below the mode group
    // when the modes beyond the design's reach down to it.
    void resultsBoxUnderTheModes() {
        Harness h;
        QVERIFY(h.start());
        const QWidget* box = h.w(el::Panel8);
        const QRect group = h.w(el::ModeSelect)->geometry();
        QCOMPARE(box->size(), QSize(150, 100));
        QCOMPARE(box->pos(), QPoint(50, std::max(350, group.bottom() + 1 + fuwa::kSpacing.underMenu)));
        QVERIFY(!box->geometry().intersects(group));
        QVERIFY(box->isHidden());
    }

    // The first prompt: three lines, centred by its longest line.
    void startUpPrompt() {
        Harness h;
        QVERIFY(h.start());
        const auto* label = h.as<FuwaLabel>(el::Label3);
        QCOMPARE(label->text(), QStringLiteral("モードを選択してから\r\n\r\nＯＫをクリックしてね！"));
        const QFontMetrics fm(label->font());
        QCOMPARE(label->width(), fm.horizontalAdvance(QStringLiteral("ＯＫをクリックしてね！")));
        QCOMPARE(label->height(), 3 * fm.height());
        QCOMPARE(label->pos(), QPoint((1024 - label->width()) / 2, 120));
        QVERIFY(label->isVisible());
        QCOMPARE(h.text(el::Label1), QString());
        QCOMPARE(h.text(el::Label2), QString());
        QVERIFY(h.form->screen().timer(el::Timer1).isOn() == false);
        QCOMPARE(h.form->screen().timer(el::Timer1).intervalMs(), 30);
        QVERIFY(h.w(el::OKButton1)->isEnabled());
        QCOMPARE(h.form->windowTitle(), QStringLiteral("ふわりん先生"));
        QVERIFY(h.form->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!h.form->windowIcon().isNull());
    }

    // The splash stands centred, its gauge passes every value once and ends at
    // 100 %, and it is gone once the event loop has run.
    void splash() {
        Harness h;
        QList<int> seen;
        QPoint place;
        QString lastText;
        QPointer<TForm3> splash;
        StartupOptions options;
        options.onSplashCreated = [&](TForm3& s) {
            splash = &s;
            QCOMPARE(s.gauge().progress(), 0);
        };
        options.onSplashStep = [&](TForm3& s, int) {
            seen << s.gauge().progress();
            place = s.pos();
            lastText = s.gauge().percentText();
            QVERIFY(s.isVisible());
        };
        QVERIFY(h.start(options));
        QCOMPARE(place, QPoint(316, 272));
        QCOMPARE(seen.size(), 101);
        for (int v = 0; v <= 100; ++v) QCOMPARE(seen[v], v);
        QCOMPARE(lastText, QStringLiteral("100%"));
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 30000);
    }

    // The tune opens once the splash is painted, within its pause; one that
    // cannot be opened is reported after the splash has reached 100, and
    // start-up goes on to the menu.
    void musicErrorIsShownAndStartUpGoesOn() {
        ErrorCatcher errors;
        int stepAtError = -1, stepAtOpen = -1, lastStep = -1;
        errors.previous = SetErrorSink([&](const QString& t) {
            errors.texts << t;
            stepAtError = lastStep;
        });
        Harness h([&] {
            stepAtOpen = lastStep;
            return std::string("play.mid を開けません");
        });
        StartupOptions options;
        options.onSplashStep = [&](TForm3&, int step) { lastStep = step; };
        QVERIFY(h.start(options));
        QCOMPARE(errors.texts, QStringList{QStringLiteral("play.mid を開けません")});
        QCOMPARE(stepAtOpen, 0);
        QCOMPARE(stepAtError, 100);
        QCOMPARE(h.w(el::KP)->pos(), QPoint(412, 309));
        QVERIFY(h.shown(el::Label3));
        // The sounds are looked for beside the program.
        QCOMPARE(QString::fromStdString(ProgramDir().string()), QCoreApplication::applicationDirPath());
    }

    void tooltipsAndPointers() {
        Harness h;
        const QHash<QString, QString> tips{{"OKButton1", "開始"},
                                           {"ExitButton1", "終了"},
                                           {"Panel4", "バージョン情報"},
                                           {"Panel5", "バージョン情報"}};
        for (const ElementInfo& info : kMainElements) {
            QWidget* w = h.w(info.name);
            if (!w) continue;
            const QString name = ToQString(info.name.name);
            QCOMPARE(w->toolTip(), tips.value(name));
            const bool hand = tips.contains(name);
            QCOMPARE(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor,
                     hand);
        }
    }

    // "&" marks a mnemonic and vanishes, "&&" draws one "&", on labels and
    // panels alike; a label sizes itself to what is drawn, at once.
    void mnemonics_data() {
        QTest::addColumn<Element>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("label &&") << el::Label5 << "&&"
                                  << "&";
        QTest::newRow("label &") << el::Label5 << "&"
                                 << "";
        QTest::newRow("label a&b") << el::Label5 << "a&b"
                                   << "ab";
        QTest::newRow("label a&&&b") << el::Label5 << "a&&&b"
                                     << "a&b";
        QTest::newRow("label two lines") << el::Label6 << "A&&B\r\n\r\nC"
                                         << "A&B\n\nC";
        QTest::newRow("panel &&") << el::OKButton1 << "&&"
                                  << "&";
        QTest::newRow("panel &OK") << el::OKButton1 << "&OK"
                                   << "OK";
    }
    void mnemonics() {
        QFETCH(Element, element);
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        Harness h;
        h.form->screen().setText(element, text.toStdString());
        QCOMPARE(h.text(element), text);
        if (auto* label = h.as<FuwaLabel>(element)) {
            QCOMPARE(label->drawnText(), drawn);
            const QFontMetrics fm(label->font());
            const QStringList lines = drawn.split(u'\n');
            int widest = 0;
            for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
            QCOMPARE(h.form->screen().width(element), widest);
            QCOMPARE(h.form->screen().height(element), fm.height() * int(lines.size()));
        } else {
            QCOMPARE(h.as<FuwaPanel>(element)->drawnCaption(), drawn);
        }
    }

    // The four faces come out in the IPA fonts at the pixel height asked for.
    void fonts_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::newRow("P gothic") << ToQString(kPGothic) << "IPAPGothic";
        QTest::newRow("gothic") << ToQString(kGothic) << "IPAGothic";
        QTest::newRow("P mincho") << ToQString(kPMincho) << "IPAPMincho";
        QTest::newRow("mincho") << ToQString(kMincho) << "IPAMincho";
    }
    void fonts() {
        QFETCH(QString, face);
        QFETCH(QString, family);
        const QFont f = MakeFont(face.toStdString(), 27, true);
        const QFontInfo info(f);
        QCOMPARE(info.family(), family);
        QCOMPARE(info.pixelSize(), 27);
        Harness h;
        QCOMPARE(QFontInfo(h.w(el::Label1)->font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(h.w(el::Label1)->font().pixelSize(), 133);
        QCOMPARE(QFontInfo(h.w(el::Label7)->font()).family(), QStringLiteral("IPAMincho"));
        // the yen sign of the Japanese fonts stands for the backslash
        QVERIFY(QFontMetrics(h.w(el::Label1)->font()).inFont(QChar(u'\\')));
    }

    // Every group holds its items in order, each inside it; the modes are
    // the table's, by their names.
    void radioGroups() {
        Harness h;
        QStringList modes;
        for (const Mode& m : kModes) modes << ToQString(m.name);
        const struct {
            Element group;
            QStringList items;
            int start;
        } groups[] = {
            {el::ModeSelect, modes, kModeStart},
            {el::KeySelect, {"日本語", "英語"}, 0},
            {el::SoundSelect, {"KEY+BGM", "KEY", "なし"}, 0},
        };
        for (const auto& g : groups) {
            auto* group = h.as<FuwaRadioGroup>(g.group);
            QCOMPARE(group->count(), g.items.size());
            for (int i = 0; i < group->count(); ++i) {
                QCOMPARE(group->button(i)->text(), g.items[i]);
                QVERIFY(group->geometry().contains(
                    group->mapToParent(group->button(i)->geometry().bottomRight())));
            }
            QCOMPARE(h.form->screen().itemIndex(g.group), g.start);
        }
        QCOMPARE(h.text(el::SoundSelect), QStringLiteral(" 音の選択 "));
    }

    // The modes beyond the eight the design's height was made for are added
    // below them, and the eight stay where a group of eight in the designed
    // size puts them; the group grows by one item each.
    void modeGroupGrowsByOneItem() {
        Harness h;
        QVERIFY(h.start());
        auto* mode = h.as<FuwaRadioGroup>(el::ModeSelect);
        const ElementInfo& design = MainElement(el::ModeSelect);
        const int rows = design.itemsInHeight;
        QVERIFY(rows > 0 && rows < kModeCount);
        FuwaRadioGroup designed(h.form.get());
        designed.setFont(mode->font());
        designed.setGeometry(50, 110, design.width, design.height);
        QStringList first;
        for (int i = 0; i < rows; ++i) first << ToQString(kModes[std::size_t(i)].name);
        designed.setItems(first);
        QCOMPARE(mode->count(), kModeCount);
        for (int i = 0; i < rows; ++i) QCOMPARE(mode->button(i)->geometry(), designed.button(i)->geometry());
        const QRect lastDesigned = designed.button(rows - 1)->geometry();
        for (int i = rows; i < kModeCount; ++i) {
            const QRect item = mode->button(i)->geometry();
            QCOMPARE(item.top(), mode->button(i - 1)->geometry().bottom() + 1);
            QVERIFY(qAbs(item.height() - lastDesigned.height()) <= 1);
            QCOMPARE(item.left(), lastDesigned.left());
            QCOMPARE(item.width(), lastDesigned.width());
        }
        const QRect last = mode->button(kModeCount - 1)->geometry();
        QCOMPARE(mode->width(), design.width);
        QCOMPARE(mode->height(), design.height + (last.bottom() - lastDesigned.bottom()));
        QVERIFY(mode->rect().contains(last));
    }

    // Activation puts the focus on the selected mode; Tab runs through the
    // three groups; the arrows move the selection within one, wrapping. Each
    // mode chosen is told by the window, and only modes are.
    void focusTabAndArrows() {
        Harness h;
        QVERIFY(h.start());
        auto* mode = h.as<FuwaRadioGroup>(el::ModeSelect);
        auto* key = h.as<FuwaRadioGroup>(el::KeySelect);
        auto* sound = h.as<FuwaRadioGroup>(el::SoundSelect);
        QSignalSpy chosen(h.form.get(), &TFuwaForm1::modeChosen);
        QCOMPARE(QApplication::focusWidget(), mode->button(kModeStart));
        h.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), key->button(0));
        h.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sound->button(0));
        h.key(Qt::Key_Backtab);
        h.key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), mode->button(kModeStart));
        h.key(Qt::Key_Down);
        QCOMPARE(mode->itemIndex(), mode::LowerRow);
        QCOMPARE(QApplication::focusWidget(), mode->button(mode::LowerRow));
        for (int i = 0; i < 4; ++i) h.key(Qt::Key_Up);
        QCOMPARE(mode->itemIndex(), kModeCount - 1);  // wrapped from the first to the last
        h.key(Qt::Key_Right);
        QCOMPARE(mode->itemIndex(), mode::NumberRow);
        // Tab now stops at the newly selected item
        h.key(Qt::Key_Tab);
        h.key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), mode->button(mode::NumberRow));
        QCOMPARE(key->itemIndex(), 0);
        QCOMPARE(sound->itemIndex(), 0);
        QList<int> modes;
        for (const QList<QVariant>& args : chosen) modes << args.at(0).toInt();
        QCOMPARE(modes, (QList<int>{mode::LowerRow, mode::HomeRow, mode::UpperRow, mode::NumberRow,
                                    kModeCount - 1, mode::NumberRow}));
        key->setItemIndex(1);
        sound->setItemIndex(1);
        QCOMPARE(chosen.size(), 6);
    }

    // Hiding the focused group leaves nothing focused; the groups never see
    // the characters the key preview takes.
    void hidingTheFocusedGroup() {
        Harness h;
        QVERIFY(h.start());
        QVERIFY(h.as<FuwaRadioGroup>(el::ModeSelect)->button(kModeStart)->hasFocus());
        h.key(Qt::Key_F1);  // OK: hides the groups
        QVERIFY(!h.w(el::OKButton1)->isEnabled());
        QWidget* f = QApplication::focusWidget();
        QVERIFY2(!f || f == h.form.get(), f ? qPrintable(f->objectName()) : "");
    }

    // The window takes raw keys: no element asks for an input method.
    void noInputMethod() {
        Harness h;
        QVERIFY(h.start());
        QVERIFY(!h.form->testAttribute(Qt::WA_InputMethodEnabled));
        for (QWidget* w : h.form->findChildren<QWidget*>())
            QVERIFY2(!w->testAttribute(Qt::WA_InputMethodEnabled), qPrintable(w->objectName()));
        auto* focus = qobject_cast<QWidget*>(h.form->windowHandle()->focusObject());
        QVERIFY(focus);
        QVERIFY(!focus->inputMethodQuery(Qt::ImEnabled).toBool());
    }

    // Visibility and enabled state are the element's own, whatever its
    // parent's; bars hold their position in range.
    void ownFlagsAndBars() {
        Harness h;
        Screen& s = h.form->screen();
        s.hide(el::Panel3);
        QVERIFY(s.isVisible(el::Panel4));
        QVERIFY(!s.isVisible(el::Panel3));
        s.setEnabled(el::Panel1, false);
        QVERIFY(s.isEnabled(el::OKButton1));
        QVERIFY(!h.w(el::OKButton1)->isEnabled());
        s.setEnabled(el::Panel1, true);

        const struct {
            Element bar;
            int set, got;
        } cases[] = {{el::ProgressBar1, 50, 50}, {el::ProgressBar1, 101, 100}, {el::ProgressBar1, -3, 0},
                     {el::ProgressBar2, 60, 60}, {el::ProgressBar2, 61, 60},   {el::ProgressBar2, 1000, 60}};
        for (const auto& c : cases) {
            s.setPosition(c.bar, c.set);
            QCOMPARE(s.position(c.bar), c.got);
        }
        QVERIFY(h.as<FuwaProgressBar>(el::ProgressBar2)->segmented());
        QVERIFY(!h.as<FuwaProgressBar>(el::ProgressBar1)->segmented());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s.setPosition(el::Label1, 3));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.show(Element{"Nowhere"}));
    }

    // Timers tick precisely; switching a running one on again keeps its
    // period, a new interval restarts it.
    void timers() {
        ManualClockHolder holder;
        TFuwaForm1 form(holder.clock, holder.sound);
        Screen& s = form.screen();
        const QTimer& t3 = form.screen().timer(el::Timer3).systemTimer();
        QCOMPARE(t3.timerType(), Qt::PreciseTimer);
        s.setTimer(el::Timer3, true);
        QVERIFY(t3.isActive());
        const int id = t3.timerId();
        s.setTimer(el::Timer3, true);
        QCOMPARE(t3.timerId(), id);
        QVERIFY(s.timerOn(el::Timer3));
        s.setInterval(el::Timer1, 30);
        QCOMPARE(form.screen().timer(el::Timer1).systemTimer().interval(), 30);
        QVERIFY(!form.screen().timer(el::Timer1).systemTimer().isActive());
        s.setTimer(el::Timer3, false);
        QVERIFY(!t3.isActive());
        QVERIFY(!s.timerOn(el::Timer3));
        // a tick of a timer that is off changes nothing
        const int before = s.position(el::ProgressBar1);
        QVERIFY(!form.screen().timer(el::Timer1).fire());
        QCOMPARE(s.position(el::ProgressBar1), before);
    }

    // A resting timer stays on with no system timer; switched on again it
    // waits only for the rest of its period, then ticks at its interval.
    void restingTimer() {
        int ticks = 0;
        FuwaTimer t(nullptr, 200, [&ticks] { ++ticks; });
        t.rest();
        QVERIFY(!t.isResting());  // an off timer has nothing to rest from
        t.setOn(true);
        QVERIFY(QTest::qWaitFor([&] { return ticks == 1; }, 10000));
        t.rest();
        QVERIFY(t.isOn());
        QVERIFY(t.isResting());
        QVERIFY(!t.systemTimer().isActive());
        t.setOn(true);
        QVERIFY(!t.isResting());
        QVERIFY(t.systemTimer().isActive());
        QVERIFY(t.systemTimer().interval() <= 200);
        QVERIFY(QTest::qWaitFor([&] { return ticks == 2; }, 10000));
        QCOMPARE(t.systemTimer().interval(), 200);
        QVERIFY(t.systemTimer().isActive());
        // off and on again while resting: a fresh period
        t.rest();
        t.setOn(false);
        QVERIFY(!t.isResting());
        t.setOn(true);
        QCOMPARE(t.systemTimer().interval(), 200);
        QVERIFY(t.systemTimer().isActive());
    }

    void exitButtonEndsTheProgram() {
        Harness h;
        QVERIFY(h.start());
        QVERIFY(fuwa::test::ExitEndsEventLoop(h, QPoint(97, 31)));
        QVERIFY(!h.form->isVisible());
    }

    // A handler that fails shows its text in the box and the program goes on.
    void errorInAHandler() {
        ErrorCatcher errors;
        Harness h;
        QVERIFY(h.start());
        QCOMPARE(h.form->screen().itemIndex(el::SoundSelect), 0);
        h.sound.failKeyWith = "音が出ません";
        h.key(Qt::Key_F1);
        h.key(' ');
        QVERIFY(h.engine().Running);
        h.key('q');
        QCOMPARE(errors.texts, QStringList{QStringLiteral("音が出ません")});
        h.sound.failKeyWith.clear();
        h.key('q');
        QCOMPARE(h.engine().MissCount, 1);
        QVERIFY(h.form->isVisible());
    }

private:
    struct ManualClockHolder {
        fuwa::test::FakeClock clock{5000, 20240601};
        fuwa::test::CountingSound sound;
    };
};

FUWA_TEST_MAIN(WindowTest)
#include "window_test.moc"
