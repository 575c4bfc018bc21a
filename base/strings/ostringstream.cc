#include "base/strings/ostringstream.h"

namespace strings {

OStringStream::OStringStream(std::string* target) : std::ostream(nullptr), buf_(target) {
  rdbuf(&buf_);
}

OStringStream::Buf::int_type OStringStream::Buf::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) target_->push_back(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

std::streamsize OStringStream::Buf::xsputn(const char* s, std::streamsize n) {
  target_->append(s, static_cast<size_t>(n));
  return n;
}

}  // namespace strings
