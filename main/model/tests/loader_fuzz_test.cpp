// Every loader fed truncated and corrupted records: it loads, or it raises
// ArchiveError; it never crashes, hangs or raises anything else. Whatever loads
// stores a record that loads again. Run under the sanitizer build as well.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "main/model/contours.h"
#include "main/model/digital_map.h"
#include "main/model/lines.h"
#include "main/model/points.h"
#include "main/model/project_record.h"
#include "main/model/tests/record_bytes.h"

namespace {

// One entry per record kind: the name labels failures, valid holds a complete stored record that
// the cuts and corruptions start from, and loadAndStore runs the load and store under test.
struct Loader {
  const char* name;
  std::string valid;
  // Loads bytes into a fresh object and returns what the object stores then.
  std::function<std::string(const std::string&)> loadAndStore;
};

// Builds the round trip for a class with Serialize: load into a default object under schema 3 and
// store what it then holds, so an ArchiveError from Serialize reaches Survives.
template <class T>
std::function<std::string(const std::string&)> Via() {
  return [](const std::string& bytes) {
    T object;
    CArchive ar = CArchive::ForLoading(bytes);
    object.Serialize(ar, 3);
    return Stored(object);
  };
}

// Fills a default object and stores it. The fills give each record non-default counts, arrays or
// texts, so that cuts and flipped bits land inside them and not only in fixed-width fields.
template <class T>
std::string StoredFresh(const std::function<void(T&)>& fill) {
  T object;
  fill(object);
  return Stored(object);
}

std::vector<Loader> Loaders() {
  // The empty name every added point gets.
  const brel::Cp932String noName;
  std::vector<Loader> loaders;
  loaders.push_back({"CPointD", StoredFresh<CPointD>([](CPointD& p) { p = CPointD(1.5, -2); }), Via<CPointD>()});
  loaders.push_back({"CPointF", StoredFresh<CPointF>([](CPointF& p) { p = CPointF(1.5f, -2); }), Via<CPointF>()});
  loaders.push_back({"CSokutenZokusei", StoredFresh<CSokutenZokusei>([](CSokutenZokusei& p) {
                       p.SetState(0);
                       p.SetHeight(4);
                     }),
                     Via<CSokutenZokusei>()});
  loaders.push_back({"CSokuten", StoredFresh<CSokuten>([&](CSokuten& t) {
                       // Four points are added and one is deleted, so the stored record comes from
                       // a list that has seen a deletion.
                       for (int i = 0; i < 4; ++i) t.AddPoint(i, i, 0, i, noName);
                       t.DeletePoint(1);
                     }),
                     Via<CSokuten>()});
  loaders.push_back({"CLineZokusei", StoredFresh<CLineZokusei>([](CLineZokusei& l) { l.SetState(0); }), Via<CLineZokusei>()});
  loaders.push_back({"CLine", StoredFresh<CLine>([](CLine& t) {
                       // Four lines are added and the third one is deleted before the record is
                       // stored.
                       for (int i = 0; i < 4; ++i) t.AddLine(0, 0, 1, 1, 0, 1, 2, 0.5, 1, kTerrainLine, i, i + 1);
                       t.DeleteLine(2);
                     }),
                     Via<CLine>()});
  loaders.push_back({"CBlockZokusei", StoredFresh<CBlockZokusei>([](CBlockZokusei& b) { b.SetPoint(3, 4); }), Via<CBlockZokusei>()});
  loaders.push_back({"CBlock", StoredFresh<CBlock>([](CBlock& b) {
                       b.AddBlock(1, 2);
                       b.AddBlock(3, 4);
                     }),
                     Via<CBlock>()});
  loaders.push_back({"CBlkXY", StoredFresh<CBlkXY>([](CBlkXY& o) {
                       // The ring closes on its first corner. Only outline 1 receives points, so
                       // the record holds one empty outline and one filled one.
                       const CPointD ring[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
                       // Each count is set before the Alloc call that follows it, and the points
                       // are set last.
                       o.SetCount(2);
                       o.AllocOutlines();
                       o.SetPointCount(1, 4);
                       o.AllocPoints(1);
                       o.SetPoints(1, ring);
                     }),
                     Via<CBlkXY>()});
  loaders.push_back({"CBrel_Inf", StoredFresh<CBrel_Inf>([](CBrel_Inf& r) {
                       // A non-empty text, so the record carries a text length and its bytes.
                       r.m_strCompass = brel::Cp932String::FromBytes("NNE");
                       r.m_nCalcState = 3;
                     }),
                     Via<CBrel_Inf>()});
  loaders.push_back({"CCalArea", StoredFresh<CCalArea>([](CCalArea& a) { a.SetCountX(4); }), Via<CCalArea>()});
  loaders.push_back({"CDigitalMap", StoredFresh<CDigitalMap>([](CDigitalMap& m) {
                       // A small map with nodes, grid cells, boundaries and a negative cell code,
                       // so each of these arrays appears in the record.
                       m.SetNodeCount(3);
                       m.SetRowCount(2);
                       m.SetColumnCount(2);
                       m.SetBoundaryCount(2);
                       m.AllocNodesAndGrids();
                       m.AllocBoundaries();
                       m.SetNodeIndex(0, 0, 0);
                       m.SetNodeIndex(0, 1, 1);
                       m.SetNodeIndex(1, 1, 2);
                       m.SetNodeBoundary(1, 1, 1);
                       m.SetCellCode(0, 0, -1);
                     }),
                     Via<CDigitalMap>()});
  loaders.push_back({"CContPara", StoredFresh<CContPara>([](CContPara& p) {
                       const double levels[] = {0.5, 1.5};
                       p.SetExtraCount(2);
                       p.SetExtraLevels(levels);
                     }),
                     Via<CContPara>()});
  loaders.push_back({"CContHgtPos", StoredFresh<CContHgtPos>([](CContHgtPos& l) {
                       l.SetCount(2);
                       l.Alloc();
                       l.SetPointNo(1, 3);
                     }),
                     Via<CContHgtPos>()});
  loaders.push_back({"CContGroup", StoredFresh<CContGroup>([](CContGroup& g) {
                       // The capacity of 3 stays above the line count of 2, and each line gets its
                       // own point count and level.
                       g.SetCapacity(3);
                       g.SetGrowStep(3);
                       g.AllocLines();
                       g.SetLineCount(2);
                       for (int i = 0; i < 2; ++i) {
                         g.SetPointCount(i, 2 + i);
                         g.AllocPoints(i);
                         g.SetLevel(i, i + 0.5);
                       }
                     }),
                     Via<CContGroup>()});
  loaders.push_back({"CHCheckPoint", StoredFresh<CHCheckPoint>([](CHCheckPoint& p) { p.Grow(3); }), Via<CHCheckPoint>()});
  loaders.push_back({"CHCheckLine", StoredFresh<CHCheckLine>([](CHCheckLine& l) {
                       l.Grow(2);
                       l.SetEnd(1, 2);
                     }),
                     Via<CHCheckLine>()});
  loaders.push_back({"CTriLine", StoredFresh<CTriLine>([](CTriLine& t) {
                       t.SetCount(2);
                       t.Alloc();
                       t.SetAt(1, CTriLineZokusei(1, 2));
                     }),
                     Via<CTriLine>()});
  // A bare text record: a three-byte prefix followed by 259 bytes, read and stored with the
  // archive's string operators instead of a Serialize call.
  loaders.push_back({"text", std::string("\xFF\x03\x01", 3) + std::string(259, 'k'), [](const std::string& bytes) {
                       CArchive ar = CArchive::ForLoading(bytes);
                       brel::Cp932String s;
                       ar >> s;
                       CArchive out = CArchive::ForStoring();
                       out << s;
                       return out.Bytes();
                     }});
  return loaders;
}

// Loads the bytes; true when they loaded. Fails the test on anything but
// ArchiveError, and when what loaded does not survive a second round trip.
bool Survives(const Loader& loader, const std::string& bytes) {
  try {
    // A load that raises ArchiveError ends here and counts as refused.
    const std::string stored = loader.loadAndStore(bytes);
    // Whatever loads must store bytes that load back to the very same bytes. A corrupt value that
    // is accepted but stores something different fails here.
    EXPECT_EQ(loader.loadAndStore(stored), stored) << loader.name;
    return true;
  } catch (const ArchiveError&) {
    return false;
  } catch (const std::exception& e) {
    // Any other standard exception fails the test. A throw that does not derive from
    // std::exception is not caught here and ends the test.
    ADD_FAILURE() << loader.name << ": " << e.what();
    return false;
  }
}

TEST(LoaderFuzz, TruncatedRecordsRaiseArchiveError) {
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    // The full record must load first. ASSERT stops the whole test, not just this loader, when a
    // fixture is broken.
    ASSERT_TRUE(Survives(loader, loader.valid));
    // Every shorter prefix must be refused, the empty one included.
    for (std::size_t n = 0; n < loader.valid.size(); ++n)
      EXPECT_FALSE(Survives(loader, loader.valid.substr(0, n))) << "cut to " << n << " bytes";
  }
}

// Here either outcome is allowed, so failures come only from inside Survives: a foreign exception
// or an unstable round trip. That is size × 8 cases per loader.
TEST(LoaderFuzz, EveryFlippedBitLoadsOrRaisesArchiveError) {
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    for (std::size_t i = 0; i < loader.valid.size(); ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string bytes = loader.valid;
        // XOR with 1 << bit flips exactly one bit of byte i.
        bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
        Survives(loader, bytes);
      }
    }
  }
}

TEST(LoaderFuzz, RandomlyCorruptedAndCutRecords) {
  // A fixed seed, so each run makes the same corruptions and a failure repeats.
  std::mt19937 random(20261214);
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    for (int round = 0; round < 300; ++round) {
      std::string bytes = loader.valid;
      // random() % 4 gives 0 to 3, so 1 to 4 bytes are overwritten. The positions may repeat.
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int c = 0; c < changes; ++c) bytes[random() % bytes.size()] = static_cast<char>(random());
      // On about half the rounds the record is also cut to 0 to size bytes. The size itself is
      // possible, which keeps the whole record.
      if (random() % 2) bytes.resize(random() % (bytes.size() + 1));
      Survives(loader, bytes);
    }
  }
}

}  // namespace
