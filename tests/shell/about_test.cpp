// The version dialog: modeless, opened from either title panel, closed by
// OK, Enter or its close button, and opened again where it was left.
#include <QPushButton>
#include <QTest>

#include "about_box.h"
#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;

class AboutTest : public QObject {
    Q_OBJECT

    struct Fixture {
        Harness h;
        TAboutBox box;
        Fixture() { h.form->setAboutBox(&box); }
        void clickTitle(Element panel) { QTest::mouseClick(h.w(panel), Qt::LeftButton, {}, QPoint(5, 5)); }
    };

private slots:
    void contents() {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(box.size(), QSize(273, 195));
        QVERIFY(!box.isModal());
        const struct {
            const char* name;
            QString text;
            QColor colour;
            QPoint at;
        } labels[] = {
            {"ProductName", "ふわりん先生", QColor(0, 128, 0), {97, 15}},
            {"Version", "Ver 1.8", QColor(128, 0, 0), {113, 45}},
            {"Copyright", "Copyright (C) 2024 モルン工房", QColor(0, 0, 255), {40, 78}},
            {"Comments",
             "ブラインドタッチが出来るまで毎日練習に励みましょう！",
             box.palette().color(QPalette::WindowText),
             {40, 100}},
        };
        for (const auto& l : labels) {
            auto* label = box.findChild<FuwaLabel*>(QString::fromLatin1(l.name));
            QVERIFY2(label, l.name);
            QCOMPARE(label->text(), l.text);
            QCOMPARE(label->textColour(), l.colour);
            QCOMPARE(label->pos(), l.at);
        }
        auto* comments = box.findChild<FuwaLabel*>(QStringLiteral("Comments"));
        QCOMPARE(comments->width(), 179);
        const int line = QFontMetrics(comments->font()).height();
        QVERIFY(comments->height() >= 2 * line && comments->height() < 3 * line);  // two lines
        auto* icon = box.findChild<FuwaImage*>(QStringLiteral("ProgramIcon"));
        QVERIFY(icon && !icon->pixmap().isNull());
        QCOMPARE(icon->geometry(), QRect(7, 7, 66, 66));
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QVERIFY(icon->pixmap().hasAlphaChannel());
        QCOMPARE(box.okButton()->geometry(), QRect(102, 165, 69, 23));
        QVERIFY(box.okButton()->isDefault());
        QVERIFY(!box.testAttribute(Qt::WA_QuitOnClose));
    }

    // The panel's bevel runs round all four edges: a lowered outer line (grey
    // at the top and left, white at the bottom and right) and a raised one
    // inside it (the other way round).
    void bevelReachesEveryEdge() {
        TAboutBox box;
        auto* panel = box.findChild<FuwaPanel*>(QStringLiteral("Panel1"));
        QVERIFY(panel);
        const QImage img = panel->grab().toImage();
        QCOMPARE(img.size(), QSize(258, 148));
        const QColor shadow(160, 160, 160), light(Qt::white);
        const int w = img.width(), h = img.height(), mx = w / 2, my = h / 2;
        const struct {
            QPoint at;
            QColor colour;
        } pixels[] = {
            {{mx, 0}, shadow},       {{0, my}, shadow},        {{mx, h - 1}, light},  {{w - 1, my}, light},
            {{mx, 1}, light},        {{1, my}, light},         {{mx, h - 2}, shadow}, {{w - 2, my}, shadow},
            {{w - 1, h - 1}, light}, {{w - 2, h - 2}, shadow},
        };
        for (const auto& p : pixels)
            QVERIFY2(img.pixelColor(p.at) == p.colour,
                     qPrintable(QStringLiteral("(%1, %2)").arg(p.at.x()).arg(p.at.y())));
        // inside the bevel, the panel's own colour
        QCOMPARE(img.pixelColor(2, my), panel->fill());
        QCOMPARE(img.pixelColor(w - 3, my), panel->fill());
    }

    void openAndClose() {
        Fixture f;
        QVERIFY(f.h.start());
        f.clickTitle(el::Panel4);
        QVERIFY(f.box.isVisible());
        QCOMPARE(f.box.pos(), QPoint((1024 - 273) / 2, (768 - 195) / 2));
        QVERIFY(QTest::qWaitForWindowActive(&f.box, 30000));

        // a second click changes nothing
        f.clickTitle(el::Panel5);
        QVERIFY(f.box.isVisible());
        QCOMPARE(f.box.pos(), QPoint(375, 286));

        // Escape does nothing, Enter closes
        QTest::keyClick(&f.box, Qt::Key_Escape);
        QVERIFY(f.box.isVisible());
        QTest::keyClick(&f.box, Qt::Key_Return);
        QVERIFY(!f.box.isVisible());

        // moved, closed by OK, opened again where it was left
        f.clickTitle(el::Panel5);
        f.box.move(100, 120);
        QTest::mouseClick(f.box.okButton(), Qt::LeftButton);
        QVERIFY(!f.box.isVisible());
        f.clickTitle(el::Panel4);
        QCOMPARE(f.box.pos(), QPoint(100, 120));

        // the close button closes it the same way
        QVERIFY(f.box.close());
        QVERIFY(!f.box.isVisible());
        f.clickTitle(el::Panel4);
        QVERIFY(f.box.isVisible());
        QCOMPARE(f.box.pos(), QPoint(100, 120));
    }

    // The main window stays usable: F1 arms a drill while the box is active.
    void modelessAndF1() {
        Fixture f;
        QVERIFY(f.h.start());
        f.clickTitle(el::Panel4);
        f.box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.box, 30000));
        QTest::keyClick(f.box.windowHandle(), Qt::Key_F1);
        QVERIFY(!f.h.w(el::OKButton1)->isEnabled());
        QVERIFY(f.box.isVisible());
        // characters typed into the box are not the drill's
        QTest::keyClick(f.box.windowHandle(), ' ');
        QVERIFY(!f.h.engine().Running);
    }

    // Leaving with the box open ends the program all the same.
    void leavingWithTheBoxOpen() {
        Fixture f;
        QVERIFY(f.h.start());
        f.clickTitle(el::Panel4);
        QVERIFY(fuwa::test::ExitEndsEventLoop(f.h));
        QVERIFY(!f.h.form->isVisible());
    }
};

FUWA_TEST_MAIN(AboutTest)
#include "about_test.moc"
