#include "main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "about_box.h"
#include "application.h"
#include "fonts.h"
#include "guide_panels.h"
#include "keyboard_guide.h"
#include "looks.h"
#include "mascot.h"
#include "qt_screen.h"
#include "splash.h"
#include "widgets.h"

namespace fuwa {

namespace {

QStringList ItemsOf(Element group) {
    QStringList out;
    auto add = [&](const auto& items) {
        for (std::string_view item : items) out << ToQString(item);
    };
    if (group == el::ModeSelect) add(kModeItems);
    if (group == el::KeySelect) add(kKeyItems);
    if (group == el::SoundSelect) add(kSoundItems);
    return out;
}

int StartIndexOf(Element group) {
    if (group == el::ModeSelect) return kModeStart;
    if (group == el::KeySelect) return kKeyStart;
    if (group == el::SoundSelect) return kSoundStart;
    return -1;
}

// The program's folder as start-up keeps it: characters of code 32 or lower
// trimmed from both ends, a separator at the end.
QString ProgramFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    qsizetype b = 0, e = dir.size();
    while (b < e && dir[b].unicode() <= 32) ++b;
    while (e > b && dir[e - 1].unicode() <= 32) --e;
    dir = dir.mid(b, e - b);
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

}  // namespace

TFuwaForm1::TFuwaForm1(Clock& clock, Sound& sound, OpenMusicFn openMusic, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      sound_(sound),
      openMusic_(std::move(openMusic)) {
    setObjectName(QStringLiteral("FuwaForm1"));
    // Raw keys even with an input method running: nothing here takes text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setWindowIcon(MascotIcon());
    setFont(MakeFont(kPGothic, kDefaultPixelHeight));

    screen_ = std::make_unique<QtScreen>(*this);
    engine_ = std::make_unique<PracticeEngine>(*screen_, clock, sound_, random_);
    buildElements();

    guide_ = std::make_unique<KeyboardGuide>(*screen_, *engine_);
    engine_->setKeyFeedback(guide_.get());
    for (const KeyGuide* g : {&JapaneseGuide, &EnglishGuide}) {
        BuildGuidePanel(*this, *g);
        ConnectGuidePanel(*this, *g, *guide_);
    }
    StackGraphicsUnderneath(*this);

    actOK_ = new QAction(QStringLiteral("O K"), this);
    actOK_->setObjectName(QStringLiteral("ActOK"));
    actOK_->setShortcut(QKeySequence(Qt::Key_F1));
    actOK_->setShortcutContext(Qt::ApplicationShortcut);
    addAction(actOK_);
    connect(actOK_, &QAction::triggered, this, [this] { ActOKExecute(); });

    // The key preview: every key press of the application passes here first.
    qApp->installEventFilter(this);
}

TFuwaForm1::~TFuwaForm1() {
    if (qApp) qApp->removeEventFilter(this);
}

Screen& TFuwaForm1::screen() { return *screen_; }

void TFuwaForm1::buildElements() {
    for (const ElementInfo& info : kMainElements) {
        const QString name = ToQString(info.id.name);
        if (info.kind == Kind::Window) {
            setWindowTitle(ToQString(info.text));
            resize(info.width, info.height);
            addElement(info.id.name, Kind::Window, this);
            if (const Look* look = LookFor(info.id.name); look && look->fill) {
                QPalette pal = palette();
                pal.setColor(QPalette::Window, ToQColor(*look->fill));
                setPalette(pal);
                setAutoFillBackground(true);
            }
            continue;
        }
        if (info.kind == Kind::Timer) {
            const Element id = info.id;
            auto* t = new FuwaTimer(this, info.max, [this, id] {
                Guarded([&] {
                    if (id == el::Timer1) engine_->Timer1Timer();
                    else if (id == el::Timer2) engine_->Timer2Timer();
                    else if (id == el::Timer3) engine_->Timer3Timer();
                });
            });
            t->setObjectName(name);
            t->setOn(info.visible);
            addElement(info.id.name, Kind::Timer, t);
            continue;
        }

        QWidget* parent = widget(info.parent.name);
        QWidget* w = nullptr;
        switch (info.kind) {
            case Kind::Panel: {
                auto* p = new FuwaPanel(parent);
                p->setCaption(ToQString(info.text));
                p->setGeometry(info.left, info.top, info.width, info.height);
                w = p;
                break;
            }
            case Kind::Label: {
                auto* l = new FuwaLabel(parent);
                l->move(info.left, info.top);
                w = l;
                break;
            }
            case Kind::Image: {
                auto* i = new FuwaImage(parent);
                i->setPixmap(MascotPixmap());
                i->setGeometry(info.left, info.top, info.width, info.height);
                w = i;
                break;
            }
            case Kind::RadioGroup: {
                auto* g = new FuwaRadioGroup(parent);
                g->setTitle(ToQString(info.text));
                g->setGeometry(info.left, info.top, info.width, info.height);
                w = g;
                break;
            }
            case Kind::ProgressBar: {
                auto* b = new FuwaProgressBar(parent, info.id == el::ProgressBar2);
                b->setRange(0, info.max);
                b->setGeometry(info.left, info.top, info.width, info.height);
                w = b;
                break;
            }
            case Kind::Window:
            case Kind::Timer:
                break;
        }
        w->setObjectName(name);
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        applyLook(info, w);
        // after the font, so that a label takes its size from its own font
        if (info.kind == Kind::Label) static_cast<FuwaLabel*>(w)->setText(ToQString(info.text));
        if (info.kind == Kind::RadioGroup) {
            auto* g = static_cast<FuwaRadioGroup*>(w);
            g->setItems(ItemsOf(info.id));
            g->setItemIndex(StartIndexOf(info.id));
        }
        w->setVisible(info.visible);
        addElement(info.id.name, info.kind, w);
    }
}

void TFuwaForm1::applyLook(const ElementInfo& info, QWidget* w) {
    const Look* look = LookFor(info.id.name);
    if (look && !look->face.empty())
        w->setFont(MakeFont(look->face, look->pixelHeight, look->bold, look->italic));
    const QColor text = ToQColor(look && look->text ? *look->text : kWindowText);

    // What shows behind a label that has no colour of its own: its parent's.
    auto parentFill = [&]() -> QColor {
        const Look* p = LookFor(info.parent.name);
        return ToQColor(p && p->fill ? *p->fill : kButtonFace);
    };

    if (auto* panel = qobject_cast<FuwaPanel*>(w)) {
        panel->setFill(ToQColor(look && look->fill ? *look->fill : kButtonFace));
        panel->setTextColour(text);
    } else if (auto* label = qobject_cast<FuwaLabel*>(w)) {
        label->setTextColour(text);
        label->setBackground(look && look->fill ? ToQColor(*look->fill) : parentFill());
    } else if (auto* group = qobject_cast<FuwaRadioGroup*>(w)) {
        QPalette pal = group->palette();
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Window, look && look->fill ? ToQColor(*look->fill) : parentFill());
        group->setPalette(pal);
    }
    if (look && !look->hint.empty()) w->setToolTip(ToQString(ShortHint(look->hint)));
    if (look && look->button) {
        auto* panel = qobject_cast<FuwaPanel*>(w);
        panel->setButtonLike(true);
        const Element id = info.id;
        connect(panel, &FuwaPanel::clicked, this, [this, id] {
            if (id == el::OKButton1) ActOKExecute();
            else if (id == el::ExitButton1) ExitButton1Click();
            else if (id == el::Panel4 || id == el::Panel5) Panel5Click();
        });
    }
}

void TFuwaForm1::addElement(std::string_view name, Kind kind, QObject* object) {
    auto [it, fresh] = elements_.try_emplace(std::string(name), Entry{kind, object});
    if (!fresh) throw std::logic_error("element added twice: " + std::string(name));
    order_.emplace_back(name);
}

const TFuwaForm1::Entry& TFuwaForm1::entry(std::string_view name) const {
    auto it = elements_.find(name);
    if (it == elements_.end()) throw std::out_of_range("no element named " + std::string(name));
    return it->second;
}

QWidget* TFuwaForm1::widget(std::string_view name) const {
    return qobject_cast<QWidget*>(entry(name).object);
}

FuwaTimer& TFuwaForm1::timer(Element t) const {
    auto* timer = qobject_cast<FuwaTimer*>(entry(t.name).object);
    if (!timer) throw std::invalid_argument(std::string(t.name) + " is not a timer");
    return *timer;
}

bool TFuwaForm1::has(std::string_view name) const { return elements_.find(name) != elements_.end(); }

std::vector<std::string> TFuwaForm1::elementNames() const { return order_; }

void TFuwaForm1::setManualTimers(bool manual) {
    for (const auto& [name, e] : elements_)
        if (e.kind == Kind::Timer) static_cast<FuwaTimer*>(e.object)->setManual(manual);
}

// ------------------------------------------------------------------ start-up

ShownSplash ShowSplash(const StartupOptions& options) {
    auto* splash = new TForm3();
    if (options.onSplashCreated) options.onSplashCreated(*splash);
    const QRect screenRect = PrimaryScreenRect();
    splash->move(screenRect.x() + centred(screenRect.width(), splash->width()),
                 screenRect.y() + centred(screenRect.height(), splash->height()));
    splash->show();
    QCoreApplication::processEvents();
    splash->setProgress(0);
    splash->repaint();
    if (options.onSplashStep) options.onSplashStep(*splash, 0);
    return {splash, std::chrono::steady_clock::now()};
}

void TFuwaForm1::FormCreate(const StartupOptions& options, ShownSplash shown) {
    // The splash, centred on the screen, through its 101 steps.
    if (shown.splash == nullptr) shown = ShowSplash(options);
    TForm3* splash = shown.splash;
    // Each step is due at a fixed time from the first paint, so that what
    // start-up does meanwhile (building this window, the sound back-end and
    // the tune, loaded once the splash is on the screen) takes nothing from
    // the pause's length.
    const auto due = [&](int step) { return shown.first + std::chrono::milliseconds(step * options.splashStepMs); };
    std::string musicError;
    // A tune that will not open is reported after the splash, and start-up
    // goes on without it.
    if (openMusic_) Guarded([&] { musicError = openMusic_(); });

    // The window is made ready while the splash pauses, so that the menu
    // follows the pause at once. Nothing of it shows before it is shown.
    exeDir_ = ProgramFolder();
    // No caption and the whole primary screen; nothing global is touched, so
    // nothing needs restoring however the program ends.
    coverScreen();
    Guarded([&] { engine_->FormCreate(); });
    docked_ = true;
    dockBars();
    prepareFirstPaint();

    for (int v = 1; v <= 100; ++v) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_until(due(v));
        splash->setProgress(v);
        splash->repaint();
        if (options.onSplashStep) options.onSplashStep(*splash, v);
    }
    std::this_thread::sleep_until(due(101));

    if (!musicError.empty()) ReportError(ToQString(musicError));

    // Released: it goes once the event loop runs, after the window is shown.
    splash->deleteLater();
}

// Polishes every element and draws the window once off the screen, so that
// styles, font engines and glyphs are ready before the first real paint.
void TFuwaForm1::prepareFirstPaint() {
    ensurePolished();
    QPixmap scratch(size());
    render(&scratch);
}

void TFuwaForm1::ShowOnScreen() {
    coverScreen();
    showFullScreen();
    // Without a window manager full-screen alone does not resize the window.
    coverScreen();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
    if (QScreen* s = QGuiApplication::primaryScreen())
        connect(s, &QScreen::geometryChanged, this, &TFuwaForm1::coverScreen, Qt::UniqueConnection);
}

void TFuwaForm1::coverScreen() { setGeometry(PrimaryScreenRect()); }

void TFuwaForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (docked_) dockBars();
}

// ProgressBar1 takes the lowest 17 rows over the full width, ProgressBar2 the
// 17 rows above it.
void TFuwaForm1::dockBars() {
    int bottom = height();
    for (Element bar : {el::ProgressBar1, el::ProgressBar2}) {
        QWidget* w = widget(bar.name);
        const int h = w->height();
        bottom -= h;
        w->setGeometry(0, bottom, width(), h);
    }
}

// ------------------------------------------------------------------ handlers

void TFuwaForm1::ActOKExecute() {
    if (!widget(el::OKButton1.name)->isEnabled()) return;
    Guarded([&] { engine_->ActOKExecute(); });
    keepHeadingClear();
}

// The keyboard guide stands centred on the screen; on a short screen that
// would hide its heading, so there it stands just below the heading instead.
void TFuwaForm1::keepHeadingClear() {
    const QWidget* heading = widget(el::Label12.name);
    if (heading->isHidden()) return;
    for (Element panel : {el::KeyPanel, el::EKeyPanel}) {
        QWidget* w = widget(panel.name);
        if (!w->isHidden() && w->geometry().intersects(heading->geometry()))
            w->move(w->x(), heading->geometry().bottom() + 1);
    }
}

void TFuwaForm1::ExitButton1Click() { close(); }

void TFuwaForm1::Panel5Click() {
    if (aboutBox_) aboutBox_->showModeless();
}

// ------------------------------------------------------------------ key preview

// An application-wide filter sees a press first on the window, then on the
// widget with the focus, and again on each parent the widget passes it to. It
// is handed to the engine once, at the first of these; a press the engine
// leaves alone travels on untouched until the key is released.
bool TFuwaForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            break;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            passedOn_ = nullptr;
            return false;
        default:
            return false;
    }
    if (event == passedOn_) return false;
    bool ours = false;
    if (watched->isWindowType())
        ours = watched == windowHandle();
    else if (watched->isWidgetType())
        ours = static_cast<QWidget*>(watched)->window() == this;
    if (!ours) return false;
    return previewKey(static_cast<QKeyEvent*>(event));
}

bool TFuwaForm1::previewKey(QKeyEvent* event) {
    passedOn_ = nullptr;
    // Menu keys, focus moves and keys without a character are not typing.
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false;
        default:
            break;
    }
    const QString text = event->text();
    if (text.isEmpty()) return false;
    bool consumed = true;
    for (const char32_t c : text.toUcs4())
        Guarded([&] {
            if (!engine_->FormKeyPress(c)) consumed = false;
        });
    if (!consumed) {
        passedOn_ = event;
        return false;
    }
    event->accept();
    return true;
}

}  // namespace fuwa
