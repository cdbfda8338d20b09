// The interactive shell of the shell escape, started so that EXIT, in
// capitals as the escape's hint says, leaves it as exit does. The shell
// reads the user's own start-up files as it always would, and EXIT is
// defined after them, so nothing there can take it away. The user's files
// are not touched: the definitions live in a start-up file of the escape's
// own, in a private temporary directory that goes with the object.
//
// By the name the shell is started as: bash gets the file by --rcfile (it
// reads the system's bash.bashrc itself and the file then reads ~/.bashrc);
// sh, dash, ash, ksh, mksh and posh get it as $ENV (the file reads the
// user's $ENV, then gives ENV back its old value). Any other shell is
// started plainly.
#pragma once

#include <string>
#include <vector>

class EscapeShell {
 public:
  // For the shell program shell (a path or a name looked up in PATH).
  explicit EscapeShell(const std::string& shell);
  ~EscapeShell();
  EscapeShell(const EscapeShell&) = delete;
  EscapeShell& operator=(const EscapeShell&) = delete;

  // What to run, and the changes to its environment (RunChildProgram's).
  const std::vector<std::string>& Argv() const { return argv_; }
  const std::vector<std::string>& Environment() const { return environment_; }

  // The shell's own start-up text, by the kind of shell; empty for a shell
  // started plainly. userEnv is the user's $ENV (null when unset).
  static std::string StartUpText(const std::string& shell, const char* userEnv);

 private:
  std::string directory_;  // empty when no start-up file was made
  std::vector<std::string> argv_;
  std::vector<std::string> environment_;
};
