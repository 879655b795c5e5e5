#pragma once
// The source box's font, kept in DraftPrefs.cfg in the preferences folder: six fields separated by CR and
// ended by CR LF (name, size, bold, italic, strikethrough, underline; flags as -1 and 0).

#include <optional>
#include <string>

#include "host/program_folder.h"
#include "host/prompter.h"

namespace brakmor::editor {

struct EditorFont {
  std::string name;
  int size = 8;
  bool bold = false, italic = false, strikethrough = false, underline = false;
  friend bool operator==(const EditorFont&, const EditorFont&) = default;
};

// What "Reset font to default" writes.
EditorFont defaultEditorFont();
std::string fontFileText(const EditorFont& font);

// The stored font; nothing when the file is missing, empty or malformed (the window then
// keeps its designed font).
std::optional<EditorFont> readEditorFont(const host::ProgramFolder& folder);
// False when the file could not be written.
bool writeEditorFont(const host::ProgramFolder& folder, const EditorFont& font);

// "Reset font to default": asks first; the default font when the player agreed.
std::optional<EditorFont> resetEditorFont(host::Prompter& prompter, const host::ProgramFolder& folder);

}  // namespace brakmor::editor
