#include "toolkit/platform/escape_shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

enum class ShellKind { Bash, EnvFile, Plain };

ShellKind KindOf(const std::string& shell) {
  const std::string_view name = std::string_view(shell).substr(shell.rfind('/') + 1);
  if (name == "bash") return ShellKind::Bash;
  for (const std::string_view posix : {"sh", "dash", "ash", "ksh", "mksh", "posh"}) {
    if (name == posix) return ShellKind::EnvFile;
  }
  return ShellKind::Plain;
}

// A text as one word of the shell, in single quotes.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// EXIT as a function, after any alias of the name is gone (an alias would
// come first); "command" skips a function that a start-up file may have
// named exit. The user's files are read by "command .", so that an error in
// them ends only their reading, not that of this file.
constexpr const char* ExitDefinition =
    "unalias EXIT 2>/dev/null\n"
    "EXIT() { command exit \"$@\"; }\n";

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string EscapeShell::StartUpText(const std::string& shell, const char* userEnv) {
  switch (KindOf(shell)) {
    case ShellKind::Bash: return std::string("if [ -f ~/.bashrc ]; then command . ~/.bashrc; fi\n") + ExitDefinition;
    case ShellKind::EnvFile: {
      // The user's ENV is expanded as the shell would have expanded it, and
      // is the environment's again for the shells started from this one.
      std::string text;
      if (userEnv != nullptr) {
        text += "ENV=" + Quoted(userEnv) + "\nexport ENV\n";
        text += "eval \"kestrum_user_env=\\\"$ENV\\\"\"\n";
        text +=
            "if [ -n \"$kestrum_user_env\" ] && [ -r \"$kestrum_user_env\" ]; then command . \"$kestrum_user_env\"; "
            "fi\n";
        text += "unset kestrum_user_env\n";
      } else {
        text += "unset ENV\n";
      }
      return text + ExitDefinition;
    }
    case ShellKind::Plain: break;
  }
  return {};
}

EscapeShell::EscapeShell(const std::string& shell) : argv_{shell} {
  const std::string text = StartUpText(shell, std::getenv("ENV"));
  if (text.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/kestrum-shell-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return;  // the shell then starts plainly
  directory_ = pattern;
  const std::string file = directory_ + "/start";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = WriteAll(fd, text);
  if (::close(fd) != 0 || !written) return;
  if (KindOf(shell) == ShellKind::Bash) {
    argv_ = {shell, "--rcfile", file};
  } else {
    environment_ = {"ENV=" + file};
  }
}

EscapeShell::~EscapeShell() {
  if (directory_.empty()) return;
  ::unlink((directory_ + "/start").c_str());
  ::rmdir(directory_.c_str());
}
