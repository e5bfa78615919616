/*
 * Adds Qt's Japanese translation of its own texts and, in front of it, a translator that answers
 * only the texts listed in kGaps, matched exactly on context and source. The gap translator is
 * installed only when Qt's own catalogue loads.
 */
#include "platform/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace brel {
namespace {

// Texts of Qt's own dialogs that Qt's Japanese translation leaves in English:
// the file dialog's type column and the printer dialog's properties and
// output options.
struct GapText {
  const char* context;
  const char* source;
  const char* japanese;
};

constexpr GapText kGaps[] = {
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Folder", "フォルダー"},
    {"QAbstractFileIconProvider", "Unknown", "不明"},
    {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "一部のオプションが競合しています。修正してください。"},
    {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
    {"QPrintSettingsOutput", "Long side binding", "長辺とじ"},
    {"QPrintSettingsOutput", "Short side binding", "短辺とじ"},
    {"QPrintSettingsOutput", "Off", "オフ"},
    {"QPrintSettingsOutput", "Pages", "ページ"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "ページまたは範囲をカンマで区切って指定します。範囲はハイフンでつないだ二つの番号で指定します。"
     "例: 3,5-7,9 はページ 3、5、6、7、9 を印刷します。"},
};

class GapTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // Disambiguation and plural count are ignored, and the table is scanned in order for a match on
  // context and source alone.
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    // A null string tells Qt this translator has no answer, so it asks the next one.
    if (!context || !source) return {};
    for (const GapText& gap : kGaps)
      if (std::strcmp(gap.context, context) == 0 && std::strcmp(gap.source, source) == 0)
        return QString::fromUtf8(gap.japanese);
    return {};
  }
  // It loads no file, so it reports itself as holding texts.
  bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallQtJapaneseTranslation() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  // The qtbase catalogue for Japanese in Japan is looked up in Qt's translations directory, with
  // an underscore before the locale suffix.
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // On failure nothing is installed, the gap texts included.
    delete translator;
    return false;
  }
  // Installed after Qt's own, so asked first; it answers only for its gaps.
  return QCoreApplication::installTranslator(translator) &&
         QCoreApplication::installTranslator(new GapTranslator(QCoreApplication::instance()));
}

}  // namespace brel
