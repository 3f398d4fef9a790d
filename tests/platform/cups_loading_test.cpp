// The printing library is loaded at the printer's first use, not at start, and its absence reads as no
// printer.
#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/clock.h"
#include "console/core/runtime_error.h"
#include "console/system/cups_printer.h"

namespace con {
namespace {

using namespace std::chrono_literals;

// Whether a shared object whose path contains `name` is mapped into this process.
bool loaded(std::string_view name) {
  struct Search {
    std::string_view name;
    bool found = false;
  } search{name};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr &&
            std::string_view(info->dlpi_name).find(s->name) != std::string_view::npos)
          s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

// Points the library at a print server that is not there, for the length of a test.
class NoServer {
 public:
  NoServer() {
    if (const char* old = std::getenv("CUPS_SERVER")) old_ = old;
    setenv("CUPS_SERVER", "/nonexistent-print-server/cups.sock", 1);
  }
  ~NoServer() {
    if (old_) {
      setenv("CUPS_SERVER", old_->c_str(), 1);
    } else {
      unsetenv("CUPS_SERVER");
    }
  }
  NoServer(const NoServer&) = delete;
  NoServer& operator=(const NoServer&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(CupsLoading, TheLibraryIsMappedOnlyWhenThePrinterIsFirstUsed) {
  ASSERT_TRUE(loaded("libc.so")) << "the search sees this process's libraries";
  ASSERT_FALSE(loaded("libcups.so")) << "mapped before anything printed";
  VirtualClock clock;
  CupsPrinter printer(clock, "KAVROLIN");
  EXPECT_FALSE(loaded("libcups.so")) << "mapped by making the printer";
  const NoServer noServer;
  EXPECT_EQ(device::numberOf(printer.open()), ErrorNumber::kDeviceUnavailable);
  EXPECT_TRUE(loaded("libcups.so")) << "not mapped by the first use";
  EXPECT_EQ(device::numberOf(printer.submit("page\r\n\f")), ErrorNumber::kDeviceUnavailable);
}

// The reason is the loader's, or the call the library lacks, every time it is asked.
TEST(CupsLoading, ALibraryThatCannotBeLoadedOrLacksItsCallsMeansNoPrinter) {
  struct Case {
    const char* library;
    std::string why;
  };
  const Case cases[] = {
      {"libcups-not-installed.so.2",
       "the printing library libcups-not-installed.so.2 cannot be loaded: libcups-not-installed.so.2: cannot "
       "open shared object file: No such file or directory"},
      {"libm.so.6", "the printing library libm.so.6 cannot be loaded: it has no cupsCancelJob2"},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    CupsPrinter printer(clock, "KAVROLIN", 2s, c.library);
    for (const std::optional<device::Failure>& failure :
         {printer.open(), printer.submit("page\r\n\f"), printer.open()}) {
      ASSERT_TRUE(failure) << c.library;
      EXPECT_EQ(failure->number, ErrorNumber::kDeviceUnavailable) << c.library;
      EXPECT_EQ(failure->why, c.why);
    }
  }
}

}  // namespace
}  // namespace con
