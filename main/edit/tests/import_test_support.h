// Helpers of the importer tests: scratch files, fixtures and a plain-text picture
// of the document's points and lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/model/document.h"
#include "platform/numbers.h"
#include "testsupport/test_data.h"

inline std::filesystem::path ScratchFile(const std::string& name, const std::string& bytes) {
  const char* home = std::getenv("BREL_HOME");
  std::filesystem::path dir = home ? home : std::filesystem::temp_directory_path();
  std::filesystem::path path = dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::filesystem::path Fixture(const std::string& name) {
  return brel::testing::TestDataDir() / name;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "x,y" of every point in use, in slot order.
inline std::vector<std::string> PointList(const CBrel_WinDoc& doc) {
  std::vector<std::string> out;
  doc.m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) {
    out.push_back(brel::Format("%.3f,%.3f", p.GetPoint().x, p.GetPoint().y));
  });
  return out;
}

// "x1,y1-x2,y2" of every line in use, from the points' own positions, in slot order.
inline std::vector<std::string> LineList(const CBrel_WinDoc& doc) {
  std::vector<std::string> out;
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& l) {
    CPointD a = doc.m_Sokuten.GetAt(l.GetStartIndex()).GetPoint();
    CPointD b = doc.m_Sokuten.GetAt(l.GetEndIndex()).GetPoint();
    out.push_back(brel::Format("%.3f,%.3f-%.3f,%.3f", a.x, a.y, b.x, b.y));
  });
  return out;
}
