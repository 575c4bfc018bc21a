#pragma once

// An output stream that appends everything written to it to a string the
// caller owns; the stream keeps no characters of its own.

#include <ostream>
#include <streambuf>
#include <string>

namespace strings {

class OStringStream : public std::ostream {
 public:
  explicit OStringStream(std::string* target);
  OStringStream(const OStringStream&) = delete;
  OStringStream& operator=(const OStringStream&) = delete;

  std::string* str() { return buf_.target(); }
  const std::string* str() const { return buf_.target(); }

 private:
  class Buf : public std::streambuf {
   public:
    explicit Buf(std::string* target) : target_(target) {}
    std::string* target() const { return target_; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    std::string* target_;
  };

  Buf buf_;
};

}  // namespace strings
