// The help documents as the build makes them: A4 PDFs whose Japanese text can
// be found and copied (the text is text, not pictures of it).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// What a command prints on its standard output.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) text.append(buffer.data(), n);
  return text;
}

TEST(HelpDocuments, BothAreBuiltWithTheirJapaneseText) {
  const struct {
    const char* file;
    std::array<const char*, 4> phrases;
  } documents[] = {
      {BREL_MANUAL_PDF, {"Brel_Win 操作説明", "水深計算", "波浪計算", "連続計算"}},
      {BREL_OVERVIEW_PDF, {"商品概説", "非定常緩勾配方程式", "不規則波", "BrelRen"}},
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.file);
    ASSERT_TRUE(std::filesystem::exists(document.file));
    // pdftotext and pdfinfo come with poppler-utils.
    const std::string text = Output(std::string("pdftotext '") + document.file + "' - 2>/dev/null");
    for (const char* phrase : document.phrases) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    const std::string info = Output(std::string("pdfinfo '") + document.file + "' 2>/dev/null");
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  }
}

}  // namespace
