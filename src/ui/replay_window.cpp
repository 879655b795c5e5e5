/*
 * Plays a battle record in its own arena view and keeps the controls in step with it. Buttons,
 * keys, slider and timer all act on replay_, which draws into view_, and then call showPosition()
 * to bring the slider, captions and robot figures up to date. While playing, stepper_ calls tick()
 * for one chronon at a time and waits as long as tick() says. The zoom lives in the model's
 * preferences and the speed in the combo box, so both are read afresh when needed.
 */
#include "ui/replay_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "record/icon_picture.h"
#include "ui/game_keys.h"

namespace brakmor::ui {

// The order of the steps matters: the view gets the record's icons before the first seek draws,
// buildFigures() asks that view for the robots' pictures at position 0, and showPosition() comes
// last because it touches the widgets built before it.
ReplayWindow::ReplayWindow(std::unique_ptr<record::Replay> replay, const QString& fileName, app::ArenaModel& model,
                           app::SoundPort& sound, const app::StandardSounds& standard, QWidget* parent,
                           app::ChrononPacer::Clock clock)
    : QWidget(parent, Qt::Window),
      replay_(std::move(replay)),
      model_(model),
      stepper_(std::move(clock), [this] { return tick(); }) {
  setWindowTitle("Brakmor 5 - Replay - " + fileName);
  setObjectName("ReplayWindow");
  view_ = new ArenaView(model, sound, standard);
  view_->useIcons(&replay_->resources());
  // The robots of a record cannot be dragged.
  view_->setAttribute(Qt::WA_TransparentForMouseEvents);
  replay_->seek(0, *view_);

  auto* arenaColumn = new QVBoxLayout;
  arena_ = new ArenaScroller(view_);
  arenaColumn->addWidget(arena_);
  arenaColumn->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(arenaColumn);
  top->addLayout(buildFigures(), 1);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(top);
  if (!replay_->record().drawingRecorded()) {
    auto* note = new QLabel("An old record: default icons, no marks, lasers or fragments.");
    note->setObjectName("OldRecordNote");
    whole->addWidget(note);
  }
  buildControls(whole);
  buildViewMenu(whole);
  buildFileMenu(static_cast<QMenuBar*>(whole->menuBar()));
  showPosition();
  setFocus();
}

// exporting_ is a QPointer and owns nothing, so without this delete no member would end the export
// before replay_ is destroyed.
ReplayWindow::~ReplayWindow() {
  // The render reads the record: it stops before the record goes.
  delete exporting_.data();
}

QLayout* ReplayWindow::buildFigures() {
  auto* robots = new QGridLayout;
  // Robots count from 1 and grid rows from 0: robot 3 has figures_[3] and row 2. figures_[0] stays
  // unused, which leaves room for six robots.
  for (int k = 1; k <= replay_->record().robotCount(); ++k) {
    auto* picture = new QLabel;
    picture->setFixedSize(record::kIconSize, record::kIconSize);
    // The picture the robot starts with in the arena (its slot's when it has none).
    const QImage icon = view_->robotIcon(k);
    if (!icon.isNull()) picture->setPixmap(QPixmap::fromImage(icon));
    auto* text = new QLabel;
    text->setObjectName("Robot" + QString::number(k));
    text->setTextFormat(Qt::RichText);
    // Wide enough for a long removal label, so the layout does not shift when one replaces the
    // figures.
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance("Overloaded - Time: 00000 Energy 00000"));
    figures_[static_cast<std::size_t>(k)] = text;
    robots->addWidget(picture, k - 1, 0, Qt::AlignTop);
    robots->addWidget(text, k - 1, 1, Qt::AlignTop);
  }
  // The empty row after the last robot takes the spare height and keeps the robots together at the
  // top.
  robots->setRowStretch(replay_->record().robotCount(), 1);
  return robots;
}

void ReplayWindow::buildControls(QVBoxLayout* whole) {
  back_ = new QPushButton("Step Back");
  back_->setObjectName("StepBack");
  back_->setToolTip("One chronon back (Left)");
  play_ = new QPushButton("Play");
  play_->setObjectName("Play");
  play_->setToolTip("Play or pause (Space)");
  play_->setDefault(true);
  step_ = new QPushButton("Step");
  step_->setObjectName("Step");
  step_->setToolTip("One chronon on (Right)");
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName("Position");
  slider_->setAccessibleName("Position");
  // Both ends count: 0 is before the first chronon and length() after the last.
  slider_->setRange(0, replay_->length());
  // A twentieth of the record, but at least one chronon: 5000 gives 250, while 12 / 20 is 0 and
  // becomes 1.
  slider_->setPageStep(std::max(1, replay_->length() / 20));
  position_ = new QLabel;
  position_->setObjectName("Chronon");
  position_->setMinimumWidth(position_->fontMetrics().horizontalAdvance("Chronon 000000 of 000000"));
  speed_ = new QComboBox;
  speed_->setObjectName("Speed");
  speed_->setAccessibleName("Speed");
  for (const app::SpeedMode mode : app::kSpeedModes) speed_->addItem(app::speedModeCaption(mode), static_cast<int>(mode));
  // Relies on the speed modes being numbered from 1 in the order of kSpeedModes; keyPressEvent()
  // does the same.
  speed_->setCurrentIndex(static_cast<int>(model_.settings().speedMode()) - 1);
  export_ = new QPushButton("Export Video...");
  export_->setObjectName("ExportVideo");
  export_->setToolTip("The battle as a video, an animated GIF or a picture (Ctrl+E)");

  auto* position = new QHBoxLayout;
  position->addWidget(slider_, 1);
  position->addWidget(position_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back_);
  buttons->addWidget(play_);
  buttons->addWidget(step_);
  buttons->addStretch();
  buttons->addWidget(new QLabel("Speed:"));
  buttons->addWidget(speed_);
  buttons->addWidget(export_);
  whole->addLayout(position);
  whole->addLayout(buttons);
  // The window's keys work whichever control was clicked last.
  for (QWidget* control : std::initializer_list<QWidget*>{back_, play_, step_, slider_, speed_, export_})
    control->setFocusPolicy(Qt::NoFocus);
  setFocusPolicy(Qt::StrongFocus);

  connect(back_, &QPushButton::clicked, this, [this] { stepBack(); });
  connect(play_, &QPushButton::clicked, this, [this] { playOrPause(); });
  connect(step_, &QPushButton::clicked, this, [this] { stepForward(); });
  connect(export_, &QPushButton::clicked, this, [this] { exportVideo(); });
  // Only a move by the player seeks; showPosition() sets showing_ while it moves the slider
  // itself.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (!showing_) seek(value);
  });
}

void ReplayWindow::buildFileMenu(QMenuBar* bar) {
  // First on the bar, where a player looks for what to do with the file.
  auto* file = new QMenu("File", bar);
  // Goes before the bar's first action, the View menu, so buildViewMenu() must have run. On an
  // empty bar value(0) is null and the menu would be appended.
  bar->insertMenu(bar->actions().value(0), file);
  exportAction_ = file->addAction("Export Video...");
  exportAction_->setShortcut(QKeySequence("Ctrl+E"));
  connect(exportAction_, &QAction::triggered, this, [this] { exportVideo(); });
}

void ReplayWindow::buildViewMenu(QVBoxLayout* whole) {
  auto* bar = new QMenuBar;
  QMenu* view = bar->addMenu("View");
  for (const app::ZoomItem& item : app::kZoomItems) {
    QAction* action = view->addAction(QString::fromUtf8(item.caption.data(), static_cast<int>(item.caption.size())));
    action->setShortcuts(QKeySequence::listFromString(
        QString::fromUtf8(item.shortcuts.data(), static_cast<int>(item.shortcuts.size()))));
    const app::ZoomStep step = item.step;
    connect(action, &QAction::triggered, this, [this, step] { zoom(step); });
    zoomActions_[static_cast<std::size_t>(step)] = action;
  }
  // The constructor fetches the bar back from the layout for buildFileMenu().
  whole->setMenuBar(bar);
  // Needs arena_ and all the zoom actions, hence after the loop.
  showZoom();
}

// The new zoom goes only into the preferences; showZoom() reads it back from there and applies it.
void ReplayWindow::zoom(app::ZoomStep step) {
  app::stepZoom(model_.preferences(), app::kReplayWindowZoom, step);
  showZoom();
}

void ReplayWindow::showZoom() {
  const int zoom = app::storedZoom(model_.preferences(), app::kReplayWindowZoom);
  if (zoom != view_->zoom()) arena_->setZoom(zoom);
  for (const app::ZoomItem& item : app::kZoomItems)
    zoomActions_[static_cast<std::size_t>(item.step)]->setEnabled(app::canZoom(zoom, item.step));
}

// Read from the item's data, not its index, so it does not depend on the order of the list.
app::SpeedMode ReplayWindow::speedMode() const { return static_cast<app::SpeedMode>(speed_->currentData().toInt()); }

void ReplayWindow::playOrPause() {
  if (replay_->playing()) {
    replay_->pause();
    stepper_.stop();
  } else if (speedMode() == app::SpeedMode::NoDisplay) {
    // Nothing to watch on the way: straight to the end.
    replay_->seek(replay_->length(), *view_);
  } else {
    // The replay must be playing before the stepper runs: tick() ends the run at once when it is
    // not.
    replay_->play(*view_);
    stepper_.restart();
  }
  showPosition();
}

void ReplayWindow::stepForward() {
  // The timer stops first, so no tick adds a chronon of its own to the step.
  stepper_.stop();
  replay_->stepForward(*view_);
  showPosition();
}

void ReplayWindow::stepBack() {
  stepper_.stop();
  replay_->stepBack(*view_);
  showPosition();
}

// Leaves the stepper alone: if the replay still counts as playing, the next tick goes on from the
// new position, otherwise that tick ends the run.
void ReplayWindow::seek(int position) {
  replay_->seek(position, *view_);
  showPosition();
}

void ReplayWindow::exportVideo(std::optional<VideoChoice> choice) {
  if (exporting_) return;  // one at a time
  if (!choice) {
    // Beside the record, named after it.
    std::filesystem::path suggested = replay_->file();
    // A record "duel.abc" suggests "duel.mp4" in the same folder.
    suggested.replace_extension(".mp4");
    // A replay without a file name leaves just ".mp4" here, so a named file in the program's
    // folder is suggested instead.
    if (suggested.filename() == ".mp4") suggested = model_.folder().root() / "battle.mp4";
    ExportVideoDialog dialog(suggested, model_.prompter(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    choice = dialog.choice();
  }
  // Both ways to start an export stay off until the callback below turns them on again.
  export_->setEnabled(false);
  exportAction_->setEnabled(false);
  exporting_ = new VideoExport(replay_->record(), model_.folder(), *choice, this, [this](const VideoExport::Result& r) {
    export_->setEnabled(true);
    exportAction_->setEnabled(true);
    // A cancelled export ends without a message, and so does one with an empty problem text.
    if (!r.cancelled && !r.problem.empty())
      model_.prompter().message({"The video cannot be made:\r" + r.problem, kExportVideoTitle, host::Buttons::Ok,
                                 host::Answer::Ok, host::Icon::Error});
  });
}

// The speed is read at each chronon, so a change during play counts from the next pause.
std::optional<double> ReplayWindow::tick() {
  if (!replay_->playing()) return std::nullopt;
  replay_->advance(*view_);
  const float wait = app::chrononWait(speedMode(), model_.settings().gameSpeedFactor());
  // Before the second check, so that the last chronon's figures and the "Play" caption appear when
  // the record ends.
  showPosition();
  if (!replay_->playing()) return std::nullopt;
  // kNoWait is a marker and not a length of time; the stepper gets a zero pause for it.
  return wait == vm::kNoWait ? 0.0 : wait;
}

void ReplayWindow::showPosition() {
  // setValue() emits valueChanged before it returns; without the flag that would seek again and
  // come back here.
  showing_ = true;
  slider_->setValue(replay_->position());
  showing_ = false;
  position_->setText(QString("Chronon %1 of %2").arg(replay_->position()).arg(replay_->length()));
  play_->setText(replay_->playing() ? "Pause" : "Play");
  back_->setEnabled(replay_->position() > 0);
  step_->setEnabled(!replay_->atEnd());
  for (int k = 1; k <= replay_->record().robotCount(); ++k) {
    const record::RobotFigures& f = replay_->figures(k);
    const std::string label = replay_->removalLabel(k);
    // The label is rich text, so the name is escaped: "A<B" would otherwise be read as the start
    // of a tag. The robots vector counts from 0, figures() and removalLabel() from 1.
    QString text = "<b>" + QString::fromStdString(replay_->record().robots[static_cast<std::size_t>(k - 1)].name).toHtmlEscaped() + "</b><br>";
    // A robot with a removal label shows it in place of energy and damage.
    if (label.empty())
      text += QString("Energy %1 &nbsp; Damage %2").arg(f.energy).arg(f.damage);
    else
      text += QString::fromStdString(label).toHtmlEscaped();
    figures_[static_cast<std::size_t>(k)]->setText(text);
  }
}

void ReplayWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: playOrPause(); return;
    case Qt::Key_Left: stepBack(); return;
    case Qt::Key_Right: stepForward(); return;
    case Qt::Key_Home: seek(0); return;
    case Qt::Key_End: seek(replay_->length()); return;
    default: break;
  }
  // Moving the combo box is enough, as playOrPause() and tick() ask it for the mode.
  if (const auto mode = speedModeKey(event->key())) {
    speed_->setCurrentIndex(static_cast<int>(*mode) - 1);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ReplayWindow::closeEvent(QCloseEvent* event) {
  // By default closing only hides a widget, so without this the record would play on unseen.
  stepper_.stop();
  replay_->pause();
  QWidget::closeEvent(event);
}

}  // namespace brakmor::ui
