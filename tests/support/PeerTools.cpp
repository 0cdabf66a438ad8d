// Peer-tool helpers for the tests: image files, temporary directories and command capture.
#include "support/PeerTools.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/ImageFile.h"

namespace Kodrin::Testing {

namespace {

// A failed open or a failed first write leaves the stream failed, so the single check after both
// writes catches either.
void writeFile(const std::filesystem::path& path, const std::string& header, const std::uint8_t* data,
               std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writePgm(const GreyImage& image, const std::filesystem::path& path) {
  // Binary PGM with maxval 255 and one byte per pixel, row by row. A 3 x 2 image gives "P5\n3
  // 2\n255\n" followed by 6 bytes.
  writeFile(path, "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n",
            image.pixels.data(), image.pixels.size());
}

void writePng(const GreyImage& image, const std::filesystem::path& path) {
  std::vector<std::uint8_t> png;
  // stb hands over the encoded PNG in chunks; each chunk is appended to the vector passed as the
  // context.
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
  };
  // The stride equals the width because each pixel has one channel. The file itself goes through
  // writeFile so that write errors are reported the same way as for PGM.
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 1, image.pixels.data(), image.width))
    throw std::runtime_error("cannot encode " + path.string() + " as PNG");
  writeFile(path, "", png.data(), png.size());
}

TempDir::TempDir() {
  // The counter keeps names from different objects of one process apart. The pid and the random
  // part separate concurrent test processes.
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; attempt++) {
    auto candidate = base / ("kodrin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                             "-" + std::to_string(rd() % 100000));
    // create_directory returns false when the name already exists, so another name is tried, up to
    // 100 times. Other filesystem errors throw from this overload.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a directory that cannot be removed
  // is left behind silently.
  std::filesystem::remove_all(path_, ec);
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input) {
  if (argv.empty()) throw std::runtime_error("runCommand: no program");
  int inPipe[2], outPipe[2], errPipe[2], execPipe[2];
  // Every end is close-on-exec (the child's dup2 copies onto 0, 1 and 2 are not): a child that
  // another thread starts meanwhile must not inherit this command's pipes, or this command's
  // standard input and output would stay open until that child ends too.
  if (::pipe2(inPipe, O_CLOEXEC) || ::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC) ||
      ::pipe2(execPipe, O_CLOEXEC))
    throw std::runtime_error("runCommand: pipe failed");
  // The pointers refer into argv's strings, which outlive the exec. execvp needs the array to end
  // with a null pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("runCommand: fork failed");
  // The child keeps only execPipe[1] beyond 0, 1 and 2. A successful exec closes it through
  // O_CLOEXEC, which the parent sees as end of file.
  if (pid == 0) {
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1], execPipe[0]})
      ::close(fd);
    ::execvp(args[0], args.data());
    const int e = errno;  // tell the parent why exec failed
    [[maybe_unused]] auto n = ::write(execPipe[1], &e, sizeof e);
    ::_exit(127);
  }
  // The parent closes the child's ends. Otherwise its reads would never reach end of file, because
  // the parent itself would still hold a write end.
  for (int fd : {inPipe[0], outPipe[1], errPipe[1], execPipe[1]}) ::close(fd);
  int execErrno = 0;
  // This read blocks until exec either succeeds, giving end of file and 0 bytes, or fails, in
  // which case the child has written its errno.
  const bool execFailed =
      ::read(execPipe[0], &execErrno, sizeof execErrno) == static_cast<ssize_t>(sizeof execErrno);
  ::close(execPipe[0]);

  // Feed stdin and drain stdout/stderr together so no pipe fills up and blocks the child.
  ::signal(SIGPIPE, SIG_IGN);
  CommandResult result;
  std::size_t written = 0;
  int inFd = inPipe[1];
  // With no input, stdin is closed at once so a child that reads it sees end of file instead of
  // waiting.
  if (input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  bool outOpen = true, errOpen = true;
  char buffer[65536];
  // The loop runs until both outputs have reached end of file and all input has been written or
  // abandoned.
  while (outOpen || errOpen || inFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
    if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    // A timeout of -1 waits without limit. A signal interruption retries; any other poll error
    // leaves the loop with whatever was captured.
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; i++) {
      // revents also reports hang-ups and errors, which reach the read below and close that
      // stream.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        // Writes may be partial, so written records how far the input has gone. A failed write,
        // such as EPIPE once the child has closed stdin (SIGPIPE is ignored above), abandons the
        // rest of the input.
        const ssize_t w = ::write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == input.size()) {
          ::close(inFd);
          inFd = -1;
        }
        continue;
      }
      // A read that returns 0 (end of file) or -1 marks that stream closed, and it is not polled
      // again.
      const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
      if (r > 0) {
        (fds[i].fd == outPipe[0] ? result.out : result.err).append(buffer, static_cast<std::size_t>(r));
      } else {
        if (fds[i].fd == outPipe[0])
          outOpen = false;
        else
          errOpen = false;
      }
    }
  }
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  // The child is reaped before an exec failure is thrown, so no exited child is left unwaited.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (execFailed) throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(execErrno));
  // A normal exit gives its status. A child killed by SIGKILL (9) gives 128 + 9 = 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

bool haveProgram(const std::string& program) {
  // PATH is split at ':' and empty entries are skipped. An unset PATH finds nothing and so records
  // a failure.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    // Only the execute permission of the joined path is tested, as execvp would find it.
    if (::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  // A peer that is missing would turn its cross-checks into silent skips: fail the test instead.
  ADD_FAILURE() << "the peer tool '" << program << "' is not installed; run scripts/install-deps.sh";
  return false;
}

std::vector<std::string> zbarRead(const GreyImage& image, const std::vector<std::string>& extraArgs) {
  TempDir dir;
  const auto file = dir.file("symbol.pgm");
  writePgm(image, file);
  std::vector<std::string> argv = {"zbarimg", "--raw", "-q", "--nodbus"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.push_back(file.string());
  const CommandResult r = runCommand(argv);
  std::vector<std::string> symbols;
  // zbarimg's exit status 4 is taken to mean no symbol.
  if (r.exitCode == 4) return symbols;  // nothing found
  if (r.exitCode != 0) throw std::runtime_error("zbarimg failed: " + r.err);
  std::stringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) symbols.push_back(line);
  return symbols;
}

std::vector<std::vector<std::string>> zbarReadAll(const std::vector<GreyImage>& images,
                                                  const std::vector<std::string>& extraArgs) {
  std::vector<std::vector<std::string>> symbols(images.size());
  if (images.empty()) return symbols;
  TempDir dir;
  // PGM rather than PNG: zbar reads both the same, and compressing hundreds of large pages was a
  // good part of a side-by-side test's time.
  std::vector<std::string> files;
  for (std::size_t i = 0; i < images.size(); i++) {
    // The running number in each file name is how the report is mapped back to images[i].
    files.push_back(dir.file("image" + std::to_string(i) + ".pgm").string());
    writePgm(images[i], files.back());
  }
  // One zbarimg run over every image, in order: what zbar reads in an image can depend on the
  // images it read before in the same run (the DataBar sweep's counts change when its images are
  // split between runs), so the images are not shared out between processes.
  std::vector<std::string> argv = {"zbarimg", "--xml", "-q", "--nodbus"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.insert(argv.end(), files.begin(), files.end());
  const CommandResult r = runCommand(argv);
  // Status 4 is accepted here because in one run it can cover several images, some of which may
  // have been read.
  if (r.exitCode != 0 && r.exitCode != 4) throw std::runtime_error("zbarimg failed: " + r.err);
  // <source href='.../imageN.pgm'> ... <data><![CDATA[text]]></data> ... </source>
  const std::string sourceTag = "<source href='";
  for (std::size_t at = r.out.find(sourceTag); at != std::string::npos;) {
    // Each slice runs from one source tag to the next, or to the end, so the data found in it
    // belongs to that image alone.
    const std::size_t next = r.out.find(sourceTag, at + 1);
    const std::string source = r.out.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const std::size_t hrefEnd = source.find('\'', sourceTag.size());
    const std::string stem =
        std::filesystem::path(source.substr(sourceTag.size(), hrefEnd - sourceTag.size())).stem();
    // For the stem "image12", substr(5) gives "12" and so index 12. An index outside images makes
    // at() throw.
    const std::size_t index = std::stoul(stem.substr(5));  // "imageN"

    const std::string open = "<![CDATA[", close = "]]>";
    // Every CDATA section in the slice is one symbol. An image with no source entry keeps an empty
    // list.
    for (std::size_t d = source.find(open); d != std::string::npos; d = source.find(open, d + 1)) {
      const std::size_t end = source.find(close, d);
      symbols.at(index).push_back(source.substr(d + open.size(), end - d - open.size()));
    }
    at = next;
  }
  return symbols;
}

std::vector<std::string> zintDump(const std::string& type, const std::string& data,
                                  const std::vector<std::string>& extraArgs) {
  std::vector<std::string> argv = {"zint", "--dump", "-b", type};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.push_back("-d");
  argv.push_back(data);
  const CommandResult r = runCommand(argv);
  if (r.exitCode != 0) throw std::runtime_error("zint failed: " + r.err + r.out);
  std::vector<std::string> rows;
  std::stringstream lines(r.out);
  std::string line;
  // Whitespace is skipped, any other non-hex character throws, and lines with no digits add no
  // row.
  while (std::getline(lines, line)) {
    std::string bits;
    for (char c : line) {
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (!std::isxdigit(static_cast<unsigned char>(c)))
        throw std::runtime_error("unexpected zint dump: " + line);
      const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
      // Each hex digit gives four modules, most significant bit first: "A3" becomes "10100011".
      for (int bit = 3; bit >= 0; bit--) bits += ((v >> bit) & 1) ? '1' : '0';
    }
    if (!bits.empty()) rows.push_back(bits);
  }
  return rows;
}

namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

namespace {

// Runs the bwip-js drawing script over the jobs: per job, the image or bwip-js's refusal.
std::vector<std::pair<std::optional<GreyImage>, std::string>> runBwip(const std::vector<BwipJob>& jobs) {
  std::vector<std::pair<std::optional<GreyImage>, std::string>> results(jobs.size());
  if (jobs.empty()) return results;
  const std::filesystem::path modules = std::filesystem::path(KODRIN_SOURCE_DIR) / ".deps/npm/node_modules";
  if (!std::filesystem::exists(modules / "bwip-js"))
    throw std::runtime_error("bwip-js is not installed under " + modules.string() +
                             ": run scripts/install-deps.sh");
  TempDir dir;
  std::string json = "[";
  for (std::size_t i = 0; i < jobs.size(); i++) {
    if (i) json += ",";
    // Each job names its own output path in the temporary directory. The images are read back from
    // there after the script ends, before dir removes them.
    json += "{\"encoder\":" + jsonString(jobs[i].encoder) + ",\"text\":" + jsonString(jobs[i].text) +
            ",\"scale\":" + std::to_string(jobs[i].scale) +
            ",\"out\":" + jsonString(dir.file("job" + std::to_string(i)).string()) + ",\"options\":{";
    for (std::size_t k = 0; k < jobs[i].options.size(); k++) {
      if (k) json += ",";
      json += jsonString(jobs[i].options[k].first) + ":" + jsonString(jobs[i].options[k].second);
    }
    json += "}}";
  }
  json += "]";
  const std::string script = std::string(KODRIN_SOURCE_DIR) + "/tests/support/bwip-render.js";
  // env sets NODE_PATH only for node so the script finds bwip-js under the source tree. The job
  // list goes in through standard input.
  const CommandResult r = runCommand({"env", "NODE_PATH=" + modules.string(), "node", script}, json);
  if (r.exitCode != 0) throw std::runtime_error("bwip-js failed: " + r.err);
  std::stringstream lines(r.out);
  std::string line;
  // The script is expected to answer one line per job, in job order. "ok " plus a path loads that
  // image; any other line is kept as that job's refusal. Lines beyond the last job are ignored.
  for (std::size_t i = 0; i < jobs.size(); i++) {
    if (!std::getline(lines, line)) throw std::runtime_error("bwip-js answered too few jobs: " + r.err);
    if (line.rfind("ok ", 0) == 0)
      results[i].first = loadGrey(line.substr(3));
    else
      results[i].second = line;
  }
  return results;
}

}  // namespace

std::vector<std::optional<GreyImage>> bwipRenderAll(const std::vector<BwipJob>& jobs) {
  std::vector<std::optional<GreyImage>> images;
  // Refusal messages are dropped; a refused job shows only as an empty entry.
  for (auto& [image, error] : runBwip(jobs)) images.push_back(std::move(image));
  return images;
}

GreyImage bwipRender(const std::string& encoder, const std::string& text,
                     const std::vector<std::pair<std::string, std::string>>& options, int scale) {
  auto results = runBwip({BwipJob{encoder, text, options, scale}});
  // A single job, so its refusal text can go into the exception.
  if (!results[0].first)
    throw std::runtime_error("bwip-js refused " + encoder + " \"" + text + "\": " + results[0].second);
  return std::move(*results[0].first);
}

std::vector<std::string> dmtxRead(const GreyImage& image, const std::vector<std::string>& extraArgs) {
  TempDir dir;
  const auto file = dir.file("symbol.png");
  writePng(image, file);
  // dmtxread prints the data as it is, with nothing after it; -N1 keeps it to one symbol so the
  // text (line feeds included) comes back whole.
  std::vector<std::string> argv = {"dmtxread", "-N1"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.push_back(file.string());
  // dmtxread's exit status is not looked at: empty output counts as nothing found, and any output
  // is one whole entry.
  const CommandResult r = runCommand(argv);
  if (r.out.empty()) return {};  // nothing found
  return {r.out};
}

std::string rowBits(const BitMatrix& matrix, int y) {
  std::string bits;
  bits.reserve(static_cast<std::size_t>(matrix.Width()));
  // Columns run from 0 to the matrix width along row y.
  for (int x = 0; x < matrix.Width(); x++) bits += matrix.get(x, y) ? '1' : '0';
  return bits;
}

std::string bitString(const std::vector<bool>& modules) {
  std::string bits;
  bits.reserve(modules.size());
  for (bool b : modules) bits += b ? '1' : '0';
  return bits;
}

}  // namespace Kodrin::Testing
