#include "main_window.h"

#include <QAction>
#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "about_box.h"
#include "builder.h"
#include "error_box.h"
#include "fonts.h"
#include "guide_elements.h"
#include "keyboard_guide.h"
#include "mascot.h"
#include "qt_screen.h"
#include "widgets.h"

namespace fuwa {

TFuwaForm1::TFuwaForm1(Clock& clock, Sound& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), sound_(sound) {
    // Raw keys even with an input method running: nothing here takes text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setWindowIcon(MascotIcon());

    screen_ = std::make_unique<QtScreen>(*this);
    engine_ = std::make_unique<PracticeEngine>(*screen_, clock, sound_, random_);
    guide_ = std::make_unique<KeyboardGuide>(*screen_, *engine_);
    engine_->setKeyFeedback(guide_.get());
    buildElements();
    StackGraphicsUnderneath(*this);
    connect(qobject_cast<FuwaRadioGroup*>(screen_->widget(el::ModeSelect.name)), &FuwaRadioGroup::itemChosen,
            this, &TFuwaForm1::modeChosen);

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

// Which handler each element's click or tick runs.
void TFuwaForm1::buildElements() {
    PracticeEngine& engine = *engine_;
    KeyboardGuide& guide = *guide_;
    Handlers h;
    h.click = {
        {el::OKButton1.name, [this] { ActOKExecute(); }},
        {el::ExitButton1.name, [this] { ExitButton1Click(); }},
        {el::Panel4.name, [this] { Panel5Click(); }},
        {el::Panel5.name, [this] { Panel5Click(); }},
        {el::Timer1.name, [&engine] { engine.Timer1Timer(); }},
        {el::Timer2.name, [&engine] { engine.Timer2Timer(); }},
        {el::Timer3.name, [&engine] { engine.Timer3Timer(); }},
        {JapaneseGuide.shiftButton.name, [&guide] { guide.ShiftButtonClick(); }},
        {JapaneseGuide.returnButton.name, [&guide] { guide.OwariClick(); }},
        {EnglishGuide.shiftButton.name, [&guide] { guide.EShiftClick(); }},
        {EnglishGuide.returnButton.name, [&guide] { guide.EOwariClick(); }},
        {JapaneseGuide.pathButton.name, [&guide] { guide.PathButtonClick(); }},
        {EnglishGuide.pathButton.name, [&guide] { guide.EPathClick(); }},
    };
    h.press = {
        {JapaneseGuide.note.name,
         [&guide](MouseButton b, bool down) { down ? guide.Label13MouseDown(b) : guide.Label13MouseUp(b); }},
        {EnglishGuide.note.name,
         [&guide](MouseButton b, bool down) { down ? guide.Label14MouseDown(b) : guide.Label14MouseUp(b); }},
    };
    BuildElements(*this, *screen_, DescribeWindow(), h);
}

// ------------------------------------------------------------------ start-up

void TFuwaForm1::FormCreate(const MenuChoice& menu) {
    // No caption and the whole primary screen; nothing global is touched, so
    // nothing needs restoring however the program ends.
    coverScreen();
    Guarded([&] { engine_->FormCreate(menu); });
    docked_ = true;
    dockBars();
    prepareFirstPaint();
}

// Polishes every element and draws the window once off the screen, so that
// styles, font engines and glyphs are ready before the first real paint.
// The window system's window and its full-screen backing store (shared
// memory, every page touched) are made now too: on this window's first
// exposure they took longer than its paint. Nothing reaches the screen
// before the window is shown and painted.
void TFuwaForm1::prepareFirstPaint() {
    ensurePolished();
    QPixmap scratch(size());
    render(&scratch);
    winId();
    if (QBackingStore* store = backingStore()) {
        store->resize(size());
        store->beginPaint(rect());
        QPainter p(store->paintDevice());
        p.fillRect(rect(), palette().color(backgroundRole()));
        p.end();
        store->endPaint();
    }
}

void TFuwaForm1::showOnScreen() {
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
        QWidget* w = screen_->widget(bar.name);
        const int h = w->height();
        bottom -= h;
        w->setGeometry(0, bottom, width(), h);
    }
}

// ------------------------------------------------------------------ handlers

void TFuwaForm1::ActOKExecute() {
    if (!screen_->widget(el::OKButton1.name)->isEnabled()) return;
    Guarded([&] { engine_->ActOKExecute(); });
    keepHeadingClear();
    if (onMenuLeft) onMenuLeft();
}

// The keyboard guide stands centred on the screen; on a short screen that
// would hide its heading, so there it stands just below the heading instead.
void TFuwaForm1::keepHeadingClear() {
    const QWidget* heading = screen_->widget(el::Label12.name);
    if (heading->isHidden()) return;
    for (Element panel : {el::KeyPanel, el::EKeyPanel}) {
        QWidget* w = screen_->widget(panel.name);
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
        case QEvent::KeyPress: break;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: passedOn_ = nullptr; return false;
        default: return false;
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
        case Qt::Key_Delete: return false;
        default: break;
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
