#pragma once
// Reading a battle record on a thread of its own: a long record (a million chronons) takes
// seconds, so a progress dialog with Cancel shows how far the reading got while the window
// keeps answering. What was read reaches `done` on the window's thread.

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "record/replay.h"

class QWidget;

namespace brakmor::ui {

class RecordLoader : public QObject {
 public:
  using Done = std::function<void(record::LoadedRecord)>;

  // Starts at once; deletes itself after `done`. Deleted earlier (with its parent), it
  // stops the reading and waits for the thread.
  RecordLoader(std::filesystem::path file, const host::ProgramFolder& folder, QWidget* parent, Done done);
  ~RecordLoader() override;

  QProgressDialog& dialog() { return *dialog_; }

 private:
  void poll();

  Done done_;
  QPointer<QProgressDialog> dialog_;  // a child of the window, which may go first
  QTimer poll_;
  std::atomic<bool> cancel_{false}, finished_{false};
  std::atomic<std::uint64_t> read_{0}, total_{0};
  std::mutex mutex_;
  record::LoadedRecord result_;  // under mutex_ until finished_
  std::thread thread_;
};

}  // namespace brakmor::ui
