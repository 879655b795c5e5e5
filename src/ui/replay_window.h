#pragma once
// "Brakmor 5 - Replay": a battle record played in an arena view of its own, with a bar of
// controls under it (step back, play/pause, step, the position slider, the speed mode) and
// the robots' figures beside it. Playing steps one chronon per timer tick, paced like a
// displayed battle, so the window never waits inside an event.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "app/arena_zoom.h"
#include "app/chronon_pacer.h"
#include "record/replay.h"
#include "ui/arena_view.h"
#include "ui/paced_stepper.h"
#include "ui/video_export.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QLayout;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace brakmor::ui {

class ReplayWindow : public QWidget {
 public:
  ReplayWindow(std::unique_ptr<record::Replay> replay, const QString& fileName, app::ArenaModel& model,
               app::SoundPort& sound, const app::StandardSounds& standard, QWidget* parent = nullptr,
               app::ChrononPacer::Clock clock = app::ChrononPacer::steadyClock());
  ~ReplayWindow() override;

  record::Replay& replay() { return *replay_; }
  ArenaView& view() { return *view_; }
  QPushButton& playButton() { return *play_; }
  QPushButton& stepButton() { return *step_; }
  QPushButton& stepBackButton() { return *back_; }
  QSlider& slider() { return *slider_; }
  QComboBox& speed() { return *speed_; }
  QLabel& positionLabel() { return *position_; }
  // View -> Zoom In, Zoom Out, Actual Size.
  QAction* zoomAction(app::ZoomStep step) const { return zoomActions_[static_cast<std::size_t>(step)]; }
  QPushButton& exportButton() { return *export_; }
  QAction* exportAction() const { return exportAction_; }

  void playOrPause();
  void stepForward();
  void stepBack();
  void seek(int position);
  void zoom(app::ZoomStep step);
  // "Export Video": asks for the file and scale unless given, then renders on a thread.
  void exportVideo(std::optional<VideoChoice> choice = std::nullopt);
  // The export under way, if any.
  VideoExport* videoExport() const { return exporting_.data(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The robots' pictures and figures beside the arena.
  QLayout* buildFigures();
  // The position slider, the buttons and the speed under it.
  void buildControls(QVBoxLayout* whole);
  void buildViewMenu(QVBoxLayout* whole);
  void buildFileMenu(QMenuBar* bar);
  void showZoom();
  // One chronon of play: the pause after it, or nothing once playing stops.
  std::optional<double> tick();
  void showPosition();
  app::SpeedMode speedMode() const;

  std::unique_ptr<record::Replay> replay_;
  app::ArenaModel& model_;
  ArenaView* view_;
  ArenaScroller* arena_;
  std::array<QAction*, 3> zoomActions_{};
  QPushButton* back_;
  QPushButton* play_;
  QPushButton* step_;
  QSlider* slider_;
  QLabel* position_;
  QComboBox* speed_;
  QPushButton* export_;
  QAction* exportAction_ = nullptr;
  QPointer<VideoExport> exporting_;
  std::array<QLabel*, 7> figures_{};
  PacedStepper stepper_;
  bool showing_ = false;  // the slider is being set, not moved by the player
};

}  // namespace brakmor::ui
