#include "about_box.h"

#include <QKeyEvent>
#include <QPushButton>

#include "fonts.h"
#include "mascot.h"
#include "screen.h"
#include "widgets.h"

namespace fuwa {

namespace {

FuwaLabel* AddLabel(QWidget* parent, const char* name, int x, int y, const QFont& font, const QColor& colour,
                    const QString& text) {
    auto* label = new FuwaLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextColour(colour);
    label->setBackground(parent->palette().color(QPalette::Window));
    label->move(x, y);
    label->setText(text);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setModal(false);
    setSizeGripEnabled(false);
    setFixedSize(273, 195);
    setFont(MakeFont(kPGothic, 12));
    // It goes with the program; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    const QColor face = palette().color(QPalette::Window);
    auto* panel = new FuwaPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(7, 7, 258, 148);
    panel->setFill(face);
    panel->setBevelled(true);

    auto* icon = new FuwaImage(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(7, 7, 66, 66);
    icon->setStretch(true);
    icon->setPixmap(MascotPixmap());

    AddLabel(panel, "ProductName", 97, 15, MakeFont(kPGothic, 20, true), ToQColor(colour::green),
             QStringLiteral("ふわりん先生"));
    AddLabel(panel, "Version", 113, 45, MakeFont(kPGothic, 16), ToQColor(colour::maroon),
             QStringLiteral("Ver 1.8"));
    AddLabel(panel, "Copyright", 40, 78, MakeFont(kPGothic, 12), ToQColor(colour::blue),
             QStringLiteral("Copyright (C) 2024 モルン工房"));
    FuwaLabel* comments = AddLabel(panel, "Comments", 40, 100, MakeFont(kPGothic, 15),
                                   palette().color(QPalette::WindowText), {});
    comments->setWrapWidth(179);
    comments->setText(QStringLiteral("ブラインドタッチが出来るまで毎日練習に励みましょう！"));

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setGeometry(102, 165, 69, 23);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::showModeless() {
    if (isVisible()) return;
    if (!placed_) {
        const QRect r = PrimaryScreenRect();
        move(r.x() + Centred(r.width(), width()), r.y() + Centred(r.height(), height()));
        placed_ = true;
    }
    show();
}

void TAboutBox::OKButtonClick() { hide(); }

// The box has no cancel button, so Escape does nothing.
void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace fuwa
