// A damaged project tells the user why in Japanese: the loaders' reasons used
// to follow the Japanese message as an English line ("record ends before its
// last field", "unknown schema 178477413").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

#include "main/model/document.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) { return brel::ReadFileBytes(p).value_or(""); }
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The message without the file names it quotes.
std::string WithoutPaths(std::string text, const fs::path& folder) {
  for (std::size_t at; (at = text.find(folder.string())) != std::string::npos;) {
    std::size_t end = at + folder.string().size();
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    text.erase(at, end - at);
  }
  return text;
}

TEST(DamagedFileMessages, EveryRefusalOfADamagedProjectReadsJapanese) {
  const fs::path sample = "../../samples/harbour";
  const std::string zvk = Bytes(sample / "harbour.zvk"), brl = Bytes(sample / "harbour.brl");
  ASSERT_FALSE(zvk.empty());
  ASSERT_FALSE(brl.empty());
  const fs::path folder = fs::temp_directory_path() / ("brel-damaged-" + std::to_string(::getpid()));

  // Each file cut short at many places, and a field overwritten with a huge
  // count at many places: between them they reach most of the loaders'
  // reasons (short records, counts past the end, unknown versions, indices
  // outside their tables, non-finite numbers).
  struct Damage {
    bool companion;
    std::size_t at;
    bool cut;
  };
  std::vector<Damage> damages;
  for (bool companion : {false, true}) {
    const std::size_t size = (companion ? brl : zvk).size();
    for (int k = 1; k < 40; ++k) {
      damages.push_back({companion, size * k / 40, true});
      damages.push_back({companion, size * k / 40, false});
    }
  }
  const std::regex latinWord("[A-Za-z]{3,}");
  std::set<std::string> reasons;
  for (const Damage& d : damages) {
    SCOPED_TRACE(testing::Message() << (d.companion ? ".brl" : ".zvk") << (d.cut ? " cut at " : " overwritten at ")
                                    << d.at);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string damaged = d.companion ? brl : zvk;
    if (d.cut)
      damaged.resize(d.at);
    else
      damaged.replace(d.at, std::min<std::size_t>(4, damaged.size() - d.at), "\xff\xff\xff\x7f");
    Write(folder / "harbour.zvk", d.companion ? zvk : damaged);
    Write(folder / "harbour.brl", d.companion ? damaged : brl);

    brel::ScriptedUi ui;
    DocumentContext context;
    context.startupDirectory = folder;
    CBrel_WinDoc doc{context};
    doc.OnOpenDocument(folder / "harbour.zvk");
    for (const auto& message : ui.messages()) {
      const std::string text = WithoutPaths(message.text, folder);
      EXPECT_FALSE(std::regex_search(text, latinWord)) << text;
      reasons.insert(text);
    }
  }
  fs::remove_all(folder);
  EXPECT_GE(reasons.size(), 4u) << "the damages reached too few of the loaders' reasons";
}

}  // namespace
