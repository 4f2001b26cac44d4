#include "history_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "history_view.h"
#include "store.h"

namespace fuwa::history {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
}  // namespace

HistoryWindow::HistoryWindow(Store& store, QWidget* parent) : QWidget(parent), store_(store) {
    setWindowTitle(QStringLiteral("ふわりん先生 ― 記録"));
    auto* box = new QVBoxLayout(this);

    problem_ = new QFrame;
    problem_->setFrameShape(QFrame::StyledPanel);
    problem_->setStyleSheet(QStringLiteral("QFrame { background: #fff4d6; }"));
    auto* problemBox = new QHBoxLayout(problem_);
    problemText_ = new QLabel;
    problemText_->setWordWrap(true);
    problemText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    newFile_ = new QPushButton(QStringLiteral("新しいファイルで始める(&N)"));
    newFile_->setToolTip(QStringLiteral("今のファイルは名前を変えて残し、空の記録ファイルを作ります"));
    problemBox->addWidget(problemText_, 1);
    problemBox->addWidget(newFile_);
    box->addWidget(problem_);

    notice_ = new QLabel;
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->hide();
    box->addWidget(notice_);

    view_ = new HistoryView;
    box->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout;
    recording_ = new QCheckBox(QStringLiteral("練習を記録する(&R)"));
    export_ = new QPushButton(QStringLiteral("CSV に書き出す(&E)…"));
    delete_ = new QPushButton(QStringLiteral("すべての記録を削除(&D)…"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"));
    buttons->addWidget(recording_);
    buttons->addStretch(1);
    buttons->addWidget(export_);
    buttons->addWidget(delete_);
    buttons->addWidget(close);
    box->addLayout(buttons);

    connect(newFile_, &QPushButton::clicked, this, &HistoryWindow::startNewFile);
    connect(export_, &QPushButton::clicked, this, &HistoryWindow::askExport);
    connect(delete_, &QPushButton::clicked, this, &HistoryWindow::askDelete);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(recording_, &QCheckBox::toggled, this, [this](bool on) {
        if (store_.recording() != on) store_.setRecording(on);
        showState();
    });
    if (store_.needsUpgrade())
        upgradeThenReload();
    else
        reload();
}

HistoryWindow::~HistoryWindow() {
    // The upgrade is one transaction: let it end rather than cut it off.
    if (upgrading_) upgrading_->wait();
}

void HistoryWindow::upgradeThenReload() {
    notice_->setText(QStringLiteral("記録を新しい形式に変換しています…"));
    notice_->show();
    view_->hide();
    // The first read upgrades the file, in a store of its own on that thread;
    // this window's store is left alone until it is done.
    upgrading_ = QThread::create([path = store_.path()] { Store(path).overview(); });
    upgrading_->setParent(this);
    connect(upgrading_, &QThread::finished, this, [this] {
        upgrading_->deleteLater();
        upgrading_ = nullptr;
        notice_->hide();
        view_->show();
        reload();
    });
    upgrading_->start();
    showState();
}

void HistoryWindow::reload() {
    if (upgrading_) return;  // the records come when it is done
    // A file that turns out to be unusable says so through its state.
    view_->setStore(&store_);
    showState();
}

void HistoryWindow::showState() {
    const bool ok = !upgrading_ && store_.state() == StoreState::Ok;
    problem_->setVisible(!upgrading_ && !ok);
    problemText_->setText(ok ? QString() : Q(store_.message()));
    {
        const QSignalBlocker quiet(recording_);
        recording_->setChecked(ok && store_.recording());
    }
    recording_->setEnabled(ok);
    export_->setEnabled(ok && view_->drills() > 0);
    delete_->setEnabled(ok && view_->drills() > 0);
}

bool HistoryWindow::exportTo(const QString& file) {
    if (!ExportCsv(store_, file.toStdString()).empty()) {
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("「%1」に書き出せませんでした。").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    notice_->setText(QStringLiteral("記録を「%1」に書き出しました。").arg(QDir::toNativeSeparators(file)));
    notice_->show();
    return true;
}

void HistoryWindow::deleteAll() {
    store_.deleteAll();
    reload();
}

void HistoryWindow::startNewFile() {
    const std::filesystem::path kept = store_.startNewFile();
    if (store_.state() == StoreState::Ok) {
        notice_->setText(
            kept.empty()
                ? QStringLiteral("新しい記録ファイルを作りました。")
                : QStringLiteral("新しい記録ファイルを作りました。前のファイルは「%1」に残してあります。")
                      .arg(Q(kept)));
        notice_->show();
    }
    reload();
}

void HistoryWindow::askExport() {
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("記録を CSV に書き出す"),
        QDir::home().filePath(QStringLiteral("fuwarin-history.csv")), QStringLiteral("CSV ファイル (*.csv)"));
    if (!file.isEmpty()) exportTo(file);
}

void HistoryWindow::askDelete() {
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("すべての記録（%1 件）を削除します。元に戻せません。よろしいですか？")
            .arg(view_->drills()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) deleteAll();
}

int RunHistoryWindow(const std::filesystem::path& file) {
    Store store(file);
    HistoryWindow window(store);
    // A normal window: most of the screen at first, the user's to resize.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        window.resize(window.sizeHint().expandedTo(room * 3 / 4).boundedTo(room));
    }
    window.show();
    return QApplication::exec();
}

}  // namespace fuwa::history
