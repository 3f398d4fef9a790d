// Sequential text files on channel 1: open in a mode, the item and line readers, the writers, close.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/file_system.h"
#include "console/core/number_format.h"
#include "console/core/ports.h"
#include "console/core/text_writer.h"

namespace con {

// A file of code page 437 bytes with lines ended by CR LF; a Ctrl+Z byte or the physical end ends its data.
// Every failure ends the program through the host's fatal report at its current error site. While open, the
// file is the host's channel, so every ending closes it (dropping a Replace file not yet closed). Files come
// from the host unless given.
class TextFile final : public OpenChannel, public TextWriter {
 public:
  static constexpr int kDefaultBufferSize = 512;
  // The most characters one item or one line may hold; a longer one ends the run with a report naming the
  // file, so an endless or hostile file cannot fill memory.
  static constexpr std::size_t kLongestText = 64 * 1024;

  explicit TextFile(FileHostRef host);
  TextFile(FileHostRef host, FileSystem& files);
  TextFile(FileHostRef host, std::string_view name, FileMode mode, int bufferSize = kDefaultBufferSize);
  TextFile(FileHostRef host, std::string_view name, FileMode mode, int bufferSize, FileSystem& files);
  ~TextFile() override;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // The buffer size only sets how much is read at a time (1 to 32767); it never changes what is read.
  void open(std::string_view name, FileMode mode, int bufferSize = kDefaultBufferSize);
  bool isOpen() const { return handle_ != nullptr; }

  // The next item as a text, a 16-bit whole number or a 32-bit float.
  void readItem(std::string& text);
  void readItem(std::int16_t& whole);
  void readItem(float& quantity);
  std::string readLine();
  bool atEnd();

  // putText, putLine, putNumber and putUsing (TextWriter) write exactly as the screen would show them, with
  // no line width; a line ends with CR LF.

  void close();
  void closeForEnding() override;

 private:
  static constexpr int kEnd = -1;  // no more data: the physical end or a Ctrl+Z byte
  enum TextKind { kItem, kLine };

  int peek();
  void advance() { ++pos_; }
  int take();
  void skipSpaces();
  void finishItem();
  std::string readNumberField();
  void requireInput();
  void requireOutput();
  void writeBytes(std::string_view bytes);
  void limitLength(std::size_t length, TextKind kind);
  void writeItem(std::string_view item, bool endLine) override;
  void writeField(std::string_view text, bool endLine) override { writeItem(text, endLine); }
  void templateFailed(ErrorNumber error, std::string_view fieldTemplate) override;
  // Ends the run with `number`; `why` says what failed, after the file's name, for the line on standard
  // error.
  [[noreturn]] void fail(ErrorNumber number, std::string_view why);
  [[noreturn]] void fail(const device::Failure& failure);

  FileHost& host_;
  FileSystem& files_;
  std::unique_ptr<FileHandle> handle_;
  std::string name_;
  FileMode mode_ = FileMode::Input;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool physicalEnd_ = false;
};

}  // namespace con
