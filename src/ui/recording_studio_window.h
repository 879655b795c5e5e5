#pragma once
// "Recording Studio": the robot's ten sound rows with Choose, Play and Delete. It draws the
// studio model and forwards the buttons to it.

#include <array>

#include "app/arena_model.h"
#include "app/workshop/recording_studio.h"
#include "ui/workshop_dialog.h"

class QLabel;
class QPushButton;

namespace brakmor::ui {

class RecordingStudioWindow : public WorkshopDialog {
 public:
  RecordingStudioWindow(app::ArenaModel& model, app::SoundPort& sound, QWidget* parent = nullptr);

  bool opened() const { return studio_.opened(); }
  app::RecordingStudio& studio() { return studio_; }

  // For tests: row i's label and buttons.
  struct Row {
    QLabel* text;
    QPushButton* choose;
    QPushButton* play;
    QPushButton* remove;
  };
  const Row& row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }

 protected:
  bool closeModel() override { return studio_.close(); }
  bool cancelModel() override { return studio_.cancel(); }

 private:
  void showRow(int i);

  app::RecordingStudio studio_;
  std::array<Row, robotfile::kSlotCount> rows_{};
};

}  // namespace brakmor::ui
