// End-to-end fixture: a program run in a terminal of its own, a tmux session
// on a private server (its own socket, so nothing else sees or touches it).
//
//   if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
//   TmuxSession tmux({KESTRUM_BINARY_DIR "/kestrum"}, {.workingDirectory = dir});
//   ASSERT_TRUE(tmux.WaitFor("Make Bill")) << tmux.Screen();
//   tmux.SendKeys({"M-x"});           // tmux key names: Enter, Escape, Tab,
//   tmux.Type("plan.dxf");           // BTab, Up, F1, C-c, M-x, ...
//   ASSERT_TRUE(tmux.WaitForGone("Make Bill")) << tmux.Screen();
//
// The server is killed when the fixture goes out of scope, whatever the test
// did. Waits poll the screen and are bounded; they are limits for a hung
// program, not claims about speed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kestrum_e2e {

class TmuxSession {
 public:
  struct Options {
    std::string workingDirectory = ".";
    int width = 80;
    int height = 25;
    std::string term = DefaultTerm();
    // Extra NAME=value settings for the program's environment
    // (XDG_CONFIG_HOME is a private folder unless given here).
    std::vector<std::string> environment = {};
  };

  // An interactive shell with a known prompt and no start-up files, for tests
  // that look at the terminal after a program has ended.
  static constexpr const char* kPrompt = "e2e$ ";
  static constexpr const char* kPromptShown = "e2e$";  // as a screen line shows it
  static std::vector<std::string> Shell() { return {"bash", "--norc", "--noprofile", "-i"}; }

  static bool Available() { return Run({"tmux", "-V"}).status == 0; }

  // The terminal type of a tmux pane, where this machine's terminfo has it;
  // else the older name tmux also answers to.
  static std::string DefaultTerm() {
    for (const char* base : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
      if (std::filesystem::exists(std::string(base) + "/t/tmux-256color")) return "tmux-256color";
    }
    return "screen-256color";
  }

  // Starts command (program and arguments, run without a shell) in a fresh
  // server, in a window of the given size (no status line), with TERM set
  // and a UTF-8 locale. The pane stays after the program ends, so the last
  // screen can still be read.
  TmuxSession(std::vector<std::string> command, Options options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrum-tmux-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    directory_ = pattern;
    socket_ = directory_ + "/socket";
    const std::string config = directory_ + "/tmux.conf";
    std::ofstream(config) << "set -g status off\nset -g remain-on-exit on\nset -g history-limit 0\n";
    std::vector<std::string> args = {
        "tmux", "-S", socket_, "-f", config, "new-session", "-d", "-s", "e2e", "-x", std::to_string(options.width),
        "-y", std::to_string(options.height), "-c", std::filesystem::absolute(options.workingDirectory).string(), "env",
        "TERM=" + options.term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "PS1=" + std::string(kPrompt), "HISTFILE=/dev/null",
        // a config folder of the session's own, unless the test names one
        "XDG_CONFIG_HOME=" + directory_ + "/config"};
    args.insert(args.end(), options.environment.begin(), options.environment.end());
    args.insert(args.end(), command.begin(), command.end());
    started_ = Run(args).status == 0;
    // The mouse reports that the program expects: what the terminfo names.
    sgrMouse_ = Run({"tput", "-T", options.term, "kmous"}).output == "\033[<";
  }

  ~TmuxSession() {
    if (started_) Tmux({"kill-server"});
    std::error_code error;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, error);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }

  // Keys by tmux name, one after the other.
  void SendKeys(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e"};
    for (auto k : keys) args.emplace_back(k);
    Tmux(args);
  }
  // Text typed as it stands (no key names).
  void Type(std::string_view text) { Tmux({"send-keys", "-t", "e2e", "-l", std::string(text)}); }

  // A click of the left button at column x, row y (from 0), as a terminal
  // reports it in the mouse protocol that the pane's terminfo names (the
  // basic one, or the SGR one of xterm's entries): a press, then a release,
  // each sent on its own (the program reads one report per read of the
  // terminal), or both in one write, as they often come over ssh.
  void Click(int x, int y, bool inOneWrite = false) {
    auto report = [&](bool press) {
      if (sgrMouse_) return "\033[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + (press ? "M" : "m");
      return std::string("\033[M") + static_cast<char>(32 + (press ? 0 : 3)) + static_cast<char>(33 + x) +
             static_cast<char>(33 + y);
    };
    if (inOneWrite) return Type(report(true) + report(false));
    Type(report(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Type(report(false));
  }

  // The screen as text, one line per row (trailing blanks cut by tmux).
  std::string Screen() const { return Tmux({"capture-pane", "-p", "-t", "e2e"}).output; }
  // The same with the colours and attributes as escape sequences (SGR).
  std::string ScreenWithColours() const { return Tmux({"capture-pane", "-p", "-e", "-t", "e2e"}).output; }
  // The rows down to the last one that is not empty, without trailing blanks.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Screen());
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // True as soon as the screen shows text; false when it has not within limit.
  bool WaitFor(std::string_view text, std::chrono::milliseconds limit = kDefaultLimit) const {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, limit);
  }
  bool WaitForGone(std::string_view text, std::chrono::milliseconds limit = kDefaultLimit) const {
    return WaitUntil([&] { return Screen().find(text) == std::string::npos; }, limit);
  }
  template <class Condition>
  static bool WaitUntil(Condition condition, std::chrono::milliseconds limit = kDefaultLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }

  void Resize(int width, int height) {
    Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(width), "-y", std::to_string(height)});
  }

  // The process started in the pane (the program, or the shell).
  int PanePid() const { return std::atoi(Tmux({"display-message", "-p", "-t", "e2e", "#{pane_pid}"}).output.c_str()); }
  // True once the pane's program has ended.
  bool PaneDead() const { return Tmux({"display-message", "-p", "-t", "e2e", "#{pane_dead}"}).output.starts_with("1"); }
  // The pid of the first child of the pane's process (a program started from
  // the shell), or 0.
  int ChildPid() const {
    const int pid = PanePid();
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = 0;
    children >> child;
    return child;
  }

 private:
  static constexpr std::chrono::milliseconds kDefaultLimit{15000};

  struct Result {
    int status = -1;
    std::string output;
  };

  Result Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return Run(args);
  }

  // Runs a program without a shell and collects its standard output.
  static Result Run(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDERR_FILENO);
      dup2(null, STDIN_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    Result result;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      result.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::string directory_;
  bool sgrMouse_ = false;
  std::string socket_;
  bool started_ = false;
};

}  // namespace kestrum_e2e
