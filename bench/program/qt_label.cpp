// The floor for start-up and memory: a bare Qt Widgets program that shows one
// label, with the program's name in Japanese, green where the program's
// splash stands, so that the benchmark times its first paint the same way.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("ふわりん先生"));
    label.setWindowFlags(Qt::FramelessWindowHint);
    label.setAlignment(Qt::AlignCenter);
    QPalette p = label.palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    label.setPalette(p);
    label.setAutoFillBackground(true);
    label.setGeometry(316, 272, 392, 223);
    label.show();
    return app.exec();
}
