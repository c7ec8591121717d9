#include "shell/DataFileRead.h"

#include <cerrno>
#include <cstring>

#include "platform/Report.h"

std::string ReadFailureText(platform::files::ReadStatus read, int error,
                            const platform::files::ByteLimit& limit) {
  using platform::files::ReadStatus;
  if (read == ReadStatus::TOO_LARGE)
    return "it is larger than the " + std::to_string(limit.bytes) + " bytes " + limit.what +
           " may hold";
  if (read == ReadStatus::MISSING) return "there is no such file";
  // The reads open regular files only, and say EINVAL of anything else.
  if (error == EISDIR) return "it is a folder";
  if (error == EINVAL) return "it is not a regular file";
  return std::strerror(error);
}

bool ReadDataFile(const std::string& name, const std::string& folder,
                  const platform::files::ByteLimit& limit, const char* instead,
                  std::vector<uint8_t>& bytes) {
  const std::string path = platform::files::Resolve(name, folder);
  // A name the look-up refuses has been said already.
  if (path.empty()) return false;
  int error = 0;
  const platform::files::ReadStatus read =
      platform::files::ReadPath(path, bytes, &error, limit.bytes);
  if (read == platform::files::ReadStatus::READ) return true;
  // Past its limit, as every data file read through the layer says it.
  if (read == platform::files::ReadStatus::TOO_LARGE)
    platform::ReportOnce(platform::ShownText(path) + " is larger than the " +
                         std::to_string(limit.bytes) + " bytes " + limit.what +
                         " may hold: it is not read.");
  else
    platform::ReportOnce("Cannot read " + platform::ShownText(path) + ": " +
                         ReadFailureText(read, error, limit) + "; " + instead + ".");
  return false;
}
