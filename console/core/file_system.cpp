// How the file system's calls fail: the error number an errno stands for at each step, and the report.
#include "console/core/file_system.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace con {

namespace {

bool opening(FileStep step) {
  return step == FileStep::OpenInput || step == FileStep::OpenOutput;
}

}  // namespace

ErrorNumber fileErrorNumber(int osError, FileStep step) {
  switch (osError) {
    case ENOENT:
      return step == FileStep::OpenInput ? ErrorNumber::kFileNotFound : ErrorNumber::kPathFileAccess;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case ETXTBSY:
    case EEXIST:
      return ErrorNumber::kPathFileAccess;
    case EROFS:
      return ErrorNumber::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorNumber::kDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
      return ErrorNumber::kDiskNotReady;
    case EIO:
      return step == FileStep::Read ? ErrorNumber::kDiskMediaError : ErrorNumber::kDeviceIoError;
    default:
      return opening(step) ? ErrorNumber::kPathFileAccess : ErrorNumber::kDeviceIoError;
  }
}

// The operating system's own words for the failure, as ls or cat would give them.
device::Failure fileFailure(int osError, FileStep step, std::string why) {
  if (why.empty()) why = std::generic_category().message(osError);
  return {fileErrorNumber(osError, step), std::move(why)};
}

}  // namespace con
