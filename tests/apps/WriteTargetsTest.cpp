// kodrin write -o into what is not a plain file: a FIFO, a symlink, /dev/stdout, /dev/null. Run as
// an unprivileged user, as most users are: the tool must not need to create files beside a device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/PeerTools.h"

using namespace Kodrin::Testing;

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a copy of the tool in `dir` as the user nobody when we are root (setpriv), else as we are.
class Unprivileged {
 public:
  explicit Unprivileged(const TempDir& dir) : tool_(dir.file("kodrin").string()) {
    std::filesystem::copy_file(KODRIN_CLI_PATH, tool_);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(
        tool_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
  }
  std::vector<std::string> command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv;
    if (::geteuid() == 0) argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    argv.push_back(tool_);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  CommandResult run(const std::vector<std::string>& args) const { return runCommand(command(args)); }

 private:
  std::string tool_;
};

const std::vector<std::string> WRITE = {"write", "-f", "QR_CODE", "special files", "-t", "png"};

std::vector<std::string> writeTo(const std::string& target) {
  std::vector<std::string> args = WRITE;
  args.insert(args.end(), {"-o", target});
  return args;
}

}  // namespace

TEST(WriteTargets, SpecialFilesAreWrittenIntoNotReplaced) {
  TempDir dir;
  const Unprivileged user(dir);
  const CommandResult reference = user.run(writeTo("-"));
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  const std::string png = reference.out;
  ASSERT_EQ(png.substr(1, 3), "PNG");

  // /dev/stdout: no temporary file can be made in /dev by a normal user.
  const CommandResult stdoutTarget = user.run(writeTo("/dev/stdout"));
  EXPECT_EQ(stdoutTarget.exitCode, 0) << stdoutTarget.err;
  EXPECT_EQ(stdoutTarget.out, png);

  // /dev/null stays the device.
  const CommandResult null = user.run(writeTo("/dev/null"));
  EXPECT_EQ(null.exitCode, 0) << null.err;
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));

  // A symlink stays a link, and its target gets the image.
  const auto target = dir.file("target.png");
  const auto link = dir.file("link.png");
  std::ofstream(target).close();
  std::filesystem::permissions(target, std::filesystem::perms::all);
  std::filesystem::create_symlink(target, link);
  const CommandResult viaLink = user.run(writeTo(link.string()));
  EXPECT_EQ(viaLink.exitCode, 0) << viaLink.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(target), png);

  // A FIFO: a reader on the other end gets every byte.
  const auto fifo = dir.file("pipe.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  std::filesystem::permissions(fifo, std::filesystem::perms::all);
  std::string received;
  std::thread reader([&] { received = readFile(fifo); });
  const CommandResult viaFifo = user.run(writeTo(fifo.string()));
  reader.join();
  EXPECT_EQ(viaFifo.exitCode, 0) << viaFifo.err;
  EXPECT_EQ(received, png);
  struct stat fifoInfo {};
  ASSERT_EQ(::lstat(fifo.c_str(), &fifoInfo), 0);
  EXPECT_TRUE(S_ISFIFO(fifoInfo.st_mode));

  // A plain file is still replaced whole, and nothing else is left in the directory.
  const auto plain = dir.file("plain.png");
  const CommandResult toPlain = user.run(writeTo(plain.string()));
  EXPECT_EQ(toPlain.exitCode, 0) << toPlain.err;
  EXPECT_EQ(readFile(plain), png);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kodrin", "link.png", "pipe.png", "plain.png", "target.png"}));
}

TEST(WriteTargets, NoTemporaryFileIsLeftWhenStoppedBySignal) {
  TempDir dir;
  const Unprivileged user(dir);
  // A large image takes a while to encode and write; stop the tool at several points on the way.
  std::vector<std::string> args = {"write", "-f", "QR_CODE", std::string(1500, 'x'),
                                   "-s",    "60", "-o",      dir.file("big.png").string()};
  const std::vector<std::string> argv = user.command(args);
  for (int delayMs : {5, 20, 60, 150, 300}) {
    for (int sig : {SIGTERM, SIGINT}) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " after " + std::to_string(delayMs) + " ms");
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        std::vector<char*> cargv;
        for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
        cargv.push_back(nullptr);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::execvp(cargv[0], cargv.data());
        ::_exit(127);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::kill(pid, sig);
      int status = 0;
      ::waitpid(pid, &status, 0);
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "kodrin" || name == "big.png") << "left behind: " << name;
      }
    }
  }
}
