#include "splash.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <thread>

#include "convert.h"
#include "fonts.h"
#include "widgets.h"

namespace fuwa {

FuwaGauge::FuwaGauge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void FuwaGauge::setProgress(int v) {
    v = std::clamp(v, 0, 100);
    if (v == progress_) return;
    progress_ = v;
    update();
}

QString FuwaGauge::percentText() const { return QString::number(progress_) + u'%'; }

void FuwaGauge::setColours(const QColor& bar, const QColor& back) {
    bar_ = bar;
    back_ = back;
    update();
}

void FuwaGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int filled = width() * progress_ / 100;
    p.fillRect(rect(), back_);
    p.fillRect(QRect(0, 0, filled, height()), bar_);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, percentText());
    p.end();
    if (onPainted) onPainted();
}

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral(" ふわりん先生"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFixedSize(392, 223);
    setFont(MakeFont(kPGothic, 12));

    const QColor green = ToQColor(colour::green);
    panel_ = new FuwaPanel(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setGeometry(0, 0, 392, 223);
    panel_->setFill(green);
    panel_->setFont(MakeFont(kPGothic, 20, true));
    panel_->setTextColour(Qt::white);
    panel_->setCaption(QStringLiteral("只今準備中"));

    title_ = new FuwaLabel(panel_);
    title_->setObjectName(QStringLiteral("Label1"));
    title_->setFont(MakeFont(kPMincho, 53, true, true));
    title_->setTextColour(Qt::yellow);
    title_->setBackground(green);
    title_->move(35, 24);
    title_->setText(QStringLiteral("ふわりん先生"));

    gauge_ = new FuwaGauge(panel_);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setGeometry(30, 150, 320, 20);
    gauge_->setColours(ToQColor(colour::lime), green);
    gauge_->setFont(MakeFont(kPGothic, 21));
}

void TForm3::setProgress(int v) { gauge_->setProgress(v); }

ShownSplash ShowSplash(const SplashOptions& options) {
    auto* splash = new TForm3();
    if (options.onSplashCreated) options.onSplashCreated(*splash);
    const QRect screenRect = PrimaryScreenRect();
    splash->move(screenRect.x() + Centred(screenRect.width(), splash->width()),
                 screenRect.y() + Centred(screenRect.height(), splash->height()));
    splash->show();
    QCoreApplication::processEvents();
    splash->setProgress(0);
    splash->repaint();
    const auto first = std::chrono::steady_clock::now();
    if (options.onSplashStep) options.onSplashStep(*splash, 0);
    return {splash, first};
}

void FinishSplash(const ShownSplash& shown, const SplashOptions& options) {
    const auto due = [&](int step) {
        return shown.first + std::chrono::milliseconds(step * options.splashStepMs);
    };
    for (int v = 1; v <= 100; ++v) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_until(due(v));
        shown.splash->setProgress(v);
        shown.splash->repaint();
        if (options.onSplashStep) options.onSplashStep(*shown.splash, v);
    }
    std::this_thread::sleep_until(due(101));
}

}  // namespace fuwa
