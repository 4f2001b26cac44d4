// The history window: the view of the records, fed from the history file,
// with the file's controls (recording on or off, CSV export, deleting) and,
// when the file is unusable, what is wrong and a way to start afresh.
#pragma once

#include <QWidget>

#include <filesystem>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QThread;

namespace fuwa::history {

class HistoryView;
class Store;

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // Shows at once: an older file is upgraded off the GUI thread meanwhile,
    // with a line saying so, and the records come when it is done.
    explicit HistoryWindow(Store& store, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Reads the records again and shows the file's state.
    void reload();

    // What the buttons do once the user has chosen: write the CSV (false
    // and a message box on failure), delete every record.
    bool exportTo(const QString& file);
    void deleteAll();
    void startNewFile();

    HistoryView* view() const { return view_; }
    QFrame* problem() const { return problem_; }
    QLabel* problemText() const { return problemText_; }
    QPushButton* newFileButton() const { return newFile_; }
    QLabel* notice() const { return notice_; }
    QCheckBox* recordingBox() const { return recording_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    void upgradeThenReload();
    void showState();
    void askExport();
    void askDelete();

    Store& store_;
    HistoryView* view_;
    QFrame* problem_;
    QLabel* problemText_;
    QPushButton* newFile_;
    QLabel* notice_;
    QCheckBox* recording_;
    QPushButton* export_;
    QPushButton* delete_;
    QThread* upgrading_ = nullptr;
};

// `fuwarin --history`: the window over the user's history file `file`, on
// the application that exists already, until it is closed; the event loop's
// exit code.
int RunHistoryWindow(const std::filesystem::path& file);

}  // namespace fuwa::history
