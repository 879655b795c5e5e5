#pragma once
// The replay window's Export Video: the record rendered as `bkr render` renders it, on a
// thread of its own, with a progress dialog whose Cancel stops the render and leaves no
// file. The window keeps answering meanwhile.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/prompter.h"
#include "record/battle_render.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace brakmor::ui {

inline constexpr const char* kExportVideoTitle = "Export Video";

// What the player chose: the file (its extension picks the format) and the scale.
struct VideoChoice {
  std::filesystem::path file;
  int scale = 2;
};

// "Export Video": the output file and the scale 1-4. OK only for a file whose extension
// names a format the renderer writes.
class ExportVideoDialog : public QDialog {
 public:
  ExportVideoDialog(std::filesystem::path suggested, host::Prompter& prompter, QWidget* parent = nullptr);

  VideoChoice choice() const;
  QLineEdit& fileBox() { return *file_; }
  QSpinBox& scaleBox() { return *scale_; }
  QPushButton& okButton() { return *ok_; }

 private:
  void browse();
  void check();

  host::Prompter& prompter_;
  QLineEdit* file_;
  QSpinBox* scale_;
  QLabel* hint_;
  QPushButton* ok_;
};

class VideoExport : public QObject {
 public:
  // Empty when the video was written; otherwise the problem ("cancelled" is not one).
  struct Result {
    bool cancelled = false;
    std::string problem;
  };
  using Done = std::function<void(const Result&)>;

  // Starts at once; `record` must outlive the export (the window deletes it first). Deletes
  // itself after `done`; deleted earlier, it cancels the render and waits for the thread.
  VideoExport(const record::BattleRecord& record, const host::ProgramFolder& folder, VideoChoice choice,
              QWidget* parent, Done done);
  ~VideoExport() override;

  QProgressDialog& dialog() { return *dialog_; }
  // As the dialog's Cancel does.
  void cancel() { cancel_ = true; }

 private:
  void poll();

  Done done_;
  std::filesystem::path file_;
  QPointer<QProgressDialog> dialog_;
  QTimer poll_;
  std::atomic<bool> cancel_{false}, finished_{false};
  std::atomic<int> doneFrames_{0}, totalFrames_{0};
  std::mutex mutex_;
  std::string problem_;  // under mutex_ until finished_
  std::thread thread_;
};

}  // namespace brakmor::ui
