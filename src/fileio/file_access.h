#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Error numbers that FileAccess raises (as AppError, platform/app_error.h).
inline constexpr int32_t ErrBadFileHandle = 52, ErrFileNotFound = 53, ErrFileExists = 58,
                         ErrPermissionDenied = 70, ErrRenameAcrossDrives = 74,
                         ErrPathFileAccess = 75, ErrPathNotFound = 76;
inline constexpr int32_t ErrSystemMessage = -2147220504, ErrDirNotEmpty = -2147220503,
                         ErrDirIsCurrent = -2147220502, ErrNegativeSeek = -2147220501,
                         ErrSeekOnDevice = -2147220500;

// What ReadLine puts in place of a line once the file has ended.
inline constexpr const char* kEndOfFileMarker = "$EOF";

enum class FileKind { Missing, Regular, Directory, Fifo, Device, Other };

// A file handle over the POSIX file functions, with line reading, 64-bit positions (carried in
// doubles) and file-system operations by name.
//
// Handles are file descriptors, never 0 (0 means none). Names are byte strings handed to the
// system unchanged; a name that is empty once its spaces are trimmed makes an operation do
// nothing. Failures raise AppError with the numbers above; ErrSystemMessage carries the
// system's message for the error (platform/system_error.h). Operations with `Silent` true do not
// raise what the system reports, and return their empty result instead; a handle of 0 raises
// ErrBadFileHandle whatever `Silent` says.
//
// Share codes of Open are advisory flock() locks: 3 (or any code but 1 and 2) locks the file
// against every other Open of it, 1 and 2 share it with other sharing opens. A conflicting Open
// fails with the sharing-violation message, in this process or another.
//
// Line reading goes through a read buffer of our own per handle; every other operation on the
// handle first puts the system's file position back just past the last byte consumed, so the
// buffer shows nowhere: Seek(h, 0, 3) is the count of bytes consumed, AtEnd compares it with the
// length. The buffer state is process-wide and belongs to the handle, not to an instance. A
// handle is used by one thread at a time; threads may read handles of their own side by side.
// What tells a file that changed from the one that was read: its length and the time of its last
// change, through the open handle.
struct FileStamp {
  int64_t size = -1;  // -1: the handle could not be asked
  int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

class FileAccess {
 public:
  FileAccess();
  ~FileAccess();  // closes Handle when it is not 0
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;

  // Opens a file and returns its handle. access 1 reads, 2 writes (with disposition 1)
  // or reads and writes (disposition 2), any other code gives a handle that can only be asked
  // about the file; disposition 1 creates or empties the file, 2 opens an existing one, any
  // other code is refused. Directories are refused. Always raises its failures. On success
  // Handle and the other four fields describe the new handle; a handle opened before stays open.
  int32_t Open(const std::string& file_name, int32_t access, int32_t share_mode,
               int32_t disposition);
  // Attribute bits: 1 read-only (the owner may not write), 2 hidden (the name starts with "."),
  // 16 directory. System (4) and archive (32) have no counterpart here and read as 0.
  int32_t Attributes(const std::string& file_name, bool Silent = false);
  // 1 makes the file read-only (no write permission for anyone), no 1 gives the owner write
  // permission back. Hidden, system and archive cannot be set here and are dropped.
  bool SetAttributes(const std::string& file_name, int32_t attributes, bool Silent = false);

  // origin 1 from the start, 2 from the end, 3 from the current position, other from the
  // start; returns the new position. Seek(h, 0, 3) only asks the position.
  double Seek(int32_t handle, double offset = 0, int32_t origin = 3, bool Silent = true);
  // The length of the open file; while line reading holds bytes read ahead, the length seen at
  // that read (asking the system after every line would cost more than the reading).
  double Length(int32_t handle, bool Silent = true);
  // True when the position is at or past the length, and after a read of the handle failed
  // (until the handle is moved), so that a reading loop ends. A line and its line end are
  // consumed together: after the last line of a file that ends in a line end, AtEnd is true at
  // once; the next ReadLine would give the end marker.
  bool AtEnd(int32_t handle);
  // The open file's stamp (fstat: size, modification and status-change times).
  FileStamp ChangeStamp(int32_t handle);
  // Length of the named file; of the file this instance holds open (the same name as given to
  // Open), measured through its handle, which stays as it is. A missing file gives 0 without
  // raising, also with Silent false.
  double FileLength(const std::string& file_name, bool Silent = true);
  // Reads as many bytes as buffer holds into its start; bytes_read is their count.
  void Read(int32_t handle, std::string& buffer, int32_t& bytes_read, bool Silent = true);
  // The next line, without its line end, into line. Lines end at CR LF (one line end), CR, LF
  // or SUB; a last line without a line end is a line too. A SUB that is the last byte of a
  // regular file and starts a line is the old end-of-file mark and gives no line.
  // bytes_read is the count of bytes the call consumed.
  // at_end (optional): set true exactly when line holds the end marker because the file has
  // ended (or a read failed), false when it holds a real line — a text line "$EOF" gives false.
  // max_kept: of a longer line only the first this many bytes are kept (a UTF-8 character the
  // cut would split goes too); the rest is consumed with the line.
  // goes_on (optional): a longer line is handed out whole, in pieces of about max_kept
  // bytes (never inside a UTF-8 character): each call gives the next piece and sets it true while
  // more of the same line follows. Readers that lay lines out pass it, so that a file without
  // line ends is read in bounded memory and nothing of it is lost.
  void ReadLine(int32_t handle, std::string& line, int32_t& bytes_read, bool Silent = true,
                bool* at_end = nullptr, size_t max_kept = SIZE_MAX, bool* goes_on = nullptr);
  // Writes the bytes of buffer; flushes them to the disk when this instance opened its file
  // for writing.
  void Write(int32_t handle, const std::string& buffer, int32_t& bytes_written, bool Silent = true);

  // File-system operations by name. Rename wants an absolute old name (anything else, and names
  // starting with "//", are ignored without a report); a file's new name without a leading "/"
  // is taken from the old name's directory, and a file may move to another file system. A
  // directory's new name must be absolute and on the same file system.
  void Remove(const std::string& file_name, bool Silent = false);
  void Rename(const std::string& file_name, const std::string& new_name, bool Silent = false);
  std::string CurrentDirectory();
  void ChangeDirectory(const std::string& path_name, bool Silent = false);
  void MakeDirectory(const std::string& path_name, bool Silent = false);
  void RemoveDirectory(const std::string& path_name, bool Silent = false);
  bool CopyFile(const std::string& file_name, const std::string& new_name,
                bool fail_if_exists = true, bool Silent = false);

  // -1 (and this instance's own Handle value) closes the instance's file and clears the fields;
  // 0 does nothing; any other handle is closed and the fields stay. Never raises.
  void Close(int32_t handle = -1);

  int32_t Handle() const { return hfile_; }
  void Handle(int32_t value) { hfile_ = value; }
  std::string FileName() const { return file_name_; }
  void FileName(const std::string& value) { file_name_ = value; }
  int32_t DesiredAccess() const { return desired_access_; }
  void DesiredAccess(int32_t value) { desired_access_ = value; }
  int32_t ShareMode() const { return share_mode_; }
  void ShareMode(int32_t value) { share_mode_ = value; }
  int32_t Disposition() const { return disposition_; }
  void Disposition(int32_t value) { disposition_ = value; }

  // What a name is, without opening it (stat, following links); a name that cannot be looked at
  // is Missing. The page builder and the print job refuse anything but Regular.
  static FileKind KindOf(const std::string& name);

 private:
  void ResetFields();
  // Shared by the two source files of the class.
  static bool NoName(const std::string& name);  // empty once spaces are trimmed
  // Raises `number` with its text; ErrSystemMessage with the text of the system error `code`.
  [[noreturn]] static void Raise(int32_t number, int32_t code = 0);
  [[noreturn]] static void RaiseSystem(int32_t code) { Raise(ErrSystemMessage, code); }

  int32_t hfile_ = 0;
  std::string file_name_;
  int32_t desired_access_ = 0;
  int32_t share_mode_ = 0;
  int32_t disposition_ = 0;
};

// Size of the read buffer that handles get when line reading starts on them; tests and the
// fuzzer make it tiny to reach its edges. 0 restores the default.
void SetLineBufferSize(size_t bytes);
