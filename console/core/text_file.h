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

// A data file's whole bytes as the readers take them. A file that holds no CR at all has its lines ended by
// LF alone, each taken as CR LF. A file of valid UTF-8 that holds a character beyond ASCII, or that starts
// with UTF-8's byte order mark, is UTF-8: the mark is skipped and each character is taken as its code page
// 437 code. Any other file is code page 437 as it is. Nothing after a Ctrl+Z counts.
struct DataText {
  std::string bytes;
  // A character of a UTF-8 file that code page 437 lacks: its line (from 1) and its code; line 0 when none.
  std::size_t line = 0;
  char32_t character = 0;
};
DataText dataText(std::string bytes);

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

  // How an input file is taken: as a data file a user may have written (dataText: LF alone, UTF-8), or
  // exactly as its bytes are (a file this program wrote). A data file too large to look through first
  // (over kLargestDataFile bytes) is read exactly.
  enum class Reading { Data, Exact };
  static constexpr std::size_t kLargestDataFile = 4 << 20;

  // The buffer size only sets how much is read at a time (1 to 32767); it never changes what is read.
  void open(std::string_view name, FileMode mode, int bufferSize = kDefaultBufferSize,
            Reading reading = Reading::Data);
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
  void advance() {
    if (buffer_[pos_] == '\n') ++line_;
    ++pos_;
  }
  void readAhead(Reading reading);
  // A number field as read: its text, the number it begins with, the line it is on, and whether it is no
  // number or a number followed on its line by more than spaces before the next separator.
  struct NumberField {
    std::string text;
    double value = 0;
    std::size_t line = 0;
    bool notANumber = false;
    bool followed = false;
  };
  NumberField readNumberItem();
  void remarkIfNoNumber(const NumberField& field, std::string value);
  int take();
  void skipSpaces();
  void finishItem();
  std::string readNumberField(bool& followed);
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
  std::size_t chunk_ = 0;  // bytes read at a time
  std::size_t line_ = 1;   // the line being read
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool physicalEnd_ = false;
};

}  // namespace con
