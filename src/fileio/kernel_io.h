#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Error numbers that cKernelIO raises (as AppError, platform/app_error.h).
inline constexpr int32_t ErrBadFileHandle = 52, ErrFileNotFound = 53, ErrFileExists = 58,
                         ErrPermissionDenied = 70, ErrRenameAcrossDrives = 74,
                         ErrPathFileAccess = 75, ErrPathNotFound = 76;
inline constexpr int32_t ErrSystemMessage = -2147220504, ErrDirNotEmpty = -2147220503,
                         ErrDirIsCurrent = -2147220502, ErrNegativeSeek = -2147220501,
                         ErrSeekOnDevice = -2147220500;

// What Line_Input puts in place of a line once the file has ended.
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
// Share codes of Open_ are advisory flock() locks: 3 (or any code but 1 and 2) locks the file
// against every other Open_ of it, 1 and 2 share it with other sharing opens. A conflicting Open_
// fails with the sharing-violation message, in this process or another.
//
// Line reading goes through a read buffer of our own per handle; every other operation on the
// handle first puts the system's file position back just past the last byte consumed, so the
// buffer shows nowhere: Seek_(h, 0, 3) is the count of bytes consumed, EOF_ compares it with the
// length. The buffer state is process-wide and belongs to the handle, not to an instance. All
// calls come from one thread.
// What tells a file that changed from the one that was read: its length and the time of its last
// change, through the open handle.
struct FileStamp {
  int64_t size = -1;  // -1: the handle could not be asked
  int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

class cKernelIO {
 public:
  cKernelIO();
  ~cKernelIO();  // closes hFile when it is not 0
  cKernelIO(const cKernelIO&) = delete;
  cKernelIO& operator=(const cKernelIO&) = delete;

  // Opens a file and returns its handle. lpDesiredAccess 1 reads, 2 writes (with disposition 1)
  // or reads and writes (disposition 2), any other code gives a handle that can only be asked
  // about the file; lpDisposition 1 creates or empties the file, 2 opens an existing one, any
  // other code is refused. Directories are refused. Always raises its failures. On success
  // hFile and the other four fields describe the new handle; a handle opened before stays open.
  int32_t Open_(const std::string& lpFileName, int32_t lpDesiredAccess, int32_t lpShareMode,
                int32_t lpDisposition);
  // Attribute bits: 1 read-only (the owner may not write), 2 hidden (the name starts with "."),
  // 16 directory. System (4) and archive (32) have no counterpart here and read as 0.
  int32_t GetAttr_(const std::string& lpFileName, bool Silent = false);
  // 1 makes the file read-only (no write permission for anyone), no 1 gives the owner write
  // permission back. Hidden, system and archive cannot be set here and are dropped.
  bool SetAttr_(const std::string& lpFileName, int32_t NewAttrib, bool Silent = false);

  // MoveMethod 1 from the start, 2 from the end, 3 from the current position, other from the
  // start; returns the new position. Seek_(h, 0, 3) only asks the position.
  double Seek_(int32_t lpHandle, double QuadWordToMove = 0, int32_t MoveMethod = 3,
               bool Silent = true);
  // The length of the open file; while line reading holds bytes read ahead, the length seen at
  // that read (asking the system after every line would cost more than the reading).
  double LOF_(int32_t lpHandle, bool Silent = true);
  // True when the position is at or past the length, and after a read of the handle failed
  // (until the handle is moved), so that a reading loop ends. A line and its line end are
  // consumed together: after the last line of a file that ends in a line end, EOF_ is true at
  // once; the next Line_Input would give the end marker.
  bool EOF_(int32_t lpHandle);
  // The open file's stamp (fstat: size, modification and status-change times).
  FileStamp Stamp_(int32_t lpHandle);
  // Length of the named file; of the file this instance holds open (the same name as given to
  // Open_), measured through its handle, which stays as it is. A missing file gives 0 without
  // raising, also with Silent false.
  double FileLen_(const std::string& lpFileName, bool Silent = true);
  // Reads as many bytes as lpBuffer holds into its start; lpNumberOfBytesRead is their count.
  void Get_(int32_t lpHandle, std::string& lpBuffer, int32_t& lpNumberOfBytesRead,
            bool Silent = true);
  // The next line, without its line end, into lpLine. Lines end at CR LF (one line end), CR, LF
  // or SUB; a last line without a line end is a line too. A SUB that is the last byte of a
  // regular file and starts a line is the old end-of-file mark and gives no line.
  // lpNumberOfBytesRead is the count of bytes the call consumed.
  // lpAtEnd (optional): set true exactly when lpLine holds the end marker because the file has
  // ended (or a read failed), false when it holds a real line — a text line "$EOF" gives false.
  // lpMaxKept: of a longer line only the first this many bytes are kept (a UTF-8 character the
  // cut would split goes too); the rest is consumed with the line.
  // lpLineGoesOn (optional): a longer line is handed out whole, in pieces of about lpMaxKept
  // bytes (never inside a UTF-8 character): each call gives the next piece and sets it true while
  // more of the same line follows. Readers that lay lines out pass it, so that a file without
  // line ends is read in bounded memory and nothing of it is lost.
  void Line_Input(int32_t lpHandle, std::string& lpLine, int32_t& lpNumberOfBytesRead,
                  bool Silent = true, bool* lpAtEnd = nullptr, size_t lpMaxKept = SIZE_MAX,
                  bool* lpLineGoesOn = nullptr);
  // Writes the bytes of lpBuffer; flushes them to the disk when this instance opened its file
  // for writing.
  void Put_(int32_t lpHandle, const std::string& lpBuffer, int32_t& NumberOfBytesWritten,
            bool Silent = true);

  // File-system operations by name. Name_ wants an absolute old name (anything else, and names
  // starting with "//", are ignored without a report); a file's new name without a leading "/"
  // is taken from the old name's directory, and a file may move to another file system. A
  // directory's new name must be absolute and on the same file system.
  void Kill_(const std::string& lpFileName, bool Silent = false);
  void Name_(const std::string& lpFileName, const std::string& NewFilename, bool Silent = false);
  std::string CurDir_();
  void ChDir_(const std::string& PathName, bool Silent = false);
  void MkDir_(const std::string& PathName, bool Silent = false);
  void RmDir_(const std::string& PathName, bool Silent = false);
  bool FileCopy_(const std::string& lpFileName, const std::string& NewFilename,
                 bool bFailExists = true, bool Silent = false);

  // -1 (and this instance's own hFile value) closes the instance's file and clears the fields;
  // 0 does nothing; any other handle is closed and the fields stay. Never raises.
  void Close_(int32_t FileHandle = -1);

  int32_t hFile() const { return hfile_; }
  void hFile(int32_t NewValue) { hfile_ = NewValue; }
  std::string FileName() const { return file_name_; }
  void FileName(const std::string& NewValue) { file_name_ = NewValue; }
  int32_t DesiredAccess() const { return desired_access_; }
  void DesiredAccess(int32_t NewValue) { desired_access_ = NewValue; }
  int32_t ShareMode() const { return share_mode_; }
  void ShareMode(int32_t NewValue) { share_mode_ = NewValue; }
  int32_t Disposition() const { return disposition_; }
  void Disposition(int32_t NewValue) { disposition_ = NewValue; }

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
