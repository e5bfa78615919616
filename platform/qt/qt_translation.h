// Qt's own texts (the buttons and labels of file, print and message dialogs) in
// Japanese, like the rest of the suite's windows.
#pragma once

namespace brel {

// Call once after creating the QApplication: installs Qt's translation for the
// "ja" locale (qtbase_ja.qm from Qt's translations folder) whatever the user's
// locale is. False, and Qt keeps its English texts, when the file is missing.
bool InstallQtJapaneseTranslation();

}  // namespace brel
