// The two keyboard guides in the real window on a 1024 x 768 screen: built
// from the guide's element list, placed, with their hints; key flashes seen on
// the screen itself; the shift button, the path's toggle, the notes and the
// return buttons driven through the window's own mouse handling.
#include <QElapsedTimer>
#include <QFontInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "guide_elements.h"
#include "keyboard_guide.h"
#include "path_rows.h"
#include "shell_test.h"

using namespace fuwa;
using fuwa::test::AddGuideRows;
using fuwa::test::Harness;

namespace {

constexpr Element KP10{"KP10"}, KP13{"KP13"}, KP29{"KP29"}, KP32{"KP32"}, KP48{"KP48"};
constexpr Element EKP0{"EKP0"}, EKP36{"EKP36"};

const KeyGuide* Japanese() { return &JapaneseGuide; }
const KeyGuide* English() { return &EnglishGuide; }
bool IsJapanese(const KeyGuide& g) { return g.panel == el::KeyPanel; }

QString Q(std::string_view s) { return ToQString(s); }
QColor C(Rgb c) { return QColor(c.r, c.g, c.b); }

// Runs a function from inside the next round of event handling, after the
// repaints already asked for: a lower priority than theirs comes last.
class AfterRepaint : public QObject {
public:
    explicit AfterRepaint(std::function<void()> f) : f_(std::move(f)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
    }
    bool ran = false;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ran = true;
        f_();
        return true;
    }

private:
    std::function<void()> f_;
};

struct OnGuide {
    Harness h;

    QWidget* form() const { return h.form.get(); }
    QWindow* window() const { return h.form->windowHandle(); }
    QPoint at(Element e, QPoint local = {1, 1}) const { return h.w(e)->mapTo(form(), local); }
    QPoint centreOf(Element e) const { return at(e, h.w(e)->rect().center()); }

    // The guide mode with the layout of this guide, and OK.
    void open(const KeyGuide& g) {
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Guide);
        h.as<FuwaRadioGroup>(el::KeySelect)->setItemIndex(IsJapanese(g) ? 0 : 1);
        QTest::mouseClick(h.w(el::OKButton1), Qt::LeftButton);
        QVERIFY(h.shown(g.panel));
    }

    // Mouse input as the window system delivers it: to the window, which
    // picks the widget and keeps sending to it while a button is held.
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(window(), b, {}, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(window(), b, {}, p); }
    void click(Element e) { QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(e)); }

    // What the screen shows, read back from the window's backing store.
    QImage shown(QRect r) const {
        return QGuiApplication::primaryScreen()
            ->grabWindow(form()->winId(), r.x(), r.y(), r.width(), r.height())
            .toImage();
    }
    QColor pixel(QPoint p) const { return shown(QRect(p, QSize(1, 1))).pixelColor(0, 0); }
    // The inner square's own colour, at a corner its caption never covers.
    QColor square(Element inner) const { return pixel(at(inner, {2, 2})); }

    // The tooltip a pointer at rest there would show; empty for none.
    QString tipAt(QPoint p) const {
        QToolTip::hideText();
        QWidget* w = form()->childAt(p);
        if (!w) w = form();
        QHelpEvent e(QEvent::ToolTip, w->mapFrom(form(), p), form()->mapToGlobal(p));
        QApplication::sendEvent(w, &e);
        return e.isAccepted() ? QToolTip::text() : QString();
    }

    FuwaLabel* label(Element e) const { return h.as<FuwaLabel>(e); }
    QColor fill(Element e) const { return h.as<FuwaPanel>(e)->fill(); }
};

bool HandCursor(const QWidget* w) {
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

}  // namespace

class GuideTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QToolTip::hideText(); }

    // Every element the guide lists is a widget of its kind under its parent,
    // found by its name, with the look the list gives it.
    void everyListedElementIsBuilt_data() { AddGuideRows(); }
    void everyListedElementIsBuilt() {
        QFETCH(const KeyGuide*, guide);
        Harness h;
        for (const ElementInfo& e : DescribeGuide(*guide)) {
            const QString name = Q(e.name.name);
            QVERIFY2(h.form->screen().has(e.name.name), qPrintable(name));
            QWidget* w = h.form->screen().widget(e.name.name);
            QCOMPARE(w->objectName(), name);
            QCOMPARE(w->parentWidget(), h.form->screen().widget(e.parent.name));
            QCOMPARE(h.form->findChildren<QWidget*>(name).size(), 1);
            QCOMPARE(!w->isHidden(), e.visible);
            QCOMPARE(w->toolTip(), Q(ShortHint(e.hint)));
            QCOMPARE(HandCursor(w), e.handCursor);
            if (e.name != guide->panel) QCOMPARE(w->pos(), QPoint(e.left, e.top));
            if (!e.font.face.empty()) {
                const Font want = e.font;
                const QFontInfo font(w->font());
                QCOMPARE(font.family(),
                         QString::fromLatin1(want.face == "ＭＳ Ｐ明朝" ? "IPAPMincho" : "IPAPGothic"));
                QCOMPARE(font.pixelSize(), want.pixelHeight);
                QCOMPARE(font.bold(), want.bold);
            }
            if (e.kind == Kind::Panel) {
                auto* p = qobject_cast<FuwaPanel*>(w);
                QVERIFY2(p, qPrintable(name));
                QCOMPARE(p->size(), QSize(e.width, e.height));
                QCOMPARE(p->fill(), C(e.fill.value()));
                QCOMPARE(p->caption(), Q(e.text));
                if (!e.text.empty()) QCOMPARE(p->textColour(), C(e.textColour.value()));
            } else {
                auto* l = qobject_cast<FuwaLabel*>(w);
                QVERIFY2(l, qPrintable(name));
                QCOMPARE(l->text(), Q(e.text));
                QCOMPARE(l->textColour(), C(e.textColour.value()));
                QCOMPARE(l->background(), e.transparent ? std::nullopt : std::optional(C(e.fill.value())));
            }
        }
        // the ampersand keys hold "&&" in their shifted face and draw one
        const Element amp{IsJapanese(*guide) ? "K6" : "EK7"};
        h.form->screen().setText(amp, "&&");
        QCOMPARE(h.as<FuwaLabel>(amp)->drawnText(), QStringLiteral("&"));
    }

    // Start-up centres both guides; each key's frame sits in its row at
    // 60-pixel pitch, the inner square in it, the caption on the square.
    void geometry() {
        OnGuide g;
        QVERIFY(g.h.start());
        QCOMPARE(g.h.w(el::KeyPanel)->geometry(), QRect(112, 219, 800, 330));
        QCOMPARE(g.h.w(el::EKeyPanel)->geometry(), QRect(87, 219, 850, 330));
        QVERIFY(!g.h.shown(el::KeyPanel));
        QVERIFY(!g.h.shown(el::EKeyPanel));

        // worked out by hand: panel + 1 + row + 5 + 60 * (position - 1), panel + 1 + row + 5
        QCOMPARE(g.at(Element{"Panel46"}, {0, 0}), QPoint(112 + 1 + 55 + 5 + 180, 219 + 1 + 130 + 5));
        QCOMPARE(g.h.w(Element{"Panel46"})->parentWidget(), g.h.w(gel::chudan));
        QCOMPARE(g.at(Element{"Panel14"}, {0, 0}), QPoint(87 + 1 + 16 + 9, 219 + 1 + 10 + 5));
        QCOMPARE(g.h.w(Element{"Panel14"})->pos(), QPoint(9, 5));
        QCOMPARE(g.at(gel::ShiftButton, {0, 0}), QPoint(112 + 1 + 72 + 1, 219 + 1 + 272 + 1));
        QCOMPARE(g.at(gel::Label14, {0, 0}), QPoint(87 + 1 + 386, 219 + 1 + 280));

        const struct {
            Element row;
            QPoint place;
            int firstKey;
        } rows[] = {
            {gel::saijyodan, {10, 10}, 5}, {gel::jyoudan, {40, 70}, 5},    {gel::chudan, {55, 130}, 5},
            {gel::gedan, {75, 190}, 5},    {gel::Esaijyodan, {16, 10}, 9}, {gel::Ejyoudan, {96, 70}, 5},
            {gel::Echudan, {111, 130}, 5}, {gel::Egedan, {131, 190}, 5},
        };
        for (const KeyGuide* guide : {Japanese(), English()}) {
            const QPoint board = g.h.w(guide->panel)->pos() + QPoint(1, 1);
            for (const KeyCap& k : guide->keys) {
                const auto row = std::find_if(std::begin(rows), std::end(rows),
                                              [&](const auto& r) { return r.row == k.Row; });
                QVERIFY(row != std::end(rows));
                const QWidget* frame = g.h.w(k.FramePanel);
                QCOMPARE(frame->parentWidget(), g.h.w(k.Row));
                QCOMPARE(frame->mapTo(g.form(), QPoint(0, 0)),
                         board + row->place + QPoint(row->firstKey + 60 * (k.Position - 1), 5));
                QCOMPARE(frame->size(), QSize(50, 50));
                QCOMPARE(g.h.w(k.InnerPanel)->geometry(), QRect(1, 1, 48, 48));
                const QWidget* caption = g.h.w(k.CaptionLabel);
                QCOMPARE(caption->pos(), QPoint(k.CaptionLeft, 10));
                QCOMPARE(caption->height(), QFontMetrics(caption->font()).height());  // one line
                // the character stays on its square
                QVERIFY2(caption->x() + caption->width() <= 48, k.CaptionLabel.name.data());
            }
        }
    }

    // The guide mode shows the guide of the chosen layout with its instructions, and
    // hides the menu's groups and buttons.
    void guideModeShowsTheGuideOfTheLayout_data() { AddGuideRows(); }
    void guideModeShowsTheGuideOfTheLayout() {
        QFETCH(const KeyGuide*, guide);
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(*guide);
        const Element other = IsJapanese(*guide) ? el::EKeyPanel : el::KeyPanel;
        QVERIFY(!g.h.shown(other));
        QCOMPARE(g.h.w(guide->panel)->pos(), IsJapanese(*guide) ? QPoint(112, 219) : QPoint(87, 219));
        QVERIFY(g.h.shown(el::Label12));
        for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect, el::Panel1, el::Panel2, el::Label3})
            QVERIFY2(!g.h.shown(e), e.name.data());
        QVERIFY(g.h.w(el::OKButton1)->isEnabled());
        // the white outline, the black board and the keys are on the screen
        const QPoint corner = g.h.w(guide->panel)->pos();
        QTRY_COMPARE_WITH_TIMEOUT(g.pixel(corner), QColor(Qt::white), 10000);
        QCOMPARE(g.pixel(corner + QPoint(1, 1)), QColor(Qt::black));
        QCOMPARE(g.square(IsJapanese(*guide) ? KP29 : Element{"EKP29"}), C(colour::olive));
        QCOMPARE(g.pixel(g.at(guide->keys[0].FramePanel, {0, 0})), C(colour::red));
        QCOMPARE(g.pixel(g.at(guide->shiftButton, {0, 0}) - QPoint(1, 1)), C(colour::blue));
    }

    // Hints: the finger or the symbol's names over a square and its
    // character, the buttons' hints, and nothing over a frame's edge, a row,
    // the gaps or the note.
    void tooltips() {
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(JapaneseGuide);
        const QString home = QStringLiteral("左人差し指【ホームポジション】");
        QCOMPARE(g.tipAt(g.at(KP29, {2, 2})), home);
        QCOMPARE(g.tipAt(g.centreOf(Element{"K29"})), home);
        QCOMPARE(g.tipAt(g.centreOf(Element{"K13"})), QStringLiteral("yen エン"));
        QCOMPARE(g.tipAt(g.centreOf(gel::ShiftButton)), QStringLiteral("シフト状態にします"));
        QCOMPARE(g.tipAt(g.centreOf(gel::Owari)), QStringLiteral("練習モード選択画面に戻る"));
        QCOMPARE(g.tipAt(g.at(Element{"Panel46"}, {0, 0})), QString());  // the frame's edge
        QCOMPARE(g.tipAt(g.at(gel::chudan, {2, 2})), QString());
        QCOMPARE(g.tipAt(g.at(gel::KeyBoadPanel, {2, 2})), QString());
        QCOMPARE(g.tipAt(g.centreOf(gel::Label13)), QString());
        QCOMPARE(g.tipAt(g.at(gel::Panel10, {0, 0})), QString());

        // the shifted face: the symbol's name, and nothing on the bare "0" key
        g.click(gel::ShiftButton);
        QCOMPARE(g.tipAt(g.centreOf(gel::ShiftButton)), QStringLiteral("シフト状態を解除します"));
        QCOMPARE(g.tipAt(g.centreOf(Element{"K1"})), QStringLiteral("Exclam イクスクラメーション"));
        QCOMPARE(g.tipAt(g.at(Element{"KP1"}, {2, 2})), QStringLiteral("Exclam イクスクラメーション"));
        QCOMPARE(g.tipAt(g.at(KP10, {24, 24})), QString());
        QCOMPARE(g.tipAt(g.at(KP29, {2, 2})), home);

        // the English minus key spells its name differently on its character
        g.click(gel::Owari);
        g.open(EnglishGuide);
        QCOMPARE(g.tipAt(g.at(Element{"EKP11"}, {2, 2})), QStringLiteral("Minus マイナス　ハイフン"));
        QCOMPARE(g.tipAt(g.centreOf(Element{"EK11"})), QStringLiteral("Minus マイナス  ハイフン"));
        QCOMPARE(g.tipAt(g.centreOf(gel::EOwari)), QStringLiteral("練習モード選択画面に戻る"));
    }

    // A typed character turns its square red, drawn on the screen while the
    // key handler holds it, then back to the key's own colour; the character
    // stays readable on the red.
    void keyFlash_data() {
        QTest::addColumn<const KeyGuide*>("guide");
        QTest::addColumn<bool>("shifted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<QByteArray>>("lit");
        QTest::addColumn<QColor>("back");
        using L = QList<QByteArray>;
        QTest::newRow("f") << Japanese() << false << "f" << L{"KP29"} << C(colour::olive);
        QTest::newRow("a") << Japanese() << false << "a" << L{"KP26"} << C(colour::black);
        QTest::newRow("backslash") << Japanese() << false << "\\" << L{"KP13", "KP48"} << C(colour::black);
        QTest::newRow("shifted bar") << Japanese() << true << "|" << L{"KP13"} << C(colour::black);
        QTest::newRow("shifted F") << Japanese() << true << "F" << L{"KP29"} << C(colour::olive);
        QTest::newRow("en grave") << English() << false << "`" << L{"EKP0"} << C(colour::black);
        QTest::newRow("en backslash") << English() << false << "\\" << L{"EKP37"} << C(colour::black);
        QTest::newRow("en shifted quote") << English() << true << "\"" << L{"EKP36"} << C(colour::black);
    }
    void keyFlash() {
        QFETCH(const KeyGuide*, guide);
        QFETCH(bool, shifted);
        QFETCH(QString, typed);
        QFETCH(QList<QByteArray>, lit);
        QFETCH(QColor, back);
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(*guide);
        if (shifted) g.click(guide->shiftButton);
        QCoreApplication::processEvents();
        const Element untouched = IsJapanese(*guide) ? KP32 : Element{"EKP32"};

        std::vector<Element> squares;
        for (const QByteArray& name : lit) squares.push_back(Element{name.constData()});
        int redOnScreen = 0, captionPixels = 0;
        AfterRepaint during([&] {
            for (Element e : squares) {
                QCOMPARE(g.fill(e), C(colour::red));
                if (g.square(e) == C(colour::red)) ++redOnScreen;
                const QImage img = g.shown(QRect(g.at(e, {0, 0}), QSize(48, 48)));
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) captionPixels += img.pixelColor(x, y).green() > 128;
            }
            QCOMPARE(g.fill(untouched), C(colour::olive));
        });
        QElapsedTimer held;
        held.start();
        g.h.typed(typed);
        QVERIFY(held.elapsed() >= kFlashMs);
        QVERIFY(during.ran);
        QCOMPARE(redOnScreen, int(squares.size()));
        QVERIFY(captionPixels >= 6);
        QCOMPARE(g.h.sound.keys, 1);
        for (Element e : squares) QCOMPARE(g.fill(e), back);
        for (Element e : squares) QTRY_COMPARE_WITH_TIMEOUT(g.square(e), back, 10000);
    }

    // A second key pending when the first flash lets events run joins that
    // flash: both squares are red together, then both go back after one pause.
    void keyDuringAFlash() {
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(JapaneseGuide);
        QCoreApplication::processEvents();
        QCoreApplication::postEvent(
            g.window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, QStringLiteral("j")));
        bool bothRed = false;
        AfterRepaint during([&] {
            bothRed = g.fill(KP29) == C(colour::red) && g.fill(KP32) == C(colour::red) &&
                      g.square(KP29) == C(colour::red) && g.square(KP32) == C(colour::red);
        });
        QElapsedTimer held;
        held.start();
        g.h.key('f');
        QVERIFY(held.elapsed() >= kFlashMs);
        QVERIFY(bothRed);
        QCOMPARE(g.h.sound.keys, 2);
        QCOMPARE(g.fill(KP29), C(colour::olive));
        QCOMPARE(g.fill(KP32), C(colour::olive));
    }

    // The shift button switches the captions, offsets, its own colour and the
    // note; the ampersand key draws one "&". A second click puts all back.
    void shiftButton_data() { AddGuideRows(); }
    void shiftButton() {
        QFETCH(const KeyGuide*, guide);
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(*guide);
        const bool ja = IsJapanese(*guide);
        const Element amp{ja ? "K6" : "EK7"}, f{ja ? "K29" : "EK29"}, one{ja ? "K1" : "EK1"};
        auto* button = g.h.as<FuwaPanel>(guide->shiftButton);

        g.click(guide->shiftButton);
        QCOMPARE(g.h.form->guide().ShiftState, 1);
        QCOMPARE(g.label(amp)->drawnText(), QStringLiteral("&"));
        QCOMPARE(g.label(f)->text(), QStringLiteral("F"));
        QCOMPARE(g.label(one)->text(), QStringLiteral("!"));
        QCOMPARE(g.label(one)->x(), 20);
        QCOMPARE(g.label(guide->backslashLabel)->text(), QString(ja ? "_" : "|"));
        if (ja) QCOMPARE(g.label(Element{"K10"})->text(), QString());
        QCOMPARE(button->textColour(), C(colour::red));
        QCOMPARE(button->drawnCaption(), QStringLiteral("Shift"));
        QVERIFY(!g.h.shown(guide->note));

        g.click(guide->shiftButton);
        QCOMPARE(g.h.form->guide().ShiftState, 0);
        QCOMPARE(g.label(amp)->text(), QString(ja ? "6" : "7"));
        QCOMPARE(g.label(f)->text(), QStringLiteral("f"));
        QCOMPARE(g.label(one)->x(), 16);
        QCOMPARE(g.label(guide->backslashLabel)->text(), QStringLiteral("＼"));
        QCOMPARE(g.label(guide->backslashLabel)->x(), 11);
        QCOMPARE(button->textColour(), C(colour::aqua));
        QVERIFY(g.h.shown(guide->note));
        // clicks on keys do nothing
        const QString before = g.label(f)->text();
        g.click(ja ? KP29 : Element{"EKP29"});
        QCOMPARE(g.label(f)->text(), before);
        QCOMPARE(g.h.form->guide().ShiftState, 0);
    }

    // The path's toggle greys on the screen the keys still locked, darkens
    // those off the path and leaves the unlocked ones in their fingers'
    // colours; clicked again, or with the guide closed, every key is as it was.
    void pathToggle_data() { AddGuideRows(); }
    void pathToggle() {
        QFETCH(const KeyGuide*, guide);
        OnGuide g;
        QVERIFY(g.h.start());
        g.h.engine().setPathProgress(fuwa::test::Climb(8));  // a i u e o n t k
        g.open(*guide);
        const bool ja = IsJapanese(*guide);
        // a unlocked, s locked (ninth), q off the path; frames and captions
        const Element a{ja ? "Panel40" : "Panel103"}, s{ja ? "Panel42" : "Panel105"},
            q{ja ? "Panel12" : "Panel68"};
        const Element sCaption{ja ? "K27" : "EK27"};
        const QColor grey(128, 128, 128), dark(64, 64, 64);
        const auto frameOnScreen = [&](Element frame) { return g.pixel(g.at(frame, {0, 0})); };
        auto* button = g.h.as<FuwaPanel>(guide->pathButton);
        QVERIFY(HandCursor(button));
        QCOMPARE(g.tipAt(g.centreOf(guide->pathButton)),
                 QStringLiteral("ステップ練習で使えるキーを示します"));
        QTRY_COMPARE_WITH_TIMEOUT(frameOnScreen(s), C(colour::yellow), 10000);

        g.click(guide->pathButton);
        QVERIFY(button->isChecked());
        QCOMPARE(button->textColour(), C(colour::red));
        QCOMPARE(g.tipAt(g.centreOf(guide->pathButton)), QStringLiteral("すべてのキーを指の色に戻します"));
        QTRY_COMPARE_WITH_TIMEOUT(frameOnScreen(s), grey, 10000);
        QCOMPARE(frameOnScreen(q), dark);
        QCOMPARE(frameOnScreen(a), C(colour::red));
        QCOMPARE(g.label(sCaption)->textColour(), grey);

        g.click(guide->pathButton);
        QVERIFY(!button->isChecked());
        QCOMPARE(button->textColour(), C(colour::aqua));
        QTRY_COMPARE_WITH_TIMEOUT(frameOnScreen(s), C(colour::yellow), 10000);
        QCOMPARE(frameOnScreen(q), C(colour::red));
        QCOMPARE(g.label(sCaption)->textColour(), C(colour::white));

        g.click(guide->pathButton);
        g.click(guide->returnButton);
        g.h.key(Qt::Key_F1);
        QVERIFY(g.h.shown(guide->panel));
        QVERIFY(!button->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(frameOnScreen(s), C(colour::yellow), 10000);
        QCOMPARE(g.fill(q), C(colour::red));
    }

    // Holding the left button on the note shows the Windows backslash; the
    // release puts the normal look back wherever it happens. Other buttons
    // change nothing.
    void notePressAndRelease_data() { AddGuideRows(); }
    void notePressAndRelease() {
        QFETCH(const KeyGuide*, guide);
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(*guide);
        FuwaLabel* note = g.label(guide->note);
        FuwaLabel* key = g.label(guide->backslashLabel);
        const QString normal = Q(guide->noteText);
        const QPoint noteAt = note->pos();
        auto expectNormal = [&] {
            QCOMPARE(note->text(), normal);
            QCOMPARE(note->textColour(), C(colour::aqua));
            QCOMPARE(key->text(), QStringLiteral("＼"));
            QCOMPARE(key->x(), 11);
            QCOMPARE(key->textColour(), C(colour::white));
        };
        QVERIFY(HandCursor(note));

        const QPoint onNote = g.centreOf(guide->note);
        g.press(onNote);
        QCOMPARE(note->text(), QStringLiteral("Windows の場合"));
        QCOMPARE(note->textColour(), C(colour::fuchsia));
        QCOMPARE(note->pos(), noteAt);
        QVERIFY(note->width() < QFontMetrics(note->font()).horizontalAdvance(normal));
        QCOMPARE(key->text(), QStringLiteral("\\"));
        QCOMPARE(key->x(), 16);
        QCOMPARE(key->textColour(), C(colour::fuchsia));
        // dragged off the note, over the keys, and let go far away
        const QPoint elsewhere = g.at(Element{IsJapanese(*guide) ? "KP1" : "EKP0"}, {5, 5});
        QTest::mouseMove(g.window(), elsewhere);
        QCOMPARE(note->text(), QStringLiteral("Windows の場合"));
        g.release(elsewhere);
        expectNormal();

        for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
            g.press(onNote, other);
            expectNormal();
            g.release(onNote, other);
            expectNormal();
        }
        // a double click ends in the normal look too
        QTest::mouseDClick(g.window(), Qt::LeftButton, {}, onNote);
        g.release(onNote);
        expectNormal();
        // The second press of a double click arrives as a double-click event;
        // it shows the pressed look like any other left press.
        const QPointF local = QRectF(note->rect()).center();
        const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent e(type, local, note->mapToGlobal(local), Qt::LeftButton, held, {});
            QApplication::sendEvent(note, &e);
        };
        auto expectPressed = [&] {
            QCOMPARE(note->text(), QStringLiteral("Windows の場合"));
            QCOMPARE(note->textColour(), C(colour::fuchsia));
            QCOMPARE(key->text(), QStringLiteral("\\"));
            QCOMPARE(key->textColour(), C(colour::fuchsia));
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        expectPressed();
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        expectNormal();
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        expectPressed();
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        expectNormal();
    }

    // The return button hides its guide and brings the menu back with the
    // prompt; the guide keeps its face for the next time.
    void returnButton_data() { AddGuideRows(); }
    void returnButton() {
        QFETCH(const KeyGuide*, guide);
        OnGuide g;
        QVERIFY(g.h.start());
        g.open(*guide);
        g.click(guide->shiftButton);
        g.click(guide->returnButton);
        QVERIFY(!g.h.shown(guide->panel));
        for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect, el::Panel1, el::Panel2, el::Label6})
            QVERIFY2(g.h.shown(e), e.name.data());
        for (Element e : {el::Label12, el::Label3, el::Panel6, el::Label2, el::fuwa})
            QVERIFY2(!g.h.shown(e), e.name.data());
        QCOMPARE(g.h.text(el::Label6), QStringLiteral("モードを選択してから\r\n\r\nＯＫをクリックしてね！"));
        QCOMPARE(g.h.w(el::Label6)->x(), (1024 - g.h.w(el::Label6)->width()) / 2);
        QVERIFY(g.h.w(el::OKButton1)->isEnabled());
        QVERIFY(!g.h.form->screen().timer(el::Timer1).isOn());

        // F1 opens it again, still in the shifted face
        g.h.key(Qt::Key_F1);
        QVERIFY(g.h.shown(guide->panel));
        QCOMPARE(g.h.as<FuwaPanel>(guide->shiftButton)->textColour(), C(colour::red));
        QVERIFY(!g.h.shown(guide->note));
    }
};

FUWA_TEST_MAIN(GuideTest)
#include "guide_test.moc"
