/*
 * Turns the editor font into CR-separated text and back, so that it outlives the session. The
 * writer and the reader must agree on the field order, since nothing in the file names the fields.
 * Reading is all or nothing: one bad field refuses the whole file. A reset writes the default font
 * through the same writer and hands it back to the caller.
 */
#include "editor/editor_font.h"

#include <charconv>
#include <fstream>
#include <vector>

namespace brakmor::editor {

namespace {

constexpr const char* kFontFile = "DraftPrefs.cfg";
constexpr std::size_t kLargestSensibleFile = 4096;

std::optional<int> number(const std::string& field) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be a number: "-1" passes, while "8pt", " 8" and an empty field give
  // nothing.
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

EditorFont defaultEditorFont() { return {"MS Sans Serif", 8, false, false, false, false}; }

std::string fontFileText(const EditorFont& font) {
  const auto flag = [](bool on) { return on ? "-1" : "0"; };
  return font.name + "\r" + std::to_string(font.size) + "\r" + flag(font.bold) + "\r" + flag(font.italic) + "\r" +
         flag(font.strikethrough) + "\r" + flag(font.underline) + "\r\n";
}

std::optional<EditorFont> readEditorFont(const host::ProgramFolder& folder) {
  std::ifstream in(folder.preferences(kFontFile), std::ios::binary);
  if (!in) return std::nullopt;
  // A sensible font file is a few dozen bytes; a huge one is not read whole.
  std::string text(kLargestSensibleFile, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // Without this cut the closing CR would start a seventh field holding the LF, and the count
  // below would refuse the file.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t cr; (cr = text.find('\r', from)) != std::string::npos; from = cr + 1)
    fields.push_back(text.substr(from, cr - from));
  fields.push_back(text.substr(from));
  if (fields.size() != 6 || fields[0].empty()) return std::nullopt;
  const auto size = number(fields[1]);
  if (!size || *size < 1 || *size > 200) return std::nullopt;
  EditorFont font{fields[0], *size};
  // Same order as fontFileText writes them, taken from fields 2 to 5.
  bool* flags[] = {&font.bold, &font.italic, &font.strikethrough, &font.underline};
  for (int i = 0; i < 4; ++i) {
    const auto value = number(fields[static_cast<std::size_t>(i + 2)]);
    if (!value) return std::nullopt;
    *flags[i] = *value != 0;
  }
  return font;
}

bool writeEditorFont(const host::ProgramFolder& folder, const EditorFont& font) {
  std::ofstream out(folder.preferences(kFontFile), std::ios::binary | std::ios::trunc);
  out << fontFileText(font);
  // Flushing here brings a buffered write error to light before the result is taken; a failed open
  // gives false too.
  return static_cast<bool>(out.flush());
}

std::optional<EditorFont> resetEditorFont(host::Prompter& prompter, const host::ProgramFolder& folder) {
  if (prompter.message({"Are you sure?", "Reset To Default Font", host::Buttons::OkCancel, host::Answer::Cancel,
                        host::Icon::Question}) != host::Answer::Ok)
    return std::nullopt;
  writeEditorFont(folder, defaultEditorFont());
  return defaultEditorFont();
}

}  // namespace brakmor::editor
