// A fresh start of the program for window tests: an empty temporary current
// directory, a headless screen with scripted boxes, the shared globals at
// their start values, and the main window shown by the real start-up.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/main_window.h"
#include "core/start_up.h"
#include "core/user_settings.h"
#include "support/scoped_config_home.h"
#include "support/scoped_temp_dir.h"
#include "toolkit/display_text.h"
#include "toolkit/headless_backend.h"

namespace testing_support {

// The screen text with the cells of one rectangle replaced by '.', for
// golden screens around a control whose contents depend on the test's
// directory.
inline std::string Masked(const std::string& text, int left, int top, int width, int height) {
  std::string out;
  int y = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::u32string row = tk::DisplayText(std::string_view(text).substr(from, end - from));
    if (y >= top && y < top + height) {
      if (row.size() < static_cast<std::size_t>(left + width)) row.resize(static_cast<std::size_t>(left + width), U' ');
      for (int x = left; x < left + width; ++x) row[static_cast<std::size_t>(x)] = U'.';
    }
    for (char32_t ch : row) out += tk::Utf8(ch);
    if (end == text.size()) return out;
    out += '\n';
    from = end + 1;
    ++y;
  }
}

// Drive1 and Dir1 show where the test's temporary directory lies: masked in
// golden screens (dx, dy: where the screen lies in the terminal).
inline std::string MaskDir1(const KestrumForm& k, std::string text, int dx = 0, int dy = 0) {
  for (const tk::Control* c : {static_cast<const tk::Control*>(k.Drive1), static_cast<const tk::Control*>(k.Dir1)})
    text = Masked(text, dx + c->ScreenLeft(), dy + c->ScreenTop(), c->Width, c->Height);
  return text;
}

inline void ResetProgramGlobals() {
  UserSettings = UserSettingsRecord{};
  InputDxfName.clear();
  OutputCsvName.clear();
  InputDxfPath.clear();
  OutputCsvPath.clear();
  BillRunFlag = 0;
}

// A box as the toolkit records it, for comparing the boxes shown.
inline tk::BoxRecord Message(std::string text, std::string title, int buttons = tk::vbOKOnly) {
  tk::BoxRecord box;
  box.text = std::move(text);
  box.title = std::move(title);
  box.buttons = buttons;
  return box;
}

// The parts of the boxes shown that a test asserts: kind, text, title,
// buttons and default text (not the answers).
inline std::vector<tk::BoxRecord> Asked(const std::vector<tk::BoxRecord>& boxes) {
  std::vector<tk::BoxRecord> out;
  for (const auto& b : boxes) {
    tk::BoxRecord a;
    a.kind = b.kind;
    a.text = b.text;
    a.title = b.title;
    a.buttons = b.buttons;
    a.defaultText = b.defaultText;
    out.push_back(a);
  }
  return out;
}

inline tk::BoxRecord Input(std::string prompt, std::string title, std::string defaultText) {
  tk::BoxRecord box;
  box.kind = tk::BoxRecord::Kind::Input;
  box.text = std::move(prompt);
  box.title = std::move(title);
  box.defaultText = std::move(defaultText);
  return box;
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : cwd_(dir_.path()) { ResetProgramGlobals(); }
  ~MainWindowTest() override { ResetProgramGlobals(); }

  // The start-up of the program, up to its event loop. A second start
  // replaces the window of the first.
  KestrumForm& Start() {
    kestrum_.reset();
    kestrum_ = std::make_unique<KestrumForm>();
    StartKestrum(*kestrum_);
    return *kestrum_;
  }

  ScopedConfigHome config_;
  ScopedTempDir dir_;
  ScopedCurrentDir cwd_;
  tk::HeadlessSession screen_;
  std::unique_ptr<KestrumForm> kestrum_;
};

}  // namespace testing_support
