// The version dialog: opened from the title panels, modeless, closed with OK,
// Enter or its close button, and opened again where it was left.
#pragma once

#include <QDialog>

class QPushButton;

namespace fuwa {

class FuwaLabel;
class FuwaPanel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Makes the box visible: centred on the screen the first time, after that
    // where it was. A box already shown is left as it is.
    void showModeless();
    void OKButtonClick();

    QPushButton* okButton() const { return okButton_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* okButton_;
    bool placed_ = false;
};

}  // namespace fuwa
