/*
 * Lets the player pick an output file and scale, then renders a battle record to that file on a
 * worker thread. The dialog checks the name on each edit and enables Export only for an extension
 * the renderer knows. The export shares progress, cancellation and completion with its thread
 * through atomics, which a 50 ms timer on the window's side reads. Once the thread has finished,
 * that timer's handler joins it, settles the result and calls the caller back.
 */
#include "ui/video_export.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brakmor::ui {

namespace {

// The bar's range is fixed because the frame total is unknown when the dialog opens; 150 of 600
// frames shows as 250.
constexpr int kSteps = 1000;

// Trimming keeps stray spaces out of the extension: "a.mp4 " still counts as .mp4.
std::filesystem::path pathOf(const QString& text) { return std::filesystem::path(text.trimmed().toStdString()); }

}  // namespace

ExportVideoDialog::ExportVideoDialog(std::filesystem::path suggested, host::Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setWindowTitle(kExportVideoTitle);
  setObjectName("ExportVideo");
  file_ = new QLineEdit(QString::fromStdString(suggested.string()));
  file_->setObjectName("File");
  file_->setAccessibleName("File");
  file_->setMinimumWidth(file_->fontMetrics().horizontalAdvance('x') * 48);
  auto* browse = new QPushButton("Browse...");
  browse->setObjectName("Browse");
  scale_ = new QSpinBox;
  scale_->setObjectName("Scale");
  scale_->setAccessibleName("Scale");
  scale_->setRange(1, 4);
  scale_->setValue(2);
  scale_->setSuffix("x");
  hint_ = new QLabel;
  hint_->setObjectName("Hint");

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow("File:", fileRow);
  form->addRow("Scale:", scale_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText("Export");
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(form);
  whole->addWidget(hint_);
  whole->addWidget(buttons);

  connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
  connect(file_, &QLineEdit::textChanged, this, [this] { check(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The suggested name was set before textChanged was connected, so the button and hint need this
  // first check.
  check();
}

VideoChoice ExportVideoDialog::choice() const { return {pathOf(file_->text()), scale_->value()}; }

void ExportVideoDialog::browse() {
  host::FileDialog d;
  d.kind = host::FileDialog::Kind::Save;
  d.title = kExportVideoTitle;
  d.filter = "MP4 Video|*.mp4|WebM Video|*.webm|GIF Animation|*.gif|PNG Picture (the last chronon)|*.png|";
  const std::filesystem::path now = pathOf(file_->text());
  d.folder = now.parent_path();
  d.fileName = now.filename().string();
  // A new text triggers check() through textChanged; a dismissed chooser leaves the old one.
  if (const auto chosen = prompter_.chooseFile(d)) file_->setText(QString::fromStdString(chosen->string()));
}

void ExportVideoDialog::check() {
  const std::filesystem::path file = pathOf(file_->text());
  const bool known = !file.filename().empty() && record::renderFormatOf(file).has_value();
  ok_->setEnabled(known);
  hint_->setText(known ? QString()
                       : "The file's extension chooses the format: .mp4, .webm, .gif or .png (one picture).");
}

VideoExport::VideoExport(const record::BattleRecord& record, const host::ProgramFolder& folder, VideoChoice choice,
                         QWidget* parent, Done done)
    : QObject(parent), done_(std::move(done)), file_(choice.file) {
  dialog_ = new QProgressDialog("Exporting " + QString::fromStdString(file_.filename().string()) + "...", "Cancel", 0,
                                kSteps, parent);
  dialog_->setObjectName("ExportProgress");
  dialog_->setWindowTitle(kExportVideoTitle);
  // Not modal: the replay plays on while the video is made.
  dialog_->setMinimumDuration(0);
  dialog_->setValue(0);
  dialog_->show();
  connect(dialog_, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start(50);
  // The folder and choice are copied into the thread, but the record is only referenced and `this`
  // is used to the end, so neither may go before the join.
  thread_ = std::thread([this, &record, folder, choice = std::move(choice)] {
    std::string problem;
    try {
      record::RenderOptions options;
      options.scale = choice.scale;
      record::renderBattleRecord(record, folder, choice.file, options, [this](int done, int total) {
        doneFrames_ = done;
        totalFrames_ = total;
        return !cancel_;
      });
    } catch (const std::exception& e) {
      // An exception leaving a thread function ends the program, so its text is handed to poll()
      // instead.
      problem = e.what();
    }
    {
      const std::lock_guard lock(mutex_);
      problem_ = std::move(problem);
    }
    // Set last: poll() takes this as the sign that problem_ is final.
    finished_ = true;
  });
}

VideoExport::~VideoExport() {
  // Set before the join, so that the wait ends when the renderer next reports progress instead of
  // after the whole video.
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
  delete dialog_.data();
}

void VideoExport::poll() {
  if (dialog_ && dialog_->wasCanceled()) cancel_ = true;
  if (!finished_) {
    const int total = totalFrames_;
    // The total is 0 until the first progress report, hence the guard against dividing by it. The
    // product is 64-bit because an int would overflow from 2,147,484 frames on.
    if (total > 0 && dialog_) dialog_->setValue(static_cast<int>(static_cast<long long>(doneFrames_) * kSteps / total));
    return;
  }
  // Stopped first, so that no later tick joins the thread a second time, even if done_ runs an
  // event loop.
  poll_.stop();
  thread_.join();
  if (dialog_) dialog_->hide();
  Result result;
  {
    const std::lock_guard lock(mutex_);
    result.problem = problem_;
  }
  if (cancel_) {
    // Cancel pressed as the last frame went out: the player asked for no file.
    if (result.problem.empty()) {
      std::error_code ec;
      std::filesystem::remove(file_, ec);
    }
    // A problem that came with the cancellation is dropped.
    result = {true, {}};
  }
  // Only queues the deletion, so done_ is still valid for the call below.
  deleteLater();
  if (done_) done_(result);
}

}  // namespace brakmor::ui
