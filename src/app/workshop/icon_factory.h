#pragma once
// The Icon Factory without widgets: the robot's ten icons, pasting, copying, cutting and
// deleting them, the five automatic-icon choices, the turret shape, and closing with or
// without saving. The window draws the icons and forwards clicks and keys here; the
// clipboard and the decoding of pictures come through a port.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/robot_slots.h"
#include "app/workshop/workshop.h"
#include "host/prompter.h"
#include "record/icon_image.h"
#include "robotfile/robot_file.h"

namespace brakmor::app {

// The platform's picture services.
class PicturePort {
 public:
  virtual ~PicturePort() = default;
  virtual bool clipboardHoldsData() const = 0;
  // The clipboard's picture drawn at the top left of a white 32 x 32 picture; nothing
  // when the clipboard holds no picture that can be drawn.
  virtual std::optional<record::IconPixels> clipboardPicture() = 0;
  // Empties the clipboard and puts the icon on it, drawn on white, as a bitmap.
  virtual void copyToClipboard(const robotfile::Bytes& icon) = 0;
  // A picture file's bytes drawn at the top left of a white 32 x 32 picture; nothing when
  // they are not a picture of the kind `extension` (".png", ".bmp", ...) names.
  virtual std::optional<record::IconPixels> decodePicture(const robotfile::Bytes& file, const std::string& extension) = 0;
};

// Frame colours around the icons: the selected one black, the others blue-grey.
inline constexpr Rgb kSelectedFrame{0, 0, 0};
inline constexpr Rgb kNormalFrame{67, 107, 167};

// The fixed help lines of the window.
inline constexpr std::array<const char*, 9> kIconFactoryHelp = {
    "Paste = Ctrl-V",      "Cut = Ctrl-X",           "Copy = Ctrl-C",
    "Delete = Click on the icon while holding D",    "Arena = F1",
    "Drafting Board = F2", "Hardware Store = F3",    "Recording Studio = F5",
    "To turn on and off automatic icons, click on the text below the icon."};

enum class TurretOption { Line, Dot, None };

class IconFactory {
 public:
  // Reads the selected slot's file; on failure the player is told and opened() is false.
  IconFactory(host::Prompter& prompter, RobotSlots& slots, PicturePort& pictures);

  bool opened() const { return opened_; }
  const std::optional<robotfile::Bytes>& icon(int i) const { return icons_.at(static_cast<std::size_t>(i)); }
  int selected() const { return selected_; }
  Rgb frame(int i) const { return i == selected_ ? kSelectedFrame : kNormalFrame; }

  // The text below icon i; for icons 1..5 a click on it turns the automatic icon on or off.
  std::string caption(int i) const;
  static bool captionSwitches(int i) { return i >= 1 && i <= 5; }
  void captionClicked(int i);

  TurretOption turret() const;
  void chooseTurret(TurretOption option);

  bool deleteMode() const { return deleteMode_; }
  bool pasteMode() const { return pasteMode_; }
  void deleteKey(bool down);  // D pressed or released
  void pasteKey();            // Ctrl+V: paste mode while the clipboard holds data
  void escape();              // both modes off
  void backgroundClicked();   // paste mode off

  // Deletes, pastes or selects, as the modes say.
  void iconClicked(int i);
  void copy();  // Ctrl+C
  void cut();   // Ctrl+X
  // A picture file dropped on icon i, pasted as a clipboard picture would be. Files that
  // are too large or not pictures are refused with the reason.
  void dropFile(int i, const std::filesystem::path& file);

  // "Cancel": false keeps the window open.
  bool cancel() { return closing_.cancel(prompter_); }
  // Every way of closing: saves unless Cancel said not to. False when the file could not
  // be written (the player was told; the file is as it was).
  bool close();

 private:
  void put(int i, const record::IconPixels& picture);
  void clear(int i);

  host::Prompter& prompter_;
  RobotSlots& slots_;
  PicturePort& pictures_;
  int slot_;
  std::filesystem::path file_;
  robotfile::RobotFileHeader header_;
  robotfile::SlotData icons_;
  int selected_ = 0;
  bool deleteMode_ = false;
  bool pasteMode_ = false;
  bool opened_ = false;
  SaveOnClose closing_;
};

}  // namespace brakmor::app
