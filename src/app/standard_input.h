#pragma once

#include <functional>
#include <string>

// Standard input's text for a batch run: copied as it is read into an unnamed file of our own in
// the private spool directory (the user's runtime directory, else TMPDIR), never held in memory,
// so that the layout reads it as it reads a file, as often as it needs (the page count, the
// pages), and a pipe of any length takes the memory a file of that length takes. The copy is gone
// once it is closed, also when the run is killed.
class StandardInputCopy {
 public:
  enum class Outcome { Copied, Ended, Failed };

  StandardInputCopy() = default;
  ~StandardInputCopy();
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;

  // Reads standard input to its end. `ended` is asked after every block and while no input
  // comes; true stops the copy (Ended). `read` is told the bytes read so far after every block.
  // Failed: `cause` says why, without the name.
  Outcome Copy(const std::function<bool()>& ended, const std::function<void(double)>& read,
               std::string& cause);

  // The name the copy opens by (through /proc, which names an open descriptor).
  std::string Name() const;

 private:
  int fd_ = -1;
};
