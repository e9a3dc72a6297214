// The local time with its offset from UTC, in the product's formats.
#include "time_text.hpp"

std::string LocalTimeText(std::time_t t, const char* format) {
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[40];
  std::string shown(text, std::strftime(text, sizeof text, format, &local));
  return shown.size() < 2 ? shown : shown.insert(shown.size() - 2, ":");
}
