// The one application object of a Qt test program, made on first use and kept
// until the program ends, with the C number format the files need (Qt takes
// the number format from the environment when it starts).
#pragma once

#include <clocale>

namespace brel {

template <class Application>
Application& TestApp() {
  static int argc = 1;
  static char name[] = "brel_qt_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own statics, made after it, would go first
  // and its input devices would be freed into them.
  static Application* app = new Application(argc, argv);
  static const bool cNumbers = std::setlocale(LC_NUMERIC, "C") != nullptr;
  (void)cNumbers;
  return *app;
}

}  // namespace brel
