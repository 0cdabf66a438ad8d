// zint's PNG drawings, loaded as grey images.
#include "support/ZintImage.h"

#include <sstream>
#include <stdexcept>

#include "support/ImageOps.h"

namespace Kodrin::Testing {

std::vector<GreyImage> zintImages(const std::vector<ZintJob>& jobs) {
  // One temporary directory holds the PNG files of the whole batch; naming each file by its job
  // index keeps the jobs' outputs apart.
  TempDir dir;
  std::vector<GreyImage> images;
  images.reserve(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const auto& job = jobs[i];
    const auto path = dir.file("z" + std::to_string(i) + ".png");
    std::ostringstream scale;
    // Stream formatting of the double, so 1.5 becomes "1.5" and 2.0 becomes "2".
    scale << job.scale;
    std::vector<std::string> argv = {"zint", "-b", job.type, "--scale=" + scale.str(), "-o", path.string()};
    argv.insert(argv.end(), job.extraArgs.begin(), job.extraArgs.end());
    // The data option goes last, after the job's extra arguments.
    argv.push_back("-d");
    argv.push_back(job.data);
    const CommandResult r = runCommand(argv);
    // A refused job throws, and the images already loaded for earlier jobs are lost with it.
    if (r.exitCode != 0)
      throw std::runtime_error("zint refused " + job.type + " " + job.data + ": " + r.err + r.out);
    images.push_back(loadGrey(path.string()));
  }
  return images;
}

GreyImage zintImage(const ZintJob& job) {
  // One job through the batch path; front() is its only image.
  return zintImages({job}).front();
}

}  // namespace Kodrin::Testing
