// The background read: the file handle is only ever used under the shared mutex, and whoever sees the stop
// first (the thread between chunks, or the owner letting go) closes it, so no call reaches the file system
// once the owner is gone.
#include "console/facade/background_file.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "console/core/file_system.h"
#include "console/core/whole_file.h"
#include "console/core/workers.h"
#include "console/facade/console.h"

namespace con {

struct BackgroundFile::Shared {
  std::mutex mutex;
  std::condition_variable done;
  std::atomic<bool> stop{false};
  std::unique_ptr<FileHandle> handle;  // under `mutex`; null once the read is over or given up
  std::size_t largest = 0;
  std::shared_ptr<Work> work;
  WholeFile file;         // found, and what the read met
  bool finished = false;  // under `mutex`: the read and the work are over
  bool started = false;   // a thread does the work

  // Reads the rest of the file and runs the work; on the thread, or in place when there is none.
  void run() {
    std::unique_lock lock(mutex);
    while (handle && !stop.load()) {
      if (readChunk(*handle, file, largest)) {
        lock.unlock();  // the owner may come in to let go between chunks
        lock.lock();
        continue;
      }
      handle->close();  // an input file's close has nothing to report
      handle.reset();
    }
    if (handle) {  // stopped with the file still open
      handle->close();
      handle.reset();
    }
    const bool wanted = !stop.load() && !file.failure && !file.tooLarge;
    lock.unlock();
    if (wanted) work->run(std::move(file.bytes), stop);
    lock.lock();
    finished = true;
    done.notify_all();
  }
};

BackgroundFile::BackgroundFile(Console& console, const std::string& name, std::size_t largest,
                               std::shared_ptr<Work> work)
    : name_(name) {
  OpenResult opened = console.devices_.files.open(name, FileMode::Input);
  if (!opened.handle && opened.failure && opened.failure->number == ErrorNumber::kFileNotFound) return;
  shared_ = std::make_shared<Shared>();
  shared_->file.found = true;
  shared_->largest = largest;
  shared_->work = std::move(work);
  if (!opened.handle) {
    shared_->file.failure = std::move(opened.failure);  // reported when the result is wanted
    shared_->finished = true;
    return;
  }
  shared_->handle = std::move(opened.handle);
  if (console.devices_.workers) {
    shared_->started = console.devices_.workers->start([shared = shared_] { shared->run(); });
  }
}

BackgroundFile::BackgroundFile(BackgroundFile&&) noexcept = default;
BackgroundFile& BackgroundFile::operator=(BackgroundFile&& other) noexcept {
  if (this != &other) {
    BackgroundFile dropped(std::move(*this));
    shared_ = std::move(other.shared_);
    name_ = std::move(other.name_);
  }
  return *this;
}

BackgroundFile::~BackgroundFile() {
  if (!shared_) return;
  shared_->stop.store(true);
  const std::lock_guard lock(shared_->mutex);  // waits for the chunk under way
  if (shared_->handle) {
    shared_->handle->close();
    shared_->handle.reset();
  }
}

BackgroundFile::Outcome BackgroundFile::finish(Console& console) {
  if (!shared_) return {};
  Shared& shared = *shared_;
  if (!shared.started && !shared.finished) shared.run();
  {
    std::unique_lock lock(shared.mutex);
    while (!shared.done.wait_for(lock, std::chrono::milliseconds(20), [&] { return shared.finished; })) {
      lock.unlock();
      console.step();  // a break typed meanwhile ends the run here
      lock.lock();
    }
  }
  if (shared.file.failure)
    console.ports_.fail({shared.file.failure->number, name_ + ": " + shared.file.failure->why});
  return {true, shared.file.tooLarge};
}

}  // namespace con
