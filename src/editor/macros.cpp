#include "editor/macros.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <system_error>

namespace brakmor::editor {

namespace fs = std::filesystem;
using host::Answer;
using host::Buttons;
using host::Icon;

namespace {

constexpr std::array<MacroItem, 21> kMacroMenu{{
    {MacroKind::AimLoop, "Insert Aim Loop", "Ctrl+T"},
    {MacroKind::LookRoutine, "Insert Look Routine", ""},
    {MacroKind::CustomAimLoop, "Insert Custom Aim Loop", ""},
    {MacroKind::AnimatedAimLoop, "Insert Animated Aim Loop", ""},
    {MacroKind::DeadLoop, "Debugging - Insert Dead Loop", "Ctrl+D"},
    {MacroKind::PrintSequence, "Debugging - Insert Print Sequence", "Ctrl+U"},
    {MacroKind::AlwaysStartAt, "Debugging - Always start at x,y", ""},
    {MacroKind::DopplerForBullets, "Doppler for Bullets", "Ctrl+B"},
    {MacroKind::DopplerForStunners, "Doppler for Stunners", "Ctrl+S"},
    {MacroKind::ResetLook, "Reset Look", "Ctrl+L"},
    {MacroKind::SetHistory, "Set History to Battles", "", true, 1},
    {MacroKind::SetHistory, "Set History to Kills (last battle)", "", true, 2},
    {MacroKind::SetHistory, "Set History to Kills (total)", "", true, 3},
    {MacroKind::SetHistory, "Set History to Survival (last battle)", "", true, 4},
    {MacroKind::SetHistory, "Set History to Survival (total)", "", true, 5},
    {MacroKind::SetHistory, "Set History to TimeOut", "", true, 6},
    {MacroKind::SetHistory, "Set History to TeamMates (last battle)", "", true, 7},
    {MacroKind::SetHistory, "Set History to TeamMates (total)", "", true, 8},
    {MacroKind::SetHistory, "Set History to Damage", "", true, 9},
    {MacroKind::SetHistory, "Set History to Chronons (last battle)", "", true, 10},
    {MacroKind::SetHistory, "Set History to Chronons (total)", "", true, 11},
}};

// What each history entry 2..11 holds, written after the instruction as a comment.
constexpr std::array<std::string_view, 10> kHistoryDescriptions{
    "Kills made in previous battle",
    "Kills made in all battles",
    "Survival points in previous battle",
    "Survival points from all battles",
    "1 if last battle timed out",
    "Teammates alive at end of last battle (excluding self)",
    "Teammates alive at end of all battle",
    "Damage at end of last battle (0 if dead)",
    "Chronons elapsed at end of last battle",
    "Chronons elapsed in all previous battles",
};

constexpr std::string_view kStepPrompt = "How many degrees between each check?";
constexpr std::string_view kStepError = "How many degrees between each check must range from 1 to 359";

// Numbers a generator writes must stay robot literals, so that the piece compiles.
constexpr int kLowestLiteral = -19999;
constexpr int kHighestLiteral = 19999;

// A number as the player types it, surrounding blanks allowed, rounded half to even;
// nothing for any other text.
std::optional<double> typedNumber(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return std::nearbyint(value);
}

std::optional<int> within(std::optional<double> value, int lowest, int highest) {
  if (!value || *value < lowest || *value > highest) return std::nullopt;
  return static_cast<int>(*value);
}

bool isEmptyAnswer(const std::optional<std::string>& typed) {
  return !typed || typed->find_first_not_of(" \t") == std::string::npos;
}

struct RangeCheck {
  int lowest;
  int highest;
  std::string_view error;
  std::string_view errorTitle;
};

// Asks until the answer is a number in range. Nothing when the player cancels, leaves
// the box empty or gives up at the Retry/Cancel message.
std::optional<int> askInRange(host::Prompter& prompter, const host::InputBox& box, const RangeCheck& range) {
  for (;;) {
    const std::optional<std::string> typed = prompter.input(box);
    if (isEmptyAnswer(typed)) return std::nullopt;
    if (const auto value = within(typedNumber(*typed), range.lowest, range.highest)) return value;
    const Answer again = prompter.message({std::string(range.error), std::string(range.errorTitle),
                                           Buttons::RetryCancel, Answer::Retry, Icon::Error});
    if (again != Answer::Retry) return std::nullopt;
  }
}

// A number with no range of its own (angles, positions), kept to what the piece can
// write as literals. Anything else stops like an empty answer: there is no message to
// refuse it with.
std::optional<int> askNumber(host::Prompter& prompter, const host::InputBox& box, int margin = 0) {
  const std::optional<std::string> typed = prompter.input(box);
  if (isEmptyAnswer(typed)) return std::nullopt;
  return within(typedNumber(*typed), kLowestLiteral + margin, kHighestLiteral - margin);
}

std::string stepPrompt(std::string_view note) {
  std::string prompt(note);
  prompt += "\n\n";
  prompt += kStepPrompt;
  return prompt;
}

std::optional<int> askStep(host::Prompter& prompter, std::string_view note, std::string_view title,
                           int defaultStep) {
  return askInRange(prompter, {stepPrompt(note), std::string(title), std::to_string(defaultStep)},
                    {1, 359, kStepError, "Aimloop Error"});
}

// Case never matters in robot source, labels included.
bool containsNoCase(std::string_view text, std::string_view lowerNeedle) {
  const auto it = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                              [](char a, char b) {
                                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                              });
  return it != text.end();
}

void appendAim(std::string& text, int angle) {
  text += std::to_string(angle);
  text += " aim' store\n";
}

}  // namespace

std::span<const MacroItem> macroMenu() { return kMacroMenu; }

std::string aimLoopText(int step) {
  std::string text;
  for (int a = 0; a < 180; a += step) {
    appendAim(text, a);
    appendAim(text, a + 180);
  }
  return text;
}

std::string lookRoutineText(int step, int maxLook) {
  std::string text;
  for (int k = step; k <= maxLook; k += step) {
    for (const int look : {k, -k}) {
      text += std::to_string(look);
      text += " look' store\n";
    }
  }
  return text;
}

std::string customAimLoopText(int from, int to, int step) {
  std::string text;
  for (int k = from; k <= to; k += step) appendAim(text, k);
  return text;
}

std::string animatedAimLoopText(int step, int chrononsPerIcon, int processorSpeed, vm::Random& random) {
  // A processor speed below 1 would never reach the next icon and the random tail would
  // not end.
  const int tokensPerIcon = std::max(1, chrononsPerIcon * processorSpeed);
  std::string text;
  int counter = 0;
  int icon = 2;
  bool shownNine = false;
  const auto emit = [&](std::string_view token) {
    text += token;
    if (++counter < tokensPerIcon) return;
    text += "\r icon";
    text += std::to_string(icon);
    text += '\r';
    shownNine = shownNine || icon == 9;
    icon = icon == 9 ? 2 : icon + 1;
    counter = 0;
  };
  const auto emitAim = [&](int angle) {
    emit(std::to_string(angle));
    emit(" aim'");
    emit(" store ");
  };
  for (int a = 0; a < 180; a += step) {
    emitAim(a);
    emitAim(a + 180);
  }
  // Too short a loop to show every icon: random angles until the animation has run once.
  while (!shownNine) emitAim(static_cast<int>(random.next() * 360.0));
  return text;
}

std::string deadLoopText(std::string_view source) {
  return containsNoCase(source, "loop:") ? "loop jump" : "loop: loop jump";
}

std::string alwaysStartAtText(int x, int y) {
  // Drive with the wall interrupts set just beside the goal, then clear them and resume.
  const std::array<std::string_view, 13> pieces{
      "x ",
      " < dbgori ifg x ",
      " < dstp ifg ",
      " left' setparam dstp left' setint inton -10 speedx' store dlp rti\rdbgori: x ",
      " > dstp ifg ",
      " right' setparam dstp right' setint inton 10 speedx' store dlp: dlp jump\rdstp: 0 speedx' store ",
      " x - movex' store y ",
      " < dbgwd ifg y ",
      " < dbgd ifg ",
      " top' setparam dbgd top' setint inton -10 speedy' store dlp rti\rdbgwd: y ",
      " > dbgd ifg ",
      " bot' setparam dbgd bot' setint inton 10 speedy' store dlp rti\rdbgd: 0 speedy' store ",
      " y - movey' store -1 left' setint -1 top' setint -1 bot' setint -1 right' setint\r"
      "280 bot' setparam 20 top' setparam 280 right' setparam 20 left' setparam 97 chronon' setparam "
      "dbrgo chronon' setint dlp rti dbrgo: sync intoff dropall sync -1 chronon' setint sync",
  };
  const std::array<int, 12> numbers{x, x + 15, x + 15, x - 15, x - 15, x, y, y + 15, y + 15, y - 15, y - 15, y};
  std::string text(pieces[0]);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    text += std::to_string(numbers[i]);
    text += pieces[i + 1];
  }
  return text;
}

std::string setHistoryText(int historyNumber) {
  if (historyNumber == 1) {
    return "1 History' setparam\t\t# Number of battles fought\n"
           "{Note that this is the default setting and usually doesn't have to be set}\n";
  }
  std::string text = std::to_string(historyNumber);
  text += " History' setparam\t\t# ";
  text += kHistoryDescriptions.at(static_cast<std::size_t>(historyNumber - 2));
  text += '\n';
  return text;
}

// --- The runner -------------------------------------------------------------------------------

bool MacroRunner::run(const MacroItem& item, SourceBox& box, int processorSpeed) {
  const auto insert = [&](const std::string& text) {
    box.replaceSelection(text);
    return true;
  };
  switch (item.kind) {
    case MacroKind::AimLoop: return runAimLoop(box);
    case MacroKind::LookRoutine: return runLookRoutine(box);
    case MacroKind::CustomAimLoop: return runCustomAimLoop(box);
    case MacroKind::AnimatedAimLoop: return runAnimatedAimLoop(box, processorSpeed);
    case MacroKind::AlwaysStartAt: return runAlwaysStartAt(box);
    case MacroKind::DeadLoop: return insert(deadLoopText(box.text));
    case MacroKind::PrintSequence: return insert("1 print drop");
    case MacroKind::DopplerForBullets: return insert("doppler 5 * aim + aim' store");
    case MacroKind::DopplerForStunners: return insert("doppler 3 * aim + aim' store");
    case MacroKind::ResetLook: return insert("aim look + aim' store\r0 look' store");
    case MacroKind::SetHistory: return insert(setHistoryText(item.historyNumber));
  }
  return false;
}

// Shows the generated text: Yes takes it, No asks again from the first question, Cancel
// stops.
// Asks through `build` until the player takes its text: "Is this ok?" answered No asks
// everything again, Cancel (or a cancelled question) inserts nothing.
bool MacroRunner::insertWhenConfirmed(SourceBox& box, const std::function<std::optional<std::string>()>& build) {
  for (;;) {
    const auto text = build();
    if (!text) return false;
    const Answer answer =
        prompter_.message({*text, "Is this ok?", Buttons::YesNoCancel, Answer::Yes, Icon::Question});
    if (answer == Answer::No) continue;
    if (answer != Answer::Yes) return false;
    box.replaceSelection(*text);
    return true;
  }
}

bool MacroRunner::runAimLoop(SourceBox& box) {
  return insertWhenConfirmed(box, [this]() -> std::optional<std::string> {
    const auto step = askStep(prompter_, "This creates an aim loop that turns the turret\nall the way round.",
                              "Aim Loop", 10);
    if (!step) return std::nullopt;
    return aimLoopText(*step);
  });
}

bool MacroRunner::runLookRoutine(SourceBox& box) {
  return insertWhenConfirmed(box, [this]() -> std::optional<std::string> {
    const auto step = askStep(prompter_, "This creates a look routine that turns the range\nfinder to both sides.",
                              "Look routine", 3);
    if (!step) return std::nullopt;
    const auto maxLook = askInRange(prompter_, {"Please enter the max look value.", "Look routine",
                                                std::to_string(8 * *step)},
                                    {1, 359, "Max look value must range from 1 to 359", "Aimloop Error"});
    if (!maxLook) return std::nullopt;
    return lookRoutineText(*step, *maxLook);
  });
}

bool MacroRunner::runCustomAimLoop(SourceBox& box) {
  int lastTo = memory.lastTo;
  const bool inserted = insertWhenConfirmed(box, [this, &lastTo]() -> std::optional<std::string> {
    const auto step = askStep(prompter_, "This creates an aim loop between two angles.", "Aim Loop", 10);
    if (!step) return std::nullopt;
    const auto from = askNumber(prompter_, {"From", "Aim Loop", std::to_string(memory.lastTo - *step)});
    if (!from) return std::nullopt;
    const auto to = askNumber(prompter_, {"To", "Aim Loop", std::to_string(memory.lastTo + 90 + *step)});
    if (!to) return std::nullopt;
    lastTo = *to - *step;
    return customAimLoopText(*from, *to, *step);
  });
  // The next loop proposes to carry on where this one ended.
  if (inserted) memory.lastTo = lastTo;
  return inserted;
}

bool MacroRunner::runAnimatedAimLoop(SourceBox& box, int processorSpeed) {
  return insertWhenConfirmed(box, [this, processorSpeed]() -> std::optional<std::string> {
    std::optional<double> step;
    for (;;) {
      const std::optional<std::string> typed = prompter_.input(
          {"This creates an aim loop that switches\nfrom icon 2 to 9.\n\nHow many degrees between each check?",
           "Animated Aim Loop", "10"});
      if (isEmptyAnswer(typed)) return std::nullopt;
      // 0 stops, and so does text that is no number at all (it reads as 0).
      step = typedNumber(*typed);
      if (!step || *step == 0) return std::nullopt;
      if (*step >= 1 && *step <= 359) break;
      // A negative step would never end the loop; one past a full turn means nothing.
      if (prompter_.message({std::string(kStepError), "Aimloop Error", Buttons::RetryCancel, Answer::Retry,
                             Icon::Error}) != Answer::Retry) {
        return std::nullopt;
      }
    }
    const auto chrononsPerIcon = askInRange(
        prompter_,
        {"A new icon will be viewed every x chronon.\nPlease specify x\n(= speed of the animation, lower is faster)",
         "Aim Loop", "4"},
        {1, 5, "The speed must range from 1 to 5", "Icon Error"});
    if (!chrononsPerIcon) return std::nullopt;
    return animatedAimLoopText(static_cast<int>(*step), *chrononsPerIcon, processorSpeed, random_);
  });
}

bool MacroRunner::runAlwaysStartAt(SourceBox& box) {
  // The fragment also writes X±15 and Y±15.
  const auto x = askNumber(prompter_, {"X-Pos to start at?", "X-pos", std::to_string(memory.startX)}, 15);
  if (!x) return false;
  const auto y = askNumber(prompter_, {"Y-Pos to start at?", "Y-pos", std::to_string(memory.startY)}, 15);
  if (!y) return false;
  memory.startX = *x;
  memory.startY = *y;
  box.replaceSelection(alwaysStartAtText(*x, *y));
  return true;
}

// --- The player's own macros ------------------------------------------------------------

std::vector<UserMacro> listUserMacros(const host::ProgramFolder& folder) {
  static constexpr std::array<std::string_view, kMaxUserMacros> kShortcuts{"F6", "F7", "F8", "F9", "F11", "F12"};
  std::error_code error;
  std::vector<fs::path> files;
  // A missing or unreadable folder simply gives no items.
  for (fs::directory_iterator it(folder.macros(), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Dot files are the system's, and a name of four characters or fewer leaves no
    // macro name once its extension is cut.
    if (name.size() <= 4 || name.front() == '.') continue;
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || entryError) continue;
    const std::uintmax_t size = it->file_size(entryError);
    if (entryError || size > kMaxUserMacroBytes) continue;
    files.push_back(it->path());
  }
  // "Directory order" was the order the player's file lists show: by name, letter case
  // aside. On Linux a folder's own order is whatever its file system keeps (hashed on ext4)
  // and changes as files come and go, so the first six and their F keys would move about;
  // by name they are the same on every machine and every day.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    const bool less = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                                   [&](char p, char q) { return lower(p) < lower(q); });
    const bool greater = std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(),
                                                      [&](char p, char q) { return lower(p) < lower(q); });
    return less || (!greater && x < y);  // names equal but for case: a fixed order all the same
  });
  std::vector<UserMacro> macros;
  for (std::size_t i = 0; i < files.size() && i < kMaxUserMacros; ++i) {
    std::string name = files[i].filename().string();
    name.resize(name.size() - 4);
    macros.push_back({std::move(name), files[i], kShortcuts[i]});
  }
  return macros;
}

bool insertUserMacro(const UserMacro& macro, SourceBox& box) {
  // The file may have changed since the menu was built: one that has gone, cannot be read
  // or has grown too large inserts nothing rather than a part of it.
  std::error_code error;
  const std::uintmax_t size = fs::file_size(macro.file, error);
  if (error || size > kMaxUserMacroBytes) return false;
  std::ifstream in(macro.file, std::ios::binary);
  if (!in) return false;
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad() || text.size() > kMaxUserMacroBytes) return false;
  box.replaceSelection(text);
  return true;
}

}  // namespace brakmor::editor
