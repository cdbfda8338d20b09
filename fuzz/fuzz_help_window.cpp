// Opens the help window on any help file and feeds it any keys, clicks and
// resizes, through the toolkit's event loop as the terminal would, into the
// dialogs they open too. The input is the help file, a NUL, then two bytes
// an event (up to MostEvents). After every event it checks that the view
// stays within the topic: its first line and column within the topic's
// lines and width, the selected link on one of its lines; besides crashes,
// hangs and sanitizer reports.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "help/help_window.h"
#include "own_folder.h"
#include "toolkit/backend.h"
#include "toolkit/dialogs.h"
#include "toolkit/event_pacing.h"
#include "toolkit/forms.h"

namespace {

HelpMainForm* gShown = nullptr;

void CheckView() {
  if (gShown == nullptr || !gShown->Form.Loaded() || !gShown->Help.IsOpen()) return;
  const HelpMainForm& h = *gShown;
  const int lines = static_cast<int>(h.Help.TopicText.size());
  if (h.ViewTop < 1 || h.ViewTop > std::max(lines, 1)) std::abort();
  if (h.ViewLeft < 1 || h.ViewLeft > std::max<int>(h.Help.TopicWidth, 1)) std::abort();
  if (h.SelectedLinkLine < 0 || h.SelectedLinkLine > lines) std::abort();
  if (h.SelectedLinkLine > 0) {
    const std::string& line = h.Help.TopicText[static_cast<std::size_t>(h.SelectedLinkLine - 1)];
    if (h.SelectedLinkColumn < 1 || h.SelectedLinkColumn > static_cast<int>(line.size())) std::abort();
  }
}

// Every event redraws the screen: more events than this would make a run
// slow for little gain.
constexpr std::size_t MostEvents = 96;

// A terminal of the script's events; when they are used up the program is
// ended, which ends every dialog's loop too.
class ScriptBackend : public tk::Backend {
 public:
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int ColourCount() const override { return 16; }
  void WriteCell(int, int, const tk::Cell&) override {}
  void SetCursor(int, int, bool) override {}
  void Flush() override {}
  bool PollEvent(tk::InputEvent& event, int) override {
    CheckView();
    if (events.empty()) {
      tk::EndApplication(0);
      return false;
    }
    event = events.front();
    events.pop_front();
    if (event.kind == tk::InputEvent::Kind::Resize) {
      width_ = event.x;
      height_ = event.y;
    }
    return true;
  }
  bool MaybePending() override { return !events.empty(); }
  void Suspend() override {}
  void Resume() override {}

  std::deque<tk::InputEvent> events;

 private:
  int width_ = 80;
  int height_ = 25;
};

// The keys of the window and its dialogs; Esc and the close command are
// rarer, as they end the window.
tk::InputEvent EventOf(std::uint8_t what, std::uint8_t more) {
  constexpr int Keys[] = {tk::key::Up,    tk::key::Down, tk::key::PageUp, tk::key::PageDown, tk::key::Home,
                          tk::key::End,   tk::key::Left, tk::key::Right,  tk::key::Tab,      tk::key::Enter,
                          tk::key::Space, tk::key::F10,  tk::key::Delete, tk::key::Backspace};
  constexpr std::string_view Letters = "csbhxfpamoentu";
  tk::InputEvent event;
  switch (what % 8) {
    case 0:
    case 1:
    case 2:
      event.kind = tk::InputEvent::Kind::Key;
      event.keyCode = Keys[more % std::size(Keys)];
      event.shift = (what >> 3U) & 7;
      break;
    case 3:  // a letter, with Alt to reach the buttons and menus
      event.kind = tk::InputEvent::Kind::Key;
      event.ascii = Letters[more % Letters.size()];
      event.keyCode = event.ascii - 'a' + 'A';
      event.shift = (what & 8U) != 0 ? tk::AltMask : 0;
      if (event.shift != 0) event.ascii = 0;
      break;
    case 4:
    case 5:
      event.kind = (what & 8U) != 0 ? tk::InputEvent::Kind::MousePress : tk::InputEvent::Kind::MouseRelease;
      event.button = 1;
      event.x = more % 81;
      event.y = (what >> 4U) + (more >> 7U) * 16;
      break;
    case 6:
      event.kind = tk::InputEvent::Kind::Resize;
      event.x = 1 + more % 120;
      event.y = 1 + (what >> 3U) * 2;
      break;
    default:
      event.kind = tk::InputEvent::Kind::Key;
      event.keyCode = (more & 1U) != 0 ? tk::key::Escape : tk::key::F4;
      event.shift = (more & 1U) != 0 ? 0 : tk::AltMask;
      break;
  }
  return event;
}

// The printer ports go nowhere; printing to a file writes in the target's
// own folder.
void MuteThePorts() {
  for (const char* port : {"KESTRUM_LPT1", "KESTRUM_LPT2", "KESTRUM_LPT3"}) ::setenv(port, "/dev/null", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const OwnFolder inside(OwnFolder::Path("fuzz_help_window", MuteThePorts));
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const std::size_t split = std::min(data.find('\0'), data.size());
  for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
  {
    std::FILE* help = std::fopen("kestrum.hlp", "wb");
    if (help == nullptr || std::fwrite(data.data(), 1, split, help) != split || std::fclose(help) != 0) std::abort();
  }
  ScriptBackend backend;
  for (std::size_t at = split + 1; at + 2 <= size && backend.events.size() < MostEvents; at += 2) {
    backend.events.push_back(EventOf(bytes[at], bytes[at + 1]));
  }

  tk::Backend* const previous = tk::SetBackend(&backend);
  tk::UserInterface* const previousUi = tk::InstallUserInterface(&tk::FormsUserInterface());
  tk::EventPacing pacing;
  pacing.callsPerClockRead = 1;
  pacing.inputIntervalMs = 0;
  const tk::EventPacing previousPacing = tk::SetEventPacing(pacing);
  tk::ResetToolkit();
  {
    std::unique_ptr<HelpMainForm> form;
    ShowHelpWindow(form);
    gShown = form.get();
    while (!backend.events.empty() && form != nullptr && form->Form.Loaded() && !tk::ApplicationEnding()) {
      tk::DoEvents();
    }
    CheckView();
    gShown = nullptr;
    if (form != nullptr) CloseHelp(*form);
  }
  tk::ResetToolkit();
  tk::SetEventPacing(previousPacing);
  tk::InstallUserInterface(previousUi);
  tk::SetBackend(previous);
  return 0;
}
