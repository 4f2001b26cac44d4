// The floor for a drill's CPU: the least any Qt Widgets and SDL program does
// while a drill runs, and nothing else. A bar 17 rows high along the bottom
// of a full-screen window steps every 30 ms until it is full; a key puts a
// new character (133 px) in a framed box, empties the bar (the first key
// starts it, as the space starts a drill) and clicks; an SDL
// audio device of 512 frames at 44.1 kHz plays a soft tone all the while, as
// the drill's tune keeps the real device running. The benchmark drives it as
// it drives the program and prints its CPU beside the program's.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

std::atomic<int> g_clickFrames{0};

void Play(void*, Uint8* stream, int len) {
    static double phase = 0;
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int frames = len / 4;
    int click = g_clickFrames.exchange(0);
    for (int i = 0; i < frames; ++i) {
        double v = 1500 * std::sin(phase);
        phase += 2 * std::numbers::pi * 440 / 44100;
        if (click > 0) {
            v += (click & 32) ? 6000 : -6000;
            --click;
        }
        out[2 * i] = out[2 * i + 1] = static_cast<Sint16>(v);
    }
    if (phase > 2 * std::numbers::pi) phase = std::fmod(phase, 2 * std::numbers::pi);
}

class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    int value = 0;  // 0 to 100

    int filled(int v) const { return (width() - 2) * v / 100; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(212, 208, 200));
        p.fillRect(QRect(1, 1, filled(value), height() - 2), QColor(10, 36, 106));
    }
};

class Drill : public QWidget {
public:
    Drill() {
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::black));
        box_ = new QLabel(this);
        box_->setStyleSheet("QLabel { border: 1px solid #ff00ff; color: white; background: black; }");
        box_->setAlignment(Qt::AlignCenter);
        QFont f = box_->font();
        f.setPixelSize(133);
        box_->setFont(f);
        box_->setText("a");
        bar_ = new Bar(this);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(30);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const int was = bar_->filled(bar_->value);
            ++bar_->value;
            const int now = bar_->filled(bar_->value);
            bar_->repaint(QRect(1 + was, 0, now - was, bar_->height()));
            if (bar_->value >= 100) timer_.stop();
        });
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        box_->setGeometry((width() - 140) / 2, (height() - 140) / 2, 140, 140);
        bar_->setGeometry(0, height() - 17, width(), 17);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->isAutoRepeat()) return;
        static const char next[] = "asdfghjkl";
        box_->setText(QString(QChar(next[++count_ % 9])));
        bar_->value = 0;
        bar_->update();
        g_clickFrames = 441;  // 10 ms
        if (!timer_.isActive()) timer_.start();
    }

private:
    QLabel* box_;
    Bar* bar_;
    QTimer timer_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = Play;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(dev, 0);
    QApplication app(argc, argv);
    Drill drill;
    drill.showFullScreen();
    const int rc = app.exec();
    SDL_CloseAudioDevice(dev);
    SDL_Quit();
    return rc;
}
