#include "platform/sim/sim.h"
#include "tests/support/test_files.h"

namespace testfiles {
std::string FreshFolder() {
  sim::Reset();
  sim::MakeDir("C:\\Test");
  return "C:\\Test\\";
}
void Write(const std::string& path, const std::string& bytes) { sim::WriteFile(Utf8(path), bytes); }
std::string Read(const std::string& path) { return sim::ReadFile(Utf8(path)); }
bool UseCodePage(int codePage) {
  sim::SetCodePage(codePage);
  return true;
}
}  // namespace testfiles
