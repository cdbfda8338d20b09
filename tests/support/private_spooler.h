// A print spooler of the test's own: cupsd with its configuration, spool,
// state, logs and Unix socket in a temporary folder, and a capture backend
// that keeps each job's bytes, so printing reaches a real queue while the
// machine's own spooler and printers are never asked or changed. CUPS_SERVER
// names the private socket while it lives.
//
// cupsd runs backends of mode 0700 as root and needs root to start, so the
// tests that use it skip without root or without cupsd, except on CI.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scoped_temp_dir.h"

namespace testing_support {

class PrivateSpooler {
 public:
  explicit PrivateSpooler(const ScopedTempDir& dir) : root_(dir / "spooler") {
    if (const char* server = std::getenv("CUPS_SERVER")) savedServer_ = server;
    cupsd_ = Program("cupsd");
    if (geteuid() != 0) missing_ = "cupsd needs root";
    else if (cupsd_.empty() || Program("lpadmin").empty()) missing_ = "cupsd or lpadmin is not installed";
    if (!missing_.empty()) return;
    Prepare();
    setenv("CUPS_SERVER", Socket().c_str(), 1);
    Start();
  }
  ~PrivateSpooler() {
    Stop();
    if (savedServer_) setenv("CUPS_SERVER", savedServer_->c_str(), 1);
    else unsetenv("CUPS_SERVER");
  }
  PrivateSpooler(const PrivateSpooler&) = delete;
  PrivateSpooler& operator=(const PrivateSpooler&) = delete;

  // Why the spooler cannot run here; empty when it runs.
  const std::string& Missing() const { return missing_; }
  std::string Socket() const { return root_ + "/cups.sock"; }

  // Starts cupsd (again, after Stop) and waits until it answers.
  void Start() {
    if (pid_ > 0) return;
    pid_ = Spawn({cupsd_, "-f", "-c", root_ + "/conf/cupsd.conf", "-s", root_ + "/conf/cups-files.conf"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Answers()) {
      if (std::chrono::steady_clock::now() > deadline) {
        missing_ = "cupsd did not start; see " + root_ + "/log/error_log";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Whether cupsd takes connections on its socket.
  bool Answers() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Socket().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
  }
  // Ends cupsd by its process id and waits for it.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int tries = 0; waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
      if (tries == 200) kill(pid_, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    pid_ = -1;
  }

  // A queue whose jobs the capture backend appends to Captured(queue).
  bool AddQueue(const std::string& queue) {
    return Run({"lpadmin", "-p", queue, "-E", "-v", "capture:" + CaptureFile(queue)}) == 0;
  }
  // Runs a client program of the spooler (lpadmin, cupsreject) on it.
  int Run(const std::vector<std::string>& command) const {
    const pid_t pid = Spawn(command);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The bytes of every job that queue has printed, and the jobs' names, one
  // a line, waiting until jobs have been printed (or 20 s have passed).
  std::string Captured(const std::string& queue) const { return ReadFileBytes(CaptureFile(queue)); }
  std::vector<std::string> JobNames(const std::string& queue, std::size_t jobs) const {
    std::vector<std::string> names;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      names.clear();
      std::string text = ReadFileBytes(CaptureFile(queue) + ".jobs");
      for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        names.push_back(text.substr(at, end - at));
      if (names.size() >= jobs || std::chrono::steady_clock::now() > deadline) return names;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

 private:
  std::string CaptureFile(const std::string& queue) const { return root_ + "/" + queue + ".out"; }

  static std::string Program(const std::string& name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
      const std::string path = std::string(dir) + "/" + name;
      if (access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
  }

  // Children get no standard input and write to the spooler's log folder.
  pid_t Spawn(const std::vector<std::string>& command) const {
    const std::string program = command[0].front() == '/' ? command[0] : Program(command[0]);
    const std::string log = root_ + "/log/commands";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  void Prepare() const {
    namespace fs = std::filesystem;
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "bin/backend", "bin/filter"})
      fs::create_directories(root_ + "/" + sub);
    // The system's helpers, and a backend of the test's own beside them.
    for (const char* sub : {"daemon", "notifier", "cgi-bin", "monitor", "driver"}) {
      const std::string system = std::string("/usr/lib/cups/") + sub;
      std::error_code ignored;
      if (fs::exists(system)) fs::create_directory_symlink(system, root_ + "/bin/" + sub, ignored);
    }
    const std::string backend = root_ + "/bin/backend/capture";
    WriteFileBytes(backend,
                   "#!/bin/sh\n"
                   "# capture:FILE appends each job's bytes to FILE and its name to FILE.jobs.\n"
                   "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
                   "out=${DEVICE_URI#capture:}\n"
                   "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n"
                   "printf '%s\\n' \"$3\" >> \"$out.jobs\"\n");
    chmod(backend.c_str(), 0700);
    WriteFileBytes(root_ + "/conf/cupsd.conf",
                   "Listen " + Socket() +
                       "\n"
                       "Browsing Off\nWebInterface No\nDefaultAuthType None\nLogLevel info\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    WriteFileBytes(root_ + "/conf/cups-files.conf",
                   "ServerRoot " + root_ + "/conf\nRequestRoot " + root_ + "/spool\nCacheDir " + root_ +
                       "/cache\nStateDir " + root_ + "/state\nServerBin " + root_ +
                       "/bin\nDataDir /usr/share/cups\n"
                       "AccessLog " +
                       root_ + "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " + root_ +
                       "/log/page_log\nPrintcap " + root_ + "/printcap\nUser lp\nGroup lp\nSystemGroup root\n");
  }

  std::string root_;
  std::string cupsd_;
  std::string missing_;
  std::optional<std::string> savedServer_;
  pid_t pid_ = -1;
};

}  // namespace testing_support

// Skips the test where no private spooler can run, but never on CI.
#define KESTRUM_REQUIRE_SPOOLER(spooler)                                                  \
  do {                                                                                    \
    if (!(spooler).Missing().empty()) {                                                   \
      const char* ci = std::getenv("CI");                                                 \
      if (ci != nullptr && std::string_view(ci) == "true") FAIL() << (spooler).Missing(); \
      GTEST_SKIP() << (spooler).Missing();                                                \
    }                                                                                     \
  } while (false)
