#include "platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/hresult.h"
#include "platform/path_map.h"

extern char** environ;

namespace {

std::atomic<platform::Launcher> g_launcher{nullptr};

const HINSTANCE kStarted = reinterpret_cast<HINSTANCE>(INT_PTR(42));

HINSTANCE answer(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// The scheme of an address ("http" of "http://..."), lower case; empty for a text that
// has none, a drive letter ("C:") among them.
std::u16string schemeOf(const std::u16string& text) {
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (letter || (i && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))) continue;
    break;
  }
  if (i < 2 || i >= text.size() || text[i] != u':') return u"";
  std::u16string scheme;
  for (size_t k = 0; k < i; ++k) scheme += lowerAscii(text[k]);
  return scheme;
}

bool hasControlCharacter(const std::u16string& text) {
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool endsWithIgnoringCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// The opener's start folder: the directory asked for when it is one, else "/".
std::string startFolder(LPCWSTR directory) {
  std::string posix;
  struct stat st;
  if (directory && *directory && platform::posixPathOf(directory, posix) == ERROR_SUCCESS &&
      stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return posix;
  return "/";
}

// The program's file: a name with a "/" as it stands, any other found on PATH.
std::string programFile(const std::string& program) {
  if (program.empty()) return std::string();
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t stop = folders.find(':', start);
    const std::string folder = folders.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    if (!folder.empty() && folder[0] == '/') {
      const std::string file = folder + "/" + program;
      struct stat st;
      if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return file;
    }
    if (stop == std::string::npos) return std::string();
    start = stop + 1;
  }
}

}  // namespace

namespace platform {

Launcher setLauncher(Launcher launcher) { return g_launcher.exchange(launcher); }

bool startProgram(const Launch& launch) {
  const std::string file = programFile(launch.program);
  if (file.empty()) return false;
  // Everything the children use is made before forking: between fork and exec only
  // calls that are safe in a child of a threaded process are made.
  std::vector<std::string> texts;
  texts.push_back(launch.program);
  texts.insert(texts.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(&text[0]);
  argv.push_back(nullptr);
  const char* folder = launch.folder.empty() ? "/" : launch.folder.c_str();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  sigset_t none;
  sigemptyset(&none);
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The child starts the program in a grandchild and ends at once, so the program is
    // nobody's child to wait for. The grandchild reports a failed start through the
    // pipe, which a successful exec closes.
    close(report[0]);
    const pid_t program = fork();
    if (program == 0) {
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (chdir(folder) != 0 && chdir("/") != 0) _exit(127);
      execve(file.c_str(), argv.data(), environ);
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(program < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

}  // namespace platform

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int) {
  if (verb && *verb) {
    std::u16string v(verb);
    for (char16_t& c : v) c = lowerAscii(c);
    if (v != u"open") return answer(SE_ERR_NOASSOC);
  }
  if (parameters && *parameters) return answer(SE_ERR_ACCESSDENIED);
  if (!file || !*file) return answer(SE_ERR_FNF);
  const std::u16string target(file);
  platform::Launch launch;
  launch.folder = startFolder(directory);
  const std::u16string scheme = schemeOf(target);
  if (!scheme.empty()) {
    if (hasControlCharacter(target)) return answer(SE_ERR_ACCESSDENIED);
    if (scheme == u"http" || scheme == u"https")
      launch.program = "xdg-open";
    else if (scheme == u"mailto")
      launch.program = "xdg-email";
    else
      return answer(SE_ERR_ACCESSDENIED);
    launch.arguments.push_back(platform::utf8FromWide(file));
  } else {
    std::string posix;
    const DWORD error = platform::posixPathOf(file, posix);
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_NETPATH) return answer(SE_ERR_PNF);
    if (error != ERROR_SUCCESS) return answer(SE_ERR_FNF);
    struct stat st;
    if (stat(posix.c_str(), &st) != 0)
      return answer(platform::win32ErrorOfErrno(errno, posix) == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF);
    const bool document = S_ISREG(st.st_mode) && !(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) &&
                          !endsWithIgnoringCase(posix, ".desktop");
    if (!S_ISDIR(st.st_mode) && !document) return answer(SE_ERR_ACCESSDENIED);
    launch.program = "xdg-open";
    launch.arguments.push_back(posix);  // absolute, so never read as an option
  }
  platform::Launcher launcher = g_launcher.load();
  const bool started = launcher ? launcher(launch) : platform::startProgram(launch);
  return started ? kStarted : answer(SE_ERR_NOASSOC);
}
