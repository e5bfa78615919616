// qrddump FILE: prints a QRD drawing as text; exit code 1 when it cannot be read
// to its end tag.
#include <fstream>
#include <iostream>
#include <sstream>

#include "qrdwriter/tools/qrddump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qrddump FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "qrddump: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = qrddump::DumpQrd(bytes.str());
  std::cout << text;
  return text.find("error:") == std::string::npos ? 0 : 1;
}
