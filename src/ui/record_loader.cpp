/*
 * Reads a record on a worker thread while a timer on the window's thread polls its progress. The
 * two sides share atomics for progress, cancel and finish, and result_ under the mutex; poll()
 * joins the thread and hands the result to done_.
 */
#include "ui/record_loader.h"

#include <QProgressDialog>

namespace brakmor::ui {

namespace {
// Progress goes in thousandths, as byte counts may not fit the dialog's int: 3,000,000 of
// 12,000,000 shows as 250.
constexpr int kSteps = 1000;
}

RecordLoader::RecordLoader(std::filesystem::path file, const host::ProgramFolder& folder, QWidget* parent, Done done)
    : QObject(parent), done_(std::move(done)) {
  dialog_ = new QProgressDialog("Reading " + QString::fromStdString(file.filename().string()) + "...", "Cancel", 0,
                                kSteps, parent);
  dialog_->setObjectName("RecordProgress");
  dialog_->setWindowTitle(record::kOpenBattleRecordTitle);
  // Not modal: a modal dialog would run the event loop inside setValue().
  dialog_->setMinimumDuration(400);  // a short record opens without a flash of the dialog
  dialog_->setValue(0);
  connect(dialog_, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start(50);
  // Started last, when all it uses is set up. `folder` is copied, since the caller's may be gone
  // before the reading ends.
  thread_ = std::thread([this, file = std::move(file), folder] {
    record::LoadedRecord loaded = record::loadBattleRecord(file, folder, [this](std::uint64_t read, std::uint64_t total) {
      read_ = read;
      total_ = total;
      return !cancel_;
    });
    {
      const std::lock_guard lock(mutex_);
      result_ = std::move(loaded);
    }
    // Set after the result is stored: poll() takes it as leave to collect.
    finished_ = true;
  });
}

RecordLoader::~RecordLoader() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
  delete dialog_.data();
}

void RecordLoader::poll() {
  if (dialog_ && dialog_->wasCanceled()) cancel_ = true;
  if (!finished_) {
    const std::uint64_t total = total_;
    if (total > 0 && dialog_)
      dialog_->setValue(static_cast<int>(std::min<std::uint64_t>(read_, total) * kSteps / total));
    return;
  }
  poll_.stop();
  thread_.join();
  if (dialog_) dialog_->hide();
  record::LoadedRecord loaded;
  {
    const std::lock_guard lock(mutex_);
    loaded = std::move(result_);
  }
  // A cancel that comes after the reading finished still counts.
  if (cancel_) loaded = {nullptr, {}, true};
  // Takes effect only back in the event loop, so done_ can still be called here.
  deleteLater();
  if (done_) done_(std::move(loaded));
}

}  // namespace brakmor::ui
