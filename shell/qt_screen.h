// The engine's screen operations carried out on the main window's widgets.
#pragma once

#include "screen.h"

class QWidget;

namespace fuwa {

class TFuwaForm1;

class QtScreen final : public Screen {
public:
    explicit QtScreen(TFuwaForm1& form) : form_(form) {}

    void show(Element e) override;
    void hide(Element e) override;
    bool isVisible(Element e) const override;
    void setText(Element e, std::string_view utf8) override;
    std::string text(Element e) const override;
    int left(Element e) const override;
    int top(Element e) const override;
    int width(Element e) const override;
    int height(Element e) const override;
    void setLeft(Element e, int x) override;
    void setTop(Element e, int y) override;
    void setColour(Element e, Rgb c) override;
    Rgb colour(Element e) const override;
    void setTextColour(Element e, Rgb c) override;
    Rgb textColour(Element e) const override;
    void setHint(Element e, std::string_view utf8) override;
    void setEnabled(Element e, bool on) override;
    bool isEnabled(Element e) const override;
    void setPosition(Element bar, int pos) override;
    int position(Element bar) const override;
    void setTimer(Element timer, bool on) override;
    bool timerOn(Element timer) const override;
    void setInterval(Element timer, int ms) override;
    int itemIndex(Element radioGroup) const override;
    int screenWidth() const override;
    int screenHeight() const override;
    void processPendingEvents() override;
    void sleepMs(int ms) override;

private:
    QWidget& widget(Element e) const;

    TFuwaForm1& form_;
};

}  // namespace fuwa
